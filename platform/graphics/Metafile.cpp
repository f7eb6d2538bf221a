/*
 * Holds a shared recording with a frame in hundredths of a millimetre, and plays it scaled into a
 * target rectangle. TMetafileCanvas records the drawing, and its destructor hands the result to
 * the metafile, so the metafile has the new picture only once that canvas is gone. Pixel sizes are
 * derived from the frame and the reference resolution.
 */
#include "Metafile.h"

#include "graphics/QtGraphics.h"

#include <QPainter>
#include <cmath>

namespace {
int32_t PixelsToHundredthsMM(int32_t Pixels, int32_t Dpi)
{
  // An inch is 2540 hundredths of a millimetre, so 48 pixels at 96 dpi give 1270. A resolution of
  // zero or less gives 0 instead of a division by zero.
  return Dpi > 0 ? static_cast<int32_t>(std::nearbyint(Pixels * 2540.0 / Dpi)) : 0;
}

int32_t HundredthsMMToPixels(int32_t MM, int32_t Dpi)
{
  return static_cast<int32_t>(std::nearbyint(MM * Dpi / 2540.0));
}
} // namespace

TMetafile::TMetafile() : FReference(ScreenDeviceCaps()) {}

TMetafile::~TMetafile() = default;

void TMetafile::Assign(const TPersistent* Source)
{
  const auto* M = dynamic_cast<const TMetafile*>(Source);
  if (M == nullptr) {
    TGraphic::Assign(Source);
    return;
  }
  if (M == this)
    return;
  // Only the pointer is copied: both metafiles share one recording, which is const and so cannot
  // change under either.
  FRecording = M->FRecording;
  FReference = M->FReference;
  FMMWidth = M->FMMWidth;
  FMMHeight = M->FMMHeight;
  FWidthFromRecording = M->FWidthFromRecording;
  FHeightFromRecording = M->FHeightFromRecording;
  FTransparent = M->FTransparent;
  Changed();
}

void TMetafile::SetMMWidth(int32_t Value)
{
  FMMWidth = std::max(Value, 0);
  // An explicit size wins over the recording's extent, so a pending derivation is cancelled.
  FWidthFromRecording = false;
  Changed();
}

void TMetafile::SetMMHeight(int32_t Value)
{
  FMMHeight = std::max(Value, 0);
  FHeightFromRecording = false;
  Changed();
}

int32_t TMetafile::Width() const { return HundredthsMMToPixels(MMWidth(), FReference.LogPixelsX); }

int32_t TMetafile::Height() const { return HundredthsMMToPixels(MMHeight(), FReference.LogPixelsY); }

void TMetafile::SetWidth(int32_t Value) { SetMMWidth(PixelsToHundredthsMM(Value, FReference.LogPixelsX)); }

void TMetafile::SetHeight(int32_t Value) { SetMMHeight(PixelsToHundredthsMM(Value, FReference.LogPixelsY)); }

bool TMetafile::Empty() const { return FRecording == nullptr; }

void TMetafile::SetRecording(std::shared_ptr<const TRecording> Recording, const TDeviceCaps& Reference)
{
  SettleFrame(); // a frame still to come from an earlier recording comes from that one
  FRecording = std::move(Recording);
  FReference = Reference;
  // A zero size means that the frame comes from the recording; it is marked here and computed
  // later by SettleFrame. A size already set is kept.
  FWidthFromRecording = FWidthFromRecording || FMMWidth == 0;
  FHeightFromRecording = FHeightFromRecording || FMMHeight == 0;
  Changed();
}

void TMetafile::SettleFrame() const
{
  if (!FWidthFromRecording && !FHeightFromRecording)
    return;
  const QRect Bounds = FRecording != nullptr ? FRecording->BoundingRect() : QRect();
  // The frame starts at the origin, not at the left edge of the drawing. QRect's right is the last
  // pixel inside, hence the + 1: a drawing ending at pixel 95 is 96 wide, or 2540 at 96 dpi. An
  // empty rectangle has right at -1 and gives 0.
  if (FWidthFromRecording)
    FMMWidth = PixelsToHundredthsMM(std::max(Bounds.right() + 1, 0), FReference.LogPixelsX);
  if (FHeightFromRecording)
    FMMHeight = PixelsToHundredthsMM(std::max(Bounds.bottom() + 1, 0), FReference.LogPixelsY);
  FWidthFromRecording = false;
  FHeightFromRecording = false;
}

