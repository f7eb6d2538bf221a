// TVBoard: painting the board on another device's canvas (printer, recorded picture, bitmap) at that device's
// resolution, in real units, and restoring the board afterwards.
#include "VGraph.h"

#include "VBoardGeometry.h"
#include "VScopes.h"

#include "rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace {
// Pixels per unit of a canvas: its pixels per inch times Factor over the unit's length in inches, rounded.
long double UnitDivisor(TMeasureUnit Unit)
{
  // Millimetres take 25.4 and inches 1; every other unit falls to the default of 2.54, so it is
  // measured as centimetres.
  switch (Unit) {
  case muMm:
    return 25.4L;
  case muInch:
    return 1.0L;
  default:
    return 2.54L;
  }
}
} // namespace

// Puts the asked size and factors into the device setup for one DevicePaint call. Without a bitmap
// the position travels in D.Left and D.Top and the board is drawn straight on aCanvas; with one,
// the board is painted into the bitmap first, and that is drawn at PX, PY at the end.
void TVBoard::PaintDC(TCanvas* aCanvas, long double aFuctorX, long double aFuctorY, long double X, long double Y,
                      long double aUWidth, long double aUHeight, TSizesModes aSizesModes, bool aByBitmap)
{
  if (aCanvas == nullptr)
    return;
  TDeviceSetup& D = *FDeviceSetup;
  auto Pixel = [&](long double V, bool InPixels, long double Factor, int32_t Dpi) {
    if (InPixels)
      return RoundClamped(V);
    // Pixels per unit are rounded to a whole number before the multiplication. With factor 1, 300
    // dpi and millimetres, 300 / 25.4 = 11.81 becomes 12, so a position of 10 lands at pixel 120.
    const long double P = static_cast<long double>(Round(Factor * Dpi / UnitDivisor(D.MeasureUnit())));
    return RoundClamped(V * P);
  };
  const int32_t PX = Pixel(X, aSizesModes.Has(smLeftPxl), aFuctorX, aCanvas->DeviceCaps().LogPixelsX);
  const int32_t PY = Pixel(Y, aSizesModes.Has(smTopPxl), aFuctorY, aCanvas->DeviceCaps().LogPixelsY);
  std::unique_ptr<TBitmap> Bitmap;
  if (aByBitmap) {
    Bitmap = std::make_unique<TBitmap>();
  } else {
    D.Left = PX;
    D.Top = PY;
  }
  const long double OldUWidth = D.UWidth();
  const long double OldUHeight = D.UHeight();
  const long double OldFuctorX = FuctorX();
  const long double OldFuctorY = FuctorY();
  // The factors' setters lay the board out again and may raise (curve data that does not map to pixels).
  const TFinally Restore([&] {
    RunEvery({[&] { D.SetUWidth(OldUWidth); }, [&] { D.SetUHeight(OldUHeight); }, [&] { SetFuctorX(OldFuctorX); },
              [&] { SetFuctorY(OldFuctorY); }});
  });
  // Restore is declared before the first setter, so a raise from one of these or from DevicePaint
  // still triggers it. On the normal path it runs after the bitmap has been drawn.
  D.SetUWidth(aUWidth);
  D.SetUHeight(aUHeight);
  SetFuctorX(aFuctorX);
  SetFuctorY(aFuctorY);
  TSizesModes Modes = aSizesModes;
  Modes.Include(smLeftPxl).Include(smTopPxl);
  DevicePaint(aCanvas, Bitmap.get(), Modes);
  if (Bitmap == nullptr)
    return;
  const TRect& R = FDeviceResult->DvcRect;
  // DvcRect has the size in target pixels, while the bitmap was painted at the board's device
  // scale, so the two can differ. The stretch is made only when the setup asks for it.
  if (D.Stretch() && (Bitmap->Width() != R.Width() || Bitmap->Height() != R.Height()))
    StretchBitmapToRect(*Bitmap, R);
  if (FDeviceResult->Success && !Bitmap->Empty())
    aCanvas->Draw(PX, PY, *Bitmap);
}

