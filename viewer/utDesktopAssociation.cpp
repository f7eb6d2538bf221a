/*
 * Registers the viewer with a freedesktop.org desktop as a handler of the report file type.
 * RegisterDesktopAssociation writes the MIME package, then the desktop entry, then the user's
 * mimeapps.list, and refreshes the caches between them. The text functions build the full
 * contents, and a file is written only when its content differs, so a repeated run with the same
 * input normally changes nothing. TSteps carries the shared error state: a failed step is logged,
 * later ones go on, and the first failure is raised at the end. The mimeapps.list is edited as a
 * list of lines, so foreign entries stay untouched.
 */
#include "utDesktopAssociation.h"

#include "utUtils.h"

#include "os/OsProcess.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace {

// Inside a quoted argument of a command line these characters take a backslash; "%" is doubled everywhere.
std::string QuoteExecArgument(const std::string& Arg)
{
  // For example, /opt/a b$/x% becomes "/opt/a b\$/x%%", quotes included.
  std::string R = "\"";
  for (const char C : Arg) {
    if (C == '"' || C == '`' || C == '$' || C == '\\')
      R += '\\';
    R += C;
    if (C == '%')
      R += '%';
  }
  return R + "\"";
}

// The escapes of a desktop entry's string values.
std::string EscapeDesktopString(const std::string& S)
{
  // Built in a single pass, so a backslash added for one character is not escaped again.
  std::string R;
  for (const char C : S) {
    switch (C) {
    case '\\':
      R += "\\\\";
      break;
    case '\n':
      R += "\\n";
      break;
    case '\t':
      R += "\\t";
      break;
    case '\r':
      R += "\\r";
      break;
    default:
      R += C;
    }
  }
  return R;
}

