// TVCustomBoard: painting. The drawing area is painted into a clip bitmap and kept as a cached image of the whole
// board; the margin around the board is painted on the graph panel; on a device everything is drawn straight onto
// the target canvas. Grid lines, notches and labels are placed by the walks of VBoardGeometry.
//
// Readings of points the description leaves open:
// - The end-x test of a line compares its board pixel with BoardRect.Right, on every canvas.
// - Without Notches.Overlapping the notch bands also shorten the side notches drawn outside, in the margin.
// - A label walking backward is checked against the previous backward label only, not against the label at the axis.
// - Per-curve Y labels are drawn while the left or the right label row is on, placed as left labels.
// - Axis lines take the device pen width like the grid lines.
// - The rebuild of the cached image leaves AllowBitmapPaint set, so "DrawBoardClip Fail" is raised only when the clip
//   is drawn without that image; a board painting on its own canvas does not reach it.
#include "VBoard.h"
#include "VScopes.h"

#include "VBoardGeometry.h"

#include "graphics/FontKey.h"
#include "graphics/Metafile.h"
#include "rtl/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace {
// The image a label is recorded as on a picture: Text in C's font, brush and resolution, its background left out
// when the brush is clear; nullptr for text without extent.
std::unique_ptr<TBitmap> MakeLabelImage(TCanvas& C, const std::string& Text)
{
  TBitmap Text1;
  // The image takes the resolution of C, so a font size in points covers as many pixels here as on
  // C.
  Text1.SetPixelsPerInch(C.DeviceCaps().LogPixelsX, C.DeviceCaps().LogPixelsY);
  CopyCanvasTools(&Text1.Canvas(), &C);
  const TSize Extent = Text1.Canvas().TextExtent(Text);
  if (Extent.cx <= 0 || Extent.cy <= 0)
    return nullptr;
  Text1.SetSize(Extent.cx, Extent.cy);
  // The tools are copied once to measure the text and again after sizing, so the drawing uses C's
  // font and brush whatever sizing does to the canvas.
  CopyCanvasTools(&Text1.Canvas(), &C);
  if (Text1.Canvas().Brush().Style() == bsClear) {
    // A clear background stays clear: the picture keeps no white box behind the text.
    Text1.Canvas().Brush().SetColor(clWhite);
    Text1.Canvas().FillRect(Rect(0, 0, Extent.cx, Extent.cy));
    Text1.SetTransparentColor(clWhite);
    Text1.SetTransparent(true);
    Text1.Canvas().Brush().SetStyle(bsClear);
  }
  Text1.Canvas().TextOut(0, 0, Text);
  // A copy, so that no painter stays open on the kept pixels.
  auto Made = std::make_unique<TBitmap>();
  Made->Assign(&Text1);
  return Made;
}

// The label images made before, by everything they are made of: the same labels come on every page and board.
struct TLabelKey
{
  // Each field changes the pixels of the finished image. A new property that MakeLabelImage
  // depends on must be added here and to the hash, or a label could get an image made with other
  // settings.
  std::string Text;
  TFontKey Font;
  TColor BrushColor;
  TBrushStyle BrushStyle;
  int32_t DpiX, DpiY;
  bool operator==(const TLabelKey&) const = default;
};

struct TLabelKeyHash
{
  size_t operator()(const TLabelKey& K) const
  {
    // The hash starts from the text, takes in the font, then mixes in the same brush and
    // resolution fields that equality compares, so equal keys hash alike.
    size_t Seed = K.Font.Hash(std::hash<std::string>{}(K.Text));
    for (const int64_t V : {int64_t{K.BrushColor}, int64_t{K.BrushStyle}, int64_t{K.DpiX}, int64_t{K.DpiY}})
      HashMix(Seed, std::hash<int64_t>{}(V));
    return Seed;
  }
};

constexpr size_t MaxKeptLabelImages = 512;

// Kept owns the images; callers only borrow the pointer and must not hold it over another call,
// since that call may clear the map. The map is thread local, so no lock is needed, and each
// thread builds its own images.
const TBitmap* KeptLabelImage(TCanvas& C, const std::string& Text)
{
  thread_local std::unordered_map<TLabelKey, std::unique_ptr<TBitmap>, TLabelKeyHash> Kept;
  TLabelKey Key{Text,
                TFontKey(C.Font()),
                C.Brush().Color(),
                C.Brush().Style(),
                C.DeviceCaps().LogPixelsX,
                C.DeviceCaps().LogPixelsY};
  // Text without extent is kept as a null entry, so a hit can also return nullptr and the
  // measuring is not repeated.
  if (const auto It = Kept.find(Key); It != Kept.end())
    return It->second.get();
  // At 512 entries the whole map is dropped and filled afresh. This bounds the memory without
  // tracking which image was used last.
  if (Kept.size() >= MaxKeptLabelImages)
    Kept.clear();
  return Kept.emplace(std::move(Key), MakeLabelImage(C, Text)).first->second.get();
}

bool IsStyled(TPenStyle S) { return S == psDash || S == psDot || S == psDashDot || S == psDashDotDot; }

// Keeps a pen's settings and puts them back.
class TPenKeeper
{
public:
  // The pen is copied in the constructor and assigned back in the destructor, so early returns and
  // exceptions restore it too. The keeper holds a reference, so the pen must outlive it.
  explicit TPenKeeper(TPen& Pen) : FPen(Pen) { FSaved.Assign(&Pen); }
  ~TPenKeeper() { FPen.Assign(&FSaved); }
  // A copy would restore the pen a second time, at a moment of its own, so copying is ruled out.
  TPenKeeper(const TPenKeeper&) = delete;
  TPenKeeper& operator=(const TPenKeeper&) = delete;

private:
  TPen& FPen;
  TPen FSaved;
};

std::string RectText(const TRect& R)
{
  return "Rect(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + ")";
}
} // namespace

// --- state

bool TVCustomBoard::NoRedrawReason() const
{
  // True means the kept image still shows the board. Paint then only copies it to the window, and
  // BeginClipPaint takes the same answer as AllowBitmapPaint.
  return FRequestDraw == 0 && !FOnProcScrollWindowBy && !FCurveChanged && !FStructureChanged && !FOnAddPnt &&
         !FOnResizing && !FBitmapSizeChanged && !FPaintFirstTime;
}

TPaintState TVCustomBoard::SavePaintState() const
{
  // The values are matched to the fields of TPaintState by position, so their order here must
  // follow its declaration. The count FRequestDraw is not part of the saved state.
  return {FOnProcScrollWindowBy, FCurveChanged,      FStructureChanged, FOnAddPnt,
          FOnResizing,           FBitmapSizeChanged, FPaintFirstTime};
}

void TVCustomBoard::RestorePaintState(const TPaintState& State)
{
  FOnProcScrollWindowBy = State.OnScrollWindowBy;
  FCurveChanged = State.CurveChanged;
  FStructureChanged = State.StructureChanged;
  FOnAddPnt = State.OnAddPnt;
  FOnResizing = State.OnResizing;
  FBitmapSizeChanged = State.BitmapSizeChanged;
  FPaintFirstTime = State.PaintFirstTime;
}

int32_t TVCustomBoard::DrawingDpiX() const
{
  // While a drawing canvas is set its own resolution counts, which lets pen widths suit a printer
  // or picture; without one the screen's values are used.
  return FDrwInBoardCanvas != nullptr ? FDrwInBoardCanvas->DeviceCaps().LogPixelsX : ScreenDeviceCaps().LogPixelsX;
}

int32_t TVCustomBoard::DrawingDpiY() const
{
  return FDrwInBoardCanvas != nullptr ? FDrwInBoardCanvas->DeviceCaps().LogPixelsY : ScreenDeviceCaps().LogPixelsY;
}

