#pragma once
// Standard controls: panel, image (a picture or one of the standard message icons), memo, edit, button, radio group,
// check box, label. Each keeps its state itself and copies it into its Qt widget once its form is shown. Errors: only
// those of loading a picture (graphics/Graphic.h).

#include "Controls.h"

#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"
#include "rtl/StringList.h"

#include <string>

enum TBevelCut : uint8_t
{
  bvNone,
  bvLowered,
  bvRaised,
  bvSpace
};

class TPanel : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TPanel, TWinControl)

  // 185 x 41 pixels, raised outer bevel.
  explicit TPanel(TComponent* AOwner);

  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  // bsSingle gives the panel a frame of one pixel outside its client area; other styles count as bsNone.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool HasBorder() const override { return FBorderStyle == bsSingle; }
  // The background; clDefault leaves the window system's.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
  TColor FColor = clDefault;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  TBorderStyle FBorderStyle = bsNone;
};

// The system's standard icons.
enum TStandardIcon : uint8_t
{
  siNone,
  siWarning,
  siError,
  siInformation,
  siQuestion
};

class TImage : public TControl
{
  ORVAN_COMPONENT_CLASS(TImage, TControl)

  explicit TImage(TComponent* AOwner);

  TStandardIcon StandardIcon() const { return FIcon; }
  void SetStandardIcon(TStandardIcon Value);
  // The picture shown at the top-left (in place of a standard icon); changes show at once.
  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  // The image takes its picture's size whenever the picture changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  void PictureChanged();
  TStandardIcon FIcon = siNone;
  TPicture FPicture;
  bool FAutoSize = false;
};

class TMemo : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TMemo, TWinControl)

  explicit TMemo(TComponent* AOwner);

  // The lines; changes show at once.
  TStrings& Lines() { return FLines; }
  const TStrings& Lines() const { return FLines; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // bsNone: no frame, and the text from the control's edge on, laid out as a text of its width measures.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  TStringList FLines;
  bool FReadOnly = false;
  TBorderStyle FBorderStyle = bsSingle;
  bool FWordWrap = true;
};

// A one-line text box. Its text is the control's Caption; every change of it, by the user or by code, fires
// OnChange.
class TEdit : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TEdit, TWinControl)

  // 121 x 21 pixels.
  explicit TEdit(TComponent* AOwner);

  const std::string& Text() const { return Caption(); }
  virtual void SetText(const std::string& Value) { SetCaption(Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Characters the user may type; 0: no limit.
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The font of the text (its colour included).
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);

  TNotifyEvent OnChange;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;
  // The text the user typed into the widget; an edit with a mask keeps what fits.
  virtual void UserTyped(const std::string& Value) { SetText(Value); }
  // What the widget accepts while the user types: a regular expression, empty for any text.
  virtual std::string InputPattern() const { return {}; }

private:
  bool FReadOnly = false;
  int32_t FMaxLength = 0;
  TAlignment FAlignment = taLeftJustify;
  TFont FFont;
  bool FFontSet = false;
};

class TButton : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TButton, TWinControl)

  // 75 x 25 pixels. "&" in the caption marks the access key ("&&" is a plain "&").
  explicit TButton(TComponent* AOwner);

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  // Sets the form's modal result to the button's, then fires OnClick.
  virtual void Click();

  TNotifyEvent OnClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

class TRadioGroup : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TRadioGroup, TWinControl)

  // 185 x 105 pixels.
  explicit TRadioGroup(TComponent* AOwner);

  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  // Rebuilds the shown buttons after Items changed.
  void ItemsChanged();
  // -1 when no item is selected; an index outside the items selects none.
  int32_t ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;
  void BoundsChanged() override;

private:
  void PlaceButtons();
  TStringList FItems;
  int32_t FItemIndex = -1;
};

class TCheckBox : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TCheckBox, TWinControl)

  // 97 x 17 pixels.
  explicit TCheckBox(TComponent* AOwner);

  bool Checked() const { return FChecked; }
  // A change, in code or by the user, fires OnClick.
  void SetChecked(bool Value);

  TNotifyEvent OnClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
  bool FChecked = false;
};

class TLabel : public TControl
{
  ORVAN_COMPONENT_CLASS(TLabel, TControl)

  explicit TLabel(TComponent* AOwner);

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The font of the caption (its colour included).
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
  bool FWordWrap = false;
  TAlignment FAlignment = taLeftJustify;
  TFont FFont;
  bool FFontSet = false;
};
