// A stand-in for the conversion library with the two exports the viewer binds, for the viewer's tests. What a call
// does depends on the name of the file it is given:
// - a name ending in "silent.tuq": returns false and leaves ErrBuf and the text pointer untouched;
// - a name ending in "error.tuq": returns false with an error text in ErrBuf;
// - any other name: returns the file's bytes (ASCII) as UTF-16 text in a block of its own.
// Each step is appended as a line to the file named by FAKE_KELVOR_LOG: "load", "convert <name>", "text <block>",
// "free <block>", "unload".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Log(const std::string& Line)
{
  const char* Name = std::getenv("FAKE_KELVOR_LOG");
  if (Name == nullptr)
    return;
  if (FILE* F = std::fopen(Name, "ab")) {
    std::fputs((Line + "\n").c_str(), F);
    std::fclose(F);
  }
}

std::string Address(const void* P)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%p", P);
  return Text;
}

bool EndsWith(const std::string& S, const char* Tail)
{
  const size_t N = std::strlen(Tail);
  return S.size() >= N && S.compare(S.size() - N, N, Tail) == 0;
}

struct TLoadLog
{
  TLoadLog() { Log("load"); }
  ~TLoadLog() { Log("unload"); }
  TLoadLog(const TLoadLog&) = delete;
  TLoadLog& operator=(const TLoadLog&) = delete;
} LoadLog;

} // namespace

extern "C" __attribute__((visibility("default"))) uint8_t
ConvertTuqReportToXmlWideStringPtr(const char* FileName, char* ErrBuf, int32_t ErrBufSize, char16_t** XmlPtr,
                                   int32_t* XmlLen, int32_t* CharSize)
{
  const std::string Name = FileName != nullptr ? FileName : "";
  Log("convert " + Name);
  if (EndsWith(Name, "silent.tuq"))
    return 0;
  if (EndsWith(Name, "error.tuq")) {
    std::snprintf(ErrBuf, static_cast<size_t>(ErrBufSize), "%s", "File not exists \r\nAt: FakeConvert()");
    return 0;
  }
  std::string Bytes;
  if (FILE* F = std::fopen(Name.c_str(), "rb")) {
    char Chunk[4096];
    for (size_t N; (N = std::fread(Chunk, 1, sizeof Chunk, F)) > 0;)
      Bytes.append(Chunk, N);
    std::fclose(F);
  }
  auto* Block = static_cast<char16_t*>(std::malloc((Bytes.size() + 1) * sizeof(char16_t)));
  if (Block == nullptr)
    return 0;
  for (size_t I = 0; I < Bytes.size(); ++I)
    Block[I] = static_cast<unsigned char>(Bytes[I]);
  Block[Bytes.size()] = u'\0';
  *XmlPtr = Block;
  *XmlLen = static_cast<int32_t>(Bytes.size());
  *CharSize = 2;
  Log("text " + Address(Block));
  return 1;
}

extern "C" __attribute__((visibility("default"))) void Kelvor_FreeMem(void* P)
{
  Log("free " + Address(P));
  std::free(P);
}
