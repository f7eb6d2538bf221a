/*
 * Serves the engine's own texts from one fixed English table, indexed directly by text id.
 * Formatting starts from the same lookup and then fills in numbers, so both paths treat an unknown
 * id alike: it gives an empty string.
 */
#include "ppTexts.h"

#include <array>

namespace {
// Entries stand in the order of TppTextId; inserting or moving one without the same change in the
// enum shifts every later text.
constexpr std::array<const char*, 23> English{"Search Data",
                                              "Print",
                                              "Whole Page",
                                              "Page Width",
                                              "100%",
                                              "First Page",
                                              "Prior Page",
                                              "Next Page",
                                              "Last Page",
                                              "Close",
                                              "Print Preview",
                                              "Cancel",
                                              "Printing",
                                              "Printing page %d of %d",
                                              "Printing page %d",
                                              "Page %d of %d",
                                              "Printer",
                                              "Print to file",
                                              "Page range",
                                              "All",
                                              "Current page",
                                              "OK",
                                              "No printer is installed"};
} // namespace

// The language is accepted but not read, so any value gives the English text.
std::string ppLoadStr(TppTextId Id, const std::string&)
{
  const auto I = static_cast<size_t>(Id);
  return I < English.size() ? English[I] : std::string();
}

std::string ppFormatStr(TppTextId Id, int32_t A, int32_t B, const std::string& Language)
{
  std::string S = ppLoadStr(Id, Language);
  // Each number replaces the first "%d" still left: ppTxtPageOf with 2 and 3 becomes "Page 2 of
  // 3". With one placeholder B is dropped.
  for (int32_t V : {A, B})
    if (const size_t P = S.find("%d"); P != std::string::npos)
      S.replace(P, 2, std::to_string(V));
  return S;
}