void TMetafile::Clear()
{
  FRecording.reset();
  FMMWidth = 0;
  FMMHeight = 0;
  FWidthFromRecording = false;
  FHeightFromRecording = false;
  Changed();
}

void TMetafile::DrawOn(TCanvas& Canvas, const TRect& Dest) const
{
  if (Empty())
    return;
  // The frame in reference pixels maps onto Dest; the recording's own coordinates are reference pixels.
  const double FrameW = MMWidth() * FReference.LogPixelsX / 2540.0;
  const double FrameH = MMHeight() * FReference.LogPixelsY / 2540.0;
  if (FrameW <= 0 || FrameH <= 0)
    return;
  QPainter& P = Canvas.DrawingPainter();
  P.save();
  P.translate(Dest.Left, Dest.Top);
  // A frame of 2540 at 600 dpi is 600 reference pixels, so a Dest 150 wide scales by 0.25.
  P.scale(Dest.Width() / FrameW, Dest.Height() / FrameH);
  // A canvas that is itself recording takes the shared recording as a whole under the current
  // transform; others have it played on their painter. The inner save and restore keep state set
  // during play from leaking out.
  if (auto* Recorder = dynamic_cast<TMetafileCanvas*>(&Canvas)) {
    Recorder->DrawRecording(FRecording);
  } else {
    P.save();
    FRecording->Play(P);
    P.restore();
  }
  P.restore();
}

void TMetafile::DrawAt(TCanvas& Canvas, int32_t X, int32_t Y) const
{
  const TDeviceCaps& Target = Canvas.DeviceCaps();
  // Uses the target's resolution, not the reference's, so the picture keeps its physical size: a
  // frame 2540 wide covers 96 pixels at 96 dpi and 600 at 600 dpi.
  DrawOn(Canvas, Bounds(X, Y, HundredthsMMToPixels(MMWidth(), Target.LogPixelsX),
                        HundredthsMMToPixels(MMHeight(), Target.LogPixelsY)));
}

TObjectPtr<TGraphic> TMetafile::Clone() const
{
  TObjectPtr<TGraphic> Copy(new TMetafile);
  Copy->Assign(this);
  return Copy;
}

void TMetafile::LoadFromStream(TStream&) { throw EInvalidGraphic("Metafiles cannot be read from a stream"); }

void TMetafile::SaveToStream(TStream&) const { throw EInvalidGraphic("Metafiles cannot be written to a stream"); }

namespace {
TDeviceCaps MetafileCaps(TDeviceCaps Reference)
{
  Reference.Kind = TDeviceKind::dkMetafile;
  return Reference;
}
} // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& Metafile, const TDeviceCaps& ReferenceCaps)
    : FMetafile(Metafile), FReference(ReferenceCaps), FDevice(std::make_unique<TRecordingDevice>()),
      FRecorder(std::make_unique<QPainter>())
{
  // The painter must be active on the recording device before the canvas attaches to it.
  FRecorder->begin(FDevice.get());
  Attach(FRecorder.get(), MetafileCaps(ReferenceCaps));
}

TMetafileCanvas::TMetafileCanvas(TMetafile& Metafile, HDC ReferenceDC)
    : TMetafileCanvas(Metafile, ReferenceDC != nullptr ? ReferenceDC->DeviceCaps() : ScreenDeviceCaps())
{
}

TMetafileCanvas::~TMetafileCanvas()
{
  // The order matters: the canvas lets go of the painter, the painter finishes on the device, and
  // only then is the recording taken. The metafile is held by reference and must outlive this
  // canvas.
  Detach();
  FRecorder->end();
  TDeviceCaps Reference = FReference;
  // The reference may come from another metafile's canvas; its resolution is kept, but it is
  // stored as a screen.
  if (Reference.Kind == TDeviceKind::dkMetafile)
    Reference.Kind = TDeviceKind::dkScreen;
  FMetafile.SetRecording(FDevice->Take(), Reference);
}

void TMetafileCanvas::DrawRecording(std::shared_ptr<const TRecording> Recording)
{
  FDevice->DrawRecording(*FRecorder, std::move(Recording));
}
