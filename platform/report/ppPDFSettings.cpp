/*
 * Copies the PDF settings objects field by field and draws the random owner password used when
 * none is set. The document settings hand their nested encryption settings to that class's own
 * Assign, so a new field has to be added to the Assign of the class that declares it or copies
 * lose it.
 */
#include "ppPDFSettings.h"

#include "ppTypes.h"

#include "rtl/FileUtils.h"

#include <sys/random.h>

#include <array>
#include <cerrno>

void TppEncryptSettings::Assign(const TPersistent* Source)
{
  // The cast gives nullptr for a null Source as well as for another type, and both are left to the
  // base class.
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
  FScratchFolder = S->FScratchFolder;
}

std::string ppRandomOwnerPassword()
{
  static constexpr char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  static_assert(sizeof(Chars) == 65);
  std::array<unsigned char, OwnerPasswordLength> Bytes{};
  size_t Done = 0;
  // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
  // continues from Done until the array is full.
  while (Done < Bytes.size()) {
    const ssize_t N = ::getrandom(Bytes.data() + Done, Bytes.size() - Done, 0);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      throw EReportError("No random owner password for the PDF document: " + rtl_detail::SysErrorText(errno));
    Done += static_cast<size_t>(N);
  }
  std::string Password(Bytes.size(), '\0');
  // 256 is a multiple of 64, so the mask keeps all characters equally likely; byte 200 gives 200 &
  // 63 = 8, the letter I.
  for (size_t I = 0; I < Bytes.size(); ++I)
    Password[I] = Chars[Bytes[I] & 63];
  Bytes.fill(0);
  return Password;
}
