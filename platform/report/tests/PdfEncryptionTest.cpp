// Protection of finished PDF documents: the security handler a password gives, and the random owner password.

#include "report/ppPDFDevice.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <set>
#include <string>
#include <vector>

namespace {

// A document without pages, as qpdf writes it.
std::vector<uint8_t> EmptyPdf()
{
  QPDF Doc;
  Doc.emptyPDF();
  QPDFWriter Writer(Doc);
  Writer.setOutputMemory();
  Writer.write();
  const std::shared_ptr<Buffer> Out = Writer.getBufferSharedPointer();
  return std::vector<uint8_t>(Out->getBuffer(), Out->getBuffer() + Out->getSize());
}

// The revision of the document's security handler when Password opens it; -1 when it does not open.
int OpenedRevision(const std::vector<uint8_t>& Pdf, const std::string& Password)
{
  try {
    QPDF Doc;
    Doc.setSuppressWarnings(true);
    Doc.processMemoryFile("t.pdf", reinterpret_cast<const char*>(Pdf.data()), Pdf.size(), Password.c_str());
    int R = 0;
    int P = 0;
    return Doc.isEncrypted(R, P) ? R : 0;
  } catch (const QPDFExc&) {
    return -1;
  }
}

TEST(PdfEncryption, KeyLengthsGiveTheirSecurityHandlerAndOnlyTheUserPasswordOpens)
{
  const struct
  {
    TppPDFKeyLength Key;
    int Revision;
  } Cases[] = {{kl40Bit, 2}, {kl128Bit, 3}, {kl256Bit, 6}};
  for (const auto& C : Cases) {
    TppPDFSettings S;
    S.EncryptSettings().SetEnabled(true);
    S.EncryptSettings().SetUserPassword("s3cret");
    S.EncryptSettings().SetKeyLength(C.Key);
    const std::vector<uint8_t> Pdf = ppFinishPdfDocument(EmptyPdf(), S);
    EXPECT_EQ(OpenedRevision(Pdf, "s3cret"), C.Revision) << C.Revision;
    EXPECT_EQ(OpenedRevision(Pdf, ""), -1) << C.Revision;
    EXPECT_EQ(OpenedRevision(Pdf, "s3cre"), -1) << C.Revision;
  }
}

// The owner password came from a generator seeded with one 32-bit value, so 2^32 guesses opened any document.
TEST(PdfEncryption, OwnerPasswordsAreDrawnAnewFromTheSystemForEveryValue)
{
  static const std::string Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::set<std::string> Seen;
  std::set<char> Used;
  for (int I = 0; I < 1000; ++I) {
    const std::string Password = ppRandomOwnerPassword();
    ASSERT_EQ(Password.size(), 32u);
    ASSERT_EQ(Password.find_first_not_of(Alphabet), std::string::npos) << Password;
    Seen.insert(Password);
    Used.insert(Password.begin(), Password.end());
  }
  EXPECT_EQ(Seen.size(), 1000u);
  EXPECT_EQ(Used.size(), Alphabet.size()) << "every character of the alphabet occurs";
}

// With 128-bit RC4 the owner entry /O depends on the two passwords alone, so equal entries mean equal owner passwords.
TEST(PdfEncryption, EveryDocumentGetsAnOwnerPasswordOfItsOwn)
{
  TppPDFSettings S;
  S.EncryptSettings().SetEnabled(true);
  S.EncryptSettings().SetUserPassword("s3cret");
  S.EncryptSettings().SetKeyLength(kl128Bit);
  const std::vector<uint8_t> Plain = EmptyPdf();
  std::set<std::string> Owners;
  for (int I = 0; I < 1000; ++I) {
    const std::vector<uint8_t> Pdf = ppFinishPdfDocument(Plain, S);
    QPDF Doc;
    Doc.processMemoryFile("t.pdf", reinterpret_cast<const char*>(Pdf.data()), Pdf.size(), "s3cret");
    const std::string Owner = Doc.getTrailer().getKey("/Encrypt").getKey("/O").getStringValue();
    ASSERT_EQ(Owner.size(), 32u);
    Owners.insert(Owner);
  }
  EXPECT_EQ(Owners.size(), 1000u);
}

} // namespace
