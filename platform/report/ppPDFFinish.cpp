// Document information and encryption of written PDF documents, through libqpdf.

// Compiled as C++17 under clang (see CMakeLists.txt): it includes its own header, the settings and the report types
// alone, not the device, the file and the component headers that need C++20.
#include "ppPDFFinish.h"
#include "ppTypes.h"

#include <cstring>
#include <string>

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {
void SetInfo(QPDFObjectHandle& Info, const char* Key, const std::string& Value)
{
  if (!Value.empty())
    Info.replaceKey(Key, QPDFObjectHandle::newUnicodeString(Value));
}

void Encrypt(QPDFWriter& W, const TppEncryptSettings& E)
{
  const std::string Owner = E.OwnerPassword().empty() ? ppRandomOwnerPassword() : E.OwnerPassword();
  const qpdf_r3_print_e Print = E.AllowPrint() ? qpdf_r3p_full : qpdf_r3p_none;
  switch (E.KeyLength()) {
  case kl40Bit:
    W.setR2EncryptionParametersInsecure(E.UserPassword().c_str(), Owner.c_str(), E.AllowPrint(), E.AllowModify(),
                                        E.AllowCopy(), E.AllowInteract());
    break;
  case kl128Bit:
    W.setR3EncryptionParametersInsecure(E.UserPassword().c_str(), Owner.c_str(), true, E.AllowCopy(), E.AllowModify(),
                                        E.AllowInteract(), E.AllowInteract(), E.AllowModify(), Print);
    break;
  case kl256Bit:
    W.setR6EncryptionParameters(E.UserPassword().c_str(), Owner.c_str(), true, E.AllowCopy(), E.AllowModify(),
                                E.AllowInteract(), E.AllowInteract(), E.AllowModify(), Print, true);
    break;
  }
}

// Reads the document with Load, sets its information and protection and hands the result to Write as it is made.
template <typename TLoad> void Finish(const TLoad& Load, const TppPDFSettings& Settings, const TppPdfWrite& Write)
{
  const TppEncryptSettings& E = Settings.EncryptSettings();
  std::exception_ptr Failed;
  try {
    QPDF Doc;
    Doc.setSuppressWarnings(true);
    Load(Doc);
    QPDFObjectHandle Trailer = Doc.getTrailer();
    QPDFObjectHandle Info = Trailer.getKey("/Info");
    if (!Info.isDictionary()) {
      Info = Doc.makeIndirectObject(QPDFObjectHandle::newDictionary());
      Trailer.replaceKey("/Info", Info);
    }
    SetInfo(Info, "/Title", Settings.Title());
    SetInfo(Info, "/Subject", Settings.Subject());
    SetInfo(Info, "/Keywords", Settings.Keywords());
    SetInfo(Info, "/Author", Settings.Author());
    SetInfo(Info, "/Creator", Settings.Creator());
    // qpdf's pipelines write what they hold back while they unwind, so a failure of Write waits for the end.
    Pl_Function Out("PDF output", nullptr, [&](const unsigned char* Data, size_t Size) {
      if (Failed)
        return;
      try {
        Write(Data, Size);
      } catch (...) {
        Failed = std::current_exception();
      }
    });
    QPDFWriter Writer(Doc);
    Writer.setOutputPipeline(&Out);
    if (E.Enabled() && !E.UserPassword().empty())
      Encrypt(Writer, E);
    Writer.write();
  } catch (const Exception&) {
    throw; // ours, from Load, as it is
  } catch (const std::exception& Error) {
    if (!Failed)
      throw EReportError(std::string("The PDF document cannot be finished: ") + Error.what());
  }
  if (Failed)
    std::rethrow_exception(Failed);
}

} // namespace

bool ppPdfNeedsFinishing(const TppPDFSettings& Settings)
{
  const TppEncryptSettings& E = Settings.EncryptSettings();
  return (E.Enabled() && !E.UserPassword().empty()) || !Settings.Author().empty() || !Settings.Subject().empty() ||
         !Settings.Keywords().empty();
}

std::vector<uint8_t> ppFinishPdfDocument(const std::vector<uint8_t>& Pdf, const TppPDFSettings& Settings)
{
  if (!ppPdfNeedsFinishing(Settings))
    return Pdf;
  std::vector<uint8_t> Result;
  ppFinishPdfBytes(Pdf.data(), Pdf.size(), Settings,
                   [&](const uint8_t* Data, size_t Size) { Result.insert(Result.end(), Data, Data + Size); });
  return Result;
}

void ppFinishPdfBytes(const uint8_t* Data, size_t Size, const TppPDFSettings& Settings, const TppPdfWrite& Write)
{
  Finish([&](QPDF& Doc) { Doc.processMemoryFile("report.pdf", reinterpret_cast<const char*>(Data), Size); }, Settings,
         Write);
}

void ppFinishPdfFile(int Handle, const TppPDFSettings& Settings, const TppPdfWrite& Write)
{
  Finish(
      [&](QPDF& Doc) {
        const int Own = ::dup(Handle);
        std::FILE* File = Own >= 0 ? ::fdopen(Own, "rb") : nullptr;
        if (File == nullptr) {
          if (Own >= 0)
            ::close(Own);
          throw EReportError(std::string("The PDF document cannot be read back: ") + std::strerror(errno));
        }
        Doc.processFile("report.pdf", File, true);
      },
      Settings, Write);
}
