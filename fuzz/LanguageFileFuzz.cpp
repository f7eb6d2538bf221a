// Fuzz target of the language-file reader: the input is read as a language file; reading the text the store writes
// must give the same text again (no line, section or escape is lost or changed by a rewrite). Section names that hold
// a "]" are exempt: a header's name is the line without its first "[" and first "]", so such a name cannot survive a
// rewrite (component names never hold one). The kept corpus holds
// hand-written files: sections with escaped line breaks, a UTF-16 file, sections without empty lines between them,
// lines outside sections and broken headers.

#include "IniFile32s.h"

#include "rtl/Exceptions.h"
#include "rtl/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  TIniFile32 First("");
  First.SetWriteMode(wmManual);
  First.LoadFromBytes(std::span<const uint8_t>(Data, Size));
  const std::string Text = First.FileText();
  bool Comparable = true;
  for (int32_t I = 0; I < First.SectionCount(); ++I)
    Comparable = Comparable && First.SectionName(I).find(']') == std::string::npos;
  if (First.SectionCount() > 0) {
    const std::string Section = First.SectionName(0);
    const TStringList& Lines = First.GetSection(Section);
    if (Lines.Count() > 0) {
      const std::string Name = Lines.Names(0);
      (void)First.ReadString(Section, Name, "");
      (void)First.ReadInteger(Section, Name, 0);
      First.WriteString(Section, Name, "v\r\nw");
    }
  }

  TIniFile32 Second("");
  Second.SetWriteMode(wmManual);
  const std::vector<uint8_t> Bytes = EncodeText(Text, teUtf8, true);
  Second.LoadFromBytes(Bytes);
  if (Comparable && Second.FileText() != Text)
    __builtin_trap();
  return 0;
}