// Aims in-board drawing at its resting target. Unless everything goes straight to a device, that
// is the board's own canvas with no clip shift; on a device the canvas is left as it was set.
// EndClipPaint and PaintOffScreen call this once the clip bitmap is done with.
void TVCustomBoard::SetDirectDraw()
{
  if (!FDirectDrwAll) {
    FDrwInBoardCanvas = &Canvas();
    FCInOffX = 0;
    FCInOffY = 0;
    FDirectOffsetX = VBoardLSideThick - 1;
    FDirectOffsetY = VBoardTSideThick - 1;
  } else {
    FDirectOffsetX = 0;
    FDirectOffsetY = 0;
  }
  // Left and top offsets push right and down, right and bottom ones pull back. With a left side of
  // 3 the start value is 2, so an offset of 5 gives 7 for doLeft and -3 for doRight.
  const int64_t Offset = FGB->DrawOffset();
  switch (FGB->DrawOffsetType()) {
  case doLeft:
    FDirectOffsetX = AddClamped(FDirectOffsetX, Offset);
    break;
  case doRight:
    FDirectOffsetX = AddClamped(FDirectOffsetX, -Offset);
    break;
  case doTop:
    FDirectOffsetY = AddClamped(FDirectOffsetY, Offset);
    break;
  case doBottom:
    FDirectOffsetY = AddClamped(FDirectOffsetY, -Offset);
    break;
  case doNone:
    // Here the side offsets set above are replaced, not added to.
    FDirectOffsetX = CurveXOffset;
    FDirectOffsetY = 0;
    break;
  }
}

// --- primitives

void TVCustomBoard::BoardMoveTo(int32_t X, int32_t Y, bool InBoard)
{
  // In-board coordinates count from the drawing area, and FCInOffX and FCInOffY move them onto the
  // clip bitmap: with FCInOffX 40, X 100 lands on 60. The offset is widened before it is negated,
  // so even the smallest 32-bit value cannot overflow. Margin coordinates are used as they come.
  if (InBoard) {
    if (FDrwInBoardCanvas != nullptr)
      FDrwInBoardCanvas->MoveTo(AddClamped(X, -static_cast<int64_t>(FCInOffX)),
                                AddClamped(Y, -static_cast<int64_t>(FCInOffY)));
  } else if (FDrwOutBoardCanvas != nullptr) {
    FDrwOutBoardCanvas->MoveTo(X, Y);
  }
}

void TVCustomBoard::BoardLineTo(int32_t X, int32_t Y, bool InBoard)
{
  // The shift must match the one in BoardMoveTo, or the two ends of a line would be placed by
  // different rules.
  if (InBoard) {
    if (FDrwInBoardCanvas != nullptr)
      FDrwInBoardCanvas->LineTo(AddClamped(X, -static_cast<int64_t>(FCInOffX)),
                                AddClamped(Y, -static_cast<int64_t>(FCInOffY)));
  } else if (FDrwOutBoardCanvas != nullptr) {
    FDrwOutBoardCanvas->LineTo(X, Y);
  }
}

void TVCustomBoard::BoardTextOut(int32_t X, int32_t Y, bool InBoard, const std::string& Text)
{
  TCanvas* C = InBoard ? FDrwInBoardCanvas : FDrwOutBoardCanvas;
  if (C == nullptr)
    return;
  if (InBoard) {
    X -= FCInOffX;
    Y -= FCInOffY;
  }
  if (!C->IsMetafileCanvas()) {
    C->TextOut(X, Y, Text);
    return;
  }
  // On a recorded picture the text goes in as a small image of itself.
  TFont& Font = C->Font();
  const int32_t OldSize = Font.Size();
  // The font grows with the picture: size 8 on a board 500 wide, drawn into a bitmap 2000 wide,
  // becomes 32. This comes before KeptLabelImage, so the scaled size is part of the key.
  if (Width() > 0)
    Font.SetSize(RoundClamped(static_cast<long double>(OldSize) * BitmapWidth / Width()));
  // Puts the font size back on every way out, also when making or drawing the image throws.
  struct TRestore
  {
    TFont& F;
    int32_t Size;
    ~TRestore() { F.SetSize(Size); }
  } Restore{Font, OldSize};
  // The picture shares the kept image's pixels with every other drawing of the same label.
  if (const TBitmap* LabelImage = KeptLabelImage(*C, Text))
    C->StretchDraw(Rect(X, Y, X + LabelImage->Width(), Y + LabelImage->Height()), *LabelImage);
}

// Draws the part of one curve segment that lies in Rect and returns how it crossed. Every case
// leaves the pen at the second point, so the next segment can go on from there even when this one
// was partly or wholly outside.
int32_t TVCustomBoard::ClipLineTo(int32_t X1, int32_t Y1, bool DrawOutside, bool Continued, const TRect& Rect,
                                  int32_t X2, int32_t Y2)
{
  TPoint P;
  const int32_t Kind = ClipToCrossing(X1, Y1, X2, Y2, Rect, P);
  switch (Kind) {
  case ccBothInside:
    BoardMoveTo(X1, Y1, true);
    BoardLineTo(X2, Y2, true);
    break;
  case ccOutside: {
    TPoint A, B;
    // Both ends are outside, yet the segment may still cut through the rectangle. That piece is
    // drawn only when DrawOutside asks for it and the segment is not a continued one.
    if (DrawOutside && !Continued && ClipLine(X1, Y1, X2, Y2, Rect, A, B, 2)) {
      BoardMoveTo(A.X, A.Y, true);
      BoardLineTo(B.X, B.Y, true);
    }
    BoardMoveTo(X2, Y2, true);
    break;
  }
  case ccFirstInside:
    // The line leaves the rectangle at P: it is drawn up to there, then the pen jumps to the
    // second point without drawing.
    BoardMoveTo(X1, Y1, true);
    BoardLineTo(P.X, P.Y, true);
    BoardMoveTo(X2, Y2, true);
    break;
  default:
    // The line enters at P, so the hidden part before it is skipped.
    BoardMoveTo(P.X, P.Y, true);
    BoardLineTo(X2, Y2, true);
    break;
  }
  return Kind;
}

TRect TVCustomBoard::GetBorderRect() const
{
  // Shown scroll bars take their thickness off the border rectangle. With SingleBOffs 1, a bitmap
  // 400 wide and a vertical bar of 17, the right edge is 400 - 17 - 4 = 379.
  const int32_t V = ScrollBarShown(sbVertical) ? ScrollBarThickness(sbVertical) : 0;
  const int32_t H = ScrollBarShown(sbHorizontal) ? ScrollBarThickness(sbHorizontal) : 0;
  return Rect(0, 0, BitmapWidth - V - 4 * SingleBOffs, BitmapHeight - H - 4 * SingleBOffs);
}

void TVCustomBoard::DrawBorder(TCanvas& aCanvas, const TRect& aRect)
{
  TRect R = aRect;
  const TBrushStyle OldStyle = aCanvas.Brush().Style();
  const TColor OldBrush = aCanvas.Brush().Color();
  const TPenKeeper Keep(aCanvas.Pen());
  aCanvas.Brush().SetStyle(bsSolid);
  aCanvas.Pen().SetStyle(psSolid);
  // The bevels and the border rings share R by reference, so each is drawn inside the one before.
  // A lowered bevel swaps the two colours: shadow at the top and left, highlight at the bottom and
  // right.
  auto Bevel = [&](TBevelCut Cut) {
    if (Cut == bvNone)
      return;
    const bool Lowered = Cut == bvLowered;
    Frame3D(aCanvas, R, Lowered ? FBevelShadow : FBevelHighlight, Lowered ? FBevelHighlight : FBevelShadow,
            BevelWidth());
  };
  Bevel(BevelOuter());
  aCanvas.Brush().SetColor(Color());
  // Each round draws a frame one pixel thick and shrinks R by one, so BorderWidth rounds give a
  // solid band in the board's colour.
  for (int32_t I = 0; I < BorderWidth(); ++I) {
    aCanvas.FrameRect(R);
    R = InflateRect(R, -1, -1);
  }
  Bevel(BevelInner());
  aCanvas.Brush().SetColor(OldBrush);
  aCanvas.Brush().SetStyle(OldStyle);
}

