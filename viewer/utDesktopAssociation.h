#pragma once
// The report file type for the Linux desktop of the current user: a shared MIME type for "*.tuq" files
// (<data folder>/mime/packages/) and a desktop entry of the viewer that opens them, with the actions "open" and
// "print" (<data folder>/applications/). A file is written only when its content differs; the desktop's caches are
// refreshed with update-mime-database and update-desktop-database when those are installed, after a change or when
// a cache is missing. A missing or failing tool is no error.
//
// Errors: a folder or file that cannot be written raises EInOutError (folders) or the file errors of rtl/FileUtils.h.

#include <cstdint>
#include <string>

// "application/x-orvan-report".
std::string ReportMimeType();
// The files below DataFolder.
std::string MimePackageFileName(const std::string& DataFolder);
std::string DesktopEntryFileName(const std::string& DataFolder);

std::string MimePackageText();
// The desktop entry for the program at ProgramPath.
std::string DesktopEntryText(const std::string& ProgramPath);
// The command line of a desktop entry: the quoted program path, the file field code and the verb, e.g.
// "/opt/viewer" %f open (quoted and escaped as desktop entries require).
std::string DesktopExecText(const std::string& ProgramPath, const std::string& Verb);

// Writes the MIME package and the desktop entry for ProgramPath below DataFolder; the number of files written.
int32_t RegisterDesktopAssociation(const std::string& ProgramPath, const std::string& DataFolder);
