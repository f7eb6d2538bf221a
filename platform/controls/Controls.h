#pragma once
// Visible controls: the base classes with their own geometry, alignment and state, kept synchronously whether or not a
// window exists, and the shared control types (modal results, keys, shift states, alignment, reading direction).
//
// A control is a component (owned, and so freed, by its owner, usually the form) with a separate parent that lays it
// out. It becomes a Qt widget only when its form is shown; a control whose form is never shown never becomes a
// window. Errors: a parent cycle raises EInvalidOperation.
//
// Window scroll bars: a windowed control has two scroll bars of its own, right (vertical) and bottom (horizontal),
// outside its client area, with the Windows values (range nMin..nMax, page nPage, the largest position
// nMax - nPage + 1). Their state is kept whether or not a widget exists; while a bar is shown the client area is
// smaller by its thickness. The user's operation of a bar arrives as a scroll action (SB_* code) in WMHScroll or
// WMVScroll.

#include "classes/Classes.h"
#include "graphics/Types.h"
#include "rtl/Math.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TWinControl;
class TForm;
struct TControlQt;

// Modal results.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TShiftStateFlag : uint8_t
{
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble
};

class TShiftState
{
public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateFlag> Flags)
  {
    for (TShiftStateFlag F : Flags)
      FBits = static_cast<uint8_t>(FBits | (1u << F));
  }
  constexpr bool Has(TShiftStateFlag F) const { return (FBits & (1u << F)) != 0; }
  constexpr TShiftState& Include(TShiftStateFlag F)
  {
    FBits = static_cast<uint8_t>(FBits | (1u << F));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TShiftState&) const = default;

private:
  uint8_t FBits = 0;
};

// Virtual key codes; letters and digits are their upper-case ASCII codes ('A', '0').
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_F1 = 112;

// A key handler may set Key to 0 to swallow the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// The character a key typed (Enter #13, Esc #27, Backspace #8 included); a handler may set Key to 0 to swallow it.
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// Horizontal alignment of a control's text.
enum TAlignment : uint8_t
{
  taLeftJustify,
  taRightJustify,
  taCenter
};

// Mouse cursors; the values are named in Forms.h (crDefault, crHourGlass, ...).
using TCursor = int16_t;

enum TAlign : uint8_t
{
  alNone,
  alTop,
  alBottom,
  alLeft,
  alRight,
  alClient,
  alCustom
};

enum TBiDiMode : uint8_t
{
  bdLeftToRight,
  bdRightToLeft,
  bdRightToLeftNoAlign,
  bdRightToLeftReadingOnly
};

