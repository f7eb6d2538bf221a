/*
 * Draws a page's commands with Qt at the resolution of the device. A page owns its commands and
 * lists them in FCommands, whose order is the drawing order. The device first sets each command's
 * DrawRect in its own pixels and then calls DrawTo, which relies on that rectangle and scales
 * pens, line heights and corners itself. Clone creates an object of the same class and fills it
 * through the virtual Assign, which each subclass here extends with its own fields after calling
 * the base.
 */
#include "ppDrawCmd.h"

#include "graphics/QtGraphics.h"
#include "ppDevice.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// A pen width in screen pixels as pixels of a device of Dpi.
double PenPixels(int32_t Width, int32_t Dpi) { return std::max(1.0, std::round(Width * Dpi / 96.0)); }

Qt::PenStyle QtPenStyle(TPenStyle S)
{
  switch (S) {
  case psDash:
    return Qt::DashLine;
  case psDot:
    return Qt::DotLine;
  case psDashDot:
    return Qt::DashDotLine;
  case psDashDotDot:
    return Qt::DashDotDotLine;
  case psClear:
    return Qt::NoPen;
  default:
    return Qt::SolidLine;
  }
}

QBrush QtBrush(const TBrush& B)
{
  switch (B.Style()) {
  case bsClear:
    return Qt::NoBrush;
  case bsHorizontal:
    return QBrush(ToQColor(B.Color()), Qt::HorPattern);
  case bsVertical:
    return QBrush(ToQColor(B.Color()), Qt::VerPattern);
  case bsFDiagonal:
    return QBrush(ToQColor(B.Color()), Qt::FDiagPattern);
  case bsBDiagonal:
    return QBrush(ToQColor(B.Color()), Qt::BDiagPattern);
  case bsCross:
    return QBrush(ToQColor(B.Color()), Qt::CrossPattern);
  case bsDiagCross:
    return QBrush(ToQColor(B.Color()), Qt::DiagCrossPattern);
  case bsSolid:
    break;
  }
  return QBrush(ToQColor(B.Color()));
}

// The right edge of a QRectF is left plus width, without the minus one of QRect, so drawing code
// can use right() and bottom() as true edges.
QRectF ToQRectF(const TRect& R) { return QRectF(R.Left, R.Top, R.Width(), R.Height()); }

// Saves the painter's state and clips to R for the life of the guard.
class TClipGuard
{
public:
  TClipGuard(QPainter& P, const TRect& R) : FPainter(P)
  {
    FPainter.save();
    // Intersecting keeps a clip the caller has already set; replacing it would let a command draw
    // outside that area.
    FPainter.setClipRect(ToQRect(R), Qt::IntersectClip);
  }
  ~TClipGuard() { FPainter.restore(); }
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

private:
  QPainter& FPainter;
};
} // namespace

// TppDrawCommand

TppDrawCommand::TppDrawCommand(TComponent* AOwner) : TComponent(AOwner) {}

