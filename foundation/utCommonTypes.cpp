/*
 * Turns a report file format into its text through a table indexed by ordinal.
 */
#include "utCommonTypes.h"

#include <array>

std::string ReportFileFormatToExt(TReportFileFormat Value)
{
  static const std::array<const char*, 6> Exts{"tuq", "pdf", "jpeg", "scp", "png", "None"};
  return Value < Exts.size() ? Exts[Value] : "";
}
