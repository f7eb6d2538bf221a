/*
 * Queues steps for a test and plays them back on the modal forms that open. The building methods
 * only append a step through Add and return the script, so calls chain; nothing touches a form
 * until Step takes the front entry of the queue. Opened records what a form shows before the steps
 * act on it. Which script acts is decided by one shared pointer that the constructor sets and the
 * destructor puts back.
 */
#include "ModalSeam.h"

#include "ControlsQt.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {
TModalScript* GActive = nullptr;

std::string WithoutAmpersands(std::string S)
{
  S.erase(std::remove(S.begin(), S.end(), '&'), S.end());
  return S;
}

template <class Pred> TButton* FindButton(TForm& Form, Pred P)
{
  for (int32_t I = 0; I < Form.ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(Form.Components(I)); B != nullptr && P(*B))
      return B;
  return nullptr;
}

void Press(TButton& B, const std::string& What)
{
  // Checked first because a click on a disabled Qt button does nothing, and the step would then
  // pass without effect.
  if (!B.CanFocus())
    throw EInvalidOperation("Modal script: button " + What + " cannot be pressed");
  // With a Qt button the click takes the same signal path as a user's; without one the control is
  // clicked directly.
  if (auto* W = qobject_cast<QAbstractButton*>(B.Widget()))
    W->click();
  else
    B.Click();
}
} // namespace

TModalScript::TModalScript() : FOuter(GActive) { GActive = this; }

TModalScript::~TModalScript()
{
  // FOuter is a plain pointer, so nested scripts must be destroyed newest first, as scoped objects
  // are.
  if (GActive == this)
    GActive = FOuter;
}

TModalScript* TModalScript::Active() { return GActive; }

TModalScript& TModalScript::Add(std::string Description, TModalAction Action)
{
  FSteps.push_back(TStep{std::move(Description), std::move(Action)});
  return *this;
}

TModalScript& TModalScript::PressButton(const std::string& Caption)
{
  // The caption is captured by copy, since the step runs long after this call returns.
  return Add("press \"" + Caption + "\"", [Caption](TForm& Form) {
    // For a button "&Yes" both "&Yes" and "Yes" match.
    TButton* B = FindButton(Form, [&](const TButton& Btn) {
      return Btn.Caption() == Caption || WithoutAmpersands(Btn.Caption()) == Caption;
    });
    if (B == nullptr)
      throw EInvalidOperation("Modal script: no button \"" + Caption + "\" on \"" + Form.Caption() + "\"");
    Press(*B, "\"" + Caption + "\"");
  });
}

TModalScript& TModalScript::PressResult(TModalResult Result)
{
  return Add("press result " + std::to_string(Result), [Result](TForm& Form) {
    TButton* B = FindButton(Form, [&](const TButton& Btn) { return Btn.ModalResult() == Result; });
    if (B == nullptr)
      throw EInvalidOperation("Modal script: no button with result " + std::to_string(Result) + " on \"" +
                              Form.Caption() + "\"");
    Press(*B, "with result " + std::to_string(Result));
  });
}

TModalScript& TModalScript::CloseWindow()
{
  return Add("close the window", [](TForm& Form) {
    QCloseEvent Event;
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(Form.Widget(), &Event);
  });
}

TModalScript& TModalScript::PressKey(uint16_t Key, TShiftState Shift)
{
  return Add("press key " + std::to_string(Key), [Key, Shift](TForm& Form) {
    QWidget* Window = Form.Widget();
    QWidget* Target = Window->focusWidget() != nullptr ? Window->focusWidget() : Window;
    const int QtKey = QtKeyFromVirtual(Key);
    const Qt::KeyboardModifiers Mods = QtModifiersFromShift(Shift);
    QString Text;
    // Only an unshifted letter carries text: 'O' (79) gives 79 - 65 + 97 = 111, 'o'.
    if (Shift.Empty() && Key >= 'A' && Key <= 'Z')
      Text = QChar(Key - 'A' + 'a');
    QKeyEvent Down(QEvent::KeyPress, QtKey, Mods, Text);
    QCoreApplication::sendEvent(Target, &Down);
    QKeyEvent Up(QEvent::KeyRelease, QtKey, Mods, Text);
    QCoreApplication::sendEvent(Target, &Up);
  });
}

TModalScript& TModalScript::Run(TModalAction Action) { return Add("run an action", std::move(Action)); }

void TModalScript::Opened(TForm& Form)
{
  TModalRecord R;
  R.ClassName = Form.ClassName();
  R.Caption = Form.Caption();
  if (const auto* Memo = dynamic_cast<const TMemo*>(Form.FindComponent("Message")))
    R.Text = Memo->Lines().Text();
  for (int32_t I = 0; I < Form.ComponentCount(); ++I)
    if (const auto* B = dynamic_cast<const TButton*>(Form.Components(I)))
      R.Buttons.push_back(B->Caption());
  FShown.push_back(std::move(R));
}

void TModalScript::Step(TForm& Form)
{
  if (FSteps.empty())
    throw EInvalidOperation("Modal script: no step left for the window \"" + Form.Caption() + "\"");
  // Taken off the queue before it runs, so that an action opening another modal form leaves the
  // following step at the front for that form, and a throwing action is not repeated.
  TStep S = std::move(FSteps.front());
  FSteps.pop_front();
  S.Action(Form);
}

void TModalScript::Closed(TForm& Form)
{
  if (!FShown.empty())
    FShown.back().Result = Form.ModalResult();
}
