#pragma once
// Draw commands and pages: what page generation produces and devices draw.
//
// A draw command holds its place on the page in micrometres (Left, Top, Width, Height) and, while a device draws it,
// its rectangle in device pixels (DrawLeft ... DrawBottom). A page owns its commands and a copy of the printer setup
// it was generated with, so it stays valid after its report has moved on.
//
// Custom report components hand the engine a TppDrawImage descendant; with DirectDraw set, the engine asks its Draw
// (aDevice) to draw on the printer or screen device while the page is generated (on a graphics device of the
// preview's reference resolution when neither takes part) and keeps what it drew as a vector picture
// (ResolvedPicture); every device shows that picture, and Picture when the command drew nothing.

#include "classes/Component.h"
#include "graphics/Canvas.h"
#include "graphics/Graphic.h"
#include "graphics/Metafile.h"
#include "ppPrinterSetup.h"
#include "ppTypes.h"

#include <memory>
#include <string>
#include <vector>

class TppDevice;
class TppPage;

class TppDrawCommand : public TComponent
{
  ORVAN_COMPONENT_CLASS(TppDrawCommand, TComponent)

  explicit TppDrawCommand(TComponent* AOwner);

  // Copies the place, the draw rectangle and the component's name from another command.
  void Assign(const TPersistent* Source) override;
  // A new command of the same class with the same values; the caller owns it.
  TObjectPtr<TppDrawCommand> Clone() const;

  // The page that owns the command, or nullptr. Not owned by the caller.
  TppPage* Page() const;

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t Value) { FLeft = Value; }
  void SetTop(int32_t Value) { FTop = Value; }
  void SetWidth(int32_t Value) { FWidth = Value; }
  void SetHeight(int32_t Value) { FHeight = Value; }
  TRect Rect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetRect(const TRect& R);

  int32_t DrawLeft() const { return FDrawRect.Left; }
  int32_t DrawTop() const { return FDrawRect.Top; }
  int32_t DrawRight() const { return FDrawRect.Right; }
  int32_t DrawBottom() const { return FDrawRect.Bottom; }
  const TRect& DrawRect() const { return FDrawRect; }
  void SetDrawRect(const TRect& Value) { FDrawRect = Value; }

  // The name of the report component that made the command.
  const std::string& ComponentName() const { return FComponentName; }
  void SetComponentName(const std::string& Value) { FComponentName = Value; }

  // A command that draws itself on aDevice answers true. The base draws nothing and answers false.
  virtual bool Draw(TppDevice* aDevice);
  // Engine use: draws the command into its DrawRect on Canvas, which belongs to Device.
  virtual void DrawTo(TppDevice& Device, TCanvas& Canvas);

private:
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TRect FDrawRect;
  std::string FComponentName;
};

// Text of labels, database texts, system variables (one line) and memos (lines broken at generation).
class TppDrawText : public TppDrawCommand
{
  ORVAN_COMPONENT_CLASS(TppDrawText, TppDrawCommand)

  explicit TppDrawText(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  // The lines of a memo, or of a word-wrapped text; empty for a single-line text.
  std::vector<std::string>& Lines() { return FLines; }
  const std::vector<std::string>& Lines() const { return FLines; }
  bool IsMemo() const { return FIsMemo; }
  void SetIsMemo(bool Value) { FIsMemo = Value; }
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TppTextAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TppTextAlignment Value) { FAlignment = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Distance from one line's top to the next, micrometres.
  int32_t LineHeight() const { return FLineHeight; }
  void SetLineHeight(int32_t Value) { FLineHeight = Value; }
  // The lines actually shown: Lines, or Text as one line.
  std::vector<std::string> ShownLines() const;

  void DrawTo(TppDevice& Device, TCanvas& Canvas) override;

private:
  std::string FText;
  std::vector<std::string> FLines;
  bool FIsMemo = false;
  TFont FFont;
  TppTextAlignment FAlignment = taLeftJustified;
  bool FTransparent = true;
  TColor FColor = clWhite;
  int32_t FLineHeight = 0;
};

// Rectangles, rounded rectangles and ellipses; also the frame of a region. Pen widths count in screen pixels and
// grow with the device's resolution; the pen draws inside the rectangle.
class TppDrawShape : public TppDrawCommand
{
  ORVAN_COMPONENT_CLASS(TppDrawShape, TppDrawCommand)

  explicit TppDrawShape(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;

  TppShapeType ShapeType() const { return FShapeType; }
  void SetShapeType(TppShapeType Value) { FShapeType = Value; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }
  const TBrush& Brush() const { return FBrush; }
  const TPen& Pen() const { return FPen; }
  // Corner size of rounded shapes in micrometres.
  int32_t CornerRound() const { return FCornerRound; }
  void SetCornerRound(int32_t Value) { FCornerRound = Value; }

  void DrawTo(TppDevice& Device, TCanvas& Canvas) override;

private:
  TppShapeType FShapeType = stRectangle;
  TBrush FBrush;
  TPen FPen;
  int32_t FCornerRound = 0;
};

// A line along one edge of its rectangle, Weight points thick.
class TppDrawLine : public TppDrawCommand
{
  ORVAN_COMPONENT_CLASS(TppDrawLine, TppDrawCommand)

