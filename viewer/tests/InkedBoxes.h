#pragma once
// The inked boxes of a generated page: each draw command drawn alone at a resolution, as a page image would show it,
// and the smallest rectangle of the pixels it inks. The frame of a shape or region gives one box per side (what
// stands inside a frame does not touch it), drawn without its fill; a text that paints its background also gives the
// box of every pixel it paints; ECG graphs are left out.

#include "ppPGraph.h"
#include "ppVGraph.h"

#include "graphics/Canvas.h"
#include "report/ppDevice.h"
#include "report/ppDrawCmd.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <string>
#include <vector>

namespace pageink {

enum class TInk : uint8_t
{
  Text,
  Ruler,
  FrameSide, // one side of the frame of a shape or region
  Line,
  Mark, // check boxes
  Picture
};

struct TInkedBox
{
  std::string Name; // the component that drew it
  TInk Kind = TInk::Text;
  QRect Box;     // page pixels
  QRect Frame;   // frame sides: the whole frame; others: Box
  QRect Painted; // texts that paint their background: every pixel painted, background included; others: Box
};

// Command drawn alone on Ground at Dpi, as a file device draws it, into Image, whose place on the page is Area.
inline void DrawOn(TppDrawCommand& Command, int32_t Dpi, QRgb Ground, QImage& Image, QRect& Area)
{
  // A frame is drawn from a copy without its fill; the other commands as they are (they keep the draw rectangle of
  // this drawing until a device draws them again).
  TObjectPtr<TppDrawCommand> Frame;
  if (dynamic_cast<const TppDrawShape*>(&Command) != nullptr) {
    Frame = Command.Clone();
    static_cast<TppDrawShape&>(*Frame).Brush().SetStyle(bsClear);
  }
  TppDrawCommand* Drawn = Frame ? Frame.get() : &Command;
  TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
  Device->SetPixelsPerInch(Dpi, Dpi);
  Device->CalcDrawPosition(*Drawn);
  const TRect R = Drawn->DrawRect();
  constexpr int32_t Pad = 16;
  Area = QRect(R.Left - Pad, R.Top - Pad, std::max(1, R.Right - R.Left) + 2 * Pad,
               std::max(1, R.Bottom - R.Top) + 2 * Pad);
  Device->SetOrigin(TPoint{-Area.left(), -Area.top()});
  Device->CalcDrawPosition(*Drawn);
  Image = QImage(Area.size(), QImage::Format_RGB32);
  Image.fill(Ground);
  {
    QPainter Painter(&Image);
    TCanvas Canvas(&Painter, TDeviceCaps::Make(Area.width(), Area.height(), Dpi, Dpi, TDeviceKind::dkBitmap));
    Device->SetCanvas(&Canvas);
    Drawn->DrawTo(*Device, Canvas);
    Device->SetCanvas(nullptr);
    Canvas.Detach();
  }
}

// The box of the pixels of Image (placed at Area) that Marked picks, in page pixels, or a null rectangle.
template <class TMarked> QRect BoxOf(const QImage& Image, const QRect& Area, TMarked Marked)
{
  int32_t L = Image.width(), T = Image.height(), Rt = -1, B = -1;
  for (int32_t Y = 0; Y < Image.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    for (int32_t X = 0; X < Image.width(); ++X)
      if (Marked(Line[X])) {
        L = std::min(L, X);
        Rt = std::max(Rt, X);
        T = std::min(T, Y);
        B = std::max(B, Y);
      }
  }
  if (Rt < 0)
    return {};
  return QRect(QPoint(L, T), QPoint(Rt, B)).translated(Area.topLeft());
}

// Command drawn alone on white at Dpi; answers the box of the pixels it inks (any channel below 250), in page pixels,
// or a null rectangle. Image receives the drawing and Area its place on the page.
inline QRect DrawAlone(TppDrawCommand& Command, int32_t Dpi, QImage& Image, QRect& Area)
{
  DrawOn(Command, Dpi, qRgb(255, 255, 255), Image, Area);
  return BoxOf(Image, Area, [](QRgb P) { return qRed(P) < 250 || qGreen(P) < 250 || qBlue(P) < 250; });
}

// The box of every pixel Command paints at Dpi, whatever its colour: drawn on a ground of a colour no template uses.
inline QRect PaintedBox(TppDrawCommand& Command, int32_t Dpi)
{
  const QRgb Ground = qRgb(7, 251, 3);
  QImage Image;
  QRect Area;
  DrawOn(Command, Dpi, Ground, Image, Area);
  return BoxOf(Image, Area, [Ground](QRgb P) { return (P & 0xFFFFFF) != (Ground & 0xFFFFFF); });
}

// The sides of a frame drawn in Image (placed at Area) whose inked box is Box: each side as thick as its pen.
inline std::vector<QRect> FrameSides(const QImage& Image, const QRect& Area, const QRect& Box)
{
  const QRect In = Box.translated(-Area.topLeft());
  const auto Inked = [&](int32_t X, int32_t Y) {
    const QRgb P = Image.pixel(X, Y);
    return qRed(P) < 250 || qGreen(P) < 250 || qBlue(P) < 250;
  };
  const int32_t MidX = In.center().x();
  const int32_t MidY = In.center().y();
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
  while (Left < In.width() && Inked(In.left() + Left, MidY))
    ++Left;
  while (Right < In.width() && Inked(In.right() - Right, MidY))
    ++Right;
  while (Top < In.height() && Inked(MidX, In.top() + Top))
    ++Top;
  while (Bottom < In.height() && Inked(MidX, In.bottom() - Bottom))
    ++Bottom;
  std::vector<QRect> Sides;
  if (Left > 0)
    Sides.emplace_back(Box.left(), Box.top(), Left, Box.height());
  if (Right > 0)
    Sides.emplace_back(Box.right() - Right + 1, Box.top(), Right, Box.height());
  if (Top > 0)
    Sides.emplace_back(Box.left(), Box.top(), Box.width(), Top);
  if (Bottom > 0)
    Sides.emplace_back(Box.left(), Box.bottom() - Bottom + 1, Box.width(), Bottom);
  return Sides;
}

// The inked boxes of Page at Dpi, in drawing order.
inline std::vector<TInkedBox> InkedBoxes(TppPage& Page, int32_t Dpi)
{
  std::vector<TInkedBox> Boxes;
  for (int32_t I = 0; I < Page.DrawCommandCount(); ++I) {
    TppDrawCommand& C = *Page.DrawCommands(I);
    if (dynamic_cast<const TppDrawPGraph*>(&C) != nullptr)
      continue;
    QImage Image;
    QRect Area;
    const QRect Box = DrawAlone(C, Dpi, Image, Area);
    if (Box.isNull())
      continue;
    TInk Kind = TInk::Picture;
    if (dynamic_cast<const TppDrawText*>(&C) != nullptr)
      Kind = TInk::Text;
    else if (dynamic_cast<const TppDrawVGraph*>(&C) != nullptr)
      Kind = TInk::Ruler;
    else if (dynamic_cast<const TppDrawLine*>(&C) != nullptr)
      Kind = TInk::Line;
    else if (dynamic_cast<const TppDrawCheckBox*>(&C) != nullptr)
      Kind = TInk::Mark;
    else if (dynamic_cast<const TppDrawShape*>(&C) != nullptr)
      Kind = TInk::FrameSide;
    if (Kind == TInk::FrameSide) {
      for (const QRect& Side : FrameSides(Image, Area, Box))
        Boxes.push_back({C.ComponentName(), Kind, Side, Box, Side});
    } else {
      const auto* Text = dynamic_cast<const TppDrawText*>(&C);
      Boxes.push_back(
          {C.ComponentName(), Kind, Box, Box, Text != nullptr && !Text->Transparent() ? PaintedBox(C, Dpi) : Box});
    }
  }
  return Boxes;
}

} // namespace pageink
