#include "ppPDFSettings.h"

void TppEncryptSettings::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TppEncryptSettings*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FEnabled = S->FEnabled;
  FUserPassword = S->FUserPassword;
  FOwnerPassword = S->FOwnerPassword;
  FKeyLength = S->FKeyLength;
  FAllowCopy = S->FAllowCopy;
  FAllowInteract = S->FAllowInteract;
  FAllowModify = S->FAllowModify;
  FAllowPrint = S->FAllowPrint;
}

void TppPDFSettings::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TppPDFSettings*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FEncryptSettings.Assign(&S->FEncryptSettings);
  FTitle = S->FTitle;
  FSubject = S->FSubject;
  FKeywords = S->FKeywords;
  FAuthor = S->FAuthor;
  FCreator = S->FCreator;
  FOpenPDFFile = S->FOpenPDFFile;
  FFontEncoding = S->FFontEncoding;
  FEmbedFontOptions = S->FEmbedFontOptions;
  FImageCompressionLevel = S->FImageCompressionLevel;
}
