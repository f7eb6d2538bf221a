/*
 * Keeps the geometry, parent links, alignment and scroll state of controls in plain fields and
 * copies them to a Qt widget whenever one exists, so the same calls work with or without a window.
 * A bounds change runs from SetBounds through ApplyBounds to BoundsChanged, where a windowed
 * control realigns its children, and then asks the parent to realign; the parent answers with
 * SetAlignedBounds, which does not ask back. Widgets are made from the top down, because a child's
 * widget needs its parent's, and a shared map leads from a widget back to its control. Scroll bars
 * go both ways: Qt signals become scroll actions for the control, and stored state is pushed back
 * into the bars with their signals blocked.
 */
#include "Controls.h"

#include "ControlsPropInfo.h"
#include "ControlsQt.h"
#include "Forms.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace {
// False without an application object and also with a plain QCoreApplication, since fonts and font
// metrics need the GUI one.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so a two-byte letter
// such as C3 A9 counts once.
int32_t CodePointCount(const std::string& Text)
{
  int32_t N = 0;
  for (const char C : Text)
    if ((static_cast<unsigned char>(C) & 0xC0) != 0x80)
      ++N;
  return N;
}
} // namespace

// The nearest font set on the control or on one of its ancestors wins; the application's font is
// the fallback.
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

// The colour goes into both palette roles because some widgets paint their background from Window
// and others, such as text fields, from Base. Without the auto-fill a plain child widget would
// leave its Window colour unpainted.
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

// Without a GUI application the width is a fixed 7 pixels per code point, so "abc" gives 21 and
// layout can still be computed.
int32_t MeasureTextWidth(const QFont& Font, const std::string& Text)
{
  if (!HaveGuiApplication())
    return 7 * CodePointCount(Text);
  return QFontMetrics(Font).horizontalAdvance(QString::fromStdString(Text));
}

// The height is that of one line of the font; the text, and line breaks in it, make no difference.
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
// Searched from the front in both directions, so order matters where a value occurs twice: Return
// stands before Enter, and VK_RETURN therefore maps back to Key_Return.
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
  // Qt's codes for these letters and digits are their ASCII codes, the same values the virtual
  // keys use, so no table entry is needed.
  if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
    return static_cast<uint16_t>(QtKey);
  // Both sides number the function keys consecutively: F5 is 4 after F1 and gives 112 + 4 = 116.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
    return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
  for (const TKeyPair& P : KeyTable)
    if (P.QtKey == QtKey)
      return P.Vk;
  // 0 stands for a key without a virtual code, the same value a key handler uses to swallow a key.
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

// Covers Shift, Ctrl and Alt in their seven combinations; other Qt modifiers, such as Meta or the
// keypad flag, are dropped and leave the state empty when they come alone.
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

// The mouse-button and double-click flags of a shift state have no keyboard modifier and are left
// out, so a round trip through ShiftStateFromQt loses them.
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

