#pragma once
// The standard report components: texts (label, database text, system variable), memos (plain and database),
// shapes, lines, images (plain and database) and the database check box.
//
// Texts and memos ask their events for the final text while a page is generated: OnGetText gets the text that would
// print and may replace it; a database text first formats its value (DisplayFormat, or OnFormat when set); a memo
// hands its lines to OnGetMemo. Memo lines are broken to the memo's width (between words, or between characters
// with CharWrap); a stretching memo grows to hold them all. No errors of their own; field names a pipeline does not
// have print as empty text.

#include "graphics/Graphic.h"
#include "graphics/GraphicsObjects.h"
#include "ppComponent.h"
#include "rtl/StringList.h"
#include "rtl/Variant.h"

#include <functional>
#include <string>
#include <vector>

using TppGetTextEvent = std::function<void(TObject* Sender, std::string& Text)>;
using TppFormatEvent = std::function<void(TObject* Sender, const std::string& DisplayFormat, TppDataType DataType,
                                          const Variant& Value, std::string& Text)>;
using TppGetMemoEvent = std::function<void(TObject* Sender, TStrings& Lines)>;

class TppCustomText : public TppComponent
{
  ORVAN_CLASS(TppCustomText, TppComponent)

  explicit TppCustomText(TComponent* AOwner);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(&Value); }
  TppTextAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TppTextAlignment Value) { FAlignment = Value; }
  // The text prints whole, however wide it is.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Breaks the text into lines of the component's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }

  // The text as it prints now: the component's own text, then OnGetText.
  std::string Text();

  std::vector<TppClassProperty> ClassProperties() override;
  int32_t CalcPrintHeight(int32_t Width) override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

  TppGetTextEvent OnGetText;

protected:
  // The text before OnGetText.
  virtual std::string GetTheText() { return {}; }

private:
  std::string FPrintText;
  std::vector<std::string> FPrintLines; // word-wrapped text
  TFont FFont;
  TppTextAlignment FAlignment = taLeftJustified;
  bool FAutoSize = false;
  bool FTransparent = false;
  TColor FColor = clWhite;
  bool FWordWrap = false;
};

class TppLabel : public TppCustomText
{
  ORVAN_COMPONENT_CLASS(TppLabel, TppCustomText)

  explicit TppLabel(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }

protected:
  std::string GetTheText() override { return FCaption; }

private:
  std::string FCaption;
};

class TppDBText : public TppCustomText
{
  ORVAN_COMPONENT_CLASS(TppDBText, TppCustomText)

  explicit TppDBText(TComponent* AOwner);

  bool IsDataAware() const override { return true; }
  // A FormatFloat pattern for numbers, a FormatDateTime pattern for dates; empty for the default text.
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value) { FDisplayFormat = Value; }
  // The field's type; dtNotKnown takes it from the pipeline.
  TppDataType DataType() const;
  void SetDataType(TppDataType Value) { FDataType = Value; }
  // Zero prints as empty text.
  bool BlankWhenZero() const { return FBlankWhenZero; }
  void SetBlankWhenZero(bool Value) { FBlankWhenZero = Value; }

  // The field's value in the pipeline's current record (Null without pipeline or field).
  Variant FieldValue() const;

  TppFormatEvent OnFormat;

protected:
  std::string GetTheText() override;

private:
  std::string FDisplayFormat;
  TppDataType FDataType = dtNotKnown;
  bool FBlankWhenZero = false;
};

// Page numbers, page counts and the print date of the report that prints it.
class TppSystemVariable : public TppCustomText
{
  ORVAN_COMPONENT_CLASS(TppSystemVariable, TppCustomText)

  explicit TppSystemVariable(TComponent* AOwner);

  TppVarType VarType() const { return FVarType; }
  void SetVarType(TppVarType Value) { FVarType = Value; }
  // A FormatDateTime pattern for the date and time variables.
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& Value) { FDisplayFormat = Value; }
  // Whether the variable needs the page count of the report (so the report prints in two passes).
  bool NeedsPageCount() const;

protected:
  std::string GetTheText() override;

private:
  TppVarType FVarType = vtPageSetDesc;
  std::string FDisplayFormat;
};

class TppCustomMemo : public TppComponent
{
  ORVAN_CLASS(TppCustomMemo, TppComponent)

