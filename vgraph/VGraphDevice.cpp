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
  switch (Unit) {
  case muMm:
    return 25.4L;
  case muInch:
    return 1.0L;
  default:
    return 2.54L;
  }
}

// A device-setup value in MeasureUnit as centimetres.
long double ToCentimetres(long double V, TMeasureUnit Unit)
{
  switch (Unit) {
  case muMm:
    return V / 10;
  case muInch:
    return V * 2.54L;
  default:
    return V;
  }
}

// Device pixels per unit of MeasureUnit as pixels per centimetre.
long double PerUnitToPerCm(int32_t V, TMeasureUnit Unit)
{
  switch (Unit) {
  case muMm:
    return static_cast<long double>(V) * 10;
  case muInch:
    return static_cast<long double>(V) / 2.54L;
  default:
    return V;
  }
}

bool NearValue(long double A, long double B) { return std::fabs(A - B) < 0.00001L; }
} // namespace

void TVBoard::PaintDC(TCanvas* aCanvas, long double aFuctorX, long double aFuctorY, long double X, long double Y,
                      long double aUWidth, long double aUHeight, TSizesModes aSizesModes, bool aByBitmap)
{
  if (aCanvas == nullptr)
    return;
  TDeviceSetup& D = *FDeviceSetup;
  auto Pixel = [&](long double V, bool InPixels, long double Factor, int32_t Dpi) {
    if (InPixels)
      return RoundClamped(V);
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
  if (D.Stretch() && (Bitmap->Width() != R.Width() || Bitmap->Height() != R.Height()))
    StretchBitmapToRect(*Bitmap, R);
  if (FDeviceResult->Success && !Bitmap->Empty())
    aCanvas->Draw(PX, PY, *Bitmap);
}

void TVBoard::DevicePaint(TCanvas* aCanvas, TBitmap* aBitmap, TSizesModes aSizesModes)
{
  FDeviceResult->Success = false;
  if (FDeviceSetup == nullptr)
    return;
  TCanvas* Drawn = aBitmap != nullptr ? &aBitmap->Canvas() : aCanvas;
  if (Drawn == nullptr)
    return;
  TDeviceSetup& D = *FDeviceSetup;
  TGraphBoard& G = *GB();
  TAxisReference& AX = *G.Structure()->X()->AxisReference();
  TAxisReference& AY = *G.Structure()->Y()->AxisReference();

  // Everything the painting changes, to be put back.
  struct TSaved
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
  } const Saved{Left(),
                Top(),
                Width(),
                Height(),
                BevelHighlight(),
                BevelShadow(),
                FDirectDrwAll,
                FDirectDrwCurve,
                FClearDCBoardRect,
                D.ByBitmap,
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
  std::unique_ptr<TBitmap> SavedImage;
  bool Locked = false;

  auto RestoreAll = [&] {
    // Size and axes first, then the flags, the resize percentages, the locks and the change flags.
    if (BevelWidth() != Saved.BevelWidth)
      TScrollingPanel::SetBevelWidth(Saved.BevelWidth);
    FPxlPerSmX = Saved.PxlPerSmX;
    FPxlPerSmY = Saved.PxlPerSmY;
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
    SetBevelHighlight(Saved.BevelHighlight);
    SetBevelShadow(Saved.BevelShadow);
    FClearDCBoardRect = Saved.ClearDC;
    D.ByBitmap = Saved.ByBitmap;
    FOnProcDevicePaint = Saved.OnProcDevicePaint;
    if (SavedImage != nullptr)
      FInOffScrBitmap->Assign(SavedImage.get());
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
  };

  try {
    if (aBitmap != nullptr)
      D.ByBitmap = true;
    const bool IncludeSides = D.IncludeSides() && FVBoardSideThick > 0;
    SetResizePercentX("");
    SetResizePercentY("");

    // 3. The scale of the canvas drawn on.
    long double S0x = 0;
    long double S0y = 0;
    CentimetrePixels(Drawn->Handle(), S0x, FuctorX(), FuctorY(), S0y);

    // 4. Locks, the cached image aside, direct drawing, no scroll bars.
    LockPaint({ltVBoard, ltVGraph});
    Locked = true;
    FOnProcDevicePaint = true;
    if (!FInOffScrBitmap->Empty()) {
      SavedImage = std::make_unique<TBitmap>();
      SavedImage->Assign(FInOffScrBitmap.get());
    }
    if (aBitmap == nullptr) {
      FDirectDrwAll = true;
      FClearDCBoardRect = D.ClearDCRect();
    }
    HorzScrollBar()->SetVisible(false);
    VertScrollBar()->SetVisible(false);

    // 5. The zoom of the painting.
    ZoomExt(D.ZoomX(), D.ZoomY(), {}, zmReality);
    const long double ZX = G.Zoom()->X()->Reality();
    const long double ZY = G.Zoom()->Y()->Reality();

    // 6. The screen draw offset is kept in the backup.
    const bool Offset = G.DrawOffsetType() != doNone;
    if (Offset) {
      if (G.DrawOffsetBackup != 0)
        G.SetDrawOffset(G.DrawOffsetBackup);
      else
        G.DrawOffsetBackup = G.DrawOffset();
    }

    // 7. The scale of the target.
    long double Tx = 0;
    long double Ty = 0;
    CentimetrePixels(aCanvas != nullptr ? aCanvas->Handle() : nullptr, Tx, FuctorX(), FuctorY(), Ty);
    auto Scale = [&](int32_t PerUnit, long double S0, long double T) {
      if (PerUnit == -1)
        return S0;
      if (PerUnit > 0)
        return PerUnitToPerCm(PerUnit, D.MeasureUnit());
      return T;
    };
    FPxlPerSmX = Scale(D.PxlPerUnitX(), S0x, Tx);
    FPxlPerSmY = Scale(D.PxlPerUnitY(), S0y, Ty);
    if (FPxlPerSmX <= 0 || FPxlPerSmY <= 0 || Tx <= 0 || Ty <= 0)
      throw EVBoardException(VGraphDeviceErrorText);
    if (Offset) {
      // A vertical offset converts with the vertical resolutions (screen and T_y), a horizontal one with the
      // horizontal ones; the same as the X values alone on devices of equal resolutions.
      const bool Vertical = G.DrawOffsetType() == doTop || G.DrawOffsetType() == doBottom;
      const long double ScreenPerCm =
          (Vertical ? ScreenDeviceCaps().LogPixelsY : ScreenDeviceCaps().LogPixelsX) / 2.54L;
      G.SetDrawOffset(RoundClamped(G.DrawOffset() / ScreenPerCm * (Vertical ? Ty : Tx)));
    }

    // 8. Right and bottom pixels give the sizes.
    TSizesModes Modes = aSizesModes;
    if (Modes.Has(smRightPxl) && !Modes.Has(smWidthPxl)) {
      D.SetUWidth(D.Right - D.Left + 1);
      Modes.Include(smWidthPxl);
    }
    if (Modes.Has(smBottomPxl) && !Modes.Has(smHeightPxl)) {
      D.SetUHeight(D.Bottom - D.Top + 1);
      Modes.Include(smHeightPxl);
    }

    // 9. Sizes in pixels and centimetres.
    long double OwnW = 0;
    long double OwnH = 0;
    GetSelfSmExtent(IncludeSides, Saved.PxlPerSmX, Saved.PxlPerSmY, OwnW, OwnH);
    auto Size = [&](bool InPixels, long double U, long double Own, long double Zoom, long double PerCm,
                    long double& Cm) {
      if (InPixels) {
        Cm = U / PerCm;
        return RoundClamped(U);
      }
      if (NearValue(U, -1))
        Cm = Own * Zoom;
      else if (NearValue(U, 0) || U < 0)
        Cm = Own;
      else
        Cm = ToCentimetres(U, D.MeasureUnit());
      return RoundClamped(PerCm * Cm);
    };
    long double WC = 0;
    long double HC = 0;
    int32_t W = Size(Modes.Has(smWidthPxl), D.UWidth(), OwnW, ZX, FPxlPerSmX, WC);
    int32_t H = Size(Modes.Has(smHeightPxl), D.UHeight(), OwnH, ZY, FPxlPerSmY, HC);

    // 10. Where it lands, the bevels, the margins.
    FDeviceResult->OriginRect = Rect(D.Left, D.Top, D.Left + W - 1, D.Top + H - 1);
    int32_t NewBevel = BevelWidth();
    if (IncludeSides) {
      NewBevel = std::max(1, RoundClamped(BevelWidth() * FPxlPerSmX / S0x));
    } else {
      W += Width() - GetDrwWidth() + 1;
      H += Height() - GetDrwHeight() + 1;
    }
    const bool FrameShift = aBitmap != nullptr && FrameStyle() != fsNone;

    // 11. The painted area on the target and on the screen.
    FDeviceResult->DvcRect = Rect(0, 0, Modes.Has(smWidthPxl) ? RoundClamped(D.UWidth()) : RoundClamped(WC * Tx),
                                  Modes.Has(smHeightPxl) ? RoundClamped(D.UHeight()) : RoundClamped(HC * Ty));
    FDeviceResult->ScrRect = Rect(0, 0, RoundClamped(WC * Saved.PxlPerSmX), RoundClamped(HC * Saved.PxlPerSmY));

    // 12. Pixel units and the canvas tools.
    CalcDivisionPixels();
    CopyCanvasTools(Drawn, &Canvas());

    // 13. The board at the target's size, the axes where they were.
    if (NewBevel != BevelWidth())
      TScrollingPanel::SetBevelWidth(NewBevel);
    CalcSideThick();
    SetBounds(Left(), Top(), std::max(W, 0), std::max(H, 0));
    CalcBoardRect();
    if (D.AsPercentX()) {
      AX.SetFPercent(Saved.PercentX);
      LocateFromPercentX(GetDrwWidth());
    } else {
      AX.SetFLocate(AddClamped(RealToPxlX(Saved.RealX0), RealToPxlX(AX.Value())));
    }
    if (D.AsPercentY()) {
      AY.SetFPercent(Saved.PercentY);
      LocateFromPercentY(GetDrwHeight());
    } else {
      const int32_t PxlOfY0 = AddClamped(RealToPxlY(Saved.RealY0), -static_cast<int64_t>(RealToPxlY(AY.Value())));
      AY.SetFLocate(LocateOfPxlY(PxlOfY0));
    }
    if (FrameShift) {
      AX.IncFLocate(1);
      AY.IncFLocate(-1);
    }
    if (D.ScrollPosV() >= 0)
      VertScrollBar()->SetPosition(D.ScrollPosV());
    if (D.ScrollPosH() >= 0)
      HorzScrollBar()->SetPosition(D.ScrollPosH());

    // 14. Drawing.
    const int32_t OriginX = D.Left - (IncludeSides ? 0 : VBoardLSideThick);
    const int32_t OriginY = D.Top - (IncludeSides ? 0 : VBoardTSideThick);
    DevicePaintDraw(aCanvas, aBitmap, IncludeSides, OriginX, OriginY);
    FDeviceResult->Success = true;
  } catch (...) {
    FDeviceResult->Success = false;
    RestoreAll();
    throw;
  }
  RestoreAll();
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
    if (aBitmap != nullptr)
      R = InflateRect(R, -1, -1);
    TPen OldPen;
    OldPen.Assign(&Drawn->Pen());
    const TBrushStyle OldBrush = Drawn->Brush().Style();
    Drawn->Pen().Assign(&D.FramePen());
    Drawn->Brush().SetStyle(bsClear);
    Drawn->Rectangle(R);
    Drawn->Pen().Assign(&OldPen);
    Drawn->Brush().SetStyle(OldBrush);
    return R;
  };
  if (!IncludeSides) {
    Final = DrawDeviceFrame(Frame);
  } else if (aBitmap == nullptr) {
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
