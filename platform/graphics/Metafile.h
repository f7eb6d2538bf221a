#pragma once
// A recorded vector picture and the canvas that records it.
//
// TMetafile holds a recording of painter commands (graphics/Recording.h) whose coordinates are pixels of its
// reference device, its frame in 0.01 mm (MMWidth, MMHeight) and the reference device's capabilities. Width and
// Height are the frame in reference-device pixels. Drawing maps the frame onto the target rectangle, so the picture
// keeps its millimetre size on any device when drawn at its own size (TCanvas::Draw) and fills the rectangle when
// stretched. A metafile drawn onto a metafile canvas is kept by reference, not copied. Copies share the recording.
// Errors: none of its own; saving and loading raise EInvalidGraphic (there is no file format for it).

#include "graphics/Canvas.h"
#include "graphics/Graphic.h"
#include "graphics/Recording.h"

#include <memory>

class TMetafile : public TGraphic
{
  ORVAN_CLASS(TMetafile, TGraphic)

  // An empty metafile whose reference device is the screen.
  TMetafile();
  ~TMetafile() override;

  void Assign(const TPersistent* Source) override;

  int32_t MMWidth() const
  {
    SettleFrame();
    return FMMWidth;
  }
  int32_t MMHeight() const
  {
    SettleFrame();
    return FMMHeight;
  }
  void SetMMWidth(int32_t Value);
  void SetMMHeight(int32_t Value);
  // The frame in reference-device pixels; setting converts to 0.01 mm at the reference resolution.
  int32_t Width() const override;
  int32_t Height() const override;
  void SetWidth(int32_t Value) override;
  void SetHeight(int32_t Value) override;
  bool Empty() const override;

  const TDeviceCaps& ReferenceCaps() const { return FReference; }
  // The recording; nullptr while nothing is recorded.
  const std::shared_ptr<const TRecording>& Recording() const { return FRecording; }
  // Takes a recording made against Reference; a frame not yet set becomes the recording's bounds.
  void SetRecording(std::shared_ptr<const TRecording> Recording, const TDeviceCaps& Reference);
  void Clear();

  void DrawOn(TCanvas& Canvas, const TRect& Dest) const override;
  // At the frame's millimetre size converted to the target canvas's resolution.
  void DrawAt(TCanvas& Canvas, int32_t X, int32_t Y) const override;
  TObjectPtr<TGraphic> Clone() const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;

private:
  void SettleFrame() const;

  std::shared_ptr<const TRecording> FRecording;
  TDeviceCaps FReference;
  mutable int32_t FMMWidth = 0;
  mutable int32_t FMMHeight = 0;
  // The frame's sides still to be taken from the recording's bounds.
  mutable bool FWidthFromRecording = false;
  mutable bool FHeightFromRecording = false;
};

// A canvas that records into a metafile; the recording is handed to the metafile when the canvas is destroyed.
// Its device capabilities are the reference device's (with the metafile kind).
class TMetafileCanvas : public TCanvas
{
  ORVAN_CLASS(TMetafileCanvas, TCanvas)

  // Metafile is not owned and must outlive the canvas.
  TMetafileCanvas(TMetafile& Metafile, const TDeviceCaps& ReferenceCaps);
  // The reference device of ReferenceDC, or the screen when it is nullptr.
  TMetafileCanvas(TMetafile& Metafile, HDC ReferenceDC);
  ~TMetafileCanvas() override;

  // Records Recording drawn under the painter's current transform, in its current state (see TMetafile::DrawOn).
  void DrawRecording(std::shared_ptr<const TRecording> Recording);

private:
  TMetafile& FMetafile;
  TDeviceCaps FReference;
  std::unique_ptr<TRecordingDevice> FDevice;
  std::unique_ptr<QPainter> FRecorder;
};