// Border styles of forms; controls use bsNone and bsSingle.
enum TFormBorderStyle : uint8_t
{
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
using TBorderStyle = TFormBorderStyle;

enum TAnchorKind : uint8_t
{
  akLeft,
  akTop,
  akRight,
  akBottom
};

// The sides of the parent a control keeps its distance to. Stored: the layer moves no control on a resize of its
// parent by its anchors.
class TAnchors
{
public:
  constexpr TAnchors() = default;
  constexpr TAnchors(std::initializer_list<TAnchorKind> Kinds)
  {
    for (TAnchorKind K : Kinds)
      FBits = static_cast<uint8_t>(FBits | (1u << K));
  }
  constexpr bool Has(TAnchorKind K) const { return (FBits & (1u << K)) != 0; }
  constexpr bool operator==(const TAnchors&) const = default;

private:
  uint8_t FBits = 0;
};

enum TScrollBarKind : uint8_t
{
  sbHorizontal,
  sbVertical
};

// Scroll actions of a scroll bar.
constexpr int32_t SB_LINEUP = 0;
constexpr int32_t SB_LINELEFT = 0;
constexpr int32_t SB_LINEDOWN = 1;
constexpr int32_t SB_LINERIGHT = 1;
constexpr int32_t SB_PAGEUP = 2;
constexpr int32_t SB_PAGELEFT = 2;
constexpr int32_t SB_PAGEDOWN = 3;
constexpr int32_t SB_PAGERIGHT = 3;
constexpr int32_t SB_THUMBPOSITION = 4; // the thumb was released at Pos
constexpr int32_t SB_THUMBTRACK = 5;    // the thumb is being dragged, now at Pos
constexpr int32_t SB_TOP = 6;
constexpr int32_t SB_LEFT = 6;
constexpr int32_t SB_BOTTOM = 7;
constexpr int32_t SB_RIGHT = 7;
constexpr int32_t SB_ENDSCROLL = 8;

// Parts of a TScrollInfo to set or get.
constexpr uint32_t SIF_RANGE = 0x01;
constexpr uint32_t SIF_PAGE = 0x02;
constexpr uint32_t SIF_POS = 0x04;
constexpr uint32_t SIF_DISABLENOSCROLL = 0x08; // a range with nothing to scroll disables the bar
constexpr uint32_t SIF_TRACKPOS = 0x10;
constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct TScrollInfo
{
  uint32_t fMask = 0;
  int32_t nMin = 0;
  int32_t nMax = 0;
  uint32_t nPage = 0;
  int32_t nPos = 0;
  int32_t nTrackPos = 0;
};

// A scroll action of a window's own bar: ScrollBar is 0 (no scroll-bar control).
struct TWMScroll
{
  int32_t ScrollCode = 0;
  int32_t Pos = 0;
  intptr_t ScrollBar = 0;
};

// Look properties of a window scroll bar. Sizes of 0 mean the system default.
enum TScrollBarProp : uint8_t
{
  sbpStyle,      // a TScrollBarMode
  sbpButtonSize, // arrow button length
  sbpThumbSize,  // thumb length
  sbpSize,       // bar thickness
  sbpColor       // background colour as RGB
};

enum TScrollBarMode : uint8_t
{
  sbmRegular,
  sbmEncarta,
  sbmFlat
};

// System metrics.
constexpr int32_t SM_CXVSCROLL = 2;  // width of a vertical scroll bar
constexpr int32_t SM_CYHSCROLL = 3;  // height of a horizontal scroll bar
constexpr int32_t SM_CYVSCROLL = 20; // height of a vertical bar's arrow button
constexpr int32_t SM_CXHSCROLL = 21; // width of a horizontal bar's arrow button
// The scroll-bar metrics are 17 pixels on every machine; other indexes give 0.
int32_t GetSystemMetrics(int32_t Index);

// A message as a control's message handler receives it: number, word and long parameters, and the answer.
struct TMessage
{
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

// A context menu is asked for (the right button, or the menu key): sent with Perform to the control the request is
// for, before its popup menu shows; the long parameter packs the cursor's screen point (x in the low 16 bits, y in the
// high 16 bits, as signed values).
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
inline intptr_t PackScreenPoint(TPoint P)
{
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(P.X)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(P.Y)) << 16));
}

// Size limits of a control; 0 means no limit.
struct TSizeConstraints
{
  int32_t MinWidth = 0;
  int32_t MinHeight = 0;
  int32_t MaxWidth = 0;
  int32_t MaxHeight = 0;
  bool operator==(const TSizeConstraints&) const = default;
};