// Everything DevicePaint changes on the board, to be put back.
struct TVBoard::TDeviceSaved
{
  int32_t Left, Top, Width, Height;
  TColor BevelHighlight, BevelShadow;
  bool DirectDrwAll, DirectDrwCurve, ClearDC, ByBitmap, OnProcDevicePaint;
  std::string ResizePercentX, ResizePercentY;
  int32_t LocateX, LocateY;
  long double PercentX, PercentY;
  long double RealX0, RealY0;
  int32_t SideThick, BevelWidth;
  long double ZoomX, ZoomY;
  int32_t BitmapWidth, BitmapHeight, LastDrwHeight;
  long double PxlPerSmX, PxlPerSmY;
  TScrollState Scroll;
  TPaintState Flags;
  bool HVisible, VVisible;
  int32_t DrawOffset, DrawOffsetBackup;
  uint8_t GridSubX, GridSubY, NotchSubX, NotchSubY;
};

// The scales of one device painting: pixels per centimetre of the canvas drawn on (S0) and of the target (T), and
// the zoom realities the painting runs at.
struct TVBoard::TDeviceScale
{
  long double S0x = 0;
  long double S0y = 0;
  long double Tx = 0;
  long double Ty = 0;
  long double ZX = 0;
  long double ZY = 0;
};

// The board's size on the target (margins included) and its bevel width there.
struct TVBoard::TDeviceSize
{
  int32_t W = 0;
  int32_t H = 0;
  int32_t Bevel = 0;
};

// Works in a fixed order: save, zoom, measure the target, size, place, draw, restore. Later steps
// read what earlier ones left in the board or in Scale, so moving one changes the numbers the next
// ones use.
void TVBoard::DevicePaint(TCanvas* aCanvas, TBitmap* aBitmap, TSizesModes aSizesModes)
{
  FDeviceResult->Success = false;
  if (FDeviceSetup == nullptr)
    return;
  TCanvas* Drawn = aBitmap != nullptr ? &aBitmap->Canvas() : aCanvas;
  if (Drawn == nullptr)
    return;
  TDeviceSetup& D = *FDeviceSetup;
  const TDeviceSaved Saved = SaveDeviceState();
  std::unique_ptr<TBitmap> SavedImage;
  bool Locked = false;
  try {
    if (aBitmap != nullptr)
      D.ByBitmap = true;
    const bool IncludeSides = D.IncludeSides() && FVBoardSideThick > 0;
    SetResizePercentX("");
    SetResizePercentY("");
    TDeviceScale Scale;
    CentimetrePixels(Drawn->Handle(), Scale.S0x, FuctorX(), FuctorY(), Scale.S0y);
    LockForDevice(aBitmap, SavedImage, Locked);
    ZoomForDevice(Scale);
    const bool Offset = KeepScreenDrawOffset();
    MeasureTargetScale(aCanvas, Scale);
    if (Offset)
      DrawOffsetToTarget(Scale);
    const TSizesModes Modes = SizeModesFromCorners(aSizesModes);
    const TDeviceSize Size = SizeForDevice(Modes, IncludeSides, Scale, Saved);
    const bool FrameShift = aBitmap != nullptr && FrameStyle() != fsNone;
    CalcDivisionPixels();
    CopyCanvasTools(Drawn, &Canvas());
    PlaceBoardOnDevice(Size, FrameShift, Saved);
    // Without sides the origin moves back by the margin, so that the inner area rather than the
    // margin starts at D.Left. With D.Left 100 and a left margin of 20 the origin is 80, and a
    // point 20 pixels into the board lands at 100. The margins must be read after
    // PlaceBoardOnDevice, which recalculates them.
    const int32_t OriginX = D.Left - (IncludeSides ? 0 : VBoardLSideThick);
    const int32_t OriginY = D.Top - (IncludeSides ? 0 : VBoardTSideThick);
    DevicePaintDraw(aCanvas, aBitmap, IncludeSides, OriginX, OriginY);
    FDeviceResult->Success = true;
  } catch (...) {
    FDeviceResult->Success = false;
    RestoreDeviceLayout(Saved);
    RestoreDeviceFlags(Saved, SavedImage.get(), Locked);
    throw;
  }
  // The layout goes back while the paint locks still hold. RestoreDeviceFlags comes second because
  // it releases them, and because its SetDirectDraw call must follow the return of FDirectDrwAll
  // and FDirectDrwCurve.
  RestoreDeviceLayout(Saved);
  RestoreDeviceFlags(Saved, SavedImage.get(), Locked);
}