// A file that is missing or cannot be opened counts as different. Binary mode keeps line breaks as
// they are, so the comparison is byte for byte.
bool FileHolds(const std::string& FileName, const std::string& Text)
{
  std::ifstream In(FileName, std::ios::binary);
  if (!In)
    return false;
  const std::string Old((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  return Old == Text;
}

// Writes Text unless the file holds it already; true when written.
bool WriteIfDifferent(const std::string& FileName, const std::string& Text)
{
  if (FileHolds(FileName, Text))
    return false;
  const std::string Folder = ExtractFileDir(FileName);
  // With the error code overload a failure can be reported with the folder's name. A folder that
  // exists already is no error, and missing parents are created as well.
  std::error_code Ec;
  std::filesystem::create_directories(Folder, Ec);
  if (Ec)
    throw EInOutError("Cannot create folder \"" + Folder + "\". " + Ec.message());
  WriteFileAtomically(FileName, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
  return true;
}

// Runs steps one after another: a step that fails is logged and the others still run; the first failure is kept.
class TSteps
{
public:
  explicit TSteps(const TAssociationLog& Log) : FLog(Log) {}

  void Run(const std::function<void()>& Step)
  {
    // Holds back only Exception and its descendants; anything else leaves Run at once and ends the
    // registration.
    try {
      Step();
    } catch (const Exception& E) {
      Note(E.Message());
      // Keeps the exception object itself, so RaiseFirst throws it with its original type and
      // message.
      if (!FFirst)
        FFirst = std::current_exception();
    }
  }
  // An empty Log function is allowed and makes the steps silent.
  void Note(const std::string& Text) const
  {
    if (FLog)
      FLog("Desktop association: " + Text);
  }
  void RaiseFirst() const
  {
    if (FFirst)
      std::rethrow_exception(FFirst);
  }

private:
  // Only a reference: the caller's Log must outlive this object.
  const TAssociationLog& FLog;
  std::exception_ptr FFirst;
};

// Runs Tool on Folder; a tool that is missing or fails is noted only.
void RefreshCache(const char* Tool, const std::string& Folder, const TSteps& Steps)
{
  // Problems with the tool go to Note and not through Run, so they never become the failure that
  // RaiseFirst throws.
  const std::string Path = OsFindExecutable(Tool);
  if (Path.empty()) {
    Steps.Note(std::string(Tool) + " is not installed; the cache in " + Folder + " was not refreshed");
    return;
  }
  std::string Output;
  int32_t ExitCode = 0;
  int32_t FailedStep = 0;
  // The exit code is looked at only when the call itself returned 0, that is, when the tool was
  // started.
  if (OsRunAndCapture({Path, Folder}, Output, ExitCode, FailedStep) != 0)
    Steps.Note(std::string(Tool) + " could not be started; the cache in " + Folder + " was not refreshed");
  else if (ExitCode != 0)
    Steps.Note(std::string(Tool) + " " + Folder + " ended with exit code " + std::to_string(ExitCode));
}

// A mimeapps.list is a desktop-entry style file: "[Section]" headers, "key=value" lines, "#" comments. Its lines are
// kept with their line breaks, so that what is not changed stays byte for byte.
std::vector<std::string> SplitLines(const std::string& Text)
{
  std::vector<std::string> Lines;
  size_t Start = 0;
  // "a\nb" gives "a\n" and "b"; empty text gives no lines. Joining the lines always restores the
  // text.
  while (Start < Text.size()) {
    const size_t End = Text.find('\n', Start);
    const size_t Next = End == std::string::npos ? Text.size() : End + 1;
    Lines.push_back(Text.substr(Start, Next - Start));
    Start = Next;
  }
  return Lines;
}

std::optional<std::string> SectionOf(const std::string& Line)
{
  // Trimming takes off the line break, and also a "\r" before it. The size test keeps a lone "["
  // from counting as both brackets.
  const std::string Body = Trim(Line);
  if (Body.size() >= 2 && Body.front() == '[' && Body.back() == ']')
    return Body.substr(1, Body.size() - 2);
  return std::nullopt;
}

// The trimmed, non-empty items of a list such as "a.desktop;b.desktop;".
std::vector<std::string> SplitList(const std::string& List, char Separator)
{
  std::vector<std::string> R;
  size_t Start = 0;
  // min turns "not found" into the end of the list. For "a;b;" the last round starts at the end,
  // finds an empty item and drops it; the next Start is past the size and ends the loop.
  while (Start <= List.size()) {
    const size_t End = std::min(List.find(Separator, Start), List.size());
    if (std::string Item = Trim(List.substr(Start, End - Start)); !Item.empty())
      R.push_back(std::move(Item));
    Start = End + 1;
  }
  return R;
}

// The desktop entries a key line names.
std::vector<std::string> Entries(const std::string& Line) { return SplitList(Line.substr(Line.find('=') + 1), ';'); }

bool Holds(const std::vector<std::string>& List, const std::string& Item)
{
  return std::find(List.begin(), List.end(), Item) != List.end();
}

// Where Key of Section is, or where a new key of Section goes (after the section's last entry).
struct TKeyPlace
{
  bool SectionFound = false;
  size_t InsertAt = 0;
  // Index of the first line with the key; no value when the section lacks it or does not exist.
  std::optional<size_t> KeyLine;
};

// For a new key in section A of "[A]", "x=1", "", "[B]", InsertAt goes from 1 after the header to
// 2 after "x=1"; the blank line does not move it, so the new key lands directly below "x=1". When
// a section occurs twice, both parts are searched and InsertAt follows the last entry of either.
TKeyPlace FindKey(const std::vector<std::string>& Lines, const std::string& Section, const std::string& Key)
{
  TKeyPlace P;
  bool Inside = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (const std::optional<std::string> Name = SectionOf(Lines[I])) {
      Inside = *Name == Section;
      if (Inside && !P.SectionFound) {
        P.SectionFound = true;
        P.InsertAt = I + 1;
      }
      continue;
    }
    const std::string Body = Trim(Lines[I]);
    // Comments do not move InsertAt either, so one that closes a section stays below a new key.
    if (!Inside || Body.empty() || Body.front() == '#')
      continue;
    P.InsertAt = I + 1;
    const size_t Eq = Body.find('=');
    // The first line with the key wins, and the comparison is case-sensitive.
    if (!P.KeyLine && Eq != std::string::npos && Trim(Body.substr(0, Eq)) == Key)
      P.KeyLine = I;
  }
  return P;
}

// Place must come from FindKey on these same Lines with no insertion in between, as its index
// would otherwise point to the wrong line.
void InsertLine(std::vector<std::string>& Lines, const TKeyPlace& Place, const std::string& Section,
                const std::string& Line)
{
  // Without this, text added after a last line that has no line break would run into it.
  if (!Lines.empty() && !Lines.back().ends_with('\n'))
    Lines.back() += '\n';
  if (Place.SectionFound) {
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Place.InsertAt), Line);
    return;
  }
  // Sets the new section off with one blank line, unless the file is empty or ends with one
  // already.
  if (!Lines.empty() && !Trim(Lines.back()).empty())
    Lines.push_back("\n");
  Lines.push_back("[" + Section + "]\n");
  Lines.push_back(Line);
}

