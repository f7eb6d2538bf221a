#pragma once
// The file a piece of loaded code comes from, as the kernel maps it: an absolute path even when the shared object was
// loaded by a relative name and the working folder changed since. Nothing here raises.

#include <string>

// The absolute path of the file mapped at Address (from /proc/self/maps); empty when no file is mapped there.
std::string OsMappedFileOf(const void* Address);
