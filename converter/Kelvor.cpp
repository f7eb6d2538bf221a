// The library's exports: the only symbols libKelvor.so shows. No exception leaves them; a failure becomes text in the
// caller's buffer.

#include "HebDialogs.h"
#include "fmObjectInspector.h"
#include "KelvorConvert.h"
#include "utLibUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#define KELVOR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Loading the library makes dialog items of message groups marked Hebrew build right-to-left dialogs.
const bool HebDialogsInstalled = (HebDialogs::InstallHebDialogs(), true);

// The translation editor's keyboard and mouse hooks live as long as the library is loaded; they go before the
// library's code is unmapped.
struct TObjInspectorHooks
{
  TObjInspectorHooks() { InstallObjInspectorHooks(); }
  ~TObjInspectorHooks() { RemoveObjInspectorHooks(); }
} ObjInspectorHooks;

// Copies at most Size - 1 bytes of Text into Buf, cut at a character boundary, and a NUL behind them.
void CopyErrorText(const std::string& Text, char* Buf, int32_t Size)
{
  if (Buf == nullptr || Size < 1)
    return;
  size_t Count = std::min(Text.size(), static_cast<size_t>(Size) - 1);
  // A UTF-8 sequence is not split: continuation bytes (10xxxxxx) at the cut go with their lead byte.
  if (Count < Text.size())
    while (Count > 0 && (static_cast<unsigned char>(Text[Count]) & 0xC0) == 0x80)
      --Count;
  std::memcpy(Buf, Text.data(), Count);
  Buf[Count] = '\0';
}

} // namespace

// Converts the obsolete report file FileName. On success (1) *XmlPtr is a zero-filled block of *XmlLen * 2 + 2 bytes
// holding the text as UTF-16 and a NUL, *CharSize is 2 and ErrBuf is untouched; the caller hands the block back
// through Kelvor_FreeMem. On failure (0) *XmlPtr is null and ErrBuf holds the error text, NUL-terminated within
// ErrBufSize bytes (nothing is written for a null ErrBuf or an ErrBufSize below 1). Null output pointers give 0.
KELVOR_EXPORT uint8_t ConvertTuqReportToXmlWideStringPtr(const char* FileName, char* ErrBuf, int32_t ErrBufSize,
                                                         char16_t** XmlPtr, int32_t* XmlLen, int32_t* CharSize)
{
  if (XmlPtr == nullptr || XmlLen == nullptr || CharSize == nullptr)
    return 0;
  *XmlPtr = nullptr;
  *XmlLen = 0;
  *CharSize = 0;
  const std::string Name = FileName != nullptr ? FileName : "";
  try {
    try {
      const std::u16string Xml = Kelvor::ConvertTuqReportToXmlWideString(Name);
      if (Xml.empty())
        return 0;
      if (Xml.size() > static_cast<size_t>(INT32_MAX / 2 - 1))
        throw Exception("The converted text is too long");
      const auto Len = static_cast<int32_t>(Xml.size());
      auto* Block = static_cast<char16_t*>(AllocMemBlock((Len + 1) * 2));
      std::memcpy(Block, Xml.data(), Xml.size() * sizeof(char16_t));
      *XmlLen = Len;
      *CharSize = 2;
      *XmlPtr = Block;
      return 1;
    } catch (const Exception& E) {
      CopyErrorText(E.Message() + " \r\nAt: ConvertTuqReportToXmlWideStringPtr(" + Name + ")", ErrBuf, ErrBufSize);
    } catch (const std::exception& E) {
      CopyErrorText(std::string(E.what()) + " \r\nAt: ConvertTuqReportToXmlWideStringPtr(" + Name + ")", ErrBuf,
                    ErrBufSize);
    }
  } catch (...) {
    CopyErrorText("Unknown exception", ErrBuf, ErrBufSize);
  }
  *XmlLen = 0;
  *CharSize = 0;
  return 0;
}

// Frees a block returned in XmlPtr; nothing for nullptr.
KELVOR_EXPORT void Kelvor_FreeMem(void* P) { std::free(P); }
