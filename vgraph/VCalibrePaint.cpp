// TVCalibre: painting the figure (or picture), the streak lines, the nine texts and the relation point.
#include "VCalibre.h"

#include <algorithm>

// Paints the caliper in layers, each over the one before: what lies behind it, the figure or
// picture, the streak lines, the texts and last the relation point. Coordinates for figure and
// lines are read from the finished layout, and only the texts are placed here, since they depend
// on the font. The look of transparency comes from copying the parent board's picture first. Pen
// and brush are shared by all layers, so each sets what it needs.
TColor TVCalibre::ParentColor() const
{
  if (const auto* C = dynamic_cast<const TCustomControl*>(Parent()))
    return C->Color();
  return clBtnFace;
}

void TVCalibre::PaintParentBehind(TCanvas& C)
{
  C.Pen().SetMode(pmCopy);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(ParentColor());
  C.FillRect(Rect(0, 0, Width(), Height()));
  // Over a board, the part of the board's picture the caliper covers; beyond the board's edges its colour stays.
  auto* Under = dynamic_cast<TVCustomBoard*>(Parent());
  if (Under == nullptr)
    return;
  // In the caliper's own coordinates. With Left = -5 the copy starts at 5; with Left = 190, width
  // 30 and a board 200 wide it ends at 10.
  const TRect Covered = Rect(std::max(0, -Left()), std::max(0, -Top()), std::min(Width(), Under->Width() - Left()),
                             std::min(Height(), Under->Height() - Top()));
  if (Covered.IsEmpty())
    return;
  const TCopyMode Mode = C.CopyMode();
  C.SetCopyMode(cmSrcCopy);
  C.CopyRect(Covered, Under->Canvas(),
             Rect(Covered.Left + Left(), Covered.Top + Top(), Covered.Right + Left(), Covered.Bottom + Top()));
  C.SetCopyMode(Mode);
}

void TVCalibre::DrawPicture(TCanvas& C, const TConfigPaintInfo& P)
{
  const TGraphic* G = FPicture.Graphic();
  if (G == nullptr || G->Empty())
    return;
  const int32_t BoxW = P.X2 - P.X1 + 1;
  const int32_t BoxH = P.Y2 - P.Y1 + 1;
  const auto* Source = dynamic_cast<const TBitmap*>(G);
  // Any other kind of graphic is drawn from the box's corner without being cut to the box.
  if (Source == nullptr) {
    C.Draw(P.X1, P.Y1, *G);
    return;
  }
  // A strip of square frames shows its first frame; any other bitmap its top-left part of the box's size.
  const bool Frames = Source->Height() > 0 && Source->Width() % Source->Height() == 0;
  // A bitmap of 64 by 16 counts as four frames, so at most 16 columns are taken, fewer if the box
  // is narrower.
  const int32_t W = std::min(Frames ? Source->Height() : BoxW, BoxW);
  const int32_t H = std::min(Source->Height(), BoxH);
  if (W <= 0 || H <= 0)
    return;
  TBitmap Part;
  Part.SetSize(W, H);
  // The cast only gives access to the canvas; the source is read, not changed.
  Part.Canvas().CopyRect(Rect(0, 0, W, H), const_cast<TBitmap*>(Source)->Canvas(), Rect(0, 0, W, H));
  if (FPictureTransparent) {
    Part.SetTransparentMode(tmFixed);
    if (FPictureTransparentColor == clNone) {
      // The bitmap's own transparent colour becomes the parent's colour.
      Part.SetTransparentColor(Source->TransparentColor());
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(ParentColor());
      C.FillRect(Rect(P.X1, P.Y1, P.X1 + W, P.Y1 + H));
    } else {
      Part.SetTransparentColor(FPictureTransparentColor);
    }
    Part.SetTransparent(true);
  }
  C.Draw(P.X1, P.Y1, Part);
}

void TVCalibre::Paint()
{
  if (!CanPaint())
    return;
  TCanvas& C = Canvas();
  const TConfigPaintInfo& P = FConfiguration->PaintInfo();
  const TConfiguration& Cfg = *FConfiguration;
  const int32_t Thick = std::min(Width(), Cfg.Thick());
  // The inverting mode is in force only during the Paint call made by StartDrag.
  const TPenMode Mode = FXorPaint ? pmNotXor : pmCopy;
  PaintParentBehind(C);

  // 1. The figure.
  const TCalibreShape& S = *Cfg.Shape();
  C.Pen().SetColor(FColor);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetMode(Mode);
  // A filled figure gets a thin outline so that it keeps to its box; an empty one shows its
  // thickness through the outline.
  if (S.Fill()) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FColor);
    C.Pen().SetWidth(1);
  } else {
    C.Brush().SetStyle(bsClear);
    C.Pen().SetWidth(Thick);
  }
  switch (S.Figure()) {
  case cfCircle:
    // The canvas leaves out the right and bottom edge, while X2 and Y2 belong to the box, hence
    // the added 1.
    C.Ellipse(P.X1, P.Y1, P.X2 + 1, P.Y2 + 1);
    break;
  case cfSquare:
  case cfRectangle:
    C.Rectangle(P.X1, P.Y1, P.X2 + 1, P.Y2 + 1);
    break;
  case cfPicture:
    DrawPicture(C, P);
    break;
  default:
    break;
  }

  // 2. The streak lines.
  if (Cfg.Streak()->Active()) {
    // Set again because a filled figure has left the width at 1.
    C.Pen().SetWidth(Thick);
    C.Pen().SetColor(FColor);
    for (const TCalibreLine* Line : {static_cast<const TCalibreLine*>(Cfg.Streak()->Line1()),
                                     static_cast<const TCalibreLine*>(Cfg.Streak()->Line2())})
      for (const TShrink* H : {&Line->PaintInfo.Shrink1, &Line->PaintInfo.Shrink2})
        if (H->Have) {
          C.MoveTo(H->XX1, H->YY1);
          C.LineTo(H->XX2, H->YY2);
        }
  }

  // 3. The texts.
  const TCalibreText& T = *Cfg.Text();
  if (T.Active()) {
    C.SetFont(T.Font());
    C.Brush().SetStyle(T.Transparent() ? bsClear : bsSolid);
    const int32_t TextH = C.TextHeight("HHH");
    const int32_t MX = T.Mergin()->X();
    const int32_t MY = T.Mergin()->Y();
    // For a height of 40, text 12 high and a margin of 2, the rows start at 2, 14 and 26. K / 3
    // and K % 3 follow the same numbering of places as the layout.
    const int32_t Rows[] = {MY, (Height() - TextH) / 2, Height() - TextH - MY};
    for (int32_t K = 0; K < 9; ++K) {
      const std::string& Text = T.Str(static_cast<TCalibrePoint>(K));
      if (Text.empty())
        continue;
      const int32_t TextW = C.TextWidth(Text);
      const int32_t Columns[] = {MX, (Width() - TextW) / 2, Width() - TextW - MX};
      C.TextOut(Columns[K % 3], Rows[K / 3], Text);
    }
  }

  // 4. The relation point.
  const TCalibreRelationPoint& R = *Cfg.RelationPoint();
  // A radius of 0 hides the point.
  if (R.Radius() > 0) {
    const TPoint CP = CalibrePoint();
    C.Pen().SetStyle(psClear);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(R.Color());
    C.Ellipse(CP.X - R.Radius(), CP.Y - R.Radius(), CP.X + R.Radius() + 1, CP.Y + R.Radius() + 1);
    C.Pen().SetStyle(psSolid);
  }
  // Puts back the copying mode, so the inverting one does not outlast this call.
  C.Pen().SetMode(pmCopy);
}