TVBoard::TDeviceSaved TVBoard::SaveDeviceState()
{
  TGraphBoard& G = *GB();
  TAxisReference& AX = *G.Structure()->X()->AxisReference();
  TAxisReference& AY = *G.Structure()->Y()->AxisReference();
  // Values are matched to the fields of TDeviceSaved by position, so this list and the struct must
  // keep the same order; two swapped int32_t entries would still compile.
  return TDeviceSaved{Left(),
                      Top(),
                      Width(),
                      Height(),
                      BevelHighlight(),
                      BevelShadow(),
                      FDirectDrwAll,
                      FDirectDrwCurve,
                      FClearDCBoardRect,
                      FDeviceSetup->ByBitmap,
                      FOnProcDevicePaint,
                      ResizePercentX(),
                      ResizePercentY(),
                      AX.Locate(),
                      AY.Locate(),
                      AX.Percent(),
                      AY.Percent(),
                      GetRealXZeroFromLSide(),
                      GetRealYZeroFromTSide(),
                      FVBoardSideThick,
                      BevelWidth(),
                      G.Zoom()->X()->Reality(),
                      G.Zoom()->Y()->Reality(),
                      BitmapWidth,
                      BitmapHeight,
                      LastDrwHeight,
                      FPxlPerSmX,
                      FPxlPerSmY,
                      GetScrollState(),
                      SavePaintState(),
                      HorzScrollBar()->Visible(),
                      VertScrollBar()->Visible(),
                      G.DrawOffset(),
                      G.DrawOffsetBackup,
                      G.Grid()->X()->Minor()->SubDivisions(),
                      G.Grid()->Y()->Minor()->SubDivisions(),
                      G.Notches()->Minor()->SubDivisionsX(),
                      G.Notches()->Minor()->SubDivisionsY()};
}

void TVBoard::RestoreDeviceLayout(const TDeviceSaved& Saved)
{
  TGraphBoard& G = *GB();
  TAxisReference& AX = *G.Structure()->X()->AxisReference();
  TAxisReference& AY = *G.Structure()->Y()->AxisReference();
  if (BevelWidth() != Saved.BevelWidth)
    TScrollingPanel::SetBevelWidth(Saved.BevelWidth);
  FPxlPerSmX = Saved.PxlPerSmX;
  FPxlPerSmY = Saved.PxlPerSmY;
  // The grid's own handler is moved aside for one that accepts everything, since it could refuse
  // the saved count or alter it through its reference argument. It is moved back right after,
  // which also frees Quiet for the Y grid.
  auto Quiet = std::move(G.Grid()->X()->Minor()->SubDivisionsChanging);
  G.Grid()->X()->Minor()->SubDivisionsChanging = [](TObject*, uint8_t&) { return true; };
  G.Grid()->X()->Minor()->SetSubDivisions(Saved.GridSubX);
  G.Grid()->X()->Minor()->SubDivisionsChanging = std::move(Quiet);
  Quiet = std::move(G.Grid()->Y()->Minor()->SubDivisionsChanging);
  G.Grid()->Y()->Minor()->SubDivisionsChanging = [](TObject*, uint8_t&) { return true; };
  G.Grid()->Y()->Minor()->SetSubDivisions(Saved.GridSubY);
  G.Grid()->Y()->Minor()->SubDivisionsChanging = std::move(Quiet);
  G.Notches()->Minor()->SetSubDivisionsX(Saved.NotchSubX);
  G.Notches()->Minor()->SetSubDivisionsY(Saved.NotchSubY);
  G.Zoom()->X()->SetFReality(Saved.ZoomX);
  G.Zoom()->Y()->SetFReality(Saved.ZoomY);
  G.SetDrawOffset(Saved.DrawOffset);
  G.DrawOffsetBackup = Saved.DrawOffsetBackup;
  CalcDivisionPixels();
  FDirectDrwAll = Saved.DirectDrwAll;
  FDirectDrwCurve = Saved.DirectDrwCurve;
  SetBounds(Saved.Left, Saved.Top, Saved.Width, Saved.Height);
  CalcSideThick();
  CalcBoardRect();
  // Written after SetBounds and the two recalculations, so the saved location and percentage have
  // the last word over whatever the layout worked out.
  AX.SetFLocate(Saved.LocateX);
  AY.SetFLocate(Saved.LocateY);
  AX.SetFPercent(Saved.PercentX);
  AY.SetFPercent(Saved.PercentY);
  HorzScrollBar()->SetVisible(Saved.HVisible);
  VertScrollBar()->SetVisible(Saved.VVisible);
  SetScrollState(Saved.Scroll);
  BitmapWidth = Saved.BitmapWidth;
  BitmapHeight = Saved.BitmapHeight;
  LastDrwHeight = Saved.LastDrwHeight;
}

