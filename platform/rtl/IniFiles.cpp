/*
 * Reads and changes ini files as a list of text lines, so that comments, blank lines and the order
 * of entries survive a write. TIniDocument does the parsing and finds sections and keys by line
 * index. TIniFile loads the file again on each call and saves right after a change, while
 * TMemIniFile loads it once in its constructor and writes it only in UpdateFile. The typed readers
 * and writers of TCustomIniFile convert to and from text and go through ReadString and
 * WriteString.
 */
#include "rtl/IniFiles.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <vector>

namespace rtl_detail {

// The lines of an ini file and the encoding it is written back in.
class TIniDocument
{
public:
  std::vector<std::string> Lines;
  TTextEncoding Encoding = teUtf8;
  bool Bom = false;

  static TIniDocument Load(const std::string& FileName, bool ForWrite);
  void Save(const std::string& FileName) const;

  bool Find(const std::string& Section, const std::string& Ident, std::string& Value) const;
  void Write(const std::string& Section, const std::string& Ident, const std::string& Value);
  void Delete(const std::string& Section, const std::string& Ident);
  void Erase(const std::string& Section);
  bool HasSection(const std::string& Section) const { return FindSection(Section) >= 0; }
  void Keys(const std::string& Section, TStrings& Strings, bool WithValues) const;
  void Sections(TStrings& Strings) const;

private:
  ptrdiff_t FindSection(const std::string& Section) const;
  ptrdiff_t SectionEnd(ptrdiff_t Header) const;
  ptrdiff_t FindKey(const std::string& Section, const std::string& Ident) const;
};

namespace {

[[noreturn]] void RaiseWriteError(const std::string& FileName, const std::string& Reason)
{
  throw EIniFileException("Unable to write to " + FileName + "\r\n" + Reason);
}

// Text behind the ']' is ignored, and without a ']' the name runs to the end of the line: [ Main ]
// x gives Main. Name is changed only on success.
bool ParseHeader(const std::string& Line, std::string& Name)
{
  const std::string T = TrimLeft(Line);
  if (T.empty() || T[0] != '[')
    return false;
  const size_t Close = T.find(']');
  Name = Trim(std::string_view(T).substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
  return true;
}

// Splits at the first '=', so a=b=c gives key a and value b=c. A ';' makes a comment only as the
// first character after leading blanks; later in the line it belongs to the value.
bool ParseEntry(const std::string& Line, std::string& Key, std::string& Value)
{
  const std::string T = TrimLeft(Line);
  if (T.empty() || T[0] == ';' || T[0] == '[')
    return false;
  const size_t Eq = T.find('=');
  if (Eq == std::string::npos)
    return false;
  Key = Trim(std::string_view(T).substr(0, Eq));
  Value = Trim(std::string_view(T).substr(Eq + 1));
  return true;
}

// Takes off one pair of equal quotes. The size check keeps a lone quote character, which is both
// front and back, from passing as a pair.
std::string StripQuotes(std::string Value)
{
  if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
    return Value.substr(1, Value.size() - 2);
  return Value;
}

// A line break inside a name or value would otherwise start a new line in the file, which could
// read as another entry or a header.
std::string OneLine(std::string S)
{
  std::replace_if(
      S.begin(), S.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
  return S;
}

// Accepts CR LF, LF and a lone CR. A break at the very end adds no empty line, so repeated loading
// and saving does not make the file grow.
std::vector<std::string> SplitLines(const std::string& Text)
{
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string::npos) {
      Lines.push_back(Text.substr(Start));
      break;
    }
    Lines.push_back(Text.substr(Start, End - Start));
    Start = End + ((Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ? 2 : 1);
  }
  return Lines;
}

} // namespace

// A missing file gives an empty document in both modes. A file that exists but is too large or
// cannot be read raises when ForWrite is set; for plain reading it counts as empty, so callers get
// their defaults.
TIniDocument TIniDocument::Load(const std::string& FileName, bool ForWrite)
{
  TIniDocument Doc;
  if (!FileExists(FileName))
    return Doc;
  std::vector<uint8_t> Bytes;
  try {
    // Thrown inside the try, so the size limit is handled in the same way as a read error.
    if (FileSizeOf(FileName) > MaxIniFileSize)
      throw EInOutError("The file is larger than " + IntToStr(MaxIniFileSize) + " bytes");
    Bytes = ReadFileBytes(FileName);
  } catch (Exception& E) {
    if (ForWrite) // never replace a file whose content could not be read
      RaiseWriteError(FileName, E.Message());
    return Doc;
  }
  const TDecodedText Decoded = DecodeText(Bytes);
  Doc.Lines = SplitLines(Decoded.Text);
  // A file decoded as Windows-1252 is written back as UTF-8; other encodings are kept.
  Doc.Encoding = Decoded.Encoding == teWindows1252 ? teUtf8 : Decoded.Encoding;
  Doc.Bom = Decoded.HadBom;
  return Doc;
}

void TIniDocument::Save(const std::string& FileName) const
{
  std::string Text;
  // Lines end in CR LF after a save, whatever ending they had when loaded.
  for (const std::string& Line : Lines)
    Text += Line + "\r\n";
  const std::vector<uint8_t> Bytes = EncodeText(Text, Encoding, Bom);
  try {
    WriteFileAtomically(FileName, Bytes);
  } catch (Exception& E) {
    RaiseWriteError(FileName, E.Message());
  }
}

// Gives the first header of that name, or -1. Key lookups therefore see only the first of several
// sections with the same name.
ptrdiff_t TIniDocument::FindSection(const std::string& Section) const
{
  const std::string Wanted = Trim(Section);
  std::string Name;
  for (size_t I = 0; I < Lines.size(); ++I)
    if (ParseHeader(Lines[I], Name) && SameText(Name, Wanted))
      return static_cast<ptrdiff_t>(I);
  return -1;
}

// One past the last line of the section: the index of the next header, or Lines.size(). Header
// must be a valid index, not the -1 of a failed search.
ptrdiff_t TIniDocument::SectionEnd(ptrdiff_t Header) const
{
  std::string Name;
  size_t I = static_cast<size_t>(Header) + 1;
  while (I < Lines.size() && !ParseHeader(Lines[I], Name))
    ++I;
  return static_cast<ptrdiff_t>(I);
}

// The first match wins when a key is repeated. The index holds only until Lines is changed.
ptrdiff_t TIniDocument::FindKey(const std::string& Section, const std::string& Ident) const
{
  const ptrdiff_t Header = FindSection(Section);
  if (Header < 0)
    return -1;
  const std::string Wanted = Trim(Ident);
  std::string Key, Value;
  for (ptrdiff_t I = Header + 1, End = SectionEnd(Header); I < End; ++I)
    if (ParseEntry(Lines[static_cast<size_t>(I)], Key, Value) && SameText(Key, Wanted))
      return I;
  return -1;
}

// FindKey yields only an index, so the line is parsed again for its value. Value stays as it was
// when the key is not found.
bool TIniDocument::Find(const std::string& Section, const std::string& Ident, std::string& Value) const
{
  const ptrdiff_t I = FindKey(Section, Ident);
  std::string Key;
  if (I < 0 || !ParseEntry(Lines[static_cast<size_t>(I)], Key, Value))
    return false;
  Value = StripQuotes(std::move(Value));
  return true;
}

void TIniDocument::Write(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  const std::string Line = OneLine(Ident) + "=" + OneLine(Value);
  const ptrdiff_t Header = FindSection(Section);
  if (Header < 0) {
    Lines.push_back('[' + OneLine(Section) + ']');
    Lines.push_back(Line);
    return;
  }
  const ptrdiff_t Existing = FindKey(Section, Ident);
  if (Existing >= 0) {
    // The whole line is replaced, so spacing around the '=' and quotes around the old value are
    // not kept.
    Lines[static_cast<size_t>(Existing)] = Line;
    return;
  }
  ptrdiff_t After = Header;
  for (ptrdiff_t I = Header + 1, End = SectionEnd(Header); I < End; ++I)
    if (!Trim(Lines[static_cast<size_t>(I)]).empty())
      After = I;
  Lines.insert(Lines.begin() + After + 1, Line);
}

void TIniDocument::Delete(const std::string& Section, const std::string& Ident)
{
  const ptrdiff_t I = FindKey(Section, Ident);
  // Removes one line only; if the key is repeated further down, lookups find that one afterwards.
  if (I >= 0)
    Lines.erase(Lines.begin() + I);
}

void TIniDocument::Erase(const std::string& Section)
{
  // The header is searched again in each round because erasing shifts the indexes. Each round
  // removes at least the header line, so the loop ends once no section of that name is left.
  // Comments inside the section go with it.
  for (ptrdiff_t Header = FindSection(Section); Header >= 0; Header = FindSection(Section))
    Lines.erase(Lines.begin() + Header, Lines.begin() + SectionEnd(Header));
}

void TIniDocument::Keys(const std::string& Section, TStrings& Strings, bool WithValues) const
{
  Strings.Clear();
  const ptrdiff_t Header = FindSection(Section);
  if (Header < 0)
    return;
  std::vector<std::string> Seen;
  std::string Key, Value;
  for (ptrdiff_t I = Header + 1, End = SectionEnd(Header); I < End; ++I) {
    if (!ParseEntry(Lines[static_cast<size_t>(I)], Key, Value))
      continue;
    // Keeps the first of repeated keys, the same one that FindKey would pick, so the list agrees
    // with single lookups.
    if (std::any_of(Seen.begin(), Seen.end(), [&](const std::string& S) { return SameText(S, Key); }))
      continue;
    Seen.push_back(Key);
    Strings.Add(WithValues ? Key + "=" + StripQuotes(Value) : Key);
  }
}

void TIniDocument::Sections(TStrings& Strings) const
{
  Strings.Clear();
  std::vector<std::string> Seen;
  std::string Name;
  for (const std::string& Line : Lines) {
    if (!ParseHeader(Line, Name))
      continue;
    // Sections that share a name are listed once, in the place of the first.
    if (std::any_of(Seen.begin(), Seen.end(), [&](const std::string& S) { return SameText(S, Name); }))
      continue;
    Seen.push_back(Name);
    Strings.Add(Name);
  }
}

} // namespace rtl_detail

using rtl_detail::TIniDocument;

// TCustomIniFile

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const
{
  // ReadString is answered from disk by TIniFile and from memory by TMemIniFile; the conversion is
  // the same for both.
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
  // Any number other than 0 counts as true. Text that is not a number, such as yes, gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const
{
  return StrToFloatDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value)
{
  WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) const
{
  TDateTime Value = Default;
  const std::string Text = ReadString(Section, Ident, "");
  // Value was handed to the parser, so a failure returns Default itself and does not depend on
  // what the parser left in Value.
  if (Text.empty() || !TryStrToDateTime(Text, Value))
    return Default;
  return Value;
}

void TCustomIniFile::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value)
{
  // The pattern stops at seconds, so a fraction of a second is lost.
  WriteString(Section, Ident, FormatDateTime("dd/mm/yyyy hh:nn:ss", Value));
}

bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
  TStringList Keys;
  // Only key names are compared, so a key with an empty value exists. The listed keys are already
  // trimmed, which is why only Ident is trimmed below.
  ReadSection(Section, Keys);
  for (int32_t I = 0; I < Keys.Count(); ++I)
    if (SameText(Keys[I], Trim(Ident)))
      return true;
  return false;
}

