// Draws synthetic ECG leads with TPGraph onto a PNG image or a PDF page at a chosen resolution.
//
//   RenderLeads --out page.png [--dpi 600] [--leads 13] [--seconds 10] [--wrap] [--bitmap-mode] [--antialiased]
//
// A ".pdf" output name writes a PDF page; any other an image. --wrap draws the first lead, made --seconds long, in
// one graph wrapped into rows; --bitmap-mode draws through the graph's own 32-bit bitmap at the chosen resolution.

#include "LeadRendering.h"

#include "graphics/DeviceCaps.h"
#include "rtl/Exceptions.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {
int Usage()
{
  std::cerr << "usage: RenderLeads --out FILE [--dpi N] [--leads N] [--seconds S] [--wrap] [--bitmap-mode] "
               "[--antialiased]\n";
  return 2;
}

bool EndsWith(const std::string& S, const std::string& Tail)
{
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}
} // namespace

int main(int argc, char** argv)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication App(argc, argv);
  std::string Out;
  int32_t Dpi = 600;
  int32_t LeadCount = 13;
  double Seconds = 10;
  bool Wrap = false;
  bool BitmapMode = false;
  bool Antialiased = false;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    const bool HasValue = I + 1 < argc;
    if (A == "--out" && HasValue)
      Out = argv[++I];
    else if (A == "--dpi" && HasValue)
      Dpi = std::atoi(argv[++I]);
    else if (A == "--leads" && HasValue)
      LeadCount = std::atoi(argv[++I]);
    else if (A == "--seconds" && HasValue)
      Seconds = std::atof(argv[++I]);
    else if (A == "--wrap")
      Wrap = true;
    else if (A == "--bitmap-mode")
      BitmapMode = true;
    else if (A == "--antialiased")
      Antialiased = true;
    else
      return Usage();
  }
  if (Out.empty() || Dpi < 24 || Dpi > 2400 || LeadCount < 1 || LeadCount > 64 || Seconds <= 0 || Seconds > 600)
    return Usage();
  try {
    // The graph's own bitmap takes the screen's resolution when it is made.
    if (BitmapMode)
      SetScreenPixelsPerInch(Dpi);
    TLeadPageSetup Setup;
    Setup.Antialiased = Antialiased;
    TLeadPage Page(SyntheticLeads(Wrap ? 1 : LeadCount, Seconds, Setup.SamplesPerSecond, Setup.Adu),
                   Wrap ? TLeadLayout::Wrapped : TLeadLayout::Rows, Setup);
    if (EndsWith(Out, ".pdf"))
      RenderLeadPagePdf(Page, Dpi, Out);
    else
      RenderLeadPageImage(Page, Dpi, BitmapMode, Out);
  } catch (const Exception& E) {
    std::cerr << E.ClassName() << ": " << E.Message() << "\n";
    return 1;
  }
  return 0;
}
