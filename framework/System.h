// The root of the object model.
#pragma once

#include "Messages.h"

class TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
  // Runs the handler for message.Msg, looking in the class and then in its
  // ancestors (each class's override calls its parent's); numbers without a
  // handler go to DefaultHandler.
  virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
  virtual void DefaultHandler(TMessage& message) { (void)message; }
  // Runs after the most derived constructor, where virtual calls reach it.
  virtual void AfterConstruction() {}
  // Runs before the destructors, while the whole object is still alive.
  virtual void BeforeDestruction() {}
};

// Destroys an object the framework's way: BeforeDestruction, then the destructors.
inline void Free(TObject* object) {
  if (object) {
    object->BeforeDestruction();
    delete object;
  }
}

// Creates an object the framework's way: the constructor, then AfterConstruction.
// An error in AfterConstruction destroys the object again.
template <class T, class... Args>
T* Create(Args&&... args) {
  T* object = new T(static_cast<Args&&>(args)...);
  try {
    object->AfterConstruction();
  } catch (...) {
    Free(object);
    throw;
  }
  return object;
}

template <class T>
void FreeAndNil(T*& object) {
  T* o = object;
  object = nullptr;
  Free(o);
}

// Notify event: a handler that receives the sender and returns nothing.
#include <functional>
using TNotifyEvent = std::function<void(TObject* Sender)>;
