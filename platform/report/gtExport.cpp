/*
 * Turns an engine's settings into a matching image device and runs the report through it.
 * RenderDocument picks the device by the engine's class, copies the settings, forwards the events
 * and attaches the device to the report's publisher for the length of one run. The engine is only
 * referenced, so a free notification keeps the pointer from outliving it.
 */
#include "gtExport.h"

#include "ppReport.h"

#include <memory>

TgtCustomDocumentEngine::TgtCustomDocumentEngine(TComponent* AOwner) : TComponent(AOwner) {}

TgtPDFEngine::TgtPDFEngine(TComponent* AOwner) : TgtCustomDocumentEngine(AOwner) { SetFileExtension("pdf"); }

TgtJPEGEngine::TgtJPEGEngine(TComponent* AOwner) : TgtCustomDocumentEngine(AOwner) { SetFileExtension("jpg"); }

TgtPNGEngine::TgtPNGEngine(TComponent* AOwner) : TgtCustomDocumentEngine(AOwner) { SetFileExtension("png"); }

TgtBMPEngine::TgtBMPEngine(TComponent* AOwner) : TgtCustomDocumentEngine(AOwner) { SetFileExtension("bmp"); }

TgtRBExportInterface::TgtRBExportInterface(TComponent* AOwner) : TComponent(AOwner) {}

// The old engine's notification is dropped before the new one is asked for, so just the current
// engine reports its end to this object.
void TgtRBExportInterface::SetEngine(TgtCustomDocumentEngine* Value)
{
  if (FEngine == Value)
    return;
  if (FEngine != nullptr)
    FEngine->RemoveFreeNotification(this);
  FEngine = Value;
  if (FEngine != nullptr)
    FEngine->FreeNotification(this);
}

void TgtRBExportInterface::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine)
    FEngine = nullptr;
}

void TgtRBExportInterface::RenderDocument(TppReport& Report)
{
  if (FEngine == nullptr)
    throw EReportError("The export has no engine");
  TObjectPtr<TppImageDevice> Device;
  // The branches keep a typed pointer until the format's own settings are copied, then hand the
  // device over as the common base. A PDF engine matches none of them and ends in the exception.
  if (const auto* Jpeg = dynamic_cast<const TgtJPEGEngine*>(FEngine)) {
    TObjectPtr<TppJPGDevice> D = TComponent::Create<TppJPGDevice>();
    D->SetQuality(Jpeg->Quality());
    Device = std::move(D);
  } else if (const auto* Png = dynamic_cast<const TgtPNGEngine*>(FEngine)) {
    TObjectPtr<TppPNGDevice> D = TComponent::Create<TppPNGDevice>();
    D->SetTransparency(Png->Transparency());
    D->SetTransparentColor(Png->TransparentColor());
    Device = std::move(D);
  } else if (dynamic_cast<const TgtBMPEngine*>(FEngine) != nullptr) {
    Device = TComponent::Create<TppBMPDevice>();
  } else {
    throw EReportError("The engine " + FEngine->ClassName() + " writes no page images");
  }
  TgtCustomDocumentEngine& Engine = *FEngine;
  Device->SetResolution(Engine.InputXRes());
  Device->SetFileName(Engine.FileName());
  if (Engine.Preferences().OutputToUserStream() && Engine.UserStream() != nullptr)
    Device->SetOutputStream(Engine.UserStream());
  // The handler is looked up when a page asks for its name, and the engine takes the device's
  // place as sender.
  Device->OnNeedFileName = [&Engine](TObject*, std::string& FileName, int32_t PageNo) {
    if (Engine.OnNeedFileName)
      Engine.OnNeedFileName(&Engine, FileName, PageNo);
  };
  // Connected only when the engine has a handler, because a device with this event set would hand
  // over the image instead of writing a file.
  if (Engine.OnPageImage)
    Device->OnPageImage = [&Engine](TObject*, const std::string& FileName, const std::vector<uint8_t>& Image) {
      Engine.OnPageImage(&Engine, FileName, Image);
    };
  // Device is local to this call, so it must leave the publisher on both ways out, or the
  // publisher would keep a pointer to a destroyed device.
  Device->SetPublisher(&Report.Publisher());
  try {
    Report.PrintToDevices();
  } catch (...) {
    Device->SetPublisher(nullptr);
    throw;
  }
  Device->SetPublisher(nullptr);
}
