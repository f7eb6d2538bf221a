#pragma once
// Page and printer setup of a report: printer by name, paper (A4, Letter, ...) and orientation, margins, bin,
// document name, duplex and copies. Lengths are kept in micrometres; the float accessors read and write them in the
// setup's units, which the report keeps equal to its own.
//
// Printer names: "Default" and "Current" (and the empty name) stand for the system's default printer. Any other
// name must be one of the installed printers when the engine knows them (ppSetPrinterNamesProvider); an unknown name
// raises EStringListError "Printer \"<name>\" is not installed" and leaves the setup unchanged.

#include "classes/Persistent.h"
#include "ppTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TppPrinterSetup : public TPersistent
{
  ORVAN_CLASS(TppPrinterSetup, TPersistent)

  // "Default" printer, A4 portrait, margins of 6.35 mm, bin "Default", document "Report", one copy.
  TppPrinterSetup();

  void Assign(const TPersistent* Source) override;
  bool SamePage(const TppPrinterSetup& Other) const;

  const std::string& PrinterName() const { return FPrinterName; }
  void SetPrinterName(const std::string& Value);
  // True for "Default", "Current" and the empty name.
  bool UsesDefaultPrinter() const;

  // Setting a known paper name sets the paper size; the size may also be set by hand (the name stays).
  const std::string& PaperName() const { return FPaperName; }
  void SetPaperName(const std::string& Value);
  TppOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TppOrientation Value) { FOrientation = Value; }

  // Paper size as held, portrait.
  int32_t mmPaperWidth() const { return FPaperWidth; }
  int32_t mmPaperHeight() const { return FPaperHeight; }
  void SetmmPaperWidth(int32_t Value) { FPaperWidth = Value; }
  void SetmmPaperHeight(int32_t Value) { FPaperHeight = Value; }
  // Paper size with the orientation applied.
  int32_t mmPageWidth() const;
  int32_t mmPageHeight() const;
  // The page inside the margins.
  int32_t mmPrintableWidth() const { return mmPageWidth() - FMarginLeft - FMarginRight; }
  int32_t mmPrintableHeight() const { return mmPageHeight() - FMarginTop - FMarginBottom; }

  int32_t mmMarginTop() const { return FMarginTop; }
  int32_t mmMarginBottom() const { return FMarginBottom; }
  int32_t mmMarginLeft() const { return FMarginLeft; }
  int32_t mmMarginRight() const { return FMarginRight; }
  void SetmmMarginTop(int32_t Value) { FMarginTop = Value; }
  void SetmmMarginBottom(int32_t Value) { FMarginBottom = Value; }
  void SetmmMarginLeft(int32_t Value) { FMarginLeft = Value; }
  void SetmmMarginRight(int32_t Value) { FMarginRight = Value; }

  // The same lengths in the setup's units.
  TppUnitType Units() const { return FUnits; }
  void SetUnits(TppUnitType Value) { FUnits = Value; }
  float PaperWidth() const { return ToUnits(FPaperWidth, pprtHorizontal); }
  float PaperHeight() const { return ToUnits(FPaperHeight, pprtVertical); }
  float MarginTop() const { return ToUnits(FMarginTop, pprtVertical); }
  float MarginBottom() const { return ToUnits(FMarginBottom, pprtVertical); }
  float MarginLeft() const { return ToUnits(FMarginLeft, pprtHorizontal); }
  float MarginRight() const { return ToUnits(FMarginRight, pprtHorizontal); }
  void SetPaperWidth(float Value) { FPaperWidth = FromUnits(Value, pprtHorizontal); }
  void SetPaperHeight(float Value) { FPaperHeight = FromUnits(Value, pprtVertical); }
  void SetMarginTop(float Value) { FMarginTop = FromUnits(Value, pprtVertical); }
  void SetMarginBottom(float Value) { FMarginBottom = FromUnits(Value, pprtVertical); }
  void SetMarginLeft(float Value) { FMarginLeft = FromUnits(Value, pprtHorizontal); }
  void SetMarginRight(float Value) { FMarginRight = FromUnits(Value, pprtHorizontal); }

  const std::string& BinName() const { return FBinName; }
  void SetBinName(const std::string& Value) { FBinName = Value; }
  const std::string& DocumentName() const { return FDocumentName; }
  void SetDocumentName(const std::string& Value) { FDocumentName = Value; }
  TppDuplexType Duplex() const { return FDuplex; }
  void SetDuplex(TppDuplexType Value) { FDuplex = Value; }
  int32_t Copies() const { return FCopies; }
  void SetCopies(int32_t Value) { FCopies = Value < 1 ? 1 : Value; }
  bool Collation() const { return FCollation; }
  void SetCollation(bool Value) { FCollation = Value; }
  // Whether the device's own settings are stored with the report; kept, without effect on Linux.
  bool SaveDeviceSettings() const { return FSaveDeviceSettings; }
  void SetSaveDeviceSettings(bool Value) { FSaveDeviceSettings = Value; }

private:
  float ToUnits(int32_t Microns, TppResolutionType R) const;
  int32_t FromUnits(float Value, TppResolutionType R) const;

  std::string FPrinterName = "Default";
  std::string FPaperName = "A4";
  TppOrientation FOrientation = poPortrait;
  int32_t FPaperWidth = 210000;
  int32_t FPaperHeight = 297000;
  int32_t FMarginTop = 6350;
  int32_t FMarginBottom = 6350;
  int32_t FMarginLeft = 6350;
  int32_t FMarginRight = 6350;
  TppUnitType FUnits = utInches;
  std::string FBinName = "Default";
  std::string FDocumentName = "Report";
  TppDuplexType FDuplex = dpNone;
  int32_t FCopies = 1;
  bool FCollation = false;
  bool FSaveDeviceSettings = false;
};

// The installed printers, as the user-interface part of the engine lists them; nullopt while no provider is set
// (then any printer name is accepted).
using TppPrinterNamesProvider = std::function<std::vector<std::string>()>;
void ppSetPrinterNamesProvider(TppPrinterNamesProvider Provider);
std::optional<std::vector<std::string>> ppPrinterNames();