void TVBoard::RestoreDeviceFlags(const TDeviceSaved& Saved, const TBitmap* SavedImage, bool Locked)
{
  SetBevelHighlight(Saved.BevelHighlight);
  SetBevelShadow(Saved.BevelShadow);
  FClearDCBoardRect = Saved.ClearDC;
  FDeviceSetup->ByBitmap = Saved.ByBitmap;
  FOnProcDevicePaint = Saved.OnProcDevicePaint;
  if (SavedImage != nullptr)
    FInOffScrBitmap->Assign(SavedImage);
  FDeviceOriginX = 0;
  FDeviceOriginY = 0;
  SetDirectDraw();
  FDrwClipRect = BoardRect;
  SetResizePercentX(Saved.ResizePercentX);
  SetResizePercentY(Saved.ResizePercentY);
  // The locks go without a repaint: the cached image of the board, put back above, is what the screen showed.
  if (Locked)
    UnLockPaint({ltVBoard, ltVGraph}, false);
  RestorePaintState(Saved.Flags);
}

void TVBoard::LockForDevice(TBitmap* aBitmap, std::unique_ptr<TBitmap>& SavedImage, bool& Locked)
{
  LockPaint({ltVBoard, ltVGraph});
  // Set only once LockPaint has returned: if that raises, RestoreDeviceFlags must not release
  // locks that were never taken.
  Locked = true;
  FOnProcDevicePaint = true;
  // A bitmap painting goes through FInOffScrBitmap and would lose the screen's image, so a copy is
  // kept. An empty cache gives no copy, and nothing is put back later.
  if (!FInOffScrBitmap->Empty()) {
    SavedImage = std::make_unique<TBitmap>();
    SavedImage->Assign(FInOffScrBitmap.get());
  }
  if (aBitmap == nullptr) {
    FDirectDrwAll = true;
    FClearDCBoardRect = FDeviceSetup->ClearDCRect();
  }
  HorzScrollBar()->SetVisible(false);
  VertScrollBar()->SetVisible(false);
}

void TVBoard::ZoomForDevice(TDeviceScale& Scale)
{
  TGraphBoard& G = *GB();
  ZoomExt(FDeviceSetup->ZoomX(), FDeviceSetup->ZoomY(), {}, zmReality);
  Scale.ZX = G.Zoom()->X()->Reality();
  Scale.ZY = G.Zoom()->Y()->Reality();
}

bool TVBoard::KeepScreenDrawOffset()
{
  TGraphBoard& G = *GB();
  if (G.DrawOffsetType() == doNone)
    return false;
  // A backup of 0 means none is held, and the current offset becomes it. Otherwise the backup is
  // taken as the screen offset again, so an offset already converted for a device is not converted
  // twice.
  if (G.DrawOffsetBackup != 0)
    G.SetDrawOffset(G.DrawOffsetBackup);
  else
    G.DrawOffsetBackup = G.DrawOffset();
  return true;
}

void TVBoard::MeasureTargetScale(TCanvas* aCanvas, TDeviceScale& Scale)
{
  TDeviceSetup& D = *FDeviceSetup;
  CentimetrePixels(aCanvas != nullptr ? aCanvas->Handle() : nullptr, Scale.Tx, FuctorX(), FuctorY(), Scale.Ty);
  FPxlPerSmX = DevicePxlPerSm(D.PxlPerUnitX(), D.MeasureUnit(), Scale.S0x, Scale.Tx);
  FPxlPerSmY = DevicePxlPerSm(D.PxlPerUnitY(), D.MeasureUnit(), Scale.S0y, Scale.Ty);
  // Sizes are worked out from these four scales, so zero or less raises here; DevicePaint's catch
  // then restores the board and passes the exception on.
  if (FPxlPerSmX <= 0 || FPxlPerSmY <= 0 || Scale.Tx <= 0 || Scale.Ty <= 0)
    throw EVBoardException(VGraphDeviceErrorText);
}

void TVBoard::DrawOffsetToTarget(const TDeviceScale& Scale)
{
  // A vertical offset converts with the vertical resolutions (screen and T_y), a horizontal one with the horizontal
  // ones; the same as the X values alone on devices of equal resolutions.
  TGraphBoard& G = *GB();
  if (G.DrawOffsetType() == doTop || G.DrawOffsetType() == doBottom)
    G.SetDrawOffset(DeviceDrawOffset(G.DrawOffset(), ScreenDeviceCaps().LogPixelsY, Scale.Ty));
  else
    G.SetDrawOffset(DeviceDrawOffset(G.DrawOffset(), ScreenDeviceCaps().LogPixelsX, Scale.Tx));
}

