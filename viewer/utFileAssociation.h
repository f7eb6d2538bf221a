#pragma once
// Registration of the viewer as the handler of report files (".tuq"), run by the "RegisterOnly" start: the shell keys
// below HKEY_CLASSES_ROOT of the registry store (".tuq" names "Orvan.Report.1", whose icon and "open" and "print"
// commands name the program), then the same association for the Linux desktop (utDesktopAssociation.h). A value or
// file already in place is never rewritten, so a run without write access succeeds when everything is in place.
//
// Errors raise OrvanReportException with the text of expFileAssociationError of dtmStrings: its raw text
// ("Failed to register file association." and CR LF) when a key cannot be opened; its text without line breaks, "\r\n"
// and the cause when the store cannot be read or written or a desktop file cannot be written (the first that could
// not, after every desktop file was tried). Entries written before
// a failure stay written. Without dtmStrings, failures raise NullArgumentException.

#include "utDesktopAssociation.h"

#include "os/Registry.h"

#include <memory>
#include <string>

// A registry object with RootKey and the default access; the caller owns it.
std::unique_ptr<TRegistry> CreateRegistry(HKEY RootKey);

// Opens "\" + KeyName for reading (creating it when missing) and writes Value as the key's default string value,
// through the key opened again for writing, only when the value there differs (case-sensitively). The key is closed
// in every case.
void WriteAssociationKey(TRegistry& Registry, const std::string& KeyName, const std::string& Value);

// The association for the running program (Application's ExeName). Log, when set, takes a line for each part of the
// desktop association that could not be done (utDesktopAssociation.h).
void RegisterFileAssociation(const TAssociationLog& Log = nullptr);
// The association for the program at ProgramPath.
void RegisterFileAssociation(const std::string& ProgramPath, const TAssociationLog& Log = nullptr);

// The line that says what a registration of the program at ProgramPath registered.
std::string RegisteredAssociationText(const std::string& ProgramPath);