// The entry appended to the list on Line, which keeps its line break.
std::string WithEntry(const std::string& Line, const std::string& Entry)
{
  // "t=a.desktop" becomes "t=a.desktop;b.desktop;", while "t=" becomes "t=b.desktop;" with no
  // stray separator. A "\r\n" at the end is put back as it was.
  const size_t BodyEnd = Line.find_last_not_of("\r\n") + 1;
  std::string Body = TrimRight(Line.substr(0, BodyEnd));
  if (!Body.ends_with(';') && !Body.ends_with('='))
    Body += ';';
  const std::string Break = Line.substr(BodyEnd);
  return Body + Entry + ";" + (Break.empty() ? "\n" : Break);
}

// A missing file returns false and leaves Text alone, whereas a file that exists but cannot be
// read raises. Callers rely on that difference to avoid replacing a list they could not read.
bool ReadTextIfExists(const std::string& FileName, std::string& Text)
{
  if (!FileExists(FileName))
    return false;
  const std::vector<uint8_t> Bytes = ReadFileBytes(FileName);
  Text.assign(Bytes.begin(), Bytes.end());
  return true;
}

// Whether one of the user's mimeapps.list files names a default application for the report type. A list that cannot
// be read may name one: it counts as the user's choice, and is noted.
bool UserChoseDefault(const std::string& DataFolder, const std::string& ConfigFolder, const TSteps& Steps)
{
  // With XDG_CURRENT_DESKTOP set to "ubuntu:GNOME" the prefixes are "ubuntu-", "gnome-" and the
  // empty one, so ubuntu-mimeapps.list, gnome-mimeapps.list and mimeapps.list are looked for in
  // each folder.
  std::vector<std::string> Prefixes;
  const char* Desktops = std::getenv("XDG_CURRENT_DESKTOP");
  for (const std::string& Desktop : SplitList(Desktops != nullptr ? Desktops : "", ':'))
    Prefixes.push_back(LowerCase(Desktop) + "-");
  Prefixes.emplace_back();
  for (const std::string& Folder : {ConfigFolder, DataFolder + "/applications"})
    for (const std::string& Prefix : Prefixes) {
      std::string Text;
      try {
        if (!ReadTextIfExists(Folder + "/" + Prefix + "mimeapps.list", Text))
          continue;
      } catch (const Exception& E) {
        Steps.Note(E.Message() + "; the report type's default application is left as it is");
        return true;
      }
      const std::vector<std::string> Lines = SplitLines(Text);
      const TKeyPlace Default = FindKey(Lines, "Default Applications", ReportMimeType());
      // A key with an empty list names no application and does not count as a choice.
      if (Default.KeyLine && !Entries(Lines[*Default.KeyLine]).empty())
        return true;
    }
  return false;
}

// A link is followed, so that a linked file stays linked.
std::string WriteTarget(const std::string& FileName)
{
  // An error in the link test gives false, and the name is used as it stands.
  std::error_code Ec;
  if (!std::filesystem::is_symlink(FileName, Ec))
    return FileName;
  // The weak form also resolves a link whose target does not exist yet.
  const std::filesystem::path Target = std::filesystem::weakly_canonical(FileName, Ec);
  return Ec ? FileName : Target.string();
}

} // namespace

std::string ReportMimeType() { return "application/x-orvan-report"; }

std::string MimePackageFileName(const std::string& DataFolder)
{
  return DataFolder + "/mime/packages/castrelo-orvan-report.xml";
}

std::string DesktopEntryFileName(const std::string& DataFolder)
{
  return DataFolder + "/applications/" + DesktopEntryId();
}

std::string MimeAppsListFileName(const std::string& ConfigFolder) { return ConfigFolder + "/mimeapps.list"; }

std::string DesktopEntryId() { return "castrelo-orvanreportviewer.desktop"; }

