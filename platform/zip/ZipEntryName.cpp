/*
 * Searches backwards for either separator, so "a/b\c.txt" gives "c.txt" and "a/.." gives "".
 */
#include "ZipEntryName.h"

std::string ZipBareFileName(std::string_view EntryName)
{
  const std::size_t Slash = EntryName.find_last_of("/\\");
  const std::string_view Bare = Slash == std::string_view::npos ? EntryName : EntryName.substr(Slash + 1);
  if (Bare == "." || Bare == "..") {
    return {};
  }
  return std::string(Bare);
}
