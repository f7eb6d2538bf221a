#pragma once
// The PDF device: writes the pages of a report as one PDF document (Qt's PDF writer), then sets the document
// information and, when asked, encrypts it with a user password (libqpdf). The document goes to the output stream
// when one is given, else to FileName. Errors: EReportError when the document cannot be finished or written.

#include "ppDevice.h"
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
  TppPDFSettings FPDFSettings;
  int32_t FResolution = 1200;
  int32_t FPageCount = 0;
  std::unique_ptr<TWriter> FWriter;
};

// Sets the document information of Pdf and applies the encryption of Settings; returns the new document. Raises
// EReportError with qpdf's message when the document cannot be read or written.
std::vector<uint8_t> ppFinishPdfDocument(const std::vector<uint8_t>& Pdf, const TppPDFSettings& Settings);