void TVCustomBoard::DrawFrame(TCanvas& aCanvas)
{
  if (FFrameStyle != fsSingle || FVBoardSideThick <= 0)
    return;
  const TColor OldColor = aCanvas.Brush().Color();
  const TBrushStyle OldStyle = aCanvas.Brush().Style();
  aCanvas.Brush().SetColor(FFrameColor);
  // The frame is one pixel larger on each side than BoardRect, so it surrounds the drawing area
  // and covers none of it.
  aCanvas.FrameRect(InflateRect(BoardRect, 1, 1));
  aCanvas.Brush().SetColor(OldColor);
  aCanvas.Brush().SetStyle(OldStyle);
}

void TVCustomBoard::DrawOverflowSign(TCanvas* aCanvas, const TRect& aRect)
{
  if (!FOverFlowSignShow || aCanvas == nullptr)
    return;
  const std::string Sign = FOverFlowSign.empty() ? std::string("+") : FOverFlowSign;
  // The font has to be set before the sign is measured, since its place is counted back from the
  // right and bottom edges: right edge 300 and a text 8 wide give X = 290.
  aCanvas->SetFont(Font());
  int32_t X = aRect.Right - aCanvas->TextWidth(Sign) - 2;
  int32_t Y = aRect.Bottom - aCanvas->TextHeight(Sign) - 2;
  // A right or bottom draw offset moves the sign inward by the same distance.
  if (FGB->DrawOffsetType() == doRight)
    X = AddClamped(X, -static_cast<int64_t>(FGB->DrawOffset()));
  else if (FGB->DrawOffsetType() == doBottom)
    Y = AddClamped(Y, -static_cast<int64_t>(FGB->DrawOffset()));
  const TBrushStyle Old = aCanvas->Brush().Style();
  aCanvas->Brush().SetStyle(FOverFlowTransparent ? bsClear : bsSolid);
  aCanvas->TextOut(X, Y, Sign);
  aCanvas->Brush().SetStyle(Old);
}

void TVCustomBoard::DrawSigns(TCanvas* aCanvas, const TRect& aRect, TSigns Signs)
{
  // The handler runs first, so the built-in overflow sign is drawn over whatever it painted.
  if (OnSignEvent)
    OnSignEvent(this, aCanvas, Signs);
  if (Signs.Has(bmsOverFlow))
    DrawOverflowSign(aCanvas, aRect);
}

void TVCustomBoard::AfterPaintSteps(TCanvas* aCanvas)
{
  // The sign stands for content that cannot be seen, so it is left out once either scroll bar is
  // shown. IsOverFlow is asked last, only when the cheaper conditions hold.
  if ((FBoardOptions.Has(boScrollBarDblClick) || FBoardOptions.Has(boShowOverFlow)) && !FOverFlowSign.empty() &&
      !ScrollBarShown(sbHorizontal) && !ScrollBarShown(sbVertical) && IsOverFlow())
    DrawOverflowSign(aCanvas, BoardRect);
  // The new board picture may have covered the child controls, so visible ones are told to paint
  // again. Calipers wait for a second loop, after the ordinary controls.
  if (CanPaint())
    for (int32_t I = 0; I < ControlCount(); ++I) {
      TControl* C = Controls(I);
      if (C->Visible() && dynamic_cast<IBoardCalibre*>(C) == nullptr)
        C->Invalidate();
    }
  // A caliper shows the board under it: its own window paints again with the board's new picture.
  if (CanPaint())
    for (int32_t I = 0; I < ControlCount(); ++I)
      if (TControl* C = Controls(I); C->Visible() && dynamic_cast<IBoardCalibre*>(C) != nullptr)
        C->Invalidate();
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I); C != nullptr && C->CanPaint())
      PaintCurveCalibres(C, {dcsDrawCalibre});
  if (OnAfterPaint)
    OnAfterPaint(this);
}

void TVCustomBoard::FillDrawingArea(TCanvas& aCanvas, const TRect& R, TColor AColor)
{
  FillRectColor(aCanvas, R, AColor);
}

void TVCustomBoard::CopyBitmapChecked(TCanvas& Dest, const TRect& DestRect, TCanvas& Source, const TRect& SourceRect,
                                      const char* Step)
{
  try {
    const TCopyMode Old = Dest.CopyMode();
    Dest.SetCopyMode(cmSrcCopy);
    Dest.CopyRect(DestRect, Source, SourceRect);
    Dest.SetCopyMode(Old);
  } catch (Exception& E) {
    // The target rectangle and the name of the step are added to the message, and the same
    // exception goes on, so its type is kept for the caller.
    E.SetMessage(E.Message() + " " + RectText(DestRect) + " " + Step);
    throw;
  }
}

// --- the window paint

void TVCustomBoard::Paint()
{
  // FOnProcPaint stops a paint that is triggered from within this one; the scope guard below
  // clears the way again on every exit.
  if (FOnProcPaint || !CanPaint())
    return;
  const TFlagScope Guard(FOnProcPaint, true);
  // With nothing changed the kept image is shown as it is, and no grid, label or curve is
  // computed.
  if (NoRedrawReason()) {
    BitmapToPaint();
    return;
  }
  // Setup that has to wait for the first paint: the scale in pixels, the canvas tools and the
  // layout. The window canvas gets its font, brush and copy mode first, because the kept image's
  // canvas copies them from it.
  if (FPaintFirstTime) {
    FPaintFirstTime = false;
    UpdatePxlPerSm();
    Canvas().SetFont(Font());
    Canvas().Brush().SetColor(Color());
    Canvas().SetCopyMode(cmSrcCopy);
    CopyCanvasTools(&FInOffScrBitmap->Canvas(), &Canvas());
    // Aligned curves need the board rectangle before their axes are kept and synchronised, so
    // these calls come in this order and before Relayout.
    if (!FAlignCurves.Empty()) {
      CalcBoardRect();
      KeepAxesOnResize();
      SyncAxes(false);
    }
    Relayout(Width(), Height(), false, true);
  }
  // Reuse is false because this path paints the background, the grid and all curves afresh, so
  // copying the old picture into the clip would be wasted.
  bool Reuse = false;
  if (BeginClipPaint(Reuse, nullptr)) {
    PaintInBoard(true);
    EndClipPaint(true);
  }
}

void TVCustomBoard::BitmapToPaint()
{
  // The image is drawn only when its size matches the window's; it is not stretched. The steps
  // after painting run either way.
  if (BitmapWidth == Width() && BitmapHeight == Height() && !FDirectDrwAll && !FInOffScrBitmap->Empty()) {
    Canvas().Draw(0, 0, *FInOffScrBitmap);
    CanvasChanged();
  }
  AfterPaintSteps(&Canvas());
}

void TVCustomBoard::PaintOffScreen(bool aFull)
{
  const TFlagScope OffScreen(FOnProcPaintOffScreen, true);
  const bool OldAddPnt = FOnAddPnt;
  // The flag makes NoRedrawReason false, so BeginClipPaint does not rely on the kept image. With
  // FOnAddPnt off as well, the clip becomes the whole BoardRect.
  FBitmapSizeChanged = true;
  FOnAddPnt = false;
  struct TRestore
  {
    TVCustomBoard* B;
    bool AddPnt;
    ~TRestore() { B->FOnAddPnt = AddPnt; }
  } Restore{this, OldAddPnt};
  bool Reuse = false;
  if (BeginClipPaint(Reuse, nullptr)) {
    PaintInBoard(false);
    // A full pass stores the clip in the kept image without touching the window.
    if (aFull) {
      EndClipPaint(false);
      return;
    }
  }
  // Otherwise the clip is not stored: the drawing canvas and the clip rectangle just go back to
  // their resting state, and FBitmapSizeChanged stays set, so the next paint draws again.
  if (!aFull) {
    SetDirectDraw();
    FDrwClipRect = BoardRect;
  }
}

