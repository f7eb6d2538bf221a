#include "Controls.h"

#include "ControlsQt.h"
#include "Forms.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

int32_t CodePointCount(const std::string& Text)
{
  int32_t N = 0;
  for (const char C : Text)
    if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
      ++N;
  return N;
}
} // namespace

QFont ControlFont(const TControl& Control)
{
  for (const TControl* C = &Control; C != nullptr; C = C->Parent())
    if (C->Qt().Font)
      return *C->Qt().Font;
  return HaveGuiApplication() ? QGuiApplication::font() : QFont();
}

void SetControlFont(TControl& Control, const QFont& Font)
{
  Control.Qt().Font = Font;
  if (QWidget* W = Control.Widget())
    W->setFont(Font);
}

void SetControlColor(TControl& Control, const QColor& Color)
{
  Control.Qt().Color = Color;
  if (QWidget* W = Control.Widget()) {
    QPalette P = W->palette();
    P.setColor(QPalette::Window, Color);
    P.setColor(QPalette::Base, Color);
    W->setPalette(P);
    W->setAutoFillBackground(true);
  }
}

int32_t MeasureTextWidth(const QFont& Font, const std::string& Text)
{
  if (!HaveGuiApplication())
    return 7 * CodePointCount(Text);
  return QFontMetrics(Font).horizontalAdvance(QString::fromStdString(Text));
}

int32_t MeasureTextHeight(const QFont& Font, const std::string& Text)
{
  (void)Text;
  if (!HaveGuiApplication())
    return 13;
  return QFontMetrics(Font).height();
}

namespace {
struct TKeyPair
{
  int QtKey;
  uint16_t Vk;
};
constexpr TKeyPair KeyTable[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
};
} // namespace

uint16_t VirtualKeyFromQt(int QtKey)
{
  if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
    return static_cast<uint16_t>(QtKey);
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
    return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
  for (const TKeyPair& P : KeyTable)
    if (P.QtKey == QtKey)
      return P.Vk;
  return 0;
}

int QtKeyFromVirtual(uint16_t Key)
{
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
    return Key;
  if (Key >= VK_F1 && Key < VK_F1 + 24)
    return Qt::Key_F1 + (Key - VK_F1);
  for (const TKeyPair& P : KeyTable)
    if (P.Vk == Key)
      return P.QtKey;
  return Qt::Key_unknown;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers)
{
  const bool Shift = Modifiers.testFlag(Qt::ShiftModifier);
  const bool Ctrl = Modifiers.testFlag(Qt::ControlModifier);
  const bool Alt = Modifiers.testFlag(Qt::AltModifier);
  TShiftState S;
  if (Shift && Ctrl && Alt)
    S = {ssShift, ssCtrl, ssAlt};
  else if (Shift && Ctrl)
    S = {ssShift, ssCtrl};
  else if (Shift && Alt)
    S = {ssShift, ssAlt};
  else if (Ctrl && Alt)
    S = {ssCtrl, ssAlt};
  else if (Shift)
    S = {ssShift};
  else if (Ctrl)
    S = {ssCtrl};
  else if (Alt)
    S = {ssAlt};
  return S;
}

Qt::KeyboardModifiers QtModifiersFromShift(TShiftState Shift)
{
  Qt::KeyboardModifiers M = Qt::NoModifier;
  if (Shift.Has(ssShift))
    M |= Qt::ShiftModifier;
  if (Shift.Has(ssCtrl))
    M |= Qt::ControlModifier;
  if (Shift.Has(ssAlt))
    M |= Qt::AltModifier;
  return M;
}

void RunGuarded(const std::function<void()>& Fn)
{
  try {
    Fn();
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FQt(std::make_unique<TControlQt>()) {}

TControl::~TControl()
{
  if (FParent != nullptr)
    FParent->RemoveControl(this);
  SetWidget(nullptr);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam)
{
  TMessage Message{Msg, WParam, LParam, 0};
  WndProc(Message);
  return Message.Result;
}

void TControl::SetParent(TWinControl* AParent)
{
  if (AParent == FParent)
    return;
  for (const TControl* P = AParent; P != nullptr; P = P->FParent)
    if (P == this)
      throw EInvalidOperation("A control cannot be its own parent");
  if (FParent != nullptr)
    FParent->RemoveControl(this);
  if (AParent != nullptr)
    AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  if (FConstraints.MaxWidth > 0)
    AWidth = std::min(AWidth, FConstraints.MaxWidth);
  if (FConstraints.MinWidth > 0)
    AWidth = std::max(AWidth, FConstraints.MinWidth);
  if (FConstraints.MaxHeight > 0)
    AHeight = std::min(AHeight, FConstraints.MaxHeight);
  if (FConstraints.MinHeight > 0)
    AHeight = std::max(AHeight, FConstraints.MinHeight);
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
    return;
  ApplyBounds(ALeft, ATop, AWidth, AHeight);
  RequestAlign();
}

void TControl::SetAlignedBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
    return;
  ApplyBounds(ALeft, ATop, AWidth, AHeight);
}

void TControl::ApplyBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (QWidget* W = Widget())
    W->setGeometry(FLeft, FTop, FWidth, FHeight);
  BoundsChanged();
}

void TControl::RequestAlign()
{
  if (FParent != nullptr && FAlign != alNone && !FParent->FAligning)
    FParent->Realign();
}

