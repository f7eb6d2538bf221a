/*
 * Turns an export category into its symbol and joins items with commas; an empty list takes the
 * first item without a comma.
 */
#include "utExportCommon.h"

#include "rtl/SysUtils.h"

std::string TScpAttributes::ScpCategoryToSymbol() const
{
  switch (Category) {
  case 1:
    return "S";
  case 2:
    return "C";
  default:
    return IntToStr(Category);
  }
}

std::string AppendCommaItem(std::string_view List, std::string_view Item)
{
  std::string Result(List);
  if (!Result.empty()) {
    Result += ',';
  }
  Result.append(Item);
  return Result;
}
