/*
 * Holds the paper, margins and printer choice of a report and checks printer names against a list
 * supplied from outside. The list comes from a provider function registered at run time and is
 * asked for anew at each check. Paper sizes are stored as portrait, and the orientation is applied
 * only when the page size is read.
 */
#include "ppPrinterSetup.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
// A local static is built at first use, so a provider can be registered during static
// initialization of another source file.
TppPrinterNamesProvider& NamesProvider()
{
  static TppPrinterNamesProvider P;
  return P;
}

bool IsDefaultName(const std::string& Name)
{
  return Name.empty() || SameText(Name, "Default") || SameText(Name, "Current");
}
} // namespace

void ppSetPrinterNamesProvider(TppPrinterNamesProvider Provider) { NamesProvider() = std::move(Provider); }

std::optional<std::vector<std::string>> ppPrinterNames()
{
  // No provider means the printers are unknown, which differs from an empty list: SetPrinterName
  // then accepts every name, whereas an empty list rejects all but the default ones.
  if (!NamesProvider())
    return std::nullopt;
  return NamesProvider()();
}

TppPrinterSetup::TppPrinterSetup() = default;

void TppPrinterSetup::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TppPrinterSetup*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FPrinterName = S->FPrinterName;
  FPaperName = S->FPaperName;
  FOrientation = S->FOrientation;
  FPaperWidth = S->FPaperWidth;
  FPaperHeight = S->FPaperHeight;
  FMarginTop = S->FMarginTop;
  FMarginBottom = S->FMarginBottom;
  FMarginLeft = S->FMarginLeft;
  FMarginRight = S->FMarginRight;
  FUnits = S->FUnits;
  FBinName = S->FBinName;
  FDocumentName = S->FDocumentName;
  FDuplex = S->FDuplex;
  FCopies = S->FCopies;
  FCollation = S->FCollation;
  FSaveDeviceSettings = S->FSaveDeviceSettings;
}

bool TppPrinterSetup::SamePage(const TppPrinterSetup& Other) const
{
  // Compares the page as oriented, so 210000 by 297000 in landscape equals 297000 by 210000 in
  // portrait when the margins match. Paper names are not compared.
  return mmPageWidth() == Other.mmPageWidth() && mmPageHeight() == Other.mmPageHeight() &&
         FMarginTop == Other.FMarginTop && FMarginBottom == Other.FMarginBottom && FMarginLeft == Other.FMarginLeft &&
         FMarginRight == Other.FMarginRight;
}

void TppPrinterSetup::SetPrinterName(const std::string& Value)
{
  // Throws before the assignment, so a rejected name leaves the previous printer in place. The
  // comparison with installed names is exact, unlike that of the default names.
  if (!IsDefaultName(Value)) {
    if (const auto Names = ppPrinterNames())
      if (std::find(Names->begin(), Names->end(), Value) == Names->end())
        throw EStringListError("Printer \"" + Value + "\" is not installed");
  }
  FPrinterName = Value;
}

bool TppPrinterSetup::UsesDefaultPrinter() const { return IsDefaultName(FPrinterName); }

void TppPrinterSetup::SetPaperName(const std::string& Value)
{
  // An unknown name is kept with the previous width and height; a known one is replaced by the
  // spelling of the paper table and brings its size.
  FPaperName = Value;
  if (const TppPaperSize* P = ppFindPaperSize(Value)) {
    FPaperName = P->Name;
    FPaperWidth = P->WidthMicrons;
    FPaperHeight = P->HeightMicrons;
  }
}

int32_t TppPrinterSetup::mmPageWidth() const { return FOrientation == poPortrait ? FPaperWidth : FPaperHeight; }

int32_t TppPrinterSetup::mmPageHeight() const { return FOrientation == poPortrait ? FPaperHeight : FPaperWidth; }

float TppPrinterSetup::ToUnits(int32_t Microns, TppResolutionType R) const
{
  return static_cast<float>(ppFromMMThousandths(Microns, FUnits, R, nullptr));
}

int32_t TppPrinterSetup::FromUnits(float Value, TppResolutionType R) const
{
  return ppToMMThousandths(Value, FUnits, R, nullptr);
}
