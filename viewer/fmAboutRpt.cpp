#include "fmAboutRpt.h"

#include "utReportHelpers.h"

#include "rtl/FileUtils.h"

#include <cmath>
#include <vector>

namespace {

// The built-in picture: a strip of millimetre paper with a trace and the program's name.
void DrawBuiltInPicture(TBitmap& Picture)
{
  constexpr int32_t Width = 300;
  constexpr int32_t Height = 150;
  // The bitmap gets its size before anything is drawn, so that the canvas has an area to paint on.
  Picture.SetSize(Width, Height);
  TCanvas& C = Picture.Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect{0, 0, Width, Height});
  // Lines stand 5 pixels apart and every fifth one is darker: X = 25 gets the strong colour, X =
  // 30 the pale one.
  for (int32_t X = 0; X < Width; X += 5) {
    C.Pen().SetColor(X % 25 == 0 ? TColor{0x8C8CF0} : TColor{0xD2D2FA});
    C.MoveTo(X, 0);
    C.LineTo(X, Height);
  }
  for (int32_t Y = 0; Y < Height; Y += 5) {
    C.Pen().SetColor(Y % 25 == 0 ? TColor{0x8C8CF0} : TColor{0xD2D2FA});
    C.MoveTo(0, Y);
    C.LineTo(Width, Y);
  }
  // Two beats of a trace along the middle.
  constexpr int32_t Base = 95;
  // Points are offsets from the start of a beat and from the base line. Y grows downwards, so -55
  // is the tall peak, at 95 - 55 = 40. The last point, {150, 0}, lies where the next beat starts,
  // which keeps the trace unbroken.
  const std::vector<TPoint> Beat = {{0, 0},   {20, 0}, {26, -6}, {32, 0},   {40, 0}, {44, 6}, {50, -55},
                                    {56, 14}, {60, 0}, {78, 0},  {88, -10}, {98, 0}, {150, 0}};
  C.Pen().SetColor(clBlack);
  C.Pen().SetWidth(2);
  C.MoveTo(0, Base);
  // The step must equal the X of the last beat point. Two steps of 150 fill the width of 300, and
  // the second peak falls at X = 200.
  for (int32_t Start = 0; Start < Width; Start += 150)
    for (const TPoint& P : Beat)
      C.LineTo(Start + P.X, Base + P.Y);
  // A clear brush lets the grid show through behind the letters; the white one would paint a box
  // under the text.
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("Arial");
  C.Font().SetSize(14);
  C.Font().SetStyle({fsBold});
  C.Font().SetColor(clNavy);
  C.TextOut(10, 8, "Orvan Report Viewer");
}

} // namespace

TfrmAboutRpt::TfrmAboutRpt(TComponent* AOwner) : TForm(AOwner) {}

void TfrmAboutRpt::CreateComponents()
{
  SetName("frmAboutRpt");
  SetCaption("About");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetClientWidth(318);
  SetClientHeight(275);
  SetPosition(poScreenCenter);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

  BevelAbout = TComponent::Create<TBevel>(*this);
  BevelAbout->SetName("BevelAbout");
  BevelAbout->SetParent(this);
  BevelAbout->SetAlign(alClient);
  BevelAbout->SetStyle(bsRaised);

  PanelAbout = TComponent::Create<TPanel>(*this);
  PanelAbout->SetName("PanelAbout");
  PanelAbout->SetParent(this);
  // Leaves a margin of 8 on the left, top and right of the 318-wide client area, and ends at 230,
  // above the button at 240.
  PanelAbout->SetBounds(8, 8, 302, 222);
  PanelAbout->SetBevelOuter(bvLowered);

  pnlAboutBottom = TComponent::Create<TPanel>(*this);
  pnlAboutBottom->SetName("pnlAboutBottom");
  pnlAboutBottom->SetParent(PanelAbout);
  pnlAboutBottom->SetAlign(alBottom);
  // The two labels and the version panel inside take 25 + 21 + 14 = 60 of these 70 pixels. The
  // image gets the rest of PanelAbout, close to the 300 by 150 of the built-in picture.
  pnlAboutBottom->SetHeight(70);
  pnlAboutBottom->SetBevelOuter(bvNone);
  pnlAboutBottom->SetColor(clWhite);

  ProgramIcon = TComponent::Create<TImage>(*this);
  ProgramIcon->SetName("ProgramIcon");
  ProgramIcon->SetParent(PanelAbout);
  ProgramIcon->SetAlign(alClient);
  ProgramIcon->SetAutoSize(true);
  // Drawn now so that the image has content even when FormCreate finds no bitmap file.
  DrawBuiltInPicture(ProgramIcon->Picture().Bitmap());

  lblNotice = TComponent::Create<TLabel>(*this);
  lblNotice->SetName("lblNotice");
  lblNotice->SetParent(pnlAboutBottom);
  lblNotice->SetAlign(alTop);
  lblNotice->SetHeight(25);
  lblNotice->SetAlignment(taCenter);
  lblNotice->SetCaption("Copyright Castrelo. All rights reserved.");

  lblVersion = TComponent::Create<TLabel>(*this);
  lblVersion->SetName("lblVersion");
  lblVersion->SetParent(pnlAboutBottom);
  lblVersion->SetAlign(alTop);
  lblVersion->SetHeight(21);
  lblVersion->SetAlignment(taCenter);
  TFont Bold;
  Bold.SetStyle({fsBold});
  lblVersion->SetFont(Bold);
  // Stands only until FormCreate replaces it with the text that includes the version number.
  lblVersion->SetCaption("Version:");

  pnlInternalFIleVersion = TComponent::Create<TPanel>(*this);
  pnlInternalFIleVersion->SetName("pnlInternalFIleVersion");
  pnlInternalFIleVersion->SetParent(pnlAboutBottom);
  pnlInternalFIleVersion->SetAlign(alTop);
  pnlInternalFIleVersion->SetHeight(14);
  pnlInternalFIleVersion->SetBevelOuter(bvNone);
  pnlInternalFIleVersion->SetColor(clWhite);

  BtnOK = TComponent::Create<TButton>(*this);
  BtnOK->SetName("BtnOK");
  BtnOK->SetParent(this);
  BtnOK->SetBounds(121, 240, 75, 25);
  BtnOK->SetCaption("&OK");
  // Enter presses this button, and its modal result closes the dialog when shown modally, so no
  // click handler is needed.
  BtnOK->SetDefault(true);
  BtnOK->SetModalResult(mrOk);
}

void TfrmAboutRpt::FormCreate(TObject* /*Sender*/)
{
  lblVersion->SetCaption("Version: " + GetExeVersionText());
  // ExtractFilePath keeps the trailing separator, so the file name can be appended directly. The
  // path follows the executable and not the current directory.
  const std::string Picture = ExtractFilePath(Application->ExeName()) + "AboutRV.bmp";
  if (FileExists(Picture))
    ProgramIcon->Picture().LoadFromFile(Picture);
}
