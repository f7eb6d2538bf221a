#pragma once
// The look and layout objects a TPGraph owns and publishes: borders, gutter, margins, grid with its divisions,
// notches and axes. Each knows its graph (not owned) and reports every change of a published value to it through
// Changed, which repaints the graph; what the values look like on paper is the paint pipeline's business.
//
// Errors: a negative gutter width raises Exception "Gutter width can not be negative" (the old width stays);
// Assign from an object of another class raises EConvertError.

#include "graphics/GraphicsObjects.h"
#include "utPCustomGraph.h"

#include <cstdint>

enum TPGutterPositions : uint8_t
{
  gpLeft,
  gpRight
};

// How an axis position is given: in graph units, by the series' extremes, or in percent of the drawing area.
enum TReferenceType : uint8_t
{
  rtAbsolute,
  rtByMinMax,
  rtPercent
};

class TPBaseCommon : public TPersistent
{
  ORVAN_CLASS(TPBaseCommon, TPersistent)

  // AOwner is the graph told of changes (may be nullptr); not owned.
  explicit TPBaseCommon(TPGraphCustom* AOwner) : FParentPGraph(AOwner) {}

  void Assign(const TPersistent* Source) override;
  // Tells the graph, if any, that this object changed.
  virtual void Changed();
  TPGraphCustom* ParentPGraph() const { return FParentPGraph; }

protected:
  TPGraphCustom* FParentPGraph; // not owned
};

// A settings object drawn with a pen.
class TPCutomCommon : public TPBaseCommon
{
  ORVAN_CLASS(TPCutomCommon, TPBaseCommon)

  explicit TPCutomCommon(TPGraphCustom* AOwner);

  // Copies the pen (and Visible) of another line-style object.
  void Assign(const TPersistent* Source) override;
  TPen& Pen() { return FPen; }
  void SetPen(const TPen& Value) { FPen.Assign(&Value); }
  bool Visible() const { return FVisible; }
  // Stores the value; the borders and grid divisions also report it.
  virtual void SetVisible(bool Value) { FVisible = Value; }

protected:
  // Called whenever the pen changes.
  virtual void PenChanged() = 0;

  TPen FPen;
  bool FVisible = true;
};

class TPBorder : public TPCutomCommon
{
  ORVAN_CLASS(TPBorder, TPCutomCommon)

  // Intensity 255, three rings, Transition 70, a black pen.
  explicit TPBorder(TPGraphCustom* AOwner);

  void Assign(const TPersistent* Source) override;
  void SetVisible(bool Value) override;
  uint8_t Intensity() const { return FIntensity; }
  void SetIntensity(uint8_t Value);
  // Rings of the border.
  uint8_t Width() const { return FWidth; }
  void SetWidth(uint8_t Value);
  // Alpha lost per ring from the outside in.
  uint8_t Transition() const { return FTransition; }
  void SetTransition(uint8_t Value);

protected:
  void PenChanged() override { Changed(); }

private:
  uint8_t FIntensity = 255;
  uint8_t FWidth = 3;
  uint8_t FTransition = 70;
};

// The strip beside the drawing area that holds the series titles.
class TPGutter : public TPBaseCommon
{
  ORVAN_CLASS(TPGutter, TPBaseCommon)

  explicit TPGutter(TPGraphCustom* AOwner) : TPBaseCommon(AOwner) {}

  void Assign(const TPersistent* Source) override;
  // In graph units; never negative.
  float Width() const { return FWidth; }
  void SetWidth(float Value);
  TPGutterPositions Position() const { return FPosition; }
  void SetPosition(TPGutterPositions Value);
  // Not used in painting.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  // True suppresses the series titles the graph draws.
  bool PrintSeriesTitle() const { return FPrintSeriesTitle; }
  void SetPrintSeriesTitle(bool Value);

private:
  float FWidth = 0;
  TPGutterPositions FPosition = gpLeft;
  TColor FBackgroundColor = clBtnFace;
  bool FPrintSeriesTitle = false;
};

// Bands around the plot area, in graph units.
class TPMargins : public TPBaseCommon
{
  ORVAN_CLASS(TPMargins, TPBaseCommon)

  explicit TPMargins(TPGraphCustom* AOwner) : TPBaseCommon(AOwner) {}

  void Assign(const TPersistent* Source) override;
  float TopWidth() const { return FTopWidth; }
  void SetTopWidth(float Value);
  float LeftWidth() const { return FLeftWidth; }
  void SetLeftWidth(float Value);
  float BottomWidth() const { return FBottomWidth; }
  void SetBottomWidth(float Value);
  float RightWidth() const { return FRightWidth; }
  void SetRightWidth(float Value);
  // Fill colour of the margins.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);

private:
  float FTopWidth = 0;
  float FLeftWidth = 0;
  float FBottomWidth = 0;
  float FRightWidth = 0;
  TColor FBackgroundColor = clGray;
};

class TPGridDevision : public TPCutomCommon
{
  ORVAN_CLASS(TPGridDevision, TPCutomCommon)

  explicit TPGridDevision(TPGraphCustom* AOwner) : TPCutomCommon(AOwner) {}

  void SetVisible(bool Value) override;

protected:
  void PenChanged() override { Changed(); }
};

class TPGridDevisionMinor : public TPGridDevision
{
  ORVAN_CLASS(TPGridDevisionMinor, TPGridDevision)

