#pragma once
// Report files for the loading tests, written through the report module's own tables and the report file writer.

#include "dmRptTable.h"
#include "utZip.h"

#include "rtl/FileUtils.h"

#include <functional>
#include <string>

namespace reportfixture {

inline std::string TempFile(const std::string& Name) { return GetTempFolderPath() + Name; }

// A report file whose tables Fill fills (the tables are open and empty when it runs).
inline std::string WriteReport(const std::string& Name, const std::function<void(TdtmRptTable&)>& Fill)
{
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  for (TDataSet* T : M->ReportFileTables())
    T->Open();
  Fill(*M);
  const std::string FileName = TempFile(Name);
  SaveDataSetsToFile(TuqXmlEntryName, FileName, M->ReportFileTables(), ReportFileTableNames, ReportFileDescription, 0,
                     "", doNodeAutoIndent);
  return FileName;
}

// Appends one Detail row set by Set.
inline void AddDetail(TdtmRptTable& M, const std::function<void(TdtmRptTable&)>& Set)
{
  M.TblRptDetail_->Append();
  Set(M);
  M.TblRptDetail_->Post();
}

// The message of M.LoadFromFile(FileName) (preview, no log) as "<class>: <message>", or "" when it loaded.
inline std::string LoadMessage(TdtmRptTable& M, const std::string& FileName)
{
  try {
    M.LoadFromFile(FileName, true, nullptr);
    return {};
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.Message();
  }
}

} // namespace reportfixture
