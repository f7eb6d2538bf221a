#pragma once
// File-name macros of report settings: "($MyDocuments)" stands for the user's documents folder ($XDG_DOCUMENTS_DIR
// when set, else Qt's documents location, else ~/Documents). No errors.

#include <string>

// FileName with every "($MyDocuments)" (ASCII case-insensitive) replaced by the documents folder, without a doubled
// path delimiter.
std::string ppExpandFileNameMacros(const std::string& FileName);
std::string ppMyDocumentsFolder();
