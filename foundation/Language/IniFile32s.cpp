/*
 * Holds the sections of a language file in memory as named string lists, loads them from bytes,
 * edits them and writes them back as a whole. The order of FSections is the order in which
 * FileText emits them. Writing methods change a section, set FChanged when something differs, and
 * end in AutoSave, which decides by FWriteMode whether to call SaveToFile. Loading adds lines
 * directly, so it neither marks the store as changed nor saves it. Lines are unescaped on the way
 * in and escaped on the way out by the free functions at the end, which also derive the names of
 * the backup and log files.
 */
#include "IniFile32s.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "rtl/TextEncoding.h"

#include <algorithm>

namespace {

constexpr const char* LineBreak = "\r\n";

std::string ReplaceAll(const std::string& S, std::string_view From, std::string_view To)
{
  return StringReplace(S, From, To, {rfReplaceAll});
}

std::vector<uint8_t> Utf8WithBom(const std::string& Text) { return EncodeText(Text, teUtf8, true); }

// The name of a "Name=Value" line and its value; a line without "=" is all name.
std::pair<std::string, std::string> SplitLine(const std::string& Line)
{
  const size_t Eq = Line.find('=');
  if (Eq == std::string::npos)
    return {Line, {}};
  return {Line.substr(0, Eq), Line.substr(Eq + 1)};
}

} // namespace

// TIniFile32

TIniFile32::TIniFile32(const std::string& AFileName) { SetFileName(AFileName); }

TIniFile32::~TIniFile32() = default;

void TIniFile32::SetFileName(const std::string& Value)
{
  // The extension is added before the comparison, so "x" and "x.lng" are the same name and keep
  // the loaded sections.
  const std::string Name = LanguageFileName(Value);
  if (Name == FFileName)
    return;
  FFileName = Name;
  // Unsaved edits go with the old sections, so a caller in wmManual mode that wants them calls
  // SaveToFile before changing the name.
  FSections.clear();
  if (!FFileName.empty() && FileExists(FFileName))
    LoadFromFile();
}

void TIniFile32::SetWriteMode(TWriteMode Value)
{
  if (Value == FWriteMode)
    return;
  FWriteMode = Value;
  // Writes what was collected in wmManual mode; otherwise it would wait for the next writing call
  // to reach AutoSave.
  if (Value != wmManual && FChanged)
    SaveToFile();
}

void TIniFile32::SetSorted(bool Value)
{
  if (Value == FSorted)
    return;
  FSorted = Value;
  for (TSection& S : FSections)
    S.Lines->SetSorted(Value);
  // Switching sorting off leaves the present order alone and only makes later sections go to the
  // end. Neither direction sets FChanged or saves.
  if (Value)
    std::stable_sort(FSections.begin(), FSections.end(),
                     [](const TSection& A, const TSection& B) { return CompareText(A.Name, B.Name) < 0; });
}