class TControl : public TComponent
{
  ORVAN_COMPONENT_CLASS(TControl, TComponent)

  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Not owned: the parent lays the control out; the owner frees it.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  virtual void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  virtual void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Applies the size constraints, stores the bounds and realigns parent and children as needed.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The size without the frame and the shown window scroll bars.
  int32_t ClientWidth() const { return std::max(FWidth - NonClientWidth(), 0); }
  int32_t ClientHeight() const { return std::max(FHeight - NonClientHeight(), 0); }
  void SetClientWidth(int32_t Value) { SetWidth(Value + NonClientWidth()); }
  void SetClientHeight(int32_t Value) { SetHeight(Value + NonClientHeight()); }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // The help text of the control; stored only.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const { return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign; }
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& Value);
  // The mouse cursor over the control; crDefault leaves it to the parent.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // The control's widget once its form has been shown, else nullptr. Not owned by the caller.
  QWidget* Widget() const;
  // True while the control's widget is visible on screen.
  bool Showing() const;

  // Asks for a repaint of the widget (nothing without one).
  void Invalidate();
  // Repaints what waits to be repainted at once.
  void Update();
  // Invalidate, then Update.
  void Repaint();

  // Multiplies the bounds by M / D (MulDiv); windowed controls scale their children too.
  void ScaleBy(int32_t M, int32_t D) { ChangeScale(M, D); }

  // Platform use: private Qt state (font, colour) of the control.
  TControlQt& Qt() const { return *FQt; }

  // Hands the message to WndProc at once and answers its Result.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

  // Points of the client area to and from the layer's screen coordinates (Mouse.h).
  TPoint ClientToScreen(TPoint Point) const;
  TPoint ScreenToClient(TPoint Point) const;
  // Starts a drag of this control (Mouse.h); without Immediate it starts once the cursor has moved Threshold pixels
  // (-1: the mouse's DragThreshold) away from where it is now.
  void BeginDrag(bool Immediate, int32_t Threshold = -1);
  // Ends this control's drag: dropped where the cursor is with Drop, else cancelled. Nothing when it is not dragged.
  void EndDrag(bool Drop);

protected:
  friend class TWinControl;
  friend class TForm;
  friend class TMouse;

  // Called by BeginDrag, and when the drag ends: Target is the control it was dropped on (X, Y in Target's client
  // area), or nullptr with (0, 0) when it was cancelled.
  virtual void DoStartDrag() {}
  virtual void DoEndDrag(TObject* Target, int32_t X, int32_t Y)
  {
    (void)Target;
    (void)X;
    (void)Y;
  }

  // Handles messages sent with Perform; the default leaves Result 0.
  virtual void WndProc(TMessage& Message) { (void)Message; }

  // Makes the control's widget under ParentWidget (nullptr for a window); the parent widget owns it. Null for a
  // control that shows nothing and needs none.
  virtual QWidget* CreateWidget(QWidget* ParentWidget);
  // Copies the control's state into its widget.
  virtual void UpdateWidget();
  // Makes the widget (and those of the children) when the parent has one and this control has none.
  virtual void CreateWidgetTree();
  // Called after the bounds or the client size changed.
  virtual void BoundsChanged() {}
  virtual void TextChanged() {}
  // Called after BiDiMode changed.
  virtual void BiDiModeChanged() {}
  // Told by the parent after it mirrored its children.
  virtual void AllChildrenFlipped() {}
  virtual void ChangeScale(int32_t M, int32_t D);
  // Pixels of the frame and the shown window scroll bars across and down.
  virtual int32_t NonClientWidth() const { return 0; }
  virtual int32_t NonClientHeight() const { return 0; }
  void SetWidget(QWidget* W);
  // Parent-side bounds change that does not realign the parent again.
  void SetAlignedBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);

private:
  void RequestAlign();
  void ApplyBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);

  TWinControl* FParent = nullptr;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FCaption;
  std::string FHint;
  TBiDiMode FBiDiMode = bdLeftToRight;
  TSizeConstraints FConstraints;
  TCursor FCursor = 0;
  std::unique_ptr<TControlQt> FQt;
  TAnchors FAnchors{akLeft, akTop};
};

struct TWindowScrollBars;

// A control that holds other controls and aligns them.
class TWinControl : public TControl
{
  ORVAN_COMPONENT_CLASS(TWinControl, TControl)

  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  // Not owned by the caller.
  TControl* Controls(int32_t Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);

  // Lays out the aligned children: top strips first, then bottom, left, right, and the client one in what remains.
  void Realign();
  // Between these (nested calls count) the children are not laid out; EnableAlign lays them out once at the end
  // when anything asked for it meanwhile.
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();