// Used around code called from Qt signals, so that an exception ends here instead of unwinding
// through Qt's event handling. The handler is called inside the catch block, while the exception
// is still the current one.
void RunGuarded(const std::function<void()>& Fn)
{
  try {
    Fn();
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

int32_t GetSystemMetrics(int32_t Index)
{
  switch (Index) {
  case SM_CXVSCROLL:
  case SM_CYHSCROLL:
  case SM_CYVSCROLL:
  case SM_CXHSCROLL:
    return 17;
  default:
    return 0;
  }
}

// One window scroll bar: its state, and its Qt bar while the control has a widget.
struct TWindowScrollBar
{
  bool Shown = false;
  bool Enabled = true;
  int32_t Min = 0;
  int32_t Max = 0;
  uint32_t Page = 0;
  int32_t Pos = 0;
  bool Tracking = false;
  int32_t TrackPos = 0;
  // Indexed by TScrollBarProp, so the order here must follow that enumeration.
  int32_t Props[5] = {sbmRegular, 0, 0, 0, 0};
  bool ColorSet = false;
  // Turns null by itself when the parent widget deletes the bar; PlaceScrollBarWidgets then makes
  // a new one when it is needed.
  QPointer<QScrollBar> Bar;

  // The largest position: Max - Page + 1, not below Min.
  int32_t MaxPos() const
  {
    // With Max 99 and Page 10 the last position is 90, which shows 90 to 99. A page of 0 counts as
    // 1 and gives 99. The 64-bit arithmetic keeps extreme ranges from overflowing, and the lower
    // limit Min keeps the result usable as an upper bound for clamping.
    const int64_t P = int64_t{Max} - std::max<int64_t>(Page, 1) + 1;
    return static_cast<int32_t>(std::max<int64_t>(Min, P));
  }
  // For the range 0 to 99 a page of 100 shows everything and gives false; a page of 99 leaves one
  // step and gives true.
  bool HasSomethingToScroll() const { return Max > Min && int64_t{Page} <= int64_t{Max} - Min; }
};

struct TWindowScrollBars
{
  TWindowScrollBar Kinds[2];
  TWindowScrollBar& operator[](TScrollBarKind K) { return Kinds[K]; }
  const TWindowScrollBar& operator[](TScrollBarKind K) const { return Kinds[K]; }
};

namespace {
// The place of a child's widget inside its parent's widget: the parent's frame lies before the client area.
QRect ChildWidgetRect(const TWinControl* Parent, int32_t L, int32_t T, int32_t W, int32_t H)
{
  // A child at client position (0, 0) lies at (1, 1) in the widget of a parent with a border.
  const int32_t Frame = Parent != nullptr && Parent->HasBorder() ? 1 : 0;
  return {L + Frame, T + Frame, W, H};
}
} // namespace

// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FQt(std::make_unique<TControlQt>())
{
  RegisterControlsPropInfo();
}

TControl::~TControl()
{
  // RemoveControl also drops the widget and clears FParent; the SetWidget call below serves
  // controls that have no parent at this point.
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
  // The walk starts at the new parent itself, so a control given as its own parent is caught too.
  // It runs before anything changes, and the tree stays as it was when the exception is thrown.
  for (const TControl* P = AParent; P != nullptr; P = P->FParent)
    if (P == this)
      throw EInvalidOperation("A control cannot be its own parent");
  // Leaving the old parent destroys the widget; InsertControl makes a new one if the new parent
  // has a widget.
  if (FParent != nullptr)
    FParent->RemoveControl(this);
  if (AParent != nullptr)
    AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
  // The minimum is applied after the maximum and wins when they conflict: with MaxWidth 50 and
  // MinWidth 80 the width becomes 80. Negative sizes are raised to 0 last.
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
  // Unchanged bounds stop here, which keeps repeated layout calls from starting another round of
  // realigning.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
    return;
  ApplyBounds(ALeft, ATop, AWidth, AHeight);
  RequestAlign();
}

// Skips the size constraints and the request to the parent, because the parent calls this in the
// middle of its own layout and has already decided the size.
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
    W->setGeometry(ChildWidgetRect(FParent, FLeft, FTop, FWidth, FHeight));
  BoundsChanged();
}

void TControl::RequestAlign()
{
  // Unaligned children take part too: a parent may size its scroll range from them.
  if (FParent != nullptr && !FParent->FAligning)
    FParent->Realign();
}

void TControl::SetAlign(TAlign Value)
{
  if (FAlign == Value)
    return;
  FAlign = Value;
  // Realigns the parent even when the new value is alNone, so that the siblings take over the
  // strip this control gives up.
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
  // Hidden children take no part in alignment, so showing or hiding one moves its aligned
  // siblings.
  if (FParent != nullptr)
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
  // The widget's direction is set on each call, but BiDiModeChanged runs only for a real change.
  const bool Differs = FBiDiMode != Value;
  FBiDiMode = Value;
  if (QWidget* W = Widget())
    W->setLayoutDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
  if (Differs)
    BiDiModeChanged();
}

void TControl::SetCursor(TCursor Value)
{
  FCursor = Value;
  if (QWidget* W = Widget())
    ApplyCursor(*W, Value);
}

void TControl::SetConstraints(const TSizeConstraints& Value)
{
  FConstraints = Value;
  // Running the current bounds through SetBounds applies the new limits at once. Loosening a limit
  // does not bring back an earlier size.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

QWidget* TControl::Widget() const { return FQt->Widget.data(); }

bool TControl::Showing() const
{
  const QWidget* W = Widget();
  return W != nullptr && W->isVisible();
}

void TControl::Invalidate()
{
  if (QWidget* W = Widget())
    W->update();
}

void TControl::Update()
{
  if (QWidget* W = Widget())
    W->repaint();
}

void TControl::Repaint() { Update(); }

void TControl::ChangeScale(int32_t M, int32_t D)
{
  if (M == D)
    return;
  // Scaling by 120 / 96 turns a width of 80 into 100. The four values go through one SetBounds
  // call, so constraints apply and the parent is asked to realign only once.
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
}

QWidget* TControl::CreateWidget(QWidget* ParentWidget) { return new QWidget(ParentWidget); }

void TControl::UpdateWidget()
{
  QWidget* W = Widget();
  if (W == nullptr)
    return;
  W->setGeometry(ChildWidgetRect(FParent, FLeft, FTop, FWidth, FHeight));
  W->setEnabled(FEnabled);
  W->setLayoutDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
  // Font, colour and cursor are passed on only when set, so that the widget otherwise inherits
  // them from its parent widget.
  if (FQt->Font)
    W->setFont(*FQt->Font);
  if (FQt->Color)
    SetControlColor(*this, *FQt->Color);
  if (FCursor != crDefault)
    ApplyCursor(*W, FCursor);
  // The visibility of a top-level window is left alone here; only child widgets follow FVisible.
  if (!W->isWindow())
    W->setVisible(FVisible);
}

namespace {
// The control of each widget made for one. A control takes its entry out when it lets its widget go; a widget deleted
// by its parent leaves its entry, which counts only while that control still holds that very widget.
std::unordered_map<const QWidget*, TControl*>& WidgetControls()
{
  static std::unordered_map<const QWidget*, TControl*> Controls;
  return Controls;
}
} // namespace

// Replaces the widget and deletes the old one, together with the child widgets Qt keeps under it.
// The old widget is disconnected first, so that its destruction sends no signals to handlers.
void TControl::SetWidget(QWidget* W)
{
  if (QWidget* Old = FQt->Widget.data(); Old != nullptr && Old != W) {
    Old->disconnect();
    delete Old;
  }
  auto& Controls = WidgetControls();
  // Registered keeps the address even after Qt has deleted the widget, and serves only as a key.
  // The owner is compared as well, because a later widget of another control may have been given
  // the same address.
  if (const auto It = Controls.find(FQt->Registered); It != Controls.end() && It->second == this)
    Controls.erase(It);
  FQt->Registered = W;
  FQt->Widget = W;
  if (W != nullptr)
    Controls[W] = this;
}

// Climbs through the parent widgets, so an inner widget such as a scroll bar leads to the control
// around it. An entry whose control no longer holds that widget is passed over. Reading the
// entry's control is possible because a control's destructor removes its entry.
TControl* ControlFromWidget(const QWidget* W)
{
  const auto& Controls = WidgetControls();
  for (; W != nullptr; W = W->parentWidget())
    if (const auto It = Controls.find(W); It != Controls.end() && It->second->Widget() == W)
      return It->second;
  return nullptr;
}

void ApplyCursor(QWidget& W, TCursor Cursor)
{
  // The values of the VCL's cursor constants.
  switch (Cursor) {
  case 0: // crDefault
    W.unsetCursor();
    return;
  case -1: // crNone
    W.setCursor(Qt::BlankCursor);
    return;
  case -3: // crCross
    W.setCursor(Qt::CrossCursor);
    return;
  case -4: // crIBeam
    W.setCursor(Qt::IBeamCursor);
    return;
  case -11: // crHourGlass
  case -17: // crSQLWait
    W.setCursor(Qt::WaitCursor);
    return;
  case -12: // crDrag
    W.setCursor(Qt::DragMoveCursor);
    return;
  case -18: // crNo
    W.setCursor(Qt::ForbiddenCursor);
    return;
  case -21: // crHandPoint
    W.setCursor(Qt::PointingHandCursor);
    return;
  default:
    W.setCursor(Qt::ArrowCursor);
    return;
  }
}

void TControl::CreateWidgetTree()
{
  // A second call does nothing, and a control without a parent is not handled here, since there is
  // no parent widget to build under.
  if (Widget() != nullptr || FParent == nullptr || FParent->Widget() == nullptr)
    return;
  QWidget* W = CreateWidget(FParent->Widget());
  if (W == nullptr)
    return;
  SetWidget(W);
  // Qt delivers key events to the focused widget, so the form's filter has to be installed on each
  // control's widget to see them.
  if (const TForm* Form = GetParentForm(this); Form != nullptr && Form->KeyFilter() != nullptr)
    W->installEventFilter(Form->KeyFilter());
  UpdateWidget();
}

// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FScrollBars(std::make_unique<TWindowScrollBars>()) {}

// Children are detached but not freed, since their owner does that. Clearing FParent keeps their
// own destructors from calling back into this control after it is gone.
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

// Expects a control that has already left its former parent, as SetParent arranges. A null control
// or one that is already a child here is ignored.
void TWinControl::InsertControl(TControl* AControl)
{
  if (AControl == nullptr || AControl->FParent == this)
    return;
  FControls.push_back(AControl);
  // Must be set before the widget is made, because CreateWidgetTree finds the parent widget
  // through it.
  AControl->FParent = this;
  if (Widget() != nullptr) {
    AControl->CreateWidgetTree();
    // A new child widget is stacked above its siblings, so the scroll bars have to be raised
    // again.
    PlaceScrollBarWidgets();
  }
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
  Realign();
  // When the removal comes from the child's destructor, AControl is by now only a TControl; an
  // override must not rely on its derived class.
  ControlListChanged(AControl, false);
}

void TWinControl::Realign()
{
  // A request made while a layout pass is running is dropped, not remembered; this ends the
  // recursion when placing children leads back here.
  if (FAligning || ComponentState().Has(csDestroying))
    return;
  if (FAlignLevel > 0) {
    FAlignPending = true;
    return;
  }
  FAlignPending = false;
  FAligning = true;
  // Clears the flag on the way out even if AlignControls throws; otherwise this control would
  // refuse to align from then on.
  struct TDone
  {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FAligning};
  TRect Rect = ClientRect();
  AlignControls(nullptr, Rect);
}

void TWinControl::EnableAlign()
{
  // With two nested DisableAlign calls the first EnableAlign only lowers the level to 1, and the
  // second may realign. A call without a matching DisableAlign is ignored.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending)
    Realign();
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
  (void)AControl;
  AdjustClientRect(Rect);
  int32_t L = Rect.Left;
  int32_t T = Rect.Top;
  int32_t R = Rect.Right;
  int32_t B = Rect.Bottom;
  // Each pass handles one alignment, in child order, and shrinks the remaining rectangle. In a
  // client area of 200 by 100, a top child 20 high and a left child 50 wide leave (50, 20) with
  // 150 by 80 for the client child. Several client children get the same rectangle; alNone and
  // alCustom are not placed.
  for (const TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : FControls) {
      if (C->Align() != A || !C->Visible())
        continue;
      // The strips may already have used more than there was; the remaining size is then 0 rather
      // than negative.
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
}

void TWinControl::BoundsChanged()
{
  PlaceScrollBarWidgets();
  Realign();
}

void TWinControl::CreateWidgetTree()
{
  const bool Had = Widget() != nullptr;
  TControl::CreateWidgetTree();
  if (Widget() == nullptr)
    return;
  // CreateWnd runs once for each widget made, before the children get theirs. The children are
  // visited even when this widget already existed.
  if (!Had)
    CreateWnd();
  for (TControl* C : FControls)
    C->CreateWidgetTree();
  PlaceScrollBarWidgets(); // the window bars stay above the children
}

void TWinControl::UpdateWidget()
{
  TControl::UpdateWidget();
  PlaceScrollBarWidgets();
}

void TWinControl::FrameChanged()
{
  UpdateWidget();
  // The children's Left and Top stay the same, but a border that comes or goes shifts their
  // widgets by one pixel, so their geometry is set again.
  for (TControl* C : FControls)
    C->UpdateWidget();
  BoundsChanged();
}

void TWinControl::ChangeScale(int32_t M, int32_t D)
{
  if (M == D)
    return;
  // Loops over a copy, so that an override that changes the child list does not invalidate the
  // iteration. The children are scaled before the control itself.
  for (TControl* C : std::vector<TControl*>(FControls))
    C->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
}

void TWinControl::FlipChildren(bool AllLevels)
{
  if (FControls.empty())
    return;
  DoFlipChildren();
  if (AllLevels)
    for (TControl* C : FControls)
      if (auto* W = dynamic_cast<TWinControl*>(C))
        W->FlipChildren(true);
}

void TWinControl::DoFlipChildren()
{
  // Read once, so that the children are mirrored about the same width: in 200 pixels a child at 10
  // with width 50 moves to 140. SetLeft also asks for a realign, which puts aligned children back
  // into their strips.
  const int32_t W = ClientWidth();
  for (TControl* C : FControls)
    C->SetLeft(W - C->Width() - C->Left());
  NotifyAllChildrenFlipped();
}

void TWinControl::NotifyAllChildrenFlipped()
{
  for (TControl* C : FControls)
    C->AllChildrenFlipped();
}

int32_t TWinControl::NonClientWidth() const
{
  // The frame takes one pixel on each side. With a border and a shown vertical bar of the default
  // 17 pixels the result is 19.
  const int32_t Frame = HasBorder() ? 2 : 0;
  return Frame + ((*FScrollBars)[sbVertical].Shown ? ScrollBarThickness(sbVertical) : 0);
}

int32_t TWinControl::NonClientHeight() const
{
  const int32_t Frame = HasBorder() ? 2 : 0;
  return Frame + ((*FScrollBars)[sbHorizontal].Shown ? ScrollBarThickness(sbHorizontal) : 0);
}

bool TWinControl::ScrollBarShown(TScrollBarKind Kind) const { return (*FScrollBars)[Kind].Shown; }

void TWinControl::ShowScrollBar(TScrollBarKind Kind, bool Show)
{
  TWindowScrollBar& B = (*FScrollBars)[Kind];
  if (B.Shown == Show)
    return;
  B.Shown = Show;
  BoundsChanged(); // the client area changed
}

bool TWinControl::ScrollBarEnabled(TScrollBarKind Kind) const { return (*FScrollBars)[Kind].Enabled; }

void TWinControl::EnableScrollBar(TScrollBarKind Kind, bool Enable)
{
  (*FScrollBars)[Kind].Enabled = Enable;
  PlaceScrollBarWidgets();
}

// Range and page are stored first, because the position is clamped against them. The clamp runs
// even when only the range or page was given: a position of 95 becomes 90 when the range is 0 to
// 99 and the page 10. The tracking position in Info is ignored.
int32_t TWinControl::SetScrollInfo(TScrollBarKind Kind, const TScrollInfo& Info, bool Redraw)
{
  TWindowScrollBar& B = (*FScrollBars)[Kind];
  if ((Info.fMask & SIF_RANGE) != 0) {
    B.Min = Info.nMin;
    B.Max = Info.nMax;
  }
  if ((Info.fMask & SIF_PAGE) != 0)
    B.Page = Info.nPage;
  // The page is cut to the number of values in the range: for 0 to 9 a page of 25 becomes 10. A
  // reversed range gives a span of 0.
  const int64_t Span = std::max<int64_t>(int64_t{B.Max} - B.Min + 1, 0);
  B.Page = static_cast<uint32_t>(std::min<int64_t>(B.Page, Span));
  if ((Info.fMask & SIF_POS) != 0)
    B.Pos = Info.nPos;
  B.Pos = EnsureRange(B.Pos, B.Min, B.MaxPos());
  // Works in both directions: a range that can scroll again enables the bar.
  if ((Info.fMask & SIF_DISABLENOSCROLL) != 0)
    B.Enabled = B.HasSomethingToScroll();
  PlaceScrollBarWidgets();
  if (Redraw)
    Invalidate();
  return B.Pos;
}

bool TWinControl::GetScrollInfo(TScrollBarKind Kind, TScrollInfo& Info) const
{
  const TWindowScrollBar& B = (*FScrollBars)[Kind];
  if ((Info.fMask & SIF_RANGE) != 0) {
    Info.nMin = B.Min;
    Info.nMax = B.Max;
  }
  if ((Info.fMask & SIF_PAGE) != 0)
    Info.nPage = B.Page;
  if ((Info.fMask & SIF_POS) != 0)
    Info.nPos = B.Pos;
  if ((Info.fMask & SIF_TRACKPOS) != 0)
    Info.nTrackPos = B.Tracking ? B.TrackPos : B.Pos;
  return true;
}

// Moves the stored position and the Qt bar without sending a scroll action, so a WMHScroll or
// WMVScroll handler can call it without being called again.
int32_t TWinControl::SetScrollPos(TScrollBarKind Kind, int32_t Pos, bool Redraw)
{
  TWindowScrollBar& B = (*FScrollBars)[Kind];
  const int32_t Old = B.Pos;
  B.Pos = EnsureRange(Pos, B.Min, B.MaxPos());
  PlaceScrollBarWidgets();
  if (Redraw)
    Invalidate();
  return Old;
}

int32_t TWinControl::GetScrollPos(TScrollBarKind Kind) const { return (*FScrollBars)[Kind].Pos; }

void TWinControl::SetScrollBarProp(TScrollBarKind Kind, TScrollBarProp Prop, int32_t Value, bool Redraw)
{
  TWindowScrollBar& B = (*FScrollBars)[Kind];
  // Only the thickness of a shown bar affects the client area and needs a new layout; other
  // changes just refresh the bars.
  const bool SizeChanged = Prop == sbpSize && B.Props[Prop] != Value && B.Shown;
  B.Props[Prop] = Value;
  // A colour of 0 is a valid black, so a separate flag tells it from a colour that was not set.
  if (Prop == sbpColor)
    B.ColorSet = true;
  if (SizeChanged)
    BoundsChanged();
  else
    PlaceScrollBarWidgets();
  if (Redraw)
    Invalidate();
}

int32_t TWinControl::ScrollBarProp(TScrollBarKind Kind, TScrollBarProp Prop) const
{
  return (*FScrollBars)[Kind].Props[Prop];
}

int32_t TWinControl::ScrollBarThickness(TScrollBarKind Kind) const
{
  const int32_t Size = (*FScrollBars)[Kind].Props[sbpSize];
  return Size > 0 ? Size : GetSystemMetrics(Kind == sbVertical ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// Only reports the action; the handler has to move the position itself with SetScrollPos or
// SetScrollInfo. If it does not, the bar goes back to the stored position.
void TWinControl::ScrollBarAction(TScrollBarKind Kind, int32_t ScrollCode, int32_t Pos)
{
  TWindowScrollBar& B = (*FScrollBars)[Kind];
  const bool Thumb = ScrollCode == SB_THUMBTRACK || ScrollCode == SB_THUMBPOSITION;
  // Ends the tracking state even when the handler throws, so that GetScrollInfo reports the plain
  // position again.
  struct TTrack
  {
    TWindowScrollBar& Bar;
    ~TTrack() { Bar.Tracking = false; }
  } Track{B};
  B.Tracking = Thumb;
  B.TrackPos = Pos;
  TWMScroll Message{ScrollCode, Pos, 0};
  if (Kind == sbHorizontal)
    WMHScroll(Message);
  else
    WMVScroll(Message);
  // The bar is checked again because the handler may have removed the widget. While the user holds
  // the thumb it stays under the mouse, and the release brings it to the stored position.
  if (B.Bar != nullptr && !B.Bar->isSliderDown()) {
    const QSignalBlocker Block(B.Bar);
    B.Bar->setSliderPosition(B.Pos);
  }
}

// Brings both Qt bars in line with the stored state; it does nothing without a widget. A bar is
// created when first shown and afterwards only hidden.
void TWinControl::PlaceScrollBarWidgets()
{
  QWidget* W = Widget();
  if (W == nullptr)
    return;
  const int32_t Frame = HasBorder() ? 1 : 0;
  const TWindowScrollBar& V = (*FScrollBars)[sbVertical];
  const TWindowScrollBar& H = (*FScrollBars)[sbHorizontal];
  const int32_t TV = V.Shown ? ScrollBarThickness(sbVertical) : 0;
  const int32_t TH = H.Shown ? ScrollBarThickness(sbHorizontal) : 0;
  for (const TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    TWindowScrollBar& B = (*FScrollBars)[Kind];
    if (!B.Shown && B.Bar == nullptr)
      continue;
    if (B.Bar == nullptr)
      ConnectScrollBarWidget(Kind);
    QScrollBar* Bar = B.Bar;
    // In a bordered control of 100 by 80 with both bars 17 thick, the vertical one lies at (82, 1)
    // with 17 by 61 and the horizontal one at (1, 62) with 81 by 17. The corner where they would
    // meet stays free.
    if (Kind == sbVertical)
      Bar->setGeometry(Width() - Frame - TV, Frame, TV, std::max(Height() - 2 * Frame - TH, 0));
    else
      Bar->setGeometry(Frame, Height() - Frame - TH, std::max(Width() - 2 * Frame - TV, 0), TH);
    const QSignalBlocker Block(Bar);
    Bar->setRange(B.Min, B.MaxPos());
    Bar->setPageStep(static_cast<int>(std::max<uint32_t>(B.Page, 1)));
    if (!Bar->isSliderDown())
      Bar->setValue(B.Pos);
    Bar->setEnabled(B.Enabled);
    if (B.ColorSet) {
      const int32_t C = B.Props[sbpColor];
      QPalette P = Bar->palette();
      // The lowest byte is red, then green, then blue: 255 gives pure red.
      P.setColor(QPalette::Window, QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
      Bar->setPalette(P);
    }
    Bar->setVisible(B.Shown);
    Bar->raise();
  }
}

// Makes the bar as a child of the control's widget, which therefore deletes it. Bar is also the
// context of both connections, so they end with it.
void TWinControl::ConnectScrollBarWidget(TScrollBarKind Kind)
{
  auto* Bar = new QScrollBar(Kind == sbVertical ? Qt::Vertical : Qt::Horizontal, Widget());
  // Without this a horizontal bar would inherit a right-to-left direction from its parent and run
  // mirrored.
  Bar->setLayoutDirection(Qt::LeftToRight);
  (*FScrollBars)[Kind].Bar = Bar;
  QObject::connect(Bar, &QAbstractSlider::actionTriggered, Bar, [this, Kind, Bar](int Action) {
    // The vertical names serve both bars, since SB_LINEDOWN and SB_LINERIGHT, like the other
    // pairs, have equal values.
    int32_t Code = -1;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
      Code = SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      Code = SB_LINEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Code = SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      Code = SB_PAGEUP;
      break;
    case QAbstractSlider::SliderToMinimum:
      Code = SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      Code = SB_BOTTOM;
      break;
    case QAbstractSlider::SliderMove:
      Code = SB_THUMBTRACK;
      break;
    default:
      return;
    }
    // Qt has already moved the slider but not yet taken over the value, so this is the position
    // the action proposes. ScrollBarAction may still replace it with the stored one, which Qt then
    // adopts.
    const int32_t Pos = Bar->sliderPosition();
    RunGuarded([&] { ScrollBarAction(Kind, Code, Pos); });
  });
  QObject::connect(Bar, &QAbstractSlider::sliderReleased, Bar, [this, Kind, Bar] {
    const int32_t Pos = Bar->sliderPosition();
    RunGuarded([&] { ScrollBarAction(Kind, SB_THUMBPOSITION, Pos); });
  });
}

// Each ancestor must be visible and enabled too. This looks at the stored flags, so it can be true
// before a widget exists.
bool TWinControl::CanFocus() const
{
  for (const TControl* C = this; C != nullptr; C = C->Parent())
    if (!C->Visible() || !C->Enabled())
      return false;
  return true;
}

// The form is told, so that it can record the active control; the form itself, or a control
// outside a form, focuses its widget directly.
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

// Climbs to the topmost control, which counts only if it is a form. A form without a parent gives
// itself, and a form placed inside another gives the outer one.
TForm* GetParentForm(const TControl* Control)
{
  const TControl* C = Control;
  while (C != nullptr && C->Parent() != nullptr)
    C = C->Parent();
  return const_cast<TForm*>(IfIs<TForm>(C));
}
