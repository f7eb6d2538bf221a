#pragma once
// The document export engines and their export interface for reports: an engine holds the settings of one kind of
// output (PDF, JPEG, PNG, BMP), the interface renders a report's pages through the engine it is given. The PDF engine
// only holds settings (the report's own PDF device writes the document); the image engines write every page as one
// image file through the report engine's image devices, at their input resolution and each page at its own size.
//
// Errors: RenderDocument raises EReportError without an engine or for an engine that writes no images, and passes
// on what the report's run and the devices raise.

#include "classes/Component.h"
#include "graphics/Colors.h"
#include "ppImageDevice.h"

#include <cstdint>
#include <string>

class TppReport;
class TStream;

class TgtPreferences : public TPersistent
{
  ORVAN_CLASS(TgtPreferences, TPersistent)

  // The document goes to UserStream instead of a file (when one is assigned).
  bool OutputToUserStream() const { return FOutputToUserStream; }
  void SetOutputToUserStream(bool Value) { FOutputToUserStream = Value; }
  bool OpenAfterCreate() const { return FOpenAfterCreate; }
  void SetOpenAfterCreate(bool Value) { FOpenAfterCreate = Value; }
  bool ShowSetupDialog() const { return FShowSetupDialog; }
  void SetShowSetupDialog(bool Value) { FShowSetupDialog = Value; }

private:
  bool FOutputToUserStream = false;
  bool FOpenAfterCreate = false;
  bool FShowSetupDialog = false;
};

class TgtCustomDocumentEngine : public TComponent
{
  ORVAN_CLASS(TgtCustomDocumentEngine, TComponent)

  explicit TgtCustomDocumentEngine(TComponent* AOwner);

  // The file written; an image engine writes the file of page n as FileName's name with "_n" before the extension.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // Without a dot: "pdf", "jpg".
  const std::string& FileExtension() const { return FFileExtension; }
  void SetFileExtension(const std::string& Value) { FFileExtension = Value; }
  TgtPreferences& Preferences() { return FPreferences; }
  const TgtPreferences& Preferences() const { return FPreferences; }
  // The stream of OutputToUserStream; not owned.
  TStream* UserStream() const { return FUserStream; }
  void SetUserStream(TStream* Value) { FUserStream = Value; }
  // Resolution of the rendered pages in dots per inch.
  int32_t InputXRes() const { return FInputXRes; }
  void SetInputXRes(int32_t Value) { FInputXRes = Value; }
  int32_t InputYRes() const { return FInputYRes; }
  void SetInputYRes(int32_t Value) { FInputYRes = Value; }
  // The stored page in inches and the scale; pages are rendered at their own size, so these are kept only.
  double PageWidth() const { return FPageWidth; }
  void SetPageWidth(double Value) { FPageWidth = Value; }
  double PageHeight() const { return FPageHeight; }
  void SetPageHeight(double Value) { FPageHeight = Value; }
  double Scale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }

  // Asked for the file name of each page before it is written; Sender is the engine.
  TppNeedFileNameEvent OnNeedFileName;
  // When set, an image engine hands each page's image to it instead of writing its file; Sender is the engine.
  TppPageImageEvent OnPageImage;

private:
  std::string FFileName;
  std::string FFileExtension;
  TgtPreferences FPreferences;
  TStream* FUserStream = nullptr;
  int32_t FInputXRes = 96;
  int32_t FInputYRes = 96;
  double FPageWidth = 8.2677;
  double FPageHeight = 11.6929;
  double FScale = 1.0;
};

class TgtEncryption : public TPersistent
{
  ORVAN_CLASS(TgtEncryption, TPersistent)

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // 8-bit text.
  const std::string& UserPassword() const { return FUserPassword; }
  void SetUserPassword(const std::string& Value) { FUserPassword = Value; }

private:
  bool FEnabled = false;
  std::string FUserPassword;
};

class TgtPDFEngine : public TgtCustomDocumentEngine
{
  ORVAN_COMPONENT_CLASS(TgtPDFEngine, TgtCustomDocumentEngine)

  explicit TgtPDFEngine(TComponent* AOwner);

  TgtEncryption& Encryption() { return FEncryption; }
  const TgtEncryption& Encryption() const { return FEncryption; }

private:
  TgtEncryption FEncryption;
};

class TgtJPEGEngine : public TgtCustomDocumentEngine
{
  ORVAN_COMPONENT_CLASS(TgtJPEGEngine, TgtCustomDocumentEngine)

  explicit TgtJPEGEngine(TComponent* AOwner);

  // 1 to 100 reach the writer; 0 writes with 1.
  uint8_t Quality() const { return FQuality; }
  void SetQuality(uint8_t Value) { FQuality = Value; }

private:
  uint8_t FQuality = 75;
};

class TgtPNGEngine : public TgtCustomDocumentEngine
{
  ORVAN_COMPONENT_CLASS(TgtPNGEngine, TgtCustomDocumentEngine)

  explicit TgtPNGEngine(TComponent* AOwner);

  // Pixels of TransparentColor become transparent when Transparency is on.
  bool Transparency() const { return FTransparency; }
  void SetTransparency(bool Value) { FTransparency = Value; }
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value) { FTransparentColor = Value; }

private:
  bool FTransparency = false;
  TColor FTransparentColor = clWhite;
};

class TgtBMPEngine : public TgtCustomDocumentEngine
{
  ORVAN_COMPONENT_CLASS(TgtBMPEngine, TgtCustomDocumentEngine)

  explicit TgtBMPEngine(TComponent* AOwner);
};

// Renders reports through an engine.
class TgtRBExportInterface : public TComponent
{
  ORVAN_COMPONENT_CLASS(TgtRBExportInterface, TComponent)

  explicit TgtRBExportInterface(TComponent* AOwner);

  // The engine rendered through; not owned (cleared when it goes).
  TgtCustomDocumentEngine* Engine() const { return FEngine; }
  void SetEngine(TgtCustomDocumentEngine* Value);
  // Kept settings: a document is begun and ended around the pages, and pictures are drawn as raster images.
  bool DoBeginDoc() const { return FDoBeginDoc; }
  void SetDoBeginDoc(bool Value) { FDoBeginDoc = Value; }
  bool DoEndDoc() const { return FDoEndDoc; }
  void SetDoEndDoc(bool Value) { FDoEndDoc = Value; }
  bool MetafileAsRaster() const { return FMetafileAsRaster; }
  void SetMetafileAsRaster(bool Value) { FMetafileAsRaster = Value; }

  // Generates Report's pages and writes them through the engine's image device: into the engine's user stream when
  // it asks for one, else to the engine's OnPageImage when set, else as one file a page.
  void RenderDocument(TppReport& Report);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TgtCustomDocumentEngine* FEngine = nullptr;
  bool FDoBeginDoc = true;
  bool FDoEndDoc = true;
  bool FMetafileAsRaster = true;
};
