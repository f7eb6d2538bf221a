#include "utDesktopAssociation.h"

#include "utUtils.h"

#include "os/OsProcess.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

namespace {

// Inside a quoted argument of a command line these characters take a backslash; "%" is doubled everywhere.
std::string QuoteExecArgument(const std::string& Arg)
{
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
  std::error_code Ec;
  std::filesystem::create_directories(Folder, Ec);
  if (Ec)
    throw EInOutError("Cannot create folder \"" + Folder + "\". " + Ec.message());
  WriteFileAtomically(FileName, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
  return true;
}

// Runs Tool on Folder when Tool is installed; its output and result do not matter.
void RefreshCache(const char* Tool, const std::string& Folder)
{
  const std::string Path = OsFindExecutable(Tool);
  if (Path.empty())
    return;
  std::string Output;
  int32_t ExitCode = 0;
  int32_t FailedStep = 0;
  OsRunAndCapture({Path, Folder}, Output, ExitCode, FailedStep);
}

} // namespace

std::string ReportMimeType() { return "application/x-orvan-report"; }

std::string MimePackageFileName(const std::string& DataFolder)
{
  return DataFolder + "/mime/packages/castrelo-orvan-report.xml";
}

std::string DesktopEntryFileName(const std::string& DataFolder)
{
  return DataFolder + "/applications/castrelo-orvanreportviewer.desktop";
}

std::string MimePackageText()
{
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
  return EscapeDesktopString(QuoteExecArgument(ProgramPath) + " %f " + Verb);
}

std::string DesktopEntryText(const std::string& ProgramPath)
{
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

int32_t RegisterDesktopAssociation(const std::string& ProgramPath, const std::string& DataFolder)
{
  int32_t Written = 0;
  const std::string MimeFolder = DataFolder + "/mime";
  if (WriteIfDifferent(MimePackageFileName(DataFolder), MimePackageText()))
    ++Written;
  if (Written > 0 || !FileExists(MimeFolder + "/mime.cache"))
    RefreshCache("update-mime-database", MimeFolder);

  const std::string AppsFolder = DataFolder + "/applications";
  const bool EntryWritten = WriteIfDifferent(DesktopEntryFileName(DataFolder), DesktopEntryText(ProgramPath));
  if (EntryWritten)
    ++Written;
  if (EntryWritten || !FileExists(AppsFolder + "/mimeinfo.cache"))
    RefreshCache("update-desktop-database", AppsFolder);
  return Written;
}