const std::string& TIniFile32::SectionName(int32_t Index) const
{
  if (Index < 0 || Index >= SectionCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FSections[static_cast<size_t>(Index)].Name;
}

int32_t TIniFile32::IndexOfSection(const std::string& Name) const
{
  // A linear search that works for sorted and unsorted stores alike.
  for (size_t I = 0; I < FSections.size(); ++I)
    if (SameText(FSections[I].Name, Name))
      return static_cast<int32_t>(I);
  return -1;
}

TStringList& TIniFile32::AddSection(const std::string& Name)
{
  // The list lives behind a pointer, so a reference returned by GetSection stays valid while
  // FSections grows or is sorted. It ends when the section is erased or the file name changes.
  TSection S{Name, std::make_unique<TStringList>()};
  S.Lines->SetDuplicates(FDuplicates);
  S.Lines->SetSorted(FSorted);
  auto Where = FSections.end();
  // Uses the same CompareText order as SetSorted; inserting by another order would break the
  // binary search.
  if (FSorted)
    Where = std::upper_bound(FSections.begin(), FSections.end(), Name,
                             [](const std::string& N, const TSection& X) { return CompareText(N, X.Name) < 0; });
  return *FSections.insert(Where, std::move(S))->Lines;
}

TStringList& TIniFile32::GetSection(const std::string& Name)
{
  const int32_t I = IndexOfSection(Name);
  return I >= 0 ? *FSections[static_cast<size_t>(I)].Lines : AddSection(Name);
}

void TIniFile32::SetSection(const std::string& Name, const TStrings* Lines)
{
  const int32_t I = IndexOfSection(Name);
  if (Lines == nullptr) {
    if (I >= 0)
      FSections.erase(FSections.begin() + I);
  } else {
    TStringList& Target = I >= 0 ? *FSections[static_cast<size_t>(I)].Lines : AddSection(Name);
    // Lines may be the list that GetSection returned for this very section; it already has the
    // wanted content then.
    if (&Target != Lines)
      Target.Assign(*Lines);
  }
  if (I >= 0 || Lines != nullptr)
    FChanged = true;
  AutoSave();
}

void TIniFile32::ReadSection(const std::string& Name, TStrings* Strings) const
{
  if (Strings == nullptr)
    throw EAssertionFailed("Param Strings must be assigned");
  const int32_t I = IndexOfSection(Name);
  if (I < 0) {
    // The target is emptied, so lines from an earlier read are not mistaken for this section's.
    Strings->Clear();
    return;
  }
  const TStringList& Lines = *FSections[static_cast<size_t>(I)].Lines;
  if (Strings != &Lines)
    Strings->Assign(Lines);
}

void TIniFile32::WriteSectionValues(const std::string& Name, const TStrings& Strings)
{
  TStringList Copy; // Strings may be the section itself
  Copy.Assign(Strings);
  for (int32_t I = 0; I < Copy.Count(); ++I) {
    const auto [Ident, Value] = SplitLine(Copy[I]);
    // Each WriteString ends in AutoSave, so in wmAlways mode the file is rewritten once per line.
    // FastWriteSectionValues saves once, but it replaces the section, while this method keeps
    // lines whose names are not in Strings.
    WriteString(Name, Ident, Value);
  }
}

void TIniFile32::FastWriteSectionValues(const std::string& Name, const TStrings& Strings)
{
  TStringList& Target = GetSection(Name);
  if (&Target != &Strings)
    Target.Assign(Strings);
  FChanged = true;
  AutoSave();
}

void TIniFile32::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
  TStringList& Lines = GetSection(Section);
  const std::string Line = Ident + "=" + Value;
  const int32_t I = Lines.IndexOfName(Ident);
  if (I < 0) {
    Lines.Add(Line);
    FChanged = true;
  } else if (Lines.ValueFromIndex(I) != Value) {
    // A sorted list places a line by its text, so the new line is deleted and added again to find
    // its position. Overwriting it in place could break the order.
    if (Lines.Sorted()) {
      Lines.Delete(I);
      Lines.Add(Line);
    } else {
      Lines.SetStrings(I, Line);
    }
    FChanged = true;
  }
  // Reached even when the value was equal, so wmAlways saves on each call.
  AutoSave();
}

void TIniFile32::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value)
{
  WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile32::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
  WriteString(Section, Ident, Value ? "1" : "0");
}

std::string TIniFile32::ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default) const
{
  const int32_t S = IndexOfSection(Section);
  if (S < 0)
    return Default;
  const TStringList& Lines = *FSections[static_cast<size_t>(S)].Lines;
  const int32_t I = Lines.IndexOfName(Ident);
  if (I < 0)
    return Default;
  std::string Value = Lines.ValueFromIndex(I);
  return Value.empty() ? Default : Value;
}

int32_t TIniFile32::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const
{
  const std::string Text = ReadString(Section, Ident, "");
  // Rewrites the prefix to the "$" that StrToIntDef takes for hexadecimal: "0x1F" becomes "$1F"
  // and gives 31. A missing or empty value arrives as empty text and ends in Default.
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
    return StrToIntDef('$' + Text.substr(2), Default);
  return StrToIntDef(Text, Default);
}

bool TIniFile32::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
  // Any number other than 0 is true. Words such as "true" are no integers, so they give Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile32::LoadFromFile() { LoadFromBytes(ReadFileBytes(FFileName)); }

void TIniFile32::LoadFromBytes(std::span<const uint8_t> Bytes)
{
  TStringList File;
  File.SetText(DecodeText(Bytes).Text);
  const int32_t N = File.Count();
  int32_t I = 0;
  // The outer loop looks for a header and the inner one takes its lines. For "[A]", "x=1", "",
  // "[B]" the inner loop adds "x=1", steps over the empty line and stops, and the outer loop goes
  // on at "[B]".
  while (I < N) {
    while (I < N && !IsLanguageSectionHeader(File[I]))
      ++I;
    if (I >= N)
      break;
    TStringList& Lines = GetSection(LanguageSectionName(File[I]));
    ++I;
    while (I < N) {
      const std::string Line = UnescapeLanguageLine(File[I]);
      // Tested before the header check, so inside a section a line such as "[x]=1" is a value, not
      // a new section.
      if (Line.find('=') != std::string::npos) {
        Lines.Add(Line);
        ++I;
        continue;
      }
      if (!IsLanguageSectionHeader(File[I]))
        ++I; // the line that ends the section is consumed; a header opens the next one
      break;
    }
  }
}

