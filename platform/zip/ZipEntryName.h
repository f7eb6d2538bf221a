#pragma once
// Entry names reduced to bare file names, so that nothing taken from an archive lands outside its target folder.

#include <string>
#include <string_view>

// The part of an entry name after its last '/' or '\'; "" when that part is empty, "." or "..".
std::string ZipBareFileName(std::string_view EntryName);
