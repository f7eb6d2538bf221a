#pragma once
// Standard controls: panel, image with the standard message icons, memo, button, radio group, check box, label.
// Each keeps its state itself and copies it into its Qt widget once its form is shown. No error of its own.

#include "Controls.h"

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

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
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

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;

private:
  TStandardIcon FIcon = siNone;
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

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;

private:
  bool FWordWrap = false;
};