void TVCustomBoard::DrawCurveOffScreen(TVCurve* Curve)
{
  if (!CanPaint() || Curve == nullptr || !Curve->CanPaint())
    return;
  // True only asks for reuse. BeginClipPaint turns it to false when the kept image is out of date,
  // and then the whole board is painted instead of this curve alone.
  bool Reuse = true;
  if (!BeginClipPaint(Reuse, nullptr))
    return;
  if (Reuse)
    PaintCurve(Curve, {});
  else
    PaintInBoard(false);
  EndClipPaint(true);
}

void TVCustomBoard::DrawCurvesOffScreen(bool ForceDrawCurves)
{
  if (!CanPaint() || FCurves.Count() == 0)
    return;
  bool Reuse = true;
  if (!BeginClipPaint(Reuse, nullptr))
    return;
  auto AllCurves = [this] {
    for (int32_t I = 0; I < FCurves.Count(); ++I)
      if (TVCurve* C = GetVCurve(I))
        PaintCurve(C, {});
  };
  if (Reuse) {
    AllCurves();
  } else {
    if (ForceDrawCurves)
      AllCurves();
    PaintInBoard(false);
  }
  EndClipPaint(true);
}

// Prepares the clip for one paint: its rectangle, bitmap, shift and, with Reuse, its starting
// picture. On false nothing may be drawn. Each true result must be followed by EndClipPaint or, as
// PaintOffScreen does, by SetDirectDraw and a reset of the clip, or later drawing would still go
// to the clip bitmap.
bool TVCustomBoard::BeginClipPaint(bool& Reuse, const TRect* aRect)
{
  CalcBoardRect();
  PercentFromLocateX();
  PercentFromLocateY();
  AllowBitmapPaint = NoRedrawReason();
  // Reuse survives only when the caller asked for it and the kept image is current.
  Reuse = Reuse && AllowBitmapPaint;
  const bool Usable = IsUsableRect(BoardRect);
  if (Usable) {
    const bool Adding = FOnAddPnt && FOnAddPntScrollRanges;
    TRect Clip;
    if (aRect != nullptr) {
      // The given rectangle narrows the clip only while the kept image is current and either no
      // reuse is wanted or a point is being added; otherwise the whole board is taken.
      const bool Whole = !(AllowBitmapPaint && (!Reuse || Adding));
      Clip = Whole ? BoardRect : IntersectRect(BoardRect, *aRect);
    } else {
      // Without a rectangle the window's own clip region narrows the area, when the kept image is
      // current and not reused, or while a point is being added. A pending change of any other
      // kind thus repaints the whole board.
      const bool Whole = !((AllowBitmapPaint && !Reuse) || Adding);
      Clip = Whole ? BoardRect : IntersectRect(BoardRect, Canvas().ClipRect());
    }
    // Rectangles that do not meet can intersect with the right edge left of the left one. Pulling
    // the edges together makes such a clip plainly empty.
    if (Clip.Right < Clip.Left)
      Clip.Left = Clip.Right;
    if (Clip.Bottom < Clip.Top)
      Clip.Top = Clip.Bottom;
    FDrwClipRect = Clip;
  }
  const bool Result = Usable && !FDrwClipRect.IsEmpty();
  // On a device the canvas is already set by the caller, so only the rectangle is needed.
  if (FDirectDrwAll || !Result)
    return Result;
  // Position X lies on board pixel X + side - 1, and the clip starts at its left edge. With side 3
  // and left edge 50 the shift is 48: X 60 is board pixel 62 and clip pixel 12, which is 60 - 48.
  FCInOffX = FDrwClipRect.Left - VBoardLSideThick + 1;
  FCInOffY = FDrwClipRect.Top - VBoardTSideThick + 1;
  FDirectOffsetX = 0;
  FDirectOffsetY = 0;
  FClipOffScrBitmap->SetSize(std::max(0, FDrwClipRect.Width() - 1), std::max(0, FDrwClipRect.Height() - 1));
  if (FClipOffScrBitmap->Empty())
    return false; // a clip of one pixel holds no drawable position
  FDrwInBoardCanvas = &FClipOffScrBitmap->Canvas();
  if (Reuse) {
    const TRect Dest = Rect(0, 0, FClipOffScrBitmap->Width(), FClipOffScrBitmap->Height());
    // Source and target have the same size, so the picture is copied pixel for pixel and new
    // curves can be drawn on top of the old content.
    CopyBitmapChecked(FClipOffScrBitmap->Canvas(), Dest, FInOffScrBitmap->Canvas(),
                      Bounds(FDrwClipRect.Left, FDrwClipRect.Top, Dest.Right, Dest.Bottom), "CopyClipOffScrBitmap");
    // Tells EndClipPaint that the clip holds the old picture plus additions and must go back into
    // the kept image, even though that image counted as current.
    CleanCopy = true;
  }
  return Result;
}

void TVCustomBoard::PaintInBoard(bool CopyToScreen)
{
  // Besides a nested call, a missing canvas also ends the paint, so the steps below can rely on
  // FDrwInBoardCanvas.
  if (FOnProcPaintInBoard || FDrwInBoardCanvas == nullptr)
    return;
  const TFlagScope Guard(FOnProcPaintInBoard, true);
  // A device is filled only on request, so a picture already there can show through. The clip
  // bitmap is filled every time; the window's own canvas is not filled here.
  if (FDirectDrwAll) {
    if (FClearDCBoardRect)
      FillDrawingArea(*FDrwInBoardCanvas,
                      Rect(1 - FCInOffX, 1 - FCInOffY, GetDrwWidth() - FCInOffX, GetDrwHeight() - FCInOffY), Color());
  } else if (FDrwInBoardCanvas != &Canvas()) {
    FillClipRect(*FDrwInBoardCanvas, Color());
  }
  // The order decides what lies on top: grid, notches and labels first, then the axes, then the
  // curves over all of them.
  InsideGrid();
  InsideNotches(true);
  // Labels are drawn inside when the major notches point inward or have no length. PaintOutBoard
  // tests for a positive length, so exactly one of the two passes draws them.
  if (FGB->Notches()->Major()->Len() <= 0)
    ScaleLabels(true);
  AxisLines();
  for (int32_t I = 0; I < FCurves.Count(); ++I)
    if (TVCurve* C = GetVCurve(I))
      PaintCurve(C, {});
  // The clip goes straight to the window only when no redraw request is pending and the drawing
  // really went to the clip bitmap.
  if (CopyToScreen && FRequestDraw == 0 && FDrwInBoardCanvas == &FClipOffScrBitmap->Canvas()) {
    CopyBitmapChecked(
        Canvas(), Bounds(FDrwClipRect.Left, FDrwClipRect.Top, FClipOffScrBitmap->Width(), FClipOffScrBitmap->Height()),
        FClipOffScrBitmap->Canvas(), Rect(0, 0, FClipOffScrBitmap->Width(), FClipOffScrBitmap->Height()),
        "DrawBoardClipBm");
    CanvasChanged();
  }
}

