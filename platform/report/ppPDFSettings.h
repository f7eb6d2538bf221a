#pragma once
// Settings of a report's PDF output: document information, font and image options, and the encryption of the
// document with a user password. Plain values; no errors but those of ppRandomOwnerPassword.

#include "classes/Persistent.h"

#include <cstdint>
#include <string>

enum TppPDFFontEncoding : uint8_t
{
  feAnsi,
  feUnicode
};

enum TppPDFKeyLength : uint8_t
{
  kl40Bit,  // RC4, 40 bits
  kl128Bit, // RC4, 128 bits
  kl256Bit  // AES, 256 bits
};

enum TppEmbedFontOptions : uint8_t
{
  efNone,
  efEmbedAll,
  efEmbedSubsets
};

class TppEncryptSettings : public TPersistent
{
  ORVAN_CLASS(TppEncryptSettings, TPersistent)

  void Assign(const TPersistent* Source) override;

  // Encryption applies only when Enabled and the user password is not empty.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& UserPassword() const { return FUserPassword; }
  void SetUserPassword(const std::string& Value) { FUserPassword = Value; }
  // Empty gives a random owner password (ppRandomOwnerPassword), so that the document never opens without the user
  // password.
  const std::string& OwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(const std::string& Value) { FOwnerPassword = Value; }
  TppPDFKeyLength KeyLength() const { return FKeyLength; }
  void SetKeyLength(TppPDFKeyLength Value) { FKeyLength = Value; }
  bool AllowCopy() const { return FAllowCopy; }
  void SetAllowCopy(bool Value) { FAllowCopy = Value; }
  bool AllowInteract() const { return FAllowInteract; }
  void SetAllowInteract(bool Value) { FAllowInteract = Value; }
  bool AllowModify() const { return FAllowModify; }
  void SetAllowModify(bool Value) { FAllowModify = Value; }
  bool AllowPrint() const { return FAllowPrint; }
  void SetAllowPrint(bool Value) { FAllowPrint = Value; }

private:
  bool FEnabled = false;
  std::string FUserPassword;
  std::string FOwnerPassword;
  TppPDFKeyLength FKeyLength = kl40Bit;
  bool FAllowCopy = true;
  bool FAllowInteract = true;
  bool FAllowModify = true;
  bool FAllowPrint = true;
};

class TppPDFSettings : public TPersistent
{
  ORVAN_CLASS(TppPDFSettings, TPersistent)

  void Assign(const TPersistent* Source) override;

  TppEncryptSettings& EncryptSettings() { return FEncryptSettings; }
  const TppEncryptSettings& EncryptSettings() const { return FEncryptSettings; }

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  const std::string& Subject() const { return FSubject; }
  void SetSubject(const std::string& Value) { FSubject = Value; }
  const std::string& Keywords() const { return FKeywords; }
  void SetKeywords(const std::string& Value) { FKeywords = Value; }
  const std::string& Author() const { return FAuthor; }
  void SetAuthor(const std::string& Value) { FAuthor = Value; }
  const std::string& Creator() const { return FCreator; }
  void SetCreator(const std::string& Value) { FCreator = Value; }
  // Opens the written file in the desktop's PDF viewer.
  bool OpenPDFFile() const { return FOpenPDFFile; }
  void SetOpenPDFFile(bool Value) { FOpenPDFFile = Value; }
  // Text is always written as Unicode; the setting is kept.
  TppPDFFontEncoding FontEncoding() const { return FFontEncoding; }
  void SetFontEncoding(TppPDFFontEncoding Value) { FFontEncoding = Value; }
  // Fonts are always embedded as subsets; the setting is kept.
  TppEmbedFontOptions EmbedFontOptions() const { return FEmbedFontOptions; }
  void SetEmbedFontOptions(TppEmbedFontOptions Value) { FEmbedFontOptions = Value; }
  // 0 (none) to 100; kept for the images of the document.
  int32_t ImageCompressionLevel() const { return FImageCompressionLevel; }
  void SetImageCompressionLevel(int32_t Value) { FImageCompressionLevel = Value; }
  // A folder that only this user can enter, for the document while it is written unprotected before it is protected
  // or handed to an output stream (see TppPDFDevice). Empty: such a document is written in memory.
  const std::string& ScratchFolder() const { return FScratchFolder; }
  void SetScratchFolder(const std::string& Value) { FScratchFolder = Value; }

private:
  TppEncryptSettings FEncryptSettings;
  std::string FTitle;
  std::string FSubject;
  std::string FKeywords;
  std::string FAuthor;
  std::string FCreator;
  bool FOpenPDFFile = false;
  TppPDFFontEncoding FFontEncoding = feAnsi;
  TppEmbedFontOptions FEmbedFontOptions = efEmbedSubsets;
  int32_t FImageCompressionLevel = 25;
  std::string FScratchFolder;
};

// A fresh owner password of OwnerPasswordLength characters, each carrying 6 bits drawn from the system's
// cryptographic source (getrandom) for this value alone. Raises EReportError when the system gives no random bytes.
inline constexpr int OwnerPasswordLength = 32;
std::string ppRandomOwnerPassword();