// TIniFile

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const
{
  std::string Value;
  return TIniDocument::Load(FileName(), false).Find(Section, Ident, Value) ? Value : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  // Loading with ForWrite makes an unreadable file raise here, before Save could replace its
  // content with this one entry.
  TIniDocument Doc = TIniDocument::Load(FileName(), true);
  Doc.Write(Section, Ident, Value);
  Doc.Save(FileName());
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings) const
{
  TIniDocument::Load(FileName(), false).Keys(Section, Strings, false);
}

void TIniFile::ReadSections(TStrings& Strings) const { TIniDocument::Load(FileName(), false).Sections(Strings); }

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) const
{
  TIniDocument::Load(FileName(), false).Keys(Section, Strings, true);
}

void TIniFile::EraseSection(const std::string& Section)
{
  TIniDocument Doc = TIniDocument::Load(FileName(), true);
  // With nothing to remove there is no save, so the file keeps its exact bytes and a missing file
  // is not created.
  if (!Doc.HasSection(Section))
    return;
  Doc.Erase(Section);
  Doc.Save(FileName());
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
  TIniDocument Doc = TIniDocument::Load(FileName(), true);
  std::string Value;
  // Find serves only to test whether the key exists; the value itself is not used.
  if (!Doc.Find(Section, Ident, Value))
    return;
  Doc.Delete(Section, Ident);
  Doc.Save(FileName());
}