std::string TIniFile32::FileText() const
{
  std::string Text;
  for (const TSection& S : FSections) {
    // GetSection creates absent sections on mere access; skipping empty ones keeps those out of
    // the file.
    if (S.Lines->Count() == 0)
      continue;
    Text += "[" + S.Name + "]" + LineBreak;
    for (int32_t I = 0; I < S.Lines->Count(); ++I)
      Text += EscapeLanguageLine((*S.Lines)[I]) + LineBreak;
    Text += LineBreak;
  }
  return Text;
}

void TIniFile32::SaveToFile() const
{
  if (FFileName.empty())
    return;
  WriteFileAtomically(FFileName, Utf8WithBom(FileText()));
}

void TIniFile32::AutoSave()
{
  // FChanged survives a save, so in wmOnChanged mode each writing call after the first change
  // saves again until SetChanged(false).
  if (FWriteMode == wmAlways || (FWriteMode == wmOnChanged && FChanged))
    SaveToFile();
}

// Helpers of the file format

std::string EscapeLanguageLine(const std::string& Line)
{
  // A value "a", CR, LF, "b" becomes "a#13#10b" and stays on one line, which the line-based reader
  // needs.
  return ReplaceAll(ReplaceAll(Line, "\r", "#13"), "\n", "#10");
}

std::string UnescapeLanguageLine(const std::string& Line)
{
  return ReplaceAll(ReplaceAll(Line, "#13", "\r"), "#10", "\n");
}

bool IsLanguageSectionHeader(const std::string& Line)
{
  return !Line.empty() && Line[0] == '[' && Line.find(']', 1) != std::string::npos;
}

std::string LanguageSectionName(const std::string& Line)
{
  std::string Name = Line;
  if (!Name.empty() && Name[0] == '[')
    Name.erase(0, 1);
  if (const size_t Close = Name.find(']'); Close != std::string::npos)
    Name.erase(Close, 1);
  return Name;
}

std::string LanguageFileName(const std::string& FileName)
{
  // Only the last part of the path counts, so a dot in a folder name does not prevent the
  // extension. An empty name stays empty, which SaveToFile takes as having no file.
  if (FileName.empty() || ExtractFileName(FileName).find('.') != std::string::npos)
    return FileName;
  return FileName + ".lng";
}

std::string LanguageBackupFileName(const std::string& FileName)
{
  const std::string Ext = ExtractFileExt(FileName);
  // Ext includes its dot, hence the start at 1. A one-letter extension ".c" gives ".~c", and a
  // name without an extension gets ".~".
  return ChangeFileExt(FileName, ".~" + (Ext.size() > 1 ? Ext.substr(1, 2) : std::string()));
}

std::string LanguageLogFileName(const std::string& FileName) { return ChangeFileExt(FileName, ".log"); }

std::string LanguageChangeLogText(const std::string& Section, const TStrings& Added, const TStrings& Deleted,
                                  const std::string& Moment)
{
  std::string Text;
  if (Added.Count() > 0) {
    Text += "[" + Section + " Added properties " + Moment + "]" + LineBreak;
    for (int32_t I = 0; I < Added.Count(); ++I)
      Text += EscapeLanguageLine(Added[I]) + LineBreak;
    Text += LineBreak;
  }
  if (Deleted.Count() > 0) {
    Text += "[" + Section + " Deleted properties " + Moment + "]" + LineBreak;
    for (int32_t I = 0; I < Deleted.Count(); ++I)
      if (!SplitLine(Deleted[I]).second.empty())
        Text += EscapeLanguageLine(Deleted[I]) + LineBreak;
    Text += LineBreak;
  }
  return Text;
}

void AppendLanguageChangeLog(const std::string& FileName, const std::string& Section, const TStrings& Added,
                             const TStrings& Deleted, const std::string& Moment)
{
  const std::string Text = LanguageChangeLogText(Section, Added, Deleted, Moment);
  // With nothing added or deleted the log is not touched, nor created.
  if (Text.empty())
    return;
  const std::string Log = LanguageLogFileName(FileName);
  // Covers a missing log as well as an empty one. The byte-order mark belongs only at the very
  // start, so text appended to a log with content goes without it.
  const bool Fresh = FileSizeOf(Log) <= 0;
  AppendFileBytes(Log, EncodeText(Text, teUtf8, Fresh));
}