  bool CanFocus() const;
  // Makes this control the active control of its form (and gives it the keyboard focus when shown).
  void SetFocus();
  bool Focused() const;

  // True once the control has its widget (its window).
  bool HandleAllocated() const { return Widget() != nullptr; }
  // True when the window has a border (a frame of one pixel outside the client area).
  virtual bool HasBorder() const { return false; }

  // Mirrors the children's places within the client width (and those of their children with AllLevels).
  void FlipChildren(bool AllLevels);

  // Window scroll bars. A shown bar is part of the window (the window style's WS_HSCROLL / WS_VSCROLL).
  bool ScrollBarShown(TScrollBarKind Kind) const;
  void ShowScrollBar(TScrollBarKind Kind, bool Show);
  bool ScrollBarEnabled(TScrollBarKind Kind) const;
  void EnableScrollBar(TScrollBarKind Kind, bool Enable);
  // Sets the parts Info.fMask names; the position is kept within the range. SIF_DISABLENOSCROLL disables a bar whose
  // range has nothing to scroll. Showing and hiding are left to ShowScrollBar. Returns the position.
  int32_t SetScrollInfo(TScrollBarKind Kind, const TScrollInfo& Info, bool Redraw);
  // Fills the parts Info.fMask names; nTrackPos is the thumb's place while it is dragged, else the position.
  bool GetScrollInfo(TScrollBarKind Kind, TScrollInfo& Info) const;
  // Returns the former position.
  int32_t SetScrollPos(TScrollBarKind Kind, int32_t Pos, bool Redraw);
  int32_t GetScrollPos(TScrollBarKind Kind) const;
  void SetScrollBarProp(TScrollBarKind Kind, TScrollBarProp Prop, int32_t Value, bool Redraw);
  int32_t ScrollBarProp(TScrollBarKind Kind, TScrollBarProp Prop) const;
  // Thickness of the bar: its size property when above 0, else the system metric.
  int32_t ScrollBarThickness(TScrollBarKind Kind) const;
  // A scroll action of the window's own bar, as the user's operation of it: for the thumb codes the track position
  // is Pos while WMHScroll or WMVScroll handles the action. The shown bar then follows the position.
  void ScrollBarAction(TScrollBarKind Kind, int32_t ScrollCode, int32_t Pos = 0);

  // Keys typed while the control has the keyboard focus (TForm::HandleKey gives the order).
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

protected:
  void BoundsChanged() override;
  void CreateWidgetTree() override;
  void UpdateWidget() override;
  void ChangeScale(int32_t M, int32_t D) override;
  int32_t NonClientWidth() const override;
  int32_t NonClientHeight() const override;
  // Lays the aligned children out inside Rect (the client rectangle), after AdjustClientRect.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }
  // Runs right after the control's widget has been made.
  virtual void CreateWnd() {}
  // After a change of HasBorder: places the widgets again and tells the control its client size changed.
  void FrameChanged();
  // Mirrors the children's Left within the client width, then NotifyAllChildrenFlipped.
  virtual void DoFlipChildren();
  // Tells every child that all children were mirrored.
  void NotifyAllChildrenFlipped();
  // Scroll actions of the window's own bars; the default does nothing.
  virtual void WMHScroll(TWMScroll& Message) { (void)Message; }
  virtual void WMVScroll(TWMScroll& Message) { (void)Message; }

  // Called after AControl became a child (Inserted) or stopped being one.
  virtual void ControlListChanged(TControl* AControl, bool Inserted)
  {
    (void)AControl;
    (void)Inserted;
  }

private:
  friend class TControl;
  void PlaceScrollBarWidgets();
  void ConnectScrollBarWidget(TScrollBarKind Kind);

  std::vector<TControl*> FControls; // not owned
  bool FAligning = false;
  int32_t FAlignLevel = 0;
  bool FAlignPending = false;
  std::unique_ptr<TWindowScrollBars> FScrollBars;
};

// The form that holds Control, or nullptr. Not owned by the caller.
TForm* GetParentForm(const TControl* Control);
