#pragma once
// The report file type for the Linux desktop of the current user: a shared MIME type for "*.tuq" files
// (<data folder>/mime/packages/), a desktop entry of the viewer that opens them, with the actions "open" and "print"
// (<data folder>/applications/), and the entry named as a handler of the type in the user's choices
// (<config folder>/mimeapps.list): under "Added Associations", and as the type's default application unless the user
// has chosen one. A file is written only when its content differs; the desktop's caches are refreshed with
// update-mime-database and update-desktop-database when those are installed, after a change or when a cache is
// missing.
//
// Errors: each step runs even when one before it failed; what could not be done is logged, and the first failure to
// write a folder or file is raised at the end: EInOutError (folders) or the file errors of rtl/FileUtils.h. A cache
// tool that is missing or fails is logged only.

#include <cstdint>
#include <functional>
#include <string>

// Takes one line for the program's log.
using TAssociationLog = std::function<void(const std::string& Line)>;

// "application/x-orvan-report".
std::string ReportMimeType();
// The files below DataFolder.
std::string MimePackageFileName(const std::string& DataFolder);
std::string DesktopEntryFileName(const std::string& DataFolder);
// The user's choices of handlers below ConfigFolder.
std::string MimeAppsListFileName(const std::string& ConfigFolder);
// The name by which the desktop knows the viewer's entry: "castrelo-orvanreportviewer.desktop".
std::string DesktopEntryId();

std::string MimePackageText();
// The desktop entry for the program at ProgramPath.
std::string DesktopEntryText(const std::string& ProgramPath);
// The command line of a desktop entry: the quoted program path, the file field code and the verb, e.g.
// "/opt/viewer" %f open (quoted and escaped as desktop entries require).
std::string DesktopExecText(const std::string& ProgramPath, const std::string& Verb);

// Text, the content of a mimeapps.list, with the viewer's entry added for the report type: to the type's list in
// "Added Associations" unless it is listed there, and as the type's entry of "Default Applications" when SetDefault
// and that section has none. Every other byte stays as it is; Text stays whole when the user has taken the entry off
// the type's list ("Removed Associations").
std::string MimeAppsWithViewer(const std::string& Text, bool SetDefault);

// Writes the MIME package and the desktop entry for ProgramPath below DataFolder and names the entry in the
// mimeapps.list below ConfigFolder, which is written only from what was read of it; a default the user has chosen for
// the type in any of the user's mimeapps.list files (XDG_CURRENT_DESKTOP's ones included) stays, and one of those
// lists that cannot be read counts as such a choice. Log, when set, takes a line for each thing that could not be
// done. The number of files written.
int32_t RegisterDesktopAssociation(const std::string& ProgramPath, const std::string& DataFolder,
                                   const std::string& ConfigFolder, const TAssociationLog& Log = nullptr);