void TVCustomBoard::EndClipPaint(bool ToScreen)
{
  if (!FDirectDrwAll && BitmapWidth > 0 && BitmapHeight > 0) {
    // The kept image takes in the clip when it was out of date or when the clip began as a copy of
    // it. A clip painted from scratch while the image was current is shown without being stored.
    if (!AllowBitmapPaint || CleanCopy) {
      CleanCopy = false;
      FInOffScrBitmap->SetSize(BitmapWidth, BitmapHeight);
      // A clip of the whole board replaces the entire image, so the surroundings are cleared too.
      // A smaller clip must leave the pixels around it alone.
      if (FDrwClipRect == BoardRect)
        FillRectColor(FInOffScrBitmap->Canvas(), Rect(0, 0, BitmapWidth, BitmapHeight), Color());
      const TRect Src = Rect(0, 0, FClipOffScrBitmap->Width(), FClipOffScrBitmap->Height());
      CopyBitmapChecked(FInOffScrBitmap->Canvas(), Bounds(FDrwClipRect.Left, FDrwClipRect.Top, Src.Right, Src.Bottom),
                        FClipOffScrBitmap->Canvas(), Src, "PrepareBoardBitmap");
      // Border and frame follow the copy, so the clip cannot cover them.
      DrawBorder(FInOffScrBitmap->Canvas(), GetBorderRect());
      DrawFrame(FInOffScrBitmap->Canvas());
      // From here on the image counts as current: the window gets it whole, and the change flags
      // below are cleared.
      AllowBitmapPaint = true;
    }
    if (ToScreen) {
      if (AllowBitmapPaint) {
        if (BitmapWidth == Width() && BitmapHeight == Height())
          Canvas().Draw(0, 0, *FInOffScrBitmap);
      } else {
        if (BitmapWidth != Width() || BitmapHeight != Height())
          throw Exception(VBoardDrawClipFailText);
        Canvas().Draw(FDrwClipRect.Left, FDrwClipRect.Top, *FClipOffScrBitmap);
        DrawBorder(Canvas(), GetBorderRect());
        DrawFrame(Canvas());
      }
      CanvasChanged();
      AfterPaintSteps(&Canvas());
    }
  }
  // Runs whether or not anything was stored, so later drawing does not land in the clip bitmap
  // with its shift.
  SetDirectDraw();
  FDrwClipRect = BoardRect;
  // The reasons to redraw are dropped only when the image is current; otherwise they stay and the
  // next paint tries again.
  if (AllowBitmapPaint) {
    FCurveChanged = false;
    FStructureChanged = false;
    FBitmapSizeChanged = false;
  }
}

// --- the margin on the graph panel

void TVCustomBoard::InitGraphCanvas(TVCustomGraph* Graph)
{
  if (Graph == nullptr)
    return;
  // The graph's brush colour is set even when the board is not ready; the margin bitmap's canvas
  // gets its tools only after that check.
  Graph->Canvas().Brush().SetColor(Graph->Color());
  if (!Ready())
    return;
  TCanvas& M = FOutOffScrBitmap->Canvas();
  M.SetFont(Graph->Canvas().Font());
  M.SetPen(Graph->Canvas().Pen());
  M.SetBrush(Graph->Canvas().Brush());
}

bool TVCustomBoard::BeginOutPaint()
{
  CalcBoardRect();
  const bool Usable = IsUsableRect(BoardRect);
  if (Usable && !FDirectDrwAll && VCustomGraph != nullptr) {
    // The bitmap covers the graph without its side on all four edges, and max keeps the size from
    // going negative on a very small graph.
    FOutOffScrBitmap->SetSize(std::max(0, VCustomGraph->Width() - 2 * VGraphSideThick),
                              std::max(0, VCustomGraph->Height() - 2 * VGraphSideThick));
    FDrwOutBoardCanvas = &FOutOffScrBitmap->Canvas();
  }
  return Usable;
}

// Needs BeginOutPaint to have chosen the canvas and EndOutPaint to show the result. On a device
// the canvas is not the margin bitmap, and the background is filled only when FClearDCBoardRect is
// set.
void TVCustomBoard::PaintOutBoard()
{
  if (FOnProcPaintOutBoard || VCustomGraph == nullptr || FDrwOutBoardCanvas == nullptr)
    return;
  const TFlagScope Guard(FOnProcPaintOutBoard, true);
  if (FDrwOutBoardCanvas == &FOutOffScrBitmap->Canvas()) {
    if (FOutOffScrBitmap->Empty())
      return;
    FillClipRect(*FDrwOutBoardCanvas, VCustomGraph->Color());
  } else if (FDirectDrwAll && FClearDCBoardRect)
    FillRectColor(*FDrwOutBoardCanvas, VCustomGraph->ClientRect(), VCustomGraph->Color());
  InsideNotches(false);
  // Counterpart of the test in PaintInBoard: labels move to the margin once the major notches
  // point outward.
  if (FGB->Notches()->Major()->Len() > 0)
    ScaleLabels(false);
}

void TVCustomBoard::EndOutPaint()
{
  if (VCustomGraph == nullptr)
    return;
  if (!FDirectDrwAll && !FOutOffScrBitmap->Empty() && VCustomGraph->Width() > 0 && VCustomGraph->Height() > 0) {
    // The bitmap was made smaller by the side on every edge, so it is drawn shifted by that side
    // and leaves the graph's own edge untouched.
    VCustomGraph->Canvas().Draw(VGraphSideThick, VGraphSideThick, *FOutOffScrBitmap);
    VCustomGraph->CanvasChanged();
  }
  // The bitmap is a target only between BeginOutPaint and this point; afterwards margin drawing
  // goes to the graph's canvas again.
  FDrwOutBoardCanvas = &VCustomGraph->Canvas();
}

// --- grid

namespace {
// One line family drawn on the drawing canvas: its pen (device width), and whether it is a millimetre pass.
struct TFamilyPen
{
  // The pen belongs to the grid and is only read. Line copies it to the canvas before changing
  // anything.
  TPen* Pen;
  bool Millimetres;
};
} // namespace