bool TIniFile::SectionExists(const std::string& Section) const
{
  return TIniDocument::Load(FileName(), false).HasSection(Section);
}

// TMemIniFile

TMemIniFile::TMemIniFile(std::string AFileName)
    : TCustomIniFile(std::move(AFileName)), FDoc(std::make_unique<TIniDocument>(TIniDocument::Load(FileName(), false)))
{
}

// Defaulted here because unique_ptr needs the complete TIniDocument to delete it. Nothing is saved
// at this point, so changes not yet written by UpdateFile are lost.
TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const
{
  std::string Value;
  return FDoc->Find(Section, Ident, Value) ? Value : Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  FDoc->Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const std::string& Section, TStrings& Strings) const
{
  FDoc->Keys(Section, Strings, false);
}

void TMemIniFile::ReadSections(TStrings& Strings) const { FDoc->Sections(Strings); }

void TMemIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) const
{
  FDoc->Keys(Section, Strings, true);
}

void TMemIniFile::EraseSection(const std::string& Section) { FDoc->Erase(Section); }

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) { FDoc->Delete(Section, Ident); }

bool TMemIniFile::SectionExists(const std::string& Section) const { return FDoc->HasSection(Section); }

// Writes the whole document as held in memory without reading the file again. The document stays
// loaded, so further changes and another call can follow.
void TMemIniFile::UpdateFile() { FDoc->Save(FileName()); }
