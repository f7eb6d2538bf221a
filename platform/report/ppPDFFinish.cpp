// Document information and encryption of written PDF documents, through libqpdf.

#include "ppPDFDevice.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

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
} // namespace

std::vector<uint8_t> ppFinishPdfDocument(const std::vector<uint8_t>& Pdf, const TppPDFSettings& Settings)
{
  const TppEncryptSettings& E = Settings.EncryptSettings();
  const bool DoEncrypt = E.Enabled() && !E.UserPassword().empty();
  if (!DoEncrypt && Settings.Author().empty() && Settings.Subject().empty() && Settings.Keywords().empty())
    return Pdf;
  try {
    QPDF Doc;
    Doc.setSuppressWarnings(true);
    Doc.processMemoryFile("report.pdf", reinterpret_cast<const char*>(Pdf.data()), Pdf.size());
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
    QPDFWriter Writer(Doc);
    Writer.setOutputMemory();
    if (DoEncrypt)
      Encrypt(Writer, E);
    Writer.write();
    const std::shared_ptr<Buffer> Out = Writer.getBufferSharedPointer();
    const auto* Bytes = Out->getBuffer();
    return std::vector<uint8_t>(Bytes, Bytes + Out->getSize());
  } catch (const std::exception& Error) {
    throw EReportError(std::string("The PDF document cannot be finished: ") + Error.what());
  }
}