void TVCustomBoard::InsideGrid()
{
  TCanvas* C = FDrwInBoardCanvas;
  if (C == nullptr)
    return;
  const int32_t FarX = BoardRect.Right - BoardRect.Left;
  const int32_t FarY = BoardRect.Bottom - BoardRect.Top;
  const TAxisOptions AxisOptions = FGB->Axis()->Options();
  const int32_t Offset = FGB->DrawOffset();
  const TDrawOffsetType OffsetType = FGB->DrawOffsetType();

  // One line across the area: Vertical lines at x = Pos, horizontal lines at y = Pos.
  auto Line = [&](bool Vertical, int32_t Pos, const TFamilyPen& FP, bool AxisLook) {
    TPen& Pen = C->Pen();
    // The pen is copied anew for each line, because the axis look and the device width alter the
    // canvas pen, and scaling an already scaled width would make lines thicker and thicker.
    Pen.Assign(FP.Pen);
    if (AxisLook) {
      Pen.SetColor(FGB->Axis()->Pen()->Color());
      Pen.SetWidth(FGB->Axis()->Pen()->Width());
      Pen.SetStyle(psSolid);
      Pen.SetMode(pmCopy);
    }
    // The thickness of a vertical line runs along x, so it is scaled by the horizontal resolution,
    // and that of a horizontal line by the vertical one.
    Pen.SetWidth(DevicePenWidth(Pen.Width(), IsStyled(Pen.Style()), Vertical ? DrawingDpiX() : DrawingDpiY()));
    // A wide pen reaches past the start of its line by about half its width, so the line starts
    // that much later: width 5 gives 2, width 1 gives 0.
    const int32_t H = Pen.Width() >= 2 ? Pen.Width() / 2 : 0;
    int32_t X1, Y1, X2, Y2;
    if (Vertical) {
      X1 = X2 = Pos;
      Y1 = H;
      Y2 = FarY;
    } else {
      Y1 = Y2 = Pos;
      X1 = H;
      X2 = FarX;
    }
    switch (OffsetType) {
    case doLeft:
      X1 = AddClamped(X1, Offset);
      X2 = AddClamped(X2, Offset);
      // A horizontal line starts later by the left offset but keeps its far end. With offset 20
      // and a far end of 300 it first becomes 20 to 320, then 20 to 300.
      if (!Vertical && static_cast<int64_t>(X2) - X1 >= Offset)
        X2 = AddClamped(X2, -static_cast<int64_t>(Offset));
      break;
    case doRight:
      X1 = AddClamped(X1, -static_cast<int64_t>(Offset));
      X2 = AddClamped(X2, -static_cast<int64_t>(Offset));
      break;
    case doTop:
      Y1 = AddClamped(Y1, Offset);
      Y2 = AddClamped(Y2, Offset);
      break;
    case doBottom:
      Y1 = AddClamped(Y1, -static_cast<int64_t>(Offset));
      Y2 = AddClamped(Y2, -static_cast<int64_t>(Offset));
      break;
    case doNone:
      break;
    }
    // Positions land on board pixel position + side - 1.
    if (Vertical && static_cast<int64_t>(X1) + VBoardLSideThick - 1 > BoardRect.Right)
      return;
    // Lines that are not millimetre lines are also dropped when their far end passes the right
    // edge; they are left out whole, not shortened.
    if (!FP.Millimetres && static_cast<int64_t>(X2) + VBoardLSideThick - 1 > BoardRect.Right)
      return;
    BoardMoveTo(X1, Y1, true);
    BoardLineTo(X2, Y2, true);
  };
  // The tools of the canvas serve the later steps too, so the pen is put back after all the line
  // families.
  const TPenKeeper Keep(C->Pen());

  TGridXY& GX = *FGB->Grid()->X();
  TGridXY& GY = *FGB->Grid()->Y();
  // Gives the number of millimetres between two subdivision lines: 10 mm with 2 subdivisions gives
  // 5. Hidden minor lines or no subdivisions give 0, which also avoids dividing by zero.
  auto MillimetreSkip = [this](bool XAxis) {
    TGridMinor& Minor = *(XAxis ? FGB->Grid()->X() : FGB->Grid()->Y())->Minor();
    if (!Minor.Visible() || Minor.SubDivisions() == 0)
      return 0;
    const double Mm = (XAxis ? FGB->Structure()->X() : FGB->Structure()->Y())->OneDivision()->mmScreen();
    return RoundClamped(Mm / Minor.SubDivisions());
  };

  // 1. Millimetre divisions.
  if (FDrawMillimetreDivisions) {
    if (GY.Minor()->Visible()) {
      const TFlagScope Mm(FmmYGrid, true);
      for (const int32_t P : MillimetrePositions(FPxlOfY0, FPxlPerUnitY, MillimetreSkip(false), 0, FarY))
        Line(false, P, {GY.Minor()->Pen(), true}, false);
    }
    if (GX.Minor()->Visible()) {
      const TFlagScope Mm(FmmXGrid, true);
      for (const int32_t P : MillimetrePositions(FPxlOfX0, FPxlPerUnitX, MillimetreSkip(true), 0, FarX))
        Line(true, P, {GX.Minor()->Pen(), true}, false);
    }
  }
  // 2. Major grid; the line on the axis only while that axis line is not shown.
  if (GY.Major()->Visible())
    for (const int32_t P : LinePositions(FPxlOfY0, FPxlPerUnitY, 0, 0, FarY, 0)) {
      // The line at FPxlOfY0 is left out when the X axis is switched on, since it lies on the same
      // pixels. Otherwise it is drawn with the axis colour and width, always solid.
      if (P == FPxlOfY0 && AxisOptions.Has(aoVisibleX))
        continue;
      Line(false, P, {GY.Major()->Pen(), false}, P == FPxlOfY0);
    }
  if (GX.Major()->Visible())
    for (const int32_t P : LinePositions(FPxlOfX0, FPxlPerUnitX, 0, 0, FarX, 0)) {
      if (P == FPxlOfX0 && AxisOptions.Has(aoVisibleY))
        continue;
      Line(true, P, {GX.Major()->Pen(), false}, P == FPxlOfX0);
    }
  // 3. Minor subdivisions, only with the millimetre divisions, both with the X major pen.
  if (FDrawMillimetreDivisions) {
    // The flag is off while the subdivisions are drawn, and the scope guard sets it back at the
    // end of the block.
    const TFlagScope Off(FDrawMillimetreDivisions, false);
    if (GY.Minor()->Visible() && GY.Minor()->SubDivisions() > 0)
      for (const int32_t P : LinePositions(FPxlOfY0, FGridPxlPerDivUY, 0, 0, FarY, GY.Minor()->SubDivisions()))
        Line(false, P, {GX.Major()->Pen(), false}, false);
    if (GX.Minor()->Visible() && GX.Minor()->SubDivisions() > 0)
      for (const int32_t P : LinePositions(FPxlOfX0, FGridPxlPerDivUX, 0, 0, FarX, GX.Minor()->SubDivisions()))
        Line(true, P, {GX.Major()->Pen(), false}, false);
  }
}

// --- notches

void TVCustomBoard::InsideNotches(bool Inside)
{
  // One routine serves both passes: the drawing area with Inside, the margin canvas without it.
  // Without a canvas the pass does nothing.
  TCanvas* C = Inside ? FDrwInBoardCanvas : FDrwOutBoardCanvas;
  if (C == nullptr)
    return;
  const TPenKeeper Keep(C->Pen());
  TNotches& N = *FGB->Notches();
  const int32_t FarX = BoardRect.Right - BoardRect.Left;
  const int32_t FarY = BoardRect.Bottom - BoardRect.Top;
  const TAxisOptions AxisOptions = FGB->Axis()->Options();
  // Offsets of the drawing area on the margin canvas.
  const int32_t OutX = Left() + VBoardLSideThick + SingleBOffs - VGraphSideThick - NoneBOffs;
  const int32_t OutY = Top() + VBoardTSideThick + SingleBOffs - VGraphSideThick - NoneBOffs;
  // Width of the inside notch bands that side notches keep clear of without Overlapping.
  const int32_t Band = InsideNotchBand(N.Major()->Len(), PxlMajorNotchesLen, N.Minor()->Len(), PxlMinorNotchesLen);

  for (const bool Major : {true, false}) {
    TNotchesMajor& S = Major ? *N.Major() : static_cast<TNotchesMajor&>(*N.Minor());
    const int32_t Len = Major ? PxlMajorNotchesLen : PxlMinorNotchesLen;
    if (Len == 0)
      continue;
    // The sign of the length picks the pass: negative notches point into the board, positive ones
    // into the margin. Side notches are drawn in only one of the two.
    const bool LenInside = S.Len() < 0;
    C->Pen().Assign(S.Pen());
    // Ticks across X: vertical lines at X positions.
    {
      C->Pen().SetWidth(DevicePenWidth(S.Pen()->Width(), IsStyled(S.Pen()->Style()), C->DeviceCaps().LogPixelsX));
      const int32_t Step = Major ? FPxlPerUnitX : FNotchesPxlPerDivUX;
      const long double Frac = Major ? 0 : FNotchesPxlPerDivUXFuctor;
      const int32_t Skip = Major ? 0 : FGB->Notches()->Minor()->SubDivisionsX();
      // Major ticks need only the unit step; minor ticks are left out altogether when there are no
      // subdivisions.
      if (Major || Skip > 0) {
        auto Walk = [&](int32_t Near, int32_t Far, auto&& Tick) {
          for (const int32_t P : LinePositions(FPxlOfX0, Step, Frac, Near, Far, Skip))
            Tick(P);
        };
        // Ticks on the axis belong to the inside pass whatever the sign of their length; the sign
        // only decides to which side of the axis they point.
        if (Inside && S.VisibleX().Has(nxAxis))
          Walk(0, FarX, [&](int32_t P) {
            // The major tick at the origin would lie on the visible Y axis, so it is skipped.
            if (Major && P == FPxlOfX0 && AxisOptions.Has(aoVisibleY))
              return;
            BoardMoveTo(P, FPxlOfY0, true);
            BoardLineTo(P, FPxlOfY0 - Len, true);
          });
        // Unless overlapping is allowed, the ends of the range keep clear of inward notches on the
        // left and right sides, so ticks do not cross in the corners.
        const auto [Near, Far] =
            ClearOfNotchBands(FarX, Band, N.Overlapping(), InsideNotchBandAt(nyLeft), InsideNotchBandAt(nyRight));
        if (S.VisibleX().Has(nxDown) && LenInside == Inside)
          Walk(Near, Far, [&](int32_t P) {
            if (Inside) {
              // The inside length is negative, so adding it leads up into the board: height 200
              // and length -6 give a tick from 199 to 193. In the margin the positive length leads
              // down and away.
              BoardMoveTo(P, BitmapHeight - 1, true);
              BoardLineTo(P, BitmapHeight - 1 + Len, true);
            } else {
              const int32_t Y = Top() + BitmapHeight - VGraphSideThick;
              BoardMoveTo(P + OutX, Y, false);
              BoardLineTo(P + OutX, Y + Len, false);
            }
          });
        if (S.VisibleX().Has(nxUp) && LenInside == Inside)
          Walk(Near, Far, [&](int32_t P) {
            if (Inside) {
              BoardMoveTo(P, 1, true);
              // Subtracting the negative length leads down: with -6 the tick runs from 1 to 7.
              BoardLineTo(P, 1 - Len, true);
            } else {
              const int32_t Y = Top() - VGraphSideThick;
              BoardMoveTo(P + OutX, Y, false);
              BoardLineTo(P + OutX, Y - Len, false);
            }
          });
      }
    }
    // Ticks across Y: horizontal lines at Y positions.
    {
      // These ticks are horizontal, so their thickness follows the vertical resolution; the width
      // is taken from the notch pen again, not from the one scaled for the X ticks.
      C->Pen().SetWidth(DevicePenWidth(S.Pen()->Width(), IsStyled(S.Pen()->Style()), C->DeviceCaps().LogPixelsY));
      const int32_t Step = Major ? FPxlPerUnitY : FNotchesPxlPerDivUY;
      const long double Frac = Major ? 0 : FNotchesPxlPerDivUYFuctor;
      const int32_t Skip = Major ? 0 : FGB->Notches()->Minor()->SubDivisionsY();
      if (Major || Skip > 0) {
        auto Walk = [&](int32_t Near, int32_t Far, auto&& Tick) {
          for (const int32_t P : LinePositions(FPxlOfY0, Step, Frac, Near, Far, Skip))
            Tick(P);
        };
        if (Inside && S.VisibleY().Has(nyAxis))
          Walk(0, FarY, [&](int32_t P) {
            if (Major && P == FPxlOfY0 && AxisOptions.Has(aoVisibleX))
              return;
            BoardMoveTo(FPxlOfX0, P, true);
            BoardLineTo(FPxlOfX0 - Len, P, true);
          });
        // Same rule as for the X ticks with the sides exchanged: here the bands along the top and
        // bottom shorten the range.
        const auto [Near, Far] =
            ClearOfNotchBands(FarY, Band, N.Overlapping(), InsideNotchBandAt(nxUp), InsideNotchBandAt(nxDown));
        if (S.VisibleY().Has(nyLeft) && LenInside == Inside)
          Walk(Near, Far, [&](int32_t P) {
            if (Inside) {
              BoardMoveTo(1, P, true);
              BoardLineTo(1 - Len, P, true);
            } else {
              const int32_t X = Left() - VGraphSideThick;
              BoardMoveTo(X, P + OutY, false);
              BoardLineTo(X - Len, P + OutY, false);
            }
          });
        if (S.VisibleY().Has(nyRight) && LenInside == Inside)
          Walk(Near, Far, [&](int32_t P) {
            if (Inside) {
              BoardMoveTo(BitmapWidth - 1, P, true);
              BoardLineTo(BitmapWidth - 1 + Len, P, true);
            } else {
              const int32_t X = Left() + BitmapWidth - VGraphSideThick;
              BoardMoveTo(X, P + OutY, false);
              BoardLineTo(X + Len, P + OutY, false);
            }
          });
      }
    }
  }
}