std::string MimePackageText()
{
  // The type must stay the same as in the desktop entry and the handler lists, hence the shared
  // ReportMimeType. Changed text reaches an installed system at the next registration, because the
  // file then differs.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         ReportMimeType() +
         "\">\n"
         "    <comment>Orvan ECG report</comment>\n"
         "    <sub-class-of type=\"application/zip\"/>\n"
         "    <generic-icon name=\"x-office-document\"/>\n"
         "    <glob pattern=\"*.tuq\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string DesktopExecText(const std::string& ProgramPath, const std::string& Verb)
{
  // The order matters: the path is quoted first, then the whole value is escaped, so "$" turns
  // into "\$" and then "\\$". The "%f", which the launcher replaces with the file's path, is added
  // after quoting, which would have doubled its "%".
  return EscapeDesktopString(QuoteExecArgument(ProgramPath) + " %f " + Verb);
}

std::string DesktopEntryText(const std::string& ProgramPath)
{
  // NoDisplay keeps the entry out of menus while it still serves as a handler. Each name in
  // Actions needs a "Desktop Action" group of the same name. ProgramPath is part of the text, so a
  // moved program gets its entry rewritten.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         GetProductTitle() +
         "\n"
         "Exec=" +
         DesktopExecText(ProgramPath, "open") +
         "\n"
         "MimeType=" +
         ReportMimeType() +
         ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "Actions=open;print;\n"
         "\n"
         "[Desktop Action open]\n"
         "Name=Open\n"
         "Exec=" +
         DesktopExecText(ProgramPath, "open") +
         "\n"
         "\n"
         "[Desktop Action print]\n"
         "Name=Print\n"
         "Exec=" +
         DesktopExecText(ProgramPath, "print") + "\n";
}

// Empty Text with SetDefault gives an "Added Associations" section, a blank line and a "Default
// Applications" section, each with one key. A second pass over that result returns it unchanged.
std::string MimeAppsWithViewer(const std::string& Text, bool SetDefault)
{
  std::vector<std::string> Lines = SplitLines(Text);
  const std::string Type = ReportMimeType();
  // Comes before every edit, so a removed viewer is neither added again nor made the default.
  const TKeyPlace Removed = FindKey(Lines, "Removed Associations", Type);
  if (Removed.KeyLine && Holds(Entries(Lines[*Removed.KeyLine]), DesktopEntryId()))
    return Text; // the user took the viewer off the type's list
  const TKeyPlace Added = FindKey(Lines, "Added Associations", Type);
  if (!Added.KeyLine)
    InsertLine(Lines, Added, "Added Associations", Type + "=" + DesktopEntryId() + ";\n");
  else if (!Holds(Entries(Lines[*Added.KeyLine]), DesktopEntryId()))
    Lines[*Added.KeyLine] = WithEntry(Lines[*Added.KeyLine], DesktopEntryId());
  if (SetDefault) {
    // Looked up only now, since the insertion above may have shifted the lines. An existing key
    // stays as it is, even with an empty list.
    const TKeyPlace Default = FindKey(Lines, "Default Applications", Type);
    if (!Default.KeyLine)
      InsertLine(Lines, Default, "Default Applications", Type + "=" + DesktopEntryId() + ";\n");
  }
  std::string Result;
  for (const std::string& Line : Lines)
    Result += Line;
  return Result;
}

int32_t RegisterDesktopAssociation(const std::string& ProgramPath, const std::string& DataFolder,
                                   const std::string& ConfigFolder, const TAssociationLog& Log)
{
  TSteps Steps(Log);
  int32_t Written = 0;
  const auto Write = [&](const std::string& FileName, const std::string& Text) {
    // Stays false when the step raises, so a failed write is neither counted nor followed by a
    // refresh on its account.
    bool Done = false;
    Steps.Run([&] { Done = WriteIfDifferent(FileName, Text); });
    Written += Done ? 1 : 0;
    return Done;
  };

  const std::string MimeFolder = DataFolder + "/mime";
  const bool MimeWritten = Write(MimePackageFileName(DataFolder), MimePackageText());
  // The refresh also runs when the package was already in place but the cache is missing, for
  // example because the tool was not installed at an earlier run.
  if (FileExists(MimePackageFileName(DataFolder)) && (MimeWritten || !FileExists(MimeFolder + "/mime.cache")))
    RefreshCache("update-mime-database", MimeFolder, Steps);

  // The handler lists name the entry only once it is in place.
  const std::string AppsFolder = DataFolder + "/applications";
  const bool EntryWritten = Write(DesktopEntryFileName(DataFolder), DesktopEntryText(ProgramPath));
  // Tests the file and not EntryWritten: an entry that was up to date already is just as good for
  // the steps below.
  if (FileExists(DesktopEntryFileName(DataFolder))) {
    if (EntryWritten || !FileExists(AppsFolder + "/mimeinfo.cache"))
      RefreshCache("update-desktop-database", AppsFolder, Steps);
    // The list is written only from what was read of it.
    std::string ListFile, Old;
    // Gets its value only at the end of the step, so a failed read leaves it empty and the user's
    // list is not written.
    std::optional<std::string> New;
    Steps.Run([&] {
      ListFile = WriteTarget(MimeAppsListFileName(ConfigFolder));
      ReadTextIfExists(ListFile, Old);
      // The main list is among the files searched, so a default set by an earlier run counts as
      // chosen and is not set again.
      New = MimeAppsWithViewer(Old, !UserChoseDefault(DataFolder, ConfigFolder, Steps));
    });
    if (New && *New != Old)
      Write(ListFile, *New);
  }
  // Comes after the last step, so one failure does not keep the other files from being written;
  // the count is then not returned.
  Steps.RaiseFirst();
  return Written;
}