void TControl::SetAlign(TAlign Value)
{
  if (FAlign == Value)
    return;
  FAlign = Value;
  if (FParent != nullptr)
    FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
  if (FVisible == Value)
    return;
  FVisible = Value;
  if (QWidget* W = Widget())
    W->setVisible(Value);
  if (FParent != nullptr && FAlign != alNone)
    FParent->Realign();
}

void TControl::SetEnabled(bool Value)
{
  FEnabled = Value;
  if (QWidget* W = Widget())
    W->setEnabled(Value);
}

void TControl::SetCaption(const std::string& Value)
{
  if (FCaption == Value)
    return;
  FCaption = Value;
  TextChanged();
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
  FBiDiMode = Value;
  if (QWidget* W = Widget())
    W->setLayoutDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
}

void TControl::SetConstraints(const TSizeConstraints& Value)
{
  FConstraints = Value;
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

QWidget* TControl::Widget() const { return FQt->Widget.data(); }

bool TControl::Showing() const
{
  const QWidget* W = Widget();
  return W != nullptr && W->isVisible();
}

QWidget* TControl::CreateWidget(QWidget* ParentWidget) { return new QWidget(ParentWidget); }

void TControl::UpdateWidget()
{
  QWidget* W = Widget();
  if (W == nullptr)
    return;
  W->setGeometry(FLeft, FTop, FWidth, FHeight);
  W->setEnabled(FEnabled);
  W->setLayoutDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
  if (FQt->Font)
    W->setFont(*FQt->Font);
  if (FQt->Color)
    SetControlColor(*this, *FQt->Color);
  if (!W->isWindow())
    W->setVisible(FVisible);
}

void TControl::SetWidget(QWidget* W)
{
  if (QWidget* Old = FQt->Widget.data(); Old != nullptr && Old != W) {
    Old->disconnect();
    delete Old;
  }
  FQt->Widget = W;
}

void TControl::CreateWidgetTree()
{
  if (Widget() != nullptr || FParent == nullptr || FParent->Widget() == nullptr)
    return;
  QWidget* W = CreateWidget(FParent->Widget());
  SetWidget(W);
  if (const TForm* Form = GetParentForm(this); Form != nullptr && Form->KeyFilter() != nullptr)
    W->installEventFilter(Form->KeyFilter());
  UpdateWidget();
}

// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
  for (TControl* C : FControls)
    C->FParent = nullptr;
  FControls.clear();
}

TControl* TWinControl::Controls(int32_t Index) const
{
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FControls[static_cast<size_t>(Index)];
}

void TWinControl::InsertControl(TControl* AControl)
{
  if (AControl == nullptr || AControl->FParent == this)
    return;
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (Widget() != nullptr)
    AControl->CreateWidgetTree();
  if (AControl->Align() != alNone)
    Realign();
  ControlListChanged(AControl, true);
}

void TWinControl::RemoveControl(TControl* AControl)
{
  const auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end())
    return;
  FControls.erase(It);
  AControl->FParent = nullptr;
  AControl->SetWidget(nullptr);
  if (AControl->Align() != alNone)
    Realign();
  ControlListChanged(AControl, false);
}

void TWinControl::Realign()
{
  if (FAligning)
    return;
  FAligning = true;
  int32_t L = 0;
  int32_t T = 0;
  int32_t R = ClientWidth();
  int32_t B = ClientHeight();
  for (const TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : FControls) {
      if (C->Align() != A || !C->Visible())
        continue;
      const int32_t W = std::max(R - L, 0);
      const int32_t H = std::max(B - T, 0);
      switch (A) {
      case alTop:
        C->SetAlignedBounds(L, T, W, C->Height());
        T += C->Height();
        break;
      case alBottom:
        C->SetAlignedBounds(L, B - C->Height(), W, C->Height());
        B -= C->Height();
        break;
      case alLeft:
        C->SetAlignedBounds(L, T, C->Width(), H);
        L += C->Width();
        break;
      case alRight:
        C->SetAlignedBounds(R - C->Width(), T, C->Width(), H);
        R -= C->Width();
        break;
      default:
        C->SetAlignedBounds(L, T, W, H);
        break;
      }
    }
  }
  FAligning = false;
}

void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::CreateWidgetTree()
{
  TControl::CreateWidgetTree();
  if (Widget() == nullptr)
    return;
  for (TControl* C : FControls)
    C->CreateWidgetTree();
}

bool TWinControl::CanFocus() const
{
  for (const TControl* C = this; C != nullptr; C = C->Parent())
    if (!C->Visible() || !C->Enabled())
      return false;
  return true;
}

void TWinControl::SetFocus()
{
  if (TForm* Form = GetParentForm(this); Form != nullptr && Form != this)
    Form->SetActiveControl(this);
  else if (QWidget* W = Widget())
    W->setFocus();
}

bool TWinControl::Focused() const
{
  // The focus within the control's window, whether or not that window is active.
  const QWidget* W = Widget();
  return W != nullptr && W->window()->focusWidget() == W;
}

TForm* GetParentForm(const TControl* Control)
{
  const TControl* C = Control;
  while (C != nullptr && C->Parent() != nullptr)
    C = C->Parent();
  return Is<TForm>(C) ? const_cast<TForm*>(static_cast<const TForm*>(C)) : nullptr;
}