// --- scale labels

// What every row of one pass of scale labels shares.
struct TVCustomBoard::TLabelPass
{
  // The pass borrows the canvas, so it must not outlive the ScaleLabels call that builds it.
  TCanvas& C;
  bool Inside;
  TLabelFrame Frame;
  int32_t FarX, FarY; // far ends of the drawing area
  int32_t OutX, OutY; // offsets of the drawing area on the margin canvas
  int32_t Band;       // width of the inside notch bands
  long double XReality, YReality;
};

// One row of scale labels: its ticks from Axis by Step; Curve for per-curve Y labels.
struct TVCustomBoard::TLabelRow
{
  TLabelRowKind Kind;
  // Tells whether the label at the axis itself, the start of both walks, is drawn.
  bool FirstLabel;
  int32_t Axis;
  int32_t Step;
  TVCurve* Curve;
};

void TVCustomBoard::ScaleLabels(bool Inside)
{
  TCanvas* C = Inside ? FDrwInBoardCanvas : FDrwOutBoardCanvas;
  if (C == nullptr)
    return;
  TScale& S = *FGB->Scale();
  // A full copy is kept, because setting the scale font overwrites the canvas font. It is declared
  // before the restoring object and so is still alive when that object refers to it.
  TFont OldFont;
  OldFont.Assign(&C->Font());
  C->SetFont(*S.Font());
  struct TRestoreFont
  {
    TCanvas* C;
    const TFont& F;
    ~TRestoreFont() { C->SetFont(F); }
  } RestoreFont{C, OldFont};

  const TLabelPass Pass = LabelPass(*C, Inside);
  // Y labels: per curve, or left and right.
  if (S.CurveBeginPointsY()) {
    if (S.VisibleY().Has(nyLeft) || S.VisibleY().Has(nyRight))
      CurveScaleLabels(Pass);
  } else {
    if (S.VisibleY().Has(nyLeft))
      ScaleLabelRow(Pass, {TLabelRowKind::Left, true, FPxlOfY0, FPxlPerUnitY, nullptr});
    if (S.VisibleY().Has(nyRight))
      ScaleLabelRow(Pass, {TLabelRowKind::Right, true, FPxlOfY0, FPxlPerUnitY, nullptr});
  }
  // X labels above and below.
  if (S.VisibleX().Has(nxUp))
    ScaleLabelRow(Pass, {TLabelRowKind::Up, true, FPxlOfX0, FPxlPerUnitX, nullptr});
  if (S.VisibleX().Has(nxDown))
    ScaleLabelRow(Pass, {TLabelRowKind::Down, true, FPxlOfX0, FPxlPerUnitX, nullptr});
  // Labels on the axes (inside pass only).
  if (Inside) {
    if (S.VisibleY().Has(nyAxis))
      ScaleLabelRow(Pass, {TLabelRowKind::AxisY, S.OnAxisX(), FPxlOfY0, FPxlPerUnitY, nullptr});
    if (S.VisibleX().Has(nxAxis))
      ScaleLabelRow(Pass, {TLabelRowKind::AxisX, S.OnAxisY(), FPxlOfX0, FPxlPerUnitX, nullptr});
  }
}

TVCustomBoard::TLabelPass TVCustomBoard::LabelPass(TCanvas& C, bool Inside)
{
  TNotches& N = *FGB->Notches();
  // The distance between labels and the edge follows the major notch length, whatever its sign,
  // but is at least 2 pixels: length -6 gives 6, length 0 gives 2.
  const int32_t Gap = std::max(std::abs(PxlMajorNotchesLen), 2);
  const TLabelFrame Frame{Left(), Top(),    BitmapWidth, BitmapHeight,         VGraphSideThick,
                          Gap,    FPxlOfX0, FPxlOfY0,    N.Major()->Len() <= 0};
  return TLabelPass{C,
                    Inside,
                    Frame,
                    BoardRect.Right - BoardRect.Left,
                    BoardRect.Bottom - BoardRect.Top,
                    Left() + VBoardLSideThick + SingleBOffs - VGraphSideThick - NoneBOffs,
                    Top() + VBoardTSideThick + SingleBOffs - VGraphSideThick - NoneBOffs,
                    InsideNotchBand(N.Major()->Len(), PxlMajorNotchesLen, N.Minor()->Len(), PxlMinorNotchesLen),
                    FGB->GetXZoomReality(),
                    FGB->GetYZoomReality()};
}

void TVCustomBoard::CurveScaleLabels(const TLabelPass& Pass)
{
  for (int32_t I = 0; I < FCurves.Count(); ++I) {
    TVCurve* Curve = GetVCurve(I);
    if (Curve == nullptr)
      continue;
    // The curve's own baseline, and its clip range as the step.
    int32_t Axis = FPxlOfY0;
    // A clip offset moves the curve's baseline up, towards smaller y: with the axis at 200 and an
    // offset worth 30 pixels the labels start at 170.
    if (Curve->ClipOffset() != 0 && Pass.YReality > 0)
      Axis -= RealToPxlY(Curve->ClipOffset());
    const int32_t Range = RealToPxlY(Curve->ClipRange());
    // A clip range of 1 or less, or one that comes to no pixels, cannot serve as a step, so the
    // normal unit step is used.
    const int32_t Step = Curve->ClipRange() > 1 && Range > 0 ? Range : FPxlPerUnitY;
    ScaleLabelRow(Pass, {TLabelRowKind::Left, false, Axis, Step, Curve});
  }
}

