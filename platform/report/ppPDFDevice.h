#pragma once
// The PDF device: writes the pages of a report as one PDF document (Qt's PDF writer), then sets the document
// information and, when asked, encrypts it with a user password (libqpdf). The document goes to the output stream
// when one is given, else to FileName. Errors: EReportError when the document cannot be finished or written, the
// file errors of TReplacementFile (rtl/FileUtils.h) when the file cannot be written.
//
// The document is written to a file as its pages come and is never held whole in memory. Qt's document goes into a
// temporary beside FileName when the finished file is unprotected; when it is to be protected or handed to a stream,
// into a temporary in the settings' ScratchFolder (in memory when that is empty). libqpdf reads it from there and
// writes the finished document into a second temporary beside FileName, which then takes FileName's place, or into
// the stream. A document that needs no finishing is Qt's temporary itself.

#include "ppDevice.h"
#include "ppPDFFinish.h"
#include "ppPDFSettings.h"

#include <memory>
#include <string>
#include <vector>

class TppPDFDevice : public TppFileDevice
{
  ORVAN_COMPONENT_CLASS(TppPDFDevice, TppFileDevice)

  explicit TppPDFDevice(TComponent* AOwner);
  ~TppPDFDevice() override;

  std::string DeviceName() const override { return ppDevicePDF; }

  TppPDFSettings& PDFSettings() { return FPDFSettings; }
  void SetPDFSettings(const TppPDFSettings& Value) { FPDFSettings.Assign(&Value); }
  // Resolution of the page drawing, 1200 dpi by default.
  int32_t Resolution() const { return FResolution; }
  void SetResolution(int32_t Value) { FResolution = Value > 0 ? Value : 1200; }

  void StartJob() override;
  void ReceivePage(const TppPagePtr& Page) override;
  void EndJob() override;
  void CancelJob() override;

  // Pages written in the job so far.
  int32_t PageCount() const { return FPageCount; }

private:
  struct TWriter;
  void StartDocument();
  void FinishDocument();
  TppPDFSettings FPDFSettings;
  int32_t FResolution = 1200;
  int32_t FPageCount = 0;
  std::unique_ptr<TWriter> FWriter;
};

// Removes what saves of protected or streamed documents that were killed left in ScratchFolder (see TppPDFDevice).
// Never raises.
void ppRemovePdfScratchLeftovers(const std::string& ScratchFolder);