TSizesModes TVBoard::SizeModesFromCorners(TSizesModes aSizesModes)
{
  TDeviceSetup& D = *FDeviceSetup;
  TSizesModes Modes = aSizesModes;
  // A right edge counts only when no pixel width was given. Both edges are inclusive: Left 10 and
  // Right 109 give a width of 100, which is stored in the setup for SizeForDevice to read.
  if (Modes.Has(smRightPxl) && !Modes.Has(smWidthPxl)) {
    D.SetUWidth(D.Right - D.Left + 1);
    Modes.Include(smWidthPxl);
  }
  if (Modes.Has(smBottomPxl) && !Modes.Has(smHeightPxl)) {
    D.SetUHeight(D.Bottom - D.Top + 1);
    Modes.Include(smHeightPxl);
  }
  return Modes;
}

TVBoard::TDeviceSize TVBoard::SizeForDevice(TSizesModes Modes, bool IncludeSides, const TDeviceScale& Scale,
                                            const TDeviceSaved& Saved)
{
  TDeviceSetup& D = *FDeviceSetup;
  long double OwnW = 0;
  long double OwnH = 0;
  // The board is measured with the saved screen scale because its bounds are still screen pixels,
  // while FPxlPerSmX and FPxlPerSmY already hold the device's scale.
  GetSelfSmExtent(IncludeSides, Saved.PxlPerSmX, Saved.PxlPerSmY, OwnW, OwnH);
  const TDeviceExtent EW = DeviceExtent(Modes.Has(smWidthPxl), D.UWidth(), D.MeasureUnit(), OwnW, Scale.ZX, FPxlPerSmX);
  const TDeviceExtent EH =
      DeviceExtent(Modes.Has(smHeightPxl), D.UHeight(), D.MeasureUnit(), OwnH, Scale.ZY, FPxlPerSmY);
  TDeviceSize Size{EW.Pixels, EH.Pixels, BevelWidth()};
  FDeviceResult->OriginRect = Rect(D.Left, D.Top, D.Left + Size.W - 1, D.Top + Size.H - 1);
  if (IncludeSides) {
    Size.Bevel = DeviceBevelWidth(BevelWidth(), FPxlPerSmX, Scale.S0x);
  } else {
    // The size found so far is that of the drawing area, so the board grows by its margins: Width
    // 300 and a drawing width of 251 add 50.
    Size.W += Width() - GetDrwWidth() + 1;
    Size.H += Height() - GetDrwHeight() + 1;
  }
  // The same extent in target pixels: an asked pixel size is taken as it is, otherwise the
  // centimetres are multiplied by the target's scale, so 10 cm at 200 pixels per centimetre give
  // 2000.
  FDeviceResult->DvcRect = Rect(0, 0, Modes.Has(smWidthPxl) ? RoundClamped(D.UWidth()) : RoundClamped(EW.Sm * Scale.Tx),
                                Modes.Has(smHeightPxl) ? RoundClamped(D.UHeight()) : RoundClamped(EH.Sm * Scale.Ty));
  FDeviceResult->ScrRect = Rect(0, 0, RoundClamped(EW.Sm * Saved.PxlPerSmX), RoundClamped(EH.Sm * Saved.PxlPerSmY));
  return Size;
}