void TVCustomBoard::ScaleLabelRow(const TLabelPass& Pass, const TLabelRow& Row)
{
  TScale& S = *FGB->Scale();
  const bool AlongY =
      Row.Kind == TLabelRowKind::Left || Row.Kind == TLabelRowKind::Right || Row.Kind == TLabelRowKind::AxisY;
  const TRowRange Range = AlongY ? ClearOfNotchBands(Pass.FarY, Pass.Band, S.Overlapping(), InsideNotchBandAt(nxUp),
                                                     InsideNotchBandAt(nxDown))
                                 : ClearOfNotchBands(Pass.FarX, Pass.Band, S.Overlapping(), InsideNotchBandAt(nyLeft),
                                                     InsideNotchBandAt(nyRight));
  // The previous label of the forward [0] and the backward [1] walk, along the row.
  bool HasPrev[2] = {false, false};
  int32_t PrevLow[2] = {0, 0};
  int32_t PrevHigh[2] = {0, 0};
  for (const TLabelSlot& L :
       LabelTicks(Row.Axis, Row.Step, Range.Near, Range.Far, AlongY ? S.JumpY() : S.JumpX(), Row.FirstLabel)) {
    // The text is made before the fit is tested, so the scale handlers are also called for labels
    // that are then left out.
    const std::string Text = ScaleLabelRowText(Row, AlongY, L, Pass.XReality, Pass.YReality);
    const TSize E = MeasureScaleLabel(Pass.C, Text);
    const int32_t Along = AlongY ? E.cy : E.cx;
    // The label is centred on its tick: height 13 at tick 100 starts at 100 - 6 = 94.
    const int32_t At = L.Tick - Along / 2;
    const int W = L.Forward ? 0 : 1;
    // A label that does not fit is not remembered, so the next one is compared with the last label
    // really drawn, not with the one left out.
    if (!LabelFits(At, Along, L.Forward, HasPrev[W], PrevLow[W], PrevHigh[W], S.Overlapping(), Range.Near, Range.Far))
      continue;
    HasPrev[W] = true;
    PrevLow[W] = At;
    PrevHigh[W] = At + Along;
    // The position across the row depends on the label's other dimension, its width for Y rows and
    // its height for X rows.
    const int32_t Across = LabelRowAcross(Row.Kind, Pass.Inside, Pass.Frame, AlongY ? E.cx : E.cy);
    if (AlongY)
      BoardTextOut(Across, Pass.Inside ? At : At + Pass.OutY, Pass.Inside, Text);
    else
      BoardTextOut(Pass.Inside ? At : At + Pass.OutX, Across, Pass.Inside, Text);
  }
}

std::string TVCustomBoard::ScaleLabelRowText(const TLabelRow& Row, bool AlongY, const TLabelSlot& L,
                                             long double XReality, long double YReality)
{
  TScale& S = *FGB->Scale();
  if (AlongY) {
    const long double Value = ScaleLabelValue(GetAxisValueY(), L.Count, L.Forward, YReality, true);
    std::string Text = ScaleLabelText(Value, S.AfterPointY());
    // The handler runs before the text is returned, so a change it makes to Text is what gets
    // measured and drawn. Row.Curve is null except for per-curve labels.
    if (OnScaleY)
      OnScaleY(this, L.Count, Value, Row.Curve, Text);
    return Text;
  }
  const long double Value = ScaleLabelValue(GetAxisValueX(), L.Count, L.Forward, XReality, false);
  std::string Text = ScaleLabelText(Value, S.AfterPointX());
  if (OnScaleX)
    OnScaleX(this, L.Count, Value, nullptr, Text);
  return Text;
}

TSize TVCustomBoard::MeasureScaleLabel(TCanvas& C, const std::string& Text)
{
  // Label widths on a metafile canvas are measured with the font scaled as its text is drawn.
  if (!C.IsMetafileCanvas() || Height() <= 0)
    return C.TextExtent(Text);
  const int32_t Old = C.Font().Size();
  // Size 8 with a bitmap height of 1200 and a board height of 300 is measured as 32; the old size
  // is put back right after.
  C.Font().SetSize(RoundClamped(static_cast<long double>(Old) * BitmapHeight / Height()));
  const TSize E = C.TextExtent(Text);
  C.Font().SetSize(Old);
  return E;
}

bool TVCustomBoard::InsideNotchBandAt(TVisibleY Side)
{
  TNotches& N = *FGB->Notches();
  // A side has a band when major or minor notches are shown there and point inward; either kind is
  // enough.
  return (N.Major()->VisibleY().Has(Side) && N.Major()->Len() < 0) ||
         (N.Minor()->VisibleY().Has(Side) && N.Minor()->Len() < 0);
}

bool TVCustomBoard::InsideNotchBandAt(TVisibleX Side)
{
  TNotches& N = *FGB->Notches();
  return (N.Major()->VisibleX().Has(Side) && N.Major()->Len() < 0) ||
         (N.Minor()->VisibleX().Has(Side) && N.Minor()->Len() < 0);
}

// --- axis lines

void TVCustomBoard::AxisLines()
{
  TCanvas* C = FDrwInBoardCanvas;
  if (C == nullptr)
    return;
  const TPenKeeper Keep(C->Pen());
  C->Pen().Assign(FGB->Axis()->Pen());
  const TAxisOptions O = FGB->Axis()->Options();
  const int32_t Offset = FGB->DrawOffset();
  const TDrawOffsetType T = FGB->DrawOffsetType();
  const int32_t FarX = BoardRect.Right - BoardRect.Left;
  const int32_t FarY = BoardRect.Bottom - BoardRect.Top;
  // The vertical axis is drawn here with a top or bottom draw offset, and only if it does not lie
  // left of the drawing area.
  if (O.Has(aoVisibleY) && FPxlOfX0 >= 0 && (T == doTop || T == doBottom)) {
    C->Pen().SetWidth(DevicePenWidth(FGB->Axis()->Pen()->Width(), IsStyled(C->Pen().Style()), DrawingDpiX()));
    const int32_t H = C->Pen().Width() >= 2 ? C->Pen().Width() / 2 : 0;
    // The offset shortens the end it belongs to, and half a wide pen comes off both ends. With
    // offset 20, pen width 4 and far end 300 the line runs from 22 to 298 for doTop and from 2 to
    // 278 for doBottom.
    const int32_t Y1 = T == doTop ? AddClamped(Offset, H) : H;
    const int32_t Y2 =
        T == doTop ? FarY - H : AddClamped(FarY, -static_cast<int64_t>(H), -static_cast<int64_t>(Offset));
    BoardMoveTo(FPxlOfX0, Y1, true);
    BoardLineTo(FPxlOfX0, Y2, true);
  }
  if (O.Has(aoVisibleX) && FPxlOfY0 >= 0 && (T == doLeft || T == doRight)) {
    // The pen width is computed anew from the axis pen, as the thickness now runs along y.
    C->Pen().SetWidth(DevicePenWidth(FGB->Axis()->Pen()->Width(), IsStyled(C->Pen().Style()), DrawingDpiY()));
    const int32_t H = C->Pen().Width() >= 2 ? C->Pen().Width() / 2 : 0;
    const int32_t X1 = T == doLeft ? AddClamped(Offset, H) : H;
    const int32_t X2 =
        T == doLeft ? FarX - H : AddClamped(FarX, -static_cast<int64_t>(H), -static_cast<int64_t>(Offset));
    BoardMoveTo(X1, FPxlOfY0, true);
    BoardLineTo(X2, FPxlOfY0, true);
  }
}
