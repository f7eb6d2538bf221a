/*
 * Expands the documents-folder macro in file names, looking the folder up again at each
 * occurrence; names without the macro come back unchanged, backslashes included.
 */
#include "ppMacros.h"

#include "rtl/SysUtils.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

std::string ppMyDocumentsFolder()
{
  // A relative value is ignored and the lookup goes on to Qt.
  if (const char* Env = std::getenv("XDG_DOCUMENTS_DIR"); Env != nullptr && Env[0] == '/')
    return Env;
  const QString Docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!Docs.isEmpty())
    return Docs.toStdString();
  return (QDir::homePath() + "/Documents").toStdString();
}

std::string ppExpandFileNameMacros(const std::string& FileName)
{
  static const std::string Macro = "($MyDocuments)";
  std::string Result = FileName;
  bool Expanded = false;
  for (size_t Pos = 0; (Pos = UpperCase(Result).find(UpperCase(Macro), Pos)) != std::string::npos;) {
    std::string Folder = ppMyDocumentsFolder();
    size_t End = Pos + Macro.size();
    // With the folder "/home/u/Docs/", "($MyDocuments)\a.pdf" loses its own delimiter and becomes
    // "/home/u/Docs/a.pdf".
    if (End < Result.size() && (Result[End] == '/' || Result[End] == '\\') && (Folder.empty() || Folder.back() == '/'))
      ++End;
    Result.replace(Pos, End - Pos, Folder);
    // The search resumes after the inserted folder, so macro text inside the folder's own name
    // cannot make the loop endless.
    Pos += Folder.size();
    Expanded = true;
  }
  // The stored names use Windows delimiters after the macro.
  if (Expanded)
    for (char& C : Result)
      if (C == '\\')
        C = '/';
  return Result;
}
