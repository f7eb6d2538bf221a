#pragma once
// The self-drawing panel: a custom control (canvas on a back image, Paint, mouse hooks) with the panel's look: outer
// and inner bevels of BevelWidth pixels, a border of BorderWidth pixels in the panel colour, an optional one-pixel
// frame (bsSingle), its own font and the standard published flags. Paint of the base fills the client area and draws
// the bevels and the caption; descendants that draw themselves replace it. No error of its own.

#include "GraphicControls.h"
#include "StdCtrls.h"

#include "graphics/GraphicsObjects.h"

#include <cstdint>

// Draws a bevel of Width pixels inside Rect: the top and left edges in TopColor, the bottom and right edges in
// BottomColor; Rect shrinks by Width on every side.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width);

class TCustomPanel : public TCustomControl
{
  ORVAN_COMPONENT_CLASS(TCustomPanel, TCustomControl)

  // 185 x 41 pixels, raised outer bevel of one pixel, colour clBtnFace.
  explicit TCustomPanel(TComponent* AOwner);
  ~TCustomPanel() override;

  TBevelCut BevelOuter() const { return FBevelOuter; }
  virtual void SetBevelOuter(TBevelCut Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  virtual void SetBevelInner(TBevelCut Value);
  int32_t BevelWidth() const { return FBevelWidth; }
  // Values below 1 count as 1.
  virtual void SetBevelWidth(int32_t Value);
  int32_t BorderWidth() const { return FBorderWidth; }
  // Negative values count as 0.
  virtual void SetBorderWidth(int32_t Value);
  // bsSingle gives the panel a frame of one pixel outside its client area; other styles count as bsNone.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TBorderStyle Value);
  bool HasBorder() const override { return FBorderStyle == bsSingle; }

  // Owned; the setter assigns into it.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(&Value); }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value) { FParentColor = Value; }
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value) { FParentBackground = Value; }
  // Stored flags of the standard face; nothing on Linux depends on them.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) { FParentCtl3D = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  int32_t TabOrder() const { return FTabOrder; }
  void SetTabOrder(int32_t Value) { FTabOrder = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }

  // The client area filled with Color, the bevels, and the caption centred in the font.
  void Paint() override;

  TNotifyEvent OnResize;

protected:
  void Resize() override;
  // Aligned children stay inside the border and the bevels.
  void AdjustClientRect(TRect& Rect) override;

private:
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int32_t FBevelWidth = 1;
  int32_t FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TFont FFont;
  bool FParentColor = false;
  bool FParentBackground = true;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FLocked = false;
  bool FShowHint = false;
  bool FParentShowHint = true;
  int32_t FTabOrder = -1;
  bool FTabStop = false;
};
