/*
 * Supplies memory blocks, paths, logging and message raising to the library. Both allocation
 * functions share one checked helper, and the module path passes through ToLongPathName, so a file
 * that no longer exists gives empty text.
 */
#include "utLibUtils.h"

#include "utUtils.h"

#include "os/OsApi.h"
#include "os/OsModule.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

void* CheckedAlloc(int32_t Size, bool Zeroed)
{
  if (Size < 0)
    throw EOutOfMemory("Out of memory");
  // Handled apart because malloc and calloc may return null for size 0, which would look like a
  // failure below.
  if (Size == 0)
    return nullptr;
  void* P = Zeroed ? std::calloc(static_cast<size_t>(Size), 1) : std::malloc(static_cast<size_t>(Size));
  if (P == nullptr)
    throw EOutOfMemory("Out of memory");
  return P;
}

} // namespace

void* GetMemBlock(void*& Block, int32_t Size)
{
  // If the allocation throws, Block keeps its previous value.
  Block = CheckedAlloc(Size, false);
  return Block;
}

void* AllocMemBlock(int32_t Size) { return CheckedAlloc(Size, true); }

std::string GetTempDirectory() { return GetUserTempFolder(); }

std::string ToLongPathName(const std::string& Path)
{
  std::error_code Ec;
  // With the error code, a failed lookup counts as "does not exist" instead of throwing.
  if (Path.empty() || !std::filesystem::exists(Path, Ec))
    return {};
  return Path;
}

std::string GetModulePath()
{
  const auto* Here = reinterpret_cast<const void*>(&GetModulePath);
  std::string Name = OsMappedFileOf(Here);
  if (Name.empty())
    Name = OsModuleFileNameOf(Here);
  return Name.empty() ? std::string() : ToLongPathName(Name);
}

void LogLibraryLine(const std::string& Text)
{
  // Reading the settings is covered too, not just the writing.
  try {
    if (!ReadIniBool(GetAppIniFileName(), "General", "Log", false))
      return;
    std::string Line = Text;
    std::replace_if(
        Line.begin(), Line.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
    WriteLogLine(GetAppLogFileName(), Line);
  } catch (...) { // logging never stops a conversion
  }
}

void RaiseMessageItem(const ExceptClass& ExceptionClass, const TCustomMessageItem* Item)
{
  if (Item == nullptr)
    return;
  const std::string Text = Item->AsString();
  // Trimming only decides whether to raise; the exception carries the untrimmed text.
  if (!Trim(Text).empty())
    ExceptionClass.Raise(Text);
}
