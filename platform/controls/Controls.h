#pragma once
// Visible controls: the base classes with their own geometry, alignment and state, kept synchronously whether or not a
// window exists, and the shared control types (modal results, keys, shift states, alignment, reading direction).
//
// A control is a component (owned, and so freed, by its owner, usually the form) with a separate parent that lays it
// out. It becomes a Qt widget only when its form is shown; a control whose form is never shown never becomes a
// window. Errors: a parent cycle raises EInvalidOperation.

#include "rtl/Math.h"
#include "classes/Classes.h"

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

// A message as a control's message handler receives it: number, word and long parameters, and the answer.
struct TMessage
{
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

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
  int32_t ClientWidth() const { return FWidth; }
  int32_t ClientHeight() const { return FHeight; }
  void SetClientWidth(int32_t Value) { SetWidth(Value); }
  void SetClientHeight(int32_t Value) { SetHeight(Value); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  const TSizeConstraints& Constraints() const { return FConstraints; }
  void SetConstraints(const TSizeConstraints& Value);

  // The control's widget once its form has been shown, else nullptr. Not owned by the caller.
  QWidget* Widget() const;
  // True while the control's widget is visible on screen.
  bool Showing() const;

  // Platform use: private Qt state (font, colour) of the control.
  TControlQt& Qt() const { return *FQt; }

  // Hands the message to WndProc at once and answers its Result.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam);

protected:
  friend class TWinControl;
  friend class TForm;

  // Handles messages sent with Perform; the default leaves Result 0.
  virtual void WndProc(TMessage& Message) { (void)Message; }

  // Makes the control's widget under ParentWidget (nullptr for a window); the parent widget owns it.
  virtual QWidget* CreateWidget(QWidget* ParentWidget);
  // Copies the control's state into its widget.
  virtual void UpdateWidget();
  // Makes the widget (and those of the children) when the parent has one and this control has none.
  virtual void CreateWidgetTree();
  // Called after the bounds changed.
  virtual void BoundsChanged() {}
  virtual void TextChanged() {}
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
  TBiDiMode FBiDiMode = bdLeftToRight;
  TSizeConstraints FConstraints;
  std::unique_ptr<TControlQt> FQt;
};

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

  bool CanFocus() const;
  // Makes this control the active control of its form (and gives it the keyboard focus when shown).
  void SetFocus();
  bool Focused() const;

protected:
  void BoundsChanged() override;
  void CreateWidgetTree() override;
  // Called after AControl became a child (Inserted) or stopped being one.
  virtual void ControlListChanged(TControl* AControl, bool Inserted)
  {
    (void)AControl;
    (void)Inserted;
  }

private:
  friend class TControl;
  std::vector<TControl*> FControls; // not owned
  bool FAligning = false;
};

// The form that holds Control, or nullptr. Not owned by the caller.
TForm* GetParentForm(const TControl* Control);
