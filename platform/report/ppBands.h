#pragma once
// Bands: the horizontal strips of a report (title, header, column header, detail, column footer, footer, summary).
//
// A band is owned by its owner and belongs to at most one report, which holds one band of each kind. Setting a
// band's Report moves it out of its old report; a report that already holds a band of that kind lets the old one go
// (it then belongs to no report). Its components are listed in placing order (not owned).
//
// Height is the designed height; a dynamic band (PrintHeight phDynamic) grows with its stretching components and may
// continue on the next page, a static one keeps its height and moves to the next page whole.

#include "classes/Component.h"
#include "ppTypes.h"

#include <vector>

class TppComponent;
class TppCustomReport;

class TppBand : public TComponent
{
  ORVAN_CLASS(TppBand, TComponent)

  TppBand(TComponent* AOwner, TppBandKind AKind);
  ~TppBand() override;

  TppBandKind Kind() const { return FKind; }

  // The report the band belongs to; not owned.
  TppCustomReport* Report() const { return FReport; }
  void SetReport(TppCustomReport* Value);

  int32_t mmHeight() const { return FHeight; }
  void SetmmHeight(int32_t Value) { FHeight = Value < 0 ? 0 : Value; }
  float Height() const;
  void SetHeight(float Value);
  TppPrintHeightType PrintHeight() const { return FPrintHeight; }
  void SetPrintHeight(TppPrintHeightType Value) { FPrintHeight = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // A title band ends its page; a summary band starts on a new page.
  bool NewPage() const { return FNewPage; }
  void SetNewPage(bool Value) { FNewPage = Value; }
  // Space added below the printed content of a dynamic band, micrometres.
  int32_t mmBottomOffset() const { return FBottomOffset; }
  void SetmmBottomOffset(int32_t Value) { FBottomOffset = Value < 0 ? 0 : Value; }
  // A dynamic band that does not fit moves to the next page whole when it fits there.
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool Value) { FKeepTogether = Value; }
  // Headers and footers: whether they print on the first and on the last page.
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool Value) { FPrintOnFirstPage = Value; }
  bool PrintOnLastPage() const { return FPrintOnLastPage; }
  void SetPrintOnLastPage(bool Value) { FPrintOnLastPage = Value; }

  int32_t ObjectCount() const { return static_cast<int32_t>(FObjects.size()); }
  // Not owned by the caller.
  TppComponent* Objects(int32_t Index) const;

  // Fire each time the band prints, before and after its components are generated; BeforePrint may hide the band.
  TNotifyEvent BeforePrint;
  TNotifyEvent AfterPrint;

private:
  friend class TppComponent;
  friend class TppCustomReport;
  void AddObject(TppComponent* C);
  void RemoveObject(TppComponent* C);

  TppBandKind FKind;
  TppCustomReport* FReport = nullptr;
  int32_t FHeight = 0;
  TppPrintHeightType FPrintHeight = phStatic;
  bool FVisible = true;
  bool FNewPage = false;
  int32_t FBottomOffset = 0;
  bool FKeepTogether = false;
  bool FPrintOnFirstPage = true;
  bool FPrintOnLastPage = true;
  std::vector<TppComponent*> FObjects; // not owned
};

#define ORVAN_PP_BAND(Name, Kind)                                                                                      \
  class Name : public TppBand                                                                                          \
  {                                                                                                                    \
    ORVAN_COMPONENT_CLASS(Name, TppBand)                                                                               \
    explicit Name(TComponent* AOwner) : TppBand(AOwner, Kind) {}                                                       \
  };

ORVAN_PP_BAND(TppTitleBand, bkTitle)
ORVAN_PP_BAND(TppHeaderBand, bkHeader)
ORVAN_PP_BAND(TppColumnHeaderBand, bkColumnHeader)
ORVAN_PP_BAND(TppDetailBand, bkDetail)
ORVAN_PP_BAND(TppColumnFooterBand, bkColumnFooter)
ORVAN_PP_BAND(TppFooterBand, bkFooter)
ORVAN_PP_BAND(TppSummaryBand, bkSummary)

#undef ORVAN_PP_BAND