  explicit TPGridDevisionMinor(TPGraphCustom* AOwner) : TPGridDevision(AOwner) {}

  void Assign(const TPersistent* Source) override;
  // Minor lines per major division; only values above 0 are taken.
  int32_t RelativeStep() const { return FRelativeStep; }
  void SetRelativeStep(int32_t Value);

private:
  int32_t FRelativeStep = 1;
};

class TPGridLine : public TPBaseCommon
{
  ORVAN_CLASS(TPGridLine, TPBaseCommon)

  explicit TPGridLine(TPGraphCustom* AOwner);

  void Assign(const TPersistent* Source) override;
  TPGridDevision& Major() { return FMajor; }
  TPGridDevisionMinor& Minor() { return FMinor; }

private:
  TPGridDevision FMajor;
  TPGridDevisionMinor FMinor;
};

class TPGrid : public TPBaseCommon
{
  ORVAN_CLASS(TPGrid, TPBaseCommon)

  explicit TPGrid(TPGraphCustom* AOwner);

  void Assign(const TPersistent* Source) override;
  // The vertical lines along the time axis.
  TPGridLine& XLine() { return FXLine; }
  // The horizontal lines.
  TPGridLine& YLine() { return FYLine; }
  // Millimetre lines between the division lines.
  bool DrawMillimetreDivisions() const { return FDrawMillimetreDivisions; }
  void SetDrawMillimetreDivisions(bool Value);
  // Millimetre dots instead of lines on high-resolution devices.
  bool DrawMillimetreDots() const { return FDrawMillimetreDots; }
  void SetDrawMillimetreDots(bool Value);
  // Colour of the millimetre lines and dots; stored without notice.
  TColor MillimetersColor = clSilver;
  // Colour of the division lines; stored without notice.
  TColor ReportMainGridColor = clBlack;

private:
  TPGridLine FXLine;
  TPGridLine FYLine;
  bool FDrawMillimetreDivisions = false;
  bool FDrawMillimetreDots = false;
};

// Notches are held but not painted.
class TPCustomNotch : public TPCutomCommon
{
  ORVAN_CLASS(TPCustomNotch, TPCutomCommon)

  explicit TPCustomNotch(TPGraphCustom* AOwner) : TPCutomCommon(AOwner) {}

protected:
  void PenChanged() override { Changed(); }
};

class TPMajorNotch : public TPCustomNotch
{
  ORVAN_CLASS(TPMajorNotch, TPCustomNotch)
  using TPCustomNotch::TPCustomNotch;
};

class TPMinorNotch : public TPCustomNotch
{
  ORVAN_CLASS(TPMinorNotch, TPCustomNotch)
  using TPCustomNotch::TPCustomNotch;
};

class TPNotchs : public TPersistent
{
  ORVAN_CLASS(TPNotchs, TPersistent)

  // The notches tell AOwner of their changes.
  explicit TPNotchs(TPGraphCustom* AOwner) : FMinorNotch(AOwner), FMajorNotch(AOwner) {}

  void Assign(const TPersistent* Source) override;
  TPMinorNotch& MinorNotch() { return FMinorNotch; }
  TPMajorNotch& MajorNotch() { return FMajorNotch; }

private:
  TPMinorNotch FMinorNotch;
  TPMajorNotch FMajorNotch;
};

class TPCustomAxis : public TPCutomCommon
{
  ORVAN_CLASS(TPCustomAxis, TPCutomCommon)

  TPCustomAxis(TPGraphCustom* AOwner, float AReferenceValue)
      : TPCutomCommon(AOwner), FReferenceValue(AReferenceValue), FNotchs(AOwner)
  {
  }

  void Assign(const TPersistent* Source) override;
  TReferenceType ReferenceType() const { return FReferenceType; }
  void SetReferenceType(TReferenceType Value);
  // The axis position in the form ReferenceType says.
  float ReferenceValue() const { return FReferenceValue; }
  void SetReferenceValue(float Value);
  TPNotchs& Notchs() { return FNotchs; }

protected:
  void PenChanged() override { Changed(); }

private:
  TReferenceType FReferenceType = rtAbsolute;
  float FReferenceValue;
  TPNotchs FNotchs;
};

// The horizontal zero line of each row; its reference is a vertical distance from the drawing area's top.
class TPAxisX : public TPCustomAxis
{
  ORVAN_CLASS(TPAxisX, TPCustomAxis)

  explicit TPAxisX(TPGraphCustom* AOwner) : TPCustomAxis(AOwner, 1.0f) {}
};

// The vertical line where the samples start; its reference is a horizontal distance from the drawing area's left.
class TPAxisY : public TPCustomAxis
{
  ORVAN_CLASS(TPAxisY, TPCustomAxis)

  explicit TPAxisY(TPGraphCustom* AOwner) : TPCustomAxis(AOwner, 0.0f) {}
};

class TPAxes : public TPBaseCommon
{
  ORVAN_CLASS(TPAxes, TPBaseCommon)

  explicit TPAxes(TPGraphCustom* AOwner) : TPBaseCommon(AOwner), FAxisX(AOwner), FAxisY(AOwner) {}

  void Assign(const TPersistent* Source) override;
  TPAxisX& AxisX() { return FAxisX; }
  TPAxisY& AxisY() { return FAxisY; }

private:
  TPAxisX FAxisX;
  TPAxisY FAxisY;
};
