#pragma once
// Internal to the zip layer: owning handles for libzip objects and libzip error texts.

#include <zip.h>

#include <memory>
#include <string>

namespace zip_detail {

struct ArchiveDiscard
{
  void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct EntryClose
{
  void operator()(zip_file_t* Entry) const { zip_fclose(Entry); }
};
struct SourceFree
{
  void operator()(zip_source_t* Source) const { zip_source_free(Source); }
};

using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;
using EntryPtr = std::unique_ptr<zip_file_t, EntryClose>;
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// The text of a libzip error (frees nothing of the caller's).
std::string ErrorText(const zip_error_t& Error);
// The text of a libzip error code; a system error of 0 takes the current errno for codes that carry one.
std::string ErrorCodeText(int ZipCode, int SystemCode = 0);
// "\"" + Text + "\"".
std::string Quoted(const std::string& Text);
// Text of the current errno value.
std::string SystemErrorText(int Errno);

} // namespace zip_detail