  explicit TppCustomMemo(TComponent* AOwner);

  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(&Value); }
  TppTextAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TppTextAlignment Value) { FAlignment = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Breaks lines between characters rather than between words.
  bool CharWrap() const { return FCharWrap; }
  void SetCharWrap(bool Value) { FCharWrap = Value; }
  // Extra space between lines, micrometres.
  int32_t mmLeading() const { return FLeading; }
  void SetmmLeading(int32_t Value) { FLeading = Value < 0 ? 0 : Value; }

  // The memo's lines as they print now (before breaking): the component's own lines, then OnGetMemo.
  std::vector<std::string> MemoLines();
  // The printed lines broken to Width micrometres, and the height of one line.
  std::vector<std::string> WrapLines(const std::vector<std::string>& Lines, int32_t Width) const;
  int32_t LineHeight() const;

  std::vector<TppClassProperty> ClassProperties() override;
  // A stretching memo needs the height of its broken lines; another keeps its own height.
  int32_t CalcPrintHeight(int32_t Width) override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

  TppGetMemoEvent OnGetMemo;

protected:
  virtual void GetTheLines(TStrings& Lines) { (void)Lines; }

private:
  std::vector<std::string> FPrintLines;
  TFont FFont;
  TppTextAlignment FAlignment = taLeftJustified;
  bool FTransparent = false;
  TColor FColor = clWhite;
  bool FCharWrap = false;
  int32_t FLeading = 0;
};

class TppMemo : public TppCustomMemo
{
  ORVAN_COMPONENT_CLASS(TppMemo, TppCustomMemo)

  explicit TppMemo(TComponent* AOwner);
  TStrings& Lines() { return FLines; }
  const TStrings& Lines() const { return FLines; }

protected:
  void GetTheLines(TStrings& Lines) override { Lines.Assign(FLines); }

private:
  TStringList FLines;
};

class TppDBMemo : public TppCustomMemo
{
  ORVAN_COMPONENT_CLASS(TppDBMemo, TppCustomMemo)

  explicit TppDBMemo(TComponent* AOwner);
  bool IsDataAware() const override { return true; }

protected:
  // The field's text split into lines.
  void GetTheLines(TStrings& Lines) override;
};

class TppShape : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppShape, TppComponent)

  explicit TppShape(TComponent* AOwner);

  TppShapeType Shape() const { return FShape; }
  void SetShape(TppShapeType Value) { FShape = Value; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }
  // Corner size of rounded shapes, micrometres.
  int32_t mmCornerRound() const { return FCornerRound; }
  void SetmmCornerRound(int32_t Value) { FCornerRound = Value; }

  std::vector<TppClassProperty> ClassProperties() override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

private:
  TppShapeType FShape = stRectangle;
  TBrush FBrush;
  TPen FPen;
  int32_t FCornerRound = 0;
};

class TppLine : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppLine, TppComponent)

  explicit TppLine(TComponent* AOwner);

  TppLinePositionType Position() const { return FPosition; }
  void SetPosition(TppLinePositionType Value) { FPosition = Value; }
  TppLineStyleType Style() const { return FStyle; }
  void SetStyle(TppLineStyleType Value) { FStyle = Value; }
  // Thickness in points.
  double Weight() const { return FWeight; }
  void SetWeight(double Value) { FWeight = Value; }
  TPen& Pen() { return FPen; }

  std::vector<TppClassProperty> ClassProperties() override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

private:
  TppLinePositionType FPosition = lpTop;
  TppLineStyleType FStyle = lsSingle;
  double FWeight = 0.75;
  TPen FPen;
};

// A picture; Stretch fits it into the component (keeping its proportions with MaintainAspectRatio).
class TppImage : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppImage, TppComponent)

  explicit TppImage(TComponent* AOwner);

  TPicture& Picture() { return FPicture; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; }
  bool MaintainAspectRatio() const { return FMaintainAspectRatio; }
  void SetMaintainAspectRatio(bool Value) { FMaintainAspectRatio = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }

  std::vector<TppClassProperty> ClassProperties() override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

protected:
  // The picture to print; the image's own by default.
  virtual const TPicture& PrintedPicture() { return FPicture; }

private:
  TPicture FPicture;
  bool FCenter = false;
  bool FMaintainAspectRatio = true;
  bool FTransparent = false;
};

// The picture held by a blob field (any format Qt reads); an empty or unreadable value prints nothing.
class TppDBImage : public TppImage
{
  ORVAN_COMPONENT_CLASS(TppDBImage, TppImage)

  explicit TppDBImage(TComponent* AOwner);
  bool IsDataAware() const override { return true; }

protected:
  const TPicture& PrintedPicture() override;

private:
  TPicture FFieldPicture;
};

// A check box ticked by a Boolean field (or a text field equal to BooleanTrue).
class TppDBCheckBox : public TppComponent
{
  ORVAN_COMPONENT_CLASS(TppDBCheckBox, TppComponent)

  explicit TppDBCheckBox(TComponent* AOwner);
  bool IsDataAware() const override { return true; }

  const std::string& BooleanTrue() const { return FBooleanTrue; }
  void SetBooleanTrue(const std::string& Value) { FBooleanTrue = Value; }
  const std::string& BooleanFalse() const { return FBooleanFalse; }
  void SetBooleanFalse(const std::string& Value) { FBooleanFalse = Value; }
  TFont& Font() { return FFont; }

  // Whether the field's value ticks the box now.
  bool Checked() const;

  std::vector<TppClassProperty> ClassProperties() override;
  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override;

private:
  std::string FBooleanTrue = "True";
  std::string FBooleanFalse = "False";
  TFont FFont;
};