  explicit TppDrawLine(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;

  TppLinePositionType Position() const { return FPosition; }
  void SetPosition(TppLinePositionType Value) { FPosition = Value; }
  TppLineStyleType LineStyle() const { return FLineStyle; }
  void SetLineStyle(TppLineStyleType Value) { FLineStyle = Value; }
  double Weight() const { return FWeight; }
  void SetWeight(double Value) { FWeight = Value; }
  TPen& Pen() { return FPen; }
  const TPen& Pen() const { return FPen; }

  void DrawTo(TppDevice& Device, TCanvas& Canvas) override;

private:
  TppLinePositionType FPosition = lpTop;
  TppLineStyleType FLineStyle = lsSingle;
  double FWeight = 0.75;
  TPen FPen;
};

class TppDrawCheckBox : public TppDrawCommand
{
  ORVAN_COMPONENT_CLASS(TppDrawCheckBox, TppDrawCommand)

  explicit TppDrawCheckBox(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

  void DrawTo(TppDevice& Device, TCanvas& Canvas) override;

private:
  bool FChecked = false;
  TColor FColor = clBlack;
};

// A picture, and the base of the draw commands of custom components.
class TppDrawImage : public TppDrawCommand
{
  ORVAN_COMPONENT_CLASS(TppDrawImage, TppDrawCommand)

  explicit TppDrawImage(TComponent* AOwner);
  ~TppDrawImage() override;
  // Also copies the picture and the image settings (not the resolved picture).
  void Assign(const TPersistent* Source) override;

  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  // Draw(aDevice) draws the command on printer and screen devices.
  bool DirectDraw() const { return FDirectDraw; }
  void SetDirectDraw(bool Value) { FDirectDraw = Value; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; }
  bool MaintainAspectRatio() const { return FMaintainAspectRatio; }
  void SetMaintainAspectRatio(bool Value) { FMaintainAspectRatio = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }

  // What Draw drew while the page was generated, as a picture of the command's rectangle; nullptr when nothing was
  // recorded. Owned by the command.
  const TMetafile* ResolvedPicture() const { return FResolved.get(); }
  void SetResolvedPicture(TObjectPtr<TMetafile> Value) { FResolved = std::move(Value); }

  void DrawTo(TppDevice& Device, TCanvas& Canvas) override;

protected:
  // The rectangle a graphic of W x H pixels takes inside DrawRect by Stretch, Center and MaintainAspectRatio.
  TRect PictureRect(int32_t W, int32_t H) const;

private:
  TPicture FPicture;
  bool FDirectDraw = false;
  bool FStretch = false;
  bool FCenter = false;
  bool FMaintainAspectRatio = true;
  bool FTransparent = false;
  TObjectPtr<TMetafile> FResolved;
};

// One generated page: its commands in drawing order (owned) and the setup of its paper.
class TppPage : public TComponent
{
  ORVAN_COMPONENT_CLASS(TppPage, TComponent)

  explicit TppPage(TComponent* AOwner);
  ~TppPage() override;

  int32_t AbsolutePageNo() const { return FAbsolutePageNo; }
  void SetAbsolutePageNo(int32_t Value) { FAbsolutePageNo = Value; }
  // Number of pages of the whole report; 0 while unknown (first pass of a one-pass report).
  int32_t AbsolutePageCount() const { return FAbsolutePageCount; }
  void SetAbsolutePageCount(int32_t Value) { FAbsolutePageCount = Value; }
  int32_t PageNo() const { return FPageNo; }
  void SetPageNo(int32_t Value) { FPageNo = Value; }
  bool LastPage() const { return FLastPage; }
  void SetLastPage(bool Value) { FLastPage = Value; }

  TppPrinterSetup& PrinterSetup() { return FPrinterSetup; }
  const TppPrinterSetup& PrinterSetup() const { return FPrinterSetup; }

  int32_t DrawCommandCount() const { return static_cast<int32_t>(FCommands.size()); }
  TppDrawCommand* DrawCommands(int32_t Index) const;
  // Puts the command last; the page takes ownership of it (it may own it already).
  void AddDrawCommand(TppDrawCommand* Command);
  // The commands made by the component of that name, in order.
  std::vector<TppDrawCommand*> CommandsOf(const std::string& ComponentName) const;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  int32_t FAbsolutePageNo = 0;
  int32_t FAbsolutePageCount = 0;
  int32_t FPageNo = 0;
  bool FLastPage = false;
  TppPrinterSetup FPrinterSetup;
  std::vector<TppDrawCommand*> FCommands; // owned through the component list
};
