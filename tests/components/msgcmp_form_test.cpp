// The hook on a real form: the form's own window procedure behind the
// components, the form found through the owner chain, and a form's destruction.
#include "Forms.h"
#include "msgcmp_recording.h"

namespace msgcmp_test {
namespace {

// A form without a stored layout whose own message handling is logged.
class TLoggingForm : public TForm {
 public:
  using TForm::TForm;
  void Dispatch(TMessage& message) override {
    // The base class runs first, so the entry below holds the form's own answer in Result.
    TForm::Dispatch(message);
    Log().push_back({"form", message.Msg, message.Result});
  }
};

class MsgCmpFormTest : public MsgCmpFixture {
 protected:
  TLoggingForm* NewForm(TComponent* owner) { return Create<TLoggingForm>(owner); }
};

TEST_F(MsgCmpFormTest, OwnerFormIsTheFirstFormInTheOwnerChain) {
  // The owner chain is root, form, middle, inner. A recorder owned by middle must skip that plain
  // component to reach form, and one owned by inner must stop there.
  TLoggingForm* form = NewForm(root);
  TComponent* middle = Create<TComponent>(form);
  TLoggingForm* inner = NewForm(middle);

  EXPECT_EQ(NewRecorder("direct", form)->Form(), form);
  EXPECT_EQ(NewRecorder("deeper", middle)->Form(), form);
  EXPECT_EQ(NewRecorder("nearest", inner)->Form(), inner);
  EXPECT_EQ(NewRecorder("noForm", root)->Form(), nullptr);
  // NewRecorder would replace a null owner with root, so the ownerless recorder is created
  // directly and freed by the test itself.
  TRecorder* orphan = Create<TRecorder>(nullptr, "orphan");
  EXPECT_EQ(orphan->Form(), nullptr);
  // The search begins with the given component: a form yields itself, not a form further up.
  EXPECT_EQ(TRecorder::GetOwnerForm(form), form);
  EXPECT_EQ(TRecorder::GetOwnerForm(nullptr), nullptr);
  Free(orphan);
}

TEST_F(MsgCmpFormTest, ComponentsFirstThenTheFormAndTheSenderGetsTheFormsResult) {
  TLoggingForm* form = NewForm(root);
  form->SetCaption("Hello");
  TRecorder* a = NewRecorder("A", form);
  TRecorder* b = NewRecorder("B", form);
  // B is handed this 99, but the form then overwrites it with 5, the length of "Hello", and that
  // is what the sender gets.
  a->answer = 99;
  a->SetHandle(form->Handle());
  b->SetHandle(form->Handle());
  Log().clear();

  EXPECT_EQ(SendMessageA(form->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(Log(), (Events{{"A", WM_GETTEXTLENGTH, 0},
                           {"B", WM_GETTEXTLENGTH, 99},
                           {"form", WM_GETTEXTLENGTH, 5}}));
}

TEST_F(MsgCmpFormTest, FormsComponentsHearNoneOfItsDestruction) {
  TLoggingForm* form = NewForm(root);
  TRecorder* a = NewRecorder("A", form);
  TRecorder* b = NewRecorder("B", form);
  TRecorder* outsider = NewRecorder("outsider", root);  // not owned: not being destroyed
  HWND wnd = form->Handle();
  a->SetHandle(wnd);
  b->SetHandle(wnd);
  outsider->SetHandle(wnd);
  Log().clear();

  Free(form);
  EXPECT_FALSE(IsWindow(wnd));
  // The hook runs ahead of the form's procedure, so the outsider precedes the form for both
  // messages.
  EXPECT_EQ(LogOf({WM_DESTROY, WM_NCDESTROY}), (Events{{"outsider", WM_DESTROY, 0},
                                                       {"form", WM_DESTROY, 0},
                                                       {"outsider", WM_NCDESTROY, 0},
                                                       {"form", WM_NCDESTROY, 0}}));
  // Goes through the whole log, so any other message sent during the destruction counts too.
  for (const Event& e : Log()) EXPECT_TRUE(e.receiver != "A" && e.receiver != "B") << e;
  for (int i = 0; i < MsgCmpList->Count(); ++i) {
    // Emptied records remain in the list with a null Component; the outsider's is the one that may
    // still be live.
    TwqMsgComponent* c = MsgCmpList->Hook(i)->Component;
    EXPECT_TRUE(c == nullptr || c == outsider) << "record " << i;
  }
}

}  // namespace
}  // namespace msgcmp_test
