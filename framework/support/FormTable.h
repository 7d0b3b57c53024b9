// A form class's published part: the component fields and the event handlers
// that the layout reader binds by name. Each form class keeps one table; TForm
// reads it for SetFieldByName and MethodAddress.
#pragma once

#include <span>
#include <string>

#include "Classes.h"

class TForm;

class TFormTable {
 public:
  struct Field {
    const char* name;
    // Points the form's field at the component; false when it is of another class.
    bool (*bind)(TForm& form, TComponent* component);
  };
  struct Handler {
    const char* name;
    void (*call)(TForm& form, TObject* sender);
  };

  constexpr TFormTable() = default;
  constexpr TFormTable(std::span<const Field> fields, std::span<const Handler> handlers)
      : fields_(fields), handlers_(handlers) {}

  std::span<const Field> Fields() const { return fields_; }
  std::span<const Handler> Handlers() const { return handlers_; }

  // False when the table has no field of that name or the component does not fit it.
  bool BindField(TForm& form, const std::string& name, TComponent* component) const;
  // The handler of that name bound to form; empty when there is none.
  TNotifyEvent Method(TForm& form, const std::string& name) const;

 private:
  std::span<const Field> fields_;
  std::span<const Handler> handlers_;
};

namespace form_table_detail {
template <class M>
struct FieldOf;
template <class Form, class T>
struct FieldOf<T * Form::*> {
  using FormClass = Form;
  using ComponentClass = T;
};
template <class M>
struct HandlerOf;
template <class Form>
struct HandlerOf<void (Form::*)(TObject*)> {
  using FormClass = Form;
};
}  // namespace form_table_detail

// A table row for a component field: PublishedField<&TForm1::Label1>("Label1").
template <auto Member>
constexpr TFormTable::Field PublishedField(const char* name) {
  using Of = form_table_detail::FieldOf<decltype(Member)>;
  return {name, [](TForm& form, TComponent* component) {
            auto*& field = static_cast<typename Of::FormClass&>(form).*Member;
            field = dynamic_cast<typename Of::ComponentClass*>(component);
            return field != nullptr;
          }};
}

// A table row for a handler: PublishedHandler<&TForm1::Button1Click>("Button1Click").
template <auto Method>
constexpr TFormTable::Handler PublishedHandler(const char* name) {
  using Of = form_table_detail::HandlerOf<decltype(Method)>;
  return {name, [](TForm& form, TObject* sender) {
            (static_cast<typename Of::FormClass&>(form).*Method)(sender);
          }};
}
