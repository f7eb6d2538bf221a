#include "fmObjectInspector.h"

#include "controls/AppHooks.h"

namespace {

HHOOK GKeyboardHook = 0;
HHOOK GMouseHook = 0;

bool SameModifiers(TShiftState Shift, THKModifiers Modifiers)
{
  return Shift.Has(ssShift) == Modifiers.Has(hkShift) && Shift.Has(ssCtrl) == Modifiers.Has(hkCtrl) &&
         Shift.Has(ssAlt) == Modifiers.Has(hkAlt);
}

// The hot key of an active manager with a current file and editing allowed opens the editor on the active form and
// is swallowed. Key releases go on.
intptr_t KeyboardHook(int32_t Code, THookEvent& Event)
{
  TForm* Active = Event.Form;
  TLangForm* LangForm = FindLangForm(Active);
  TLangManager* Manager = LangForm != nullptr ? LangForm->Manager() : nullptr;
  if (Manager != nullptr && Code == HC_ACTION && !Event.KeyUp && Manager->Active() &&
      !Manager->LangFileName().empty() && Manager->RuntimeOptions().EnableEditLanguage() &&
      Event.Key == Manager->RuntimeOptions().HotKey() &&
      SameModifiers(Event.Shift, Manager->RuntimeOptions().Modifiers())) {
    OpenObjInspector(*Active);
    return 1;
  }
  if (Code < 0)
    return CallNextHookEx(GKeyboardHook, Code, Event);
  return 0;
}

// The control of Parent's children whose client area holds the screen point, the last one in child order; nullptr
// when none does.
TControl* ChildAtScreenPoint(const TControl& Parent, TPoint Pt)
{
  const auto* W = dynamic_cast<const TWinControl*>(&Parent);
  TControl* Found = nullptr;
  for (int32_t I = 0; W != nullptr && I < W->ControlCount(); ++I)
    if (TControl* C = W->Controls(I); C->Visible() && C->ClientRect().Contains(ControlScreenToClient(*C, Pt)))
      Found = C;
  return Found;
}

// A right-button press on a control of the inspected form selects the control's node.
intptr_t MouseHook(int32_t Code, THookEvent& Event)
{
  const intptr_t Result = CallNextHookEx(GMouseHook, Code, Event);
  if (Code != HC_ACTION || Event.Msg != WM_RBUTTONDOWN || frmObjInspct == nullptr)
    return Result;
  auto* Form = dynamic_cast<TForm*>(frmObjInspct->InspectedComponent());
  if (Form == nullptr || Event.Form != Form || Event.Window == nullptr)
    return Result;
  TControl* Control = Event.Window;
  while (TControl* Child = ChildAtScreenPoint(*Control, Event.Pt))
    Control = Child;
  frmObjInspct->SelectControl(Control);
  return Result;
}

} // namespace

void InstallObjInspectorHooks()
{
  if (GKeyboardHook == 0)
    GKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, KeyboardHook);
  if (GMouseHook == 0)
    GMouseHook = SetWindowsHookEx(WH_MOUSE, MouseHook);
}

void RemoveObjInspectorHooks()
{
  if (frmObjInspct != nullptr)
    TObjectDeleter()(frmObjInspct);
  UnhookWindowsHookEx(GKeyboardHook);
  UnhookWindowsHookEx(GMouseHook);
  GKeyboardHook = 0;
  GMouseHook = 0;
}

bool ObjInspectorHooksInstalled() { return HookInstalled(GKeyboardHook) && HookInstalled(GMouseHook); }

TfrmObjInspct* OpenObjInspector(TForm& Form)
{
  TLangForm* LangForm = FindLangForm(&Form);
  if (LangForm == nullptr)
    return nullptr;
  if (TfrmObjInspct* Open = frmObjInspct) {
    Open->AskToSave({mbYes, mbNo});
    TObjectDeleter()(Open);
  }
  // A closed window waiting to be freed gives its name back.
  for (int32_t I = Form.ComponentCount(); I > 0; --I)
    if (I - 1 < Form.ComponentCount())
      if (auto* Closed = dynamic_cast<TfrmObjInspct*>(Form.Components(I - 1)))
        TObjectDeleter()(Closed);
  auto* Window = TComponent::Create<TfrmObjInspct>(Form);
  Window->SetFastWriteSection(true);
  Window->SetLangForm(LangForm);
  Window->Show();
  return Window;
}