void TVBoard::PlaceBoardOnDevice(const TDeviceSize& Size, bool FrameShift, const TDeviceSaved& Saved)
{
  TDeviceSetup& D = *FDeviceSetup;
  TGraphBoard& G = *GB();
  TAxisReference& AX = *G.Structure()->X()->AxisReference();
  TAxisReference& AY = *G.Structure()->Y()->AxisReference();
  if (Size.Bevel != BevelWidth())
    TScrollingPanel::SetBevelWidth(Size.Bevel);
  CalcSideThick();
  // Bevel and side thickness are settled before the bounds, and the bounds before BoardRect and
  // the axes, which are placed inside the new size. Negative sizes become 0.
  SetBounds(Left(), Top(), std::max(Size.W, 0), std::max(Size.H, 0));
  CalcBoardRect();
  if (D.AsPercentX()) {
    AX.SetFPercent(Saved.PercentX);
    LocateFromPercentX(GetDrwWidth());
  } else {
    // Keeps the real distance instead of the percentage: the saved zero in device pixels plus the
    // axis's own value, so a zero at 40 and a value of 15 pixels give 55.
    AX.SetFLocate(AddClamped(RealToPxlX(Saved.RealX0), RealToPxlX(AX.Value())));
  }
  if (D.AsPercentY()) {
    AY.SetFPercent(Saved.PercentY);
    LocateFromPercentY(GetDrwHeight());
  } else {
    // Pixels grow downwards while values grow upwards, so the value is subtracted: a zero at 300
    // and a value of 50 give 250. Negating in 64 bits keeps the lowest int32_t from overflowing.
    const int32_t PxlOfY0 = AddClamped(RealToPxlY(Saved.RealY0), -static_cast<int64_t>(RealToPxlY(AY.Value())));
    AY.SetFLocate(LocateOfPxlY(PxlOfY0));
  }
  if (FrameShift) {
    AX.IncFLocate(1);
    AY.IncFLocate(-1);
  }
  // A negative position leaves the bar where it is; 0 is a real position.
  if (D.ScrollPosV() >= 0)
    VertScrollBar()->SetPosition(D.ScrollPosV());
  if (D.ScrollPosH() >= 0)
    HorzScrollBar()->SetPosition(D.ScrollPosH());
}

void TVBoard::DevicePaintDraw(TCanvas* aCanvas, TBitmap* aBitmap, bool IncludeSides, int32_t OriginX, int32_t OriginY)
{
  TDeviceSetup& D = *FDeviceSetup;
  TCanvas* Drawn = aBitmap != nullptr ? &aBitmap->Canvas() : aCanvas;
  TRect Frame;
  if (aBitmap != nullptr) {
    PaintOffScreen(IncludeSides);
    if (IncludeSides) {
      aBitmap->Assign(FInOffScrBitmap.get());
      Frame = BoardRect;
    } else {
      aBitmap->Assign(FClipOffScrBitmap.get());
      Frame = OffsetRect(BoardRect, -VBoardLSideThick, -VBoardTSideThick);
    }
  } else {
    FDeviceOriginX = OriginX;
    FDeviceOriginY = OriginY;
    FDrwInBoardCanvas = aCanvas;
    FDrwOutBoardCanvas = aCanvas;
    SetDirectDraw();
    // With a margin of 20 and an origin of 80 this gives -99. Without sides the margin cancels out
    // and the result equals 1 - D.Left.
    FCInOffX = 1 - VBoardLSideThick - OriginX;
    FCInOffY = 1 - VBoardTSideThick - OriginY;
    FDrwClipRect = BoardRect;
    PaintInBoard(false);
    Frame = OffsetRect(BoardRect, OriginX, OriginY);
  }
  // 15. The overflow sign and the frame.
  if (IsOverFlow())
    DrawSigns(Drawn, Frame, {bmsOverFlow});
  TRect Final = Frame;
  auto DrawDeviceFrame = [&](TRect R) {
    if (D.FrameStyle() != fsSingle)
      return R;
    if (D.FrameOut())
      R = InflateRect(R, 1, 1);
    // In a bitmap the frame is pulled in by one pixel to stay within the image; together with
    // FrameOut the two steps cancel out.
    if (aBitmap != nullptr)
      R = InflateRect(R, -1, -1);
    TPen OldPen;
    OldPen.Assign(&Drawn->Pen());
    const TBrushStyle OldBrush = Drawn->Brush().Style();
    Drawn->Pen().Assign(&D.FramePen());
    // A clear brush leaves the picture inside the rectangle; a filled one would cover it.
    Drawn->Brush().SetStyle(bsClear);
    Drawn->Rectangle(R);
    Drawn->Pen().Assign(&OldPen);
    Drawn->Brush().SetStyle(OldBrush);
    return R;
  };
  if (!IncludeSides) {
    Final = DrawDeviceFrame(Frame);
  } else if (aBitmap == nullptr) {
    // The device's bevel colours are lent to the board for DrawBorder only. If that raises,
    // RestoreDeviceFlags still puts the board's own colours back.
    const TColor Hi = BevelHighlight();
    const TColor Sh = BevelShadow();
    SetBevelHighlight(D.BevelHighlight());
    SetBevelShadow(D.BevelShadow());
    DrawBorder(*aCanvas, OffsetRect(GetBorderRect(), OriginX, OriginY));
    SetBevelHighlight(Hi);
    SetBevelShadow(Sh);
    Final = DrawDeviceFrame(Frame);
  }
  FDeviceResult->FrameRect = Final;
}