void TppDrawCommand::Assign(const TPersistent* Source)
{
  const auto* C = dynamic_cast<const TppDrawCommand*>(Source);
  if (C == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  FLeft = C->FLeft;
  FTop = C->FTop;
  FWidth = C->FWidth;
  FHeight = C->FHeight;
  FDrawRect = C->FDrawRect;
  FComponentName = C->FComponentName;
}

TObjectPtr<TppDrawCommand> TppDrawCommand::Clone() const
{
  // The factory gives the object its real class, and the virtual Assign then copies that class's
  // fields. A subclass that adds a field must add it to its Assign, or copies lose it silently. A
  // class without a factory cannot be cloned and raises.
  TObject* Obj = ClassType()->Factory != nullptr ? ClassType()->Factory(nullptr) : nullptr;
  if (Obj == nullptr)
    throw EReportError(std::string("Draw command class ") + ClassType()->Name + " cannot be copied");
  TObjectPtr<TppDrawCommand> Copy(static_cast<TppDrawCommand*>(Obj));
  Copy->Assign(this);
  return Copy;
}

TppPage* TppDrawCommand::Page() const { return dynamic_cast<TppPage*>(Owner()); }

void TppDrawCommand::SetRect(const TRect& R)
{
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

bool TppDrawCommand::Draw(TppDevice*) { return false; }

void TppDrawCommand::DrawTo(TppDevice&, TCanvas&) {}

// TppDrawText

TppDrawText::TppDrawText(TComponent* AOwner) : TppDrawCommand(AOwner) {}

void TppDrawText::Assign(const TPersistent* Source)
{
  TppDrawCommand::Assign(Source);
  // A source of another command class passes on only the fields the base copies; the text fields
  // then keep their values.
  if (const auto* T = dynamic_cast<const TppDrawText*>(Source)) {
    FText = T->FText;
    FLines = T->FLines;
    FIsMemo = T->FIsMemo;
    FFont.Assign(&T->FFont);
    FAlignment = T->FAlignment;
    FTransparent = T->FTransparent;
    FColor = T->FColor;
    FLineHeight = T->FLineHeight;
  }
}

std::vector<std::string> TppDrawText::ShownLines() const
{
  // A memo without lines shows nothing, while plain text always gives one line, even an empty one.
  if (!FLines.empty() || FIsMemo)
    return FLines;
  return {FText};
}

void TppDrawText::DrawTo(TppDevice& Device, TCanvas& Canvas)
{
  QPainter& P = Canvas.DrawingPainter();
  const TRect R = DrawRect();
  TFont F;
  F.SetPixelsPerInch(Device.PixelsPerInchY());
  F.Assign(&FFont);
  const QFont QF = MakeQFont(F);
  const QFontMetricsF M(QF);
  const std::vector<std::string> Lines = ShownLines();
  // The line boxes were measured at a fine resolution; at a coarse one the device font's ascent and descent, in whole
  // pixels, can reach past the last box by a pixel or two. Every line whose box lies in the command is drawn whole.
  TRect Clip = R;
  // Counts the lines whose whole box fits. With a height of 10160 micrometres and lines of 5080,
  // two fit; at 96 dpi each takes 19.2 pixels. If the ascent is 16 and the descent 5, the second
  // line's ink ends 40.2 pixels below the top, so the clip reaches to 42 although the rectangle is
  // about 38 high. Without a line height, the device font's own height is used.
  const size_t Fitting =
      std::min(Lines.size(), static_cast<size_t>(FLineHeight > 0 ? Height() / FLineHeight
                                                                 : (M.height() > 0 ? R.Height() / M.height() : 0)));
  if (Fitting > 0) {
    const double LinePixels =
        FLineHeight > 0 ? static_cast<double>(FLineHeight) * Device.PixelsPerInchY() / ppMicronsPerInch : M.height();
    const double InkBottom = R.Top + static_cast<double>(Fitting - 1) * LinePixels + M.ascent() + M.descent();
    Clip.Bottom = std::max(R.Bottom, static_cast<int32_t>(std::ceil(InkBottom)) + 1);
  }
  if (!FTransparent) {
    // The background fills only the command's rectangle, never the enlarged text clip; the guard
    // ends with this block so that its clip does not cut the text.
    TClipGuard Guard(P, R);
    P.fillRect(ToQRect(R), ToQColor(FColor));
  }
  P.setFont(QF);
  P.setPen(ToQColor(F.Color()));
  const auto DrawLines = [&](size_t From, size_t To, const TRect& ClipRect) {
    TClipGuard Guard(P, ClipRect);
    for (size_t I = From; I < To; ++I) {
      const QString Line = QString::fromStdString(Lines[I]);
      // Each line's place is computed from its index, so fractions of a pixel do not add up down
      // the text. The ascent is added when drawing because drawText takes the baseline, not the
      // top.
      const double Y =
          R.Top + (FLineHeight > 0 ? static_cast<double>(I) * FLineHeight * Device.PixelsPerInchY() / ppMicronsPerInch
                                   : static_cast<double>(I) * M.height());
      // In a rectangle 200 wide, a line of 150 starts 50 from the left when right-justified and 25
      // when centred. A wider line gets a start left of the rectangle and is cut by the clip.
      double X = R.Left;
      if (FAlignment == taRightJustified)
        X = R.Right - M.horizontalAdvance(Line);
      else if (FAlignment == taCentered)
        X = R.Left + (R.Width() - M.horizontalAdvance(Line)) / 2.0;
      P.drawText(QPointF(X, Y + M.ascent()), Line);
    }
  };
  DrawLines(0, Fitting, Clip);
  // Lines past the command's height show only what lies inside it.
  if (Fitting < Lines.size())
    DrawLines(Fitting, Lines.size(), R);
}

// TppDrawShape

TppDrawShape::TppDrawShape(TComponent* AOwner) : TppDrawCommand(AOwner) {}

void TppDrawShape::Assign(const TPersistent* Source)
{
  TppDrawCommand::Assign(Source);
  if (const auto* S = dynamic_cast<const TppDrawShape*>(Source)) {
    FShapeType = S->FShapeType;
    FBrush.Assign(&S->FBrush);
    FPen.Assign(&S->FPen);
    FCornerRound = S->FCornerRound;
  }
}

void TppDrawShape::DrawTo(TppDevice& Device, TCanvas& Canvas)
{
  QPainter& P = Canvas.DrawingPainter();
  P.save();
  P.setRenderHint(QPainter::Antialiasing, FShapeType != stRectangle && FShapeType != stSquare);
  QRectF R = ToQRectF(DrawRect());
  if (FShapeType == stSquare || FShapeType == stRoundSquare || FShapeType == stCircle) {
    // The largest square that fits, centred: 100 by 60 gives a side of 60, starting 20 from the
    // left.
    const double Side = std::min(R.width(), R.height());
    R = QRectF(R.left() + (R.width() - Side) / 2, R.top() + (R.height() - Side) / 2, Side, Side);
  }
  const bool HasPen = FPen.Style() != psClear;
  const double PenW = HasPen ? PenPixels(FPen.Width(), Device.PixelsPerInchX()) : 0;
  if (HasPen) {
    // A pen wider than 1 is drawn solid whatever its style. The test uses the unscaled width, so a
    // dashed pen of width 1 stays dashed on a 300 dpi device, where it is 3 pixels thick.
    QPen Pen(ToQColor(FPen.Color()), PenW, FPen.Width() > 1 ? Qt::SolidLine : QtPenStyle(FPen.Style()), Qt::FlatCap,
             Qt::MiterJoin);
    P.setPen(Pen);
    // Qt centres the stroke on the outline, so the shape shrinks by half the pen on each side to
    // keep the stroke inside DrawRect.
    R.adjust(PenW / 2, PenW / 2, -PenW / 2, -PenW / 2);
  } else {
    P.setPen(Qt::NoPen);
  }
  P.setBrush(QtBrush(FBrush));
  // The corner value is the full width of the rounding in micrometres, hence the halving below:
  // 5080 at 300 dpi is 60 pixels, a radius of 30. At 0 the radii are an eighth of the shape's
  // width and height.
  const double Round = FCornerRound * Device.PixelsPerInchX() / static_cast<double>(ppMicronsPerInch);
  switch (FShapeType) {
  case stEllipse:
  case stCircle:
    P.drawEllipse(R);
    break;
  case stRoundRect:
  case stRoundSquare:
    P.drawRoundedRect(R, Round > 0 ? Round / 2 : R.width() / 8, Round > 0 ? Round / 2 : R.height() / 8);
    break;
  default:
    P.drawRect(R);
    break;
  }
  P.restore();
}

// TppDrawLine

TppDrawLine::TppDrawLine(TComponent* AOwner) : TppDrawCommand(AOwner) {}

void TppDrawLine::Assign(const TPersistent* Source)
{
  TppDrawCommand::Assign(Source);
  if (const auto* L = dynamic_cast<const TppDrawLine*>(Source)) {
    FPosition = L->FPosition;
    FLineStyle = L->FLineStyle;
    FWeight = L->FWeight;
    FPen.Assign(&L->FPen);
  }
}

void TppDrawLine::DrawTo(TppDevice& Device, TCanvas& Canvas)
{
  if (FPen.Style() == psClear)
    return;
  QPainter& P = Canvas.DrawingPainter();
  const QRectF R = ToQRectF(DrawRect());
  const bool Horizontal = FPosition == lpTop || FPosition == lpBottom;
  const int32_t Dpi = Horizontal ? Device.PixelsPerInchY() : Device.PixelsPerInchX();
  // The weight is in points, 72 to the inch: 1 point at 300 dpi gives 4 pixels, and never less
  // than 1. Thickness runs across the line, so horizontal lines use the vertical resolution.
  const double Thick = std::max(1.0, std::round(FWeight * Dpi / 72.0));
  P.save();
  P.setPen(QPen(ToQColor(FPen.Color()), Thick, QtPenStyle(FPen.Style()), Qt::FlatCap));
  const int Count = FLineStyle == lsDouble ? 2 : 1;
  for (int I = 0; I < Count; ++I) {
    // Half the thickness puts the stroke's outer side on the rectangle's edge. The second stroke
    // of a double line leaves a gap of one thickness: at 4 pixels the offsets are 2 and 10,
    // covering 0 to 4 and 8 to 12.
    const double Offset = Thick / 2 + I * 2 * Thick;
    switch (FPosition) {
    case lpTop:
      P.drawLine(QPointF(R.left(), R.top() + Offset), QPointF(R.right(), R.top() + Offset));
      break;
    case lpBottom:
      P.drawLine(QPointF(R.left(), R.bottom() - Offset), QPointF(R.right(), R.bottom() - Offset));
      break;
    case lpLeft:
      P.drawLine(QPointF(R.left() + Offset, R.top()), QPointF(R.left() + Offset, R.bottom()));
      break;
    case lpRight:
      P.drawLine(QPointF(R.right() - Offset, R.top()), QPointF(R.right() - Offset, R.bottom()));
      break;
    }
  }
  P.restore();
}

// TppDrawCheckBox

TppDrawCheckBox::TppDrawCheckBox(TComponent* AOwner) : TppDrawCommand(AOwner) {}

void TppDrawCheckBox::Assign(const TPersistent* Source)
{
  TppDrawCommand::Assign(Source);
  if (const auto* C = dynamic_cast<const TppDrawCheckBox*>(Source)) {
    FChecked = C->FChecked;
    FColor = C->FColor;
  }
}

void TppDrawCheckBox::DrawTo(TppDevice& Device, TCanvas& Canvas)
{
  QPainter& P = Canvas.DrawingPainter();
  const QRectF R = ToQRectF(DrawRect());
  const double Side = std::min(R.width(), R.height());
  const QRectF Box(R.left(), R.top() + (R.height() - Side) / 2, Side, Side);
  const double PenW = PenPixels(1, Device.PixelsPerInchX());
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setPen(QPen(ToQColor(FColor), PenW, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  P.setBrush(Qt::NoBrush);
  P.drawRect(Box.adjusted(PenW / 2, PenW / 2, -PenW / 2, -PenW / 2));
  if (FChecked) {
    // The tick scales with the box, its points being fractions of the side: a side of 40 gives a
    // stroke of 5 pixels from (8, 22) through (16.8, 31.2) to (32.8, 10), measured from the box's
    // corner.
    P.setPen(QPen(ToQColor(FColor), std::max(PenW, Side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF Points[3] = {QPointF(Box.left() + Side * 0.2, Box.top() + Side * 0.55),
                               QPointF(Box.left() + Side * 0.42, Box.top() + Side * 0.78),
                               QPointF(Box.left() + Side * 0.82, Box.top() + Side * 0.25)};
    P.drawPolyline(Points, 3);
  }
  P.restore();
}

// TppDrawImage

TppDrawImage::TppDrawImage(TComponent* AOwner) : TppDrawCommand(AOwner) {}

TppDrawImage::~TppDrawImage() = default;

void TppDrawImage::Assign(const TPersistent* Source)
{
  TppDrawCommand::Assign(Source);
  if (const auto* I = dynamic_cast<const TppDrawImage*>(Source)) {
    FPicture.Assign(&I->FPicture);
    FDirectDraw = I->FDirectDraw;
    FStretch = I->FStretch;
    FCenter = I->FCenter;
    FMaintainAspectRatio = I->FMaintainAspectRatio;
    FTransparent = I->FTransparent;
  }
}

TRect TppDrawImage::PictureRect(int32_t W, int32_t H) const
{
  const TRect& R = DrawRect();
  if (W <= 0 || H <= 0)
    return R;
  if (FStretch) {
    if (!FMaintainAspectRatio)
      return R;
    // The smaller ratio makes both sides fit: 50 by 100 in a rectangle of 200 by 300 scales by 3
    // to 150 by 300, and centring then shifts it 25 to the right. An unstretched picture may come
    // out larger than the rectangle; DrawTo clips it.
    const double Scale = std::min(static_cast<double>(R.Width()) / W, static_cast<double>(R.Height()) / H);
    W = static_cast<int32_t>(std::lround(W * Scale));
    H = static_cast<int32_t>(std::lround(H * Scale));
  }
  if (FCenter)
    return Bounds(R.Left + (R.Width() - W) / 2, R.Top + (R.Height() - H) / 2, W, H);
  return Bounds(R.Left, R.Top, W, H);
}

void TppDrawImage::DrawTo(TppDevice& Device, TCanvas& Canvas)
{
  // What a live command drew while its page was generated, on every device.
  if (FDirectDraw && FResolved) {
    FResolved->DrawOn(Canvas, DrawRect());
    return;
  }
  const TGraphic* G = FPicture.Graphic();
  if (G == nullptr || G->Empty())
    return;
  // A metafile keeps its millimetre frame; a bitmap's pixels count as screen pixels.
  int32_t W = 0;
  int32_t H = 0;
  if (const auto* M = dynamic_cast<const TMetafile*>(G)) {
    // The frame is in hundredths of a millimetre, so times 10 gives micrometres: 2540 becomes
    // 25400, one inch.
    W = ppMicronsToPixels(static_cast<int64_t>(M->MMWidth()) * 10, Device.PixelsPerInchX());
    H = ppMicronsToPixels(static_cast<int64_t>(M->MMHeight()) * 10, Device.PixelsPerInchY());
  } else {
    // A bitmap 96 pixels wide covers one inch, so it takes 300 pixels at 300 dpi.
    W = static_cast<int32_t>(std::lround(G->Width() * Device.PixelsPerInchX() / 96.0));
    H = static_cast<int32_t>(std::lround(G->Height() * Device.PixelsPerInchY() / 96.0));
  }
  QPainter& P = Canvas.DrawingPainter();
  TClipGuard Guard(P, DrawRect());
  G->DrawOn(Canvas, PictureRect(W, H));
}

// TppPage

TppPage::TppPage(TComponent* AOwner) : TComponent(AOwner) {}

TppPage::~TppPage()
{
  // The commands go with their page, last first; while it is destroyed, none hears of another going (see
  // Notification): each is told nothing but its own end.
  Destroying();
  // Deleting here, while FCommands and this class's Notification still exist, lets each command be
  // taken off the list as it goes. In the base destructor both would already be gone.
  while (ComponentCount() > 0)
    delete Components(ComponentCount() - 1);
}

TppDrawCommand* TppPage::DrawCommands(int32_t Index) const
{
  if (Index < 0 || Index >= DrawCommandCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FCommands[static_cast<size_t>(Index)];
}

void TppPage::AddDrawCommand(TppDrawCommand* Command)
{
  // A command constructed with this page as owner is already among its components but not yet in
  // FCommands, and is not drawn until it is added here. Adding a command twice lists it twice.
  if (Command->Owner() != this)
    InsertComponent(Command);
  FCommands.push_back(Command);
}

std::vector<TppDrawCommand*> TppPage::CommandsOf(const std::string& ComponentName) const
{
  std::vector<TppDrawCommand*> Result;
  for (TppDrawCommand* C : FCommands)
    if (C->ComponentName() == ComponentName)
      Result.push_back(C);
  return Result;
}

void TppPage::Notification(TComponent* AComponent, TOperation Operation)
{
  // Draw commands heed only what goes: telling each of them of every command that comes made a page quadratic, and
  // so did telling them of every command going with the page.
  if (Operation == opInsert)
    return;
  // While the page is being destroyed, only its own records are cleared, without the base call
  // that would pass the news on to the remaining commands.
  if (Operation == opRemove && ComponentState().Has(csDestroying)) {
    if (AComponent != nullptr)
      RemoveFreeNotification(AComponent);
    std::erase(FCommands, AComponent);
    return;
  }
  TComponent::Notification(AComponent, Operation);
  // A command deleted on its own must leave the list, or the next drawing would use a dangling
  // pointer. Only addresses are compared, and all entries of the command go.
  if (Operation == opRemove)
    std::erase_if(FCommands, [AComponent](const TppDrawCommand* C) { return C == AComponent; });
}
