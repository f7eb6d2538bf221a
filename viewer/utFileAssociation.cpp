/*
 * Makes a program the handler of .tuq files by writing registry values first and desktop files
 * second. One registry object passes through four WriteAssociationKey calls, so a registry failure
 * ends the run before a desktop file is touched. Failures to open or write a key, and those of the
 * desktop step, leave through the RaiseAssociationError overloads, which need dtmStrings for their
 * text.
 */
#include "utFileAssociation.h"

#include "dmStrings.h"
#include "utExceptions.h"

#include "controls/Forms.h"
#include "os/OsApi.h"
#include "rtl/SysUtils.h"

namespace {

const char* const ProgId = "Orvan.Report.1";

TMessageTextItem& AssociationErrorItem()
{
  CheckArgumentNotNull(dtmStrings, "dtmStrings", "RegisterFileAssociation");
  return *dtmStrings->expFileAssociationError;
}

[[noreturn]] void RaiseAssociationError() { AssociationErrorItem().RaiseException(OrvanReportException::Class()); }

[[noreturn]] void RaiseAssociationError(const std::string& Cause)
{
  // With an empty Cause the trim takes off the joining line break, so the message ends with the
  // text itself.
  throw OrvanReportException(Trim(AssociationErrorItem().AsString() + "\r\n" + Cause));
}

std::string CommandText(const std::string& ProgramPath, const std::string& Verb)
{
  // For /opt/viewer and "open" this gives "/opt/viewer" "%1" "open". The shell puts the file's
  // path in place of %1, and the quotes keep a path with blanks one argument.
  return "\"" + ProgramPath + "\" \"%1\" \"" + Verb + "\"";
}

} // namespace

std::unique_ptr<TRegistry> CreateRegistry(HKEY RootKey)
{
  auto Registry = std::make_unique<TRegistry>();
  Registry->SetRootKey(RootKey);
  return Registry;
}

void WriteAssociationKey(TRegistry& Registry, const std::string& KeyName, const std::string& Value)
{
  const std::string Key = "\\" + KeyName;
  try {
    Registry.SetAccess(KEY_READ);
    bool Opened = false;
    try {
      Opened = Registry.OpenKey(Key, true);
    } catch (const Exception& E) { // the store could not be read, or the new key not saved
      RaiseAssociationError(E.Message());
    }
    if (!Opened)
      RaiseAssociationError();
    // Access rights apply when a key is opened, so a differing value needs the key closed and
    // opened again for writing.
    if (Registry.ReadString("") != Value) {
      Registry.CloseKey();
      Registry.SetAccess(KEY_WRITE);
      bool Reopened = false;
      try {
        Reopened = Registry.OpenKey(Key, true);
        if (Reopened)
          Registry.WriteString("", Value);
      } catch (const Exception& E) {
        RaiseAssociationError(E.Message());
      }
      // Writing with no key open would put the value on the root.
      if (!Reopened)
        RaiseAssociationError();
    }
  } catch (...) {
    // The caller goes on using the same registry object for its next key, so no key may stay open.
    Registry.CloseKey();
    throw;
  }
  Registry.CloseKey();
}

void RegisterFileAssociation(const TAssociationLog& Log) { RegisterFileAssociation(Application->ExeName(), Log); }

void RegisterFileAssociation(const std::string& ProgramPath, const TAssociationLog& Log)
{
  const std::unique_ptr<TRegistry> Registry = CreateRegistry(HKEY_CLASSES_ROOT);
  WriteAssociationKey(*Registry, ".tuq", ProgId);
  // ",0" selects the first icon in the program's file.
  WriteAssociationKey(*Registry, std::string(ProgId) + "\\DefaultIcon", ProgramPath + ",0");
  WriteAssociationKey(*Registry, std::string(ProgId) + "\\shell\\open\\command", CommandText(ProgramPath, "open"));
  WriteAssociationKey(*Registry, std::string(ProgId) + "\\shell\\print\\command", CommandText(ProgramPath, "print"));

  const std::string DataFolder = OsUserDataFolder();
  if (DataFolder.empty())
    RaiseAssociationError("No folder for the user's data is known.");
  try {
    RegisterDesktopAssociation(ProgramPath, DataFolder, OsUserConfigFolder(), Log);
  } catch (const Exception& E) {
    // Folder and file errors of the desktop step become the registration's own exception type,
    // with their message kept as the cause.
    RaiseAssociationError(E.Message());
  }
}

std::string RegisteredAssociationText(const std::string& ProgramPath)
{
  return "Registered " + ProgramPath + " for .tuq files (" + ReportMimeType() + ", " + DesktopEntryId() + ")";
}
