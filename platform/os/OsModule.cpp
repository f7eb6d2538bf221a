/*
 * Finds the file behind an address by scanning the process's own memory map until a range contains
 * it; that first match decides the result.
 */
#include "OsModule.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string OsMappedFileOf(const void* Address)
{
  const auto At = reinterpret_cast<uintptr_t>(Address);
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  while (std::getline(Maps, Line)) {
    // start-end perms offset dev inode [path]
    std::istringstream In(Line);
    std::string Range, Perms, Offset, Dev, Inode;
    if (!(In >> Range >> Perms >> Offset >> Dev >> Inode))
      continue;
    const size_t Dash = Range.find('-');
    if (Dash == std::string::npos)
      continue;
    const uintptr_t Start = std::strtoull(Range.substr(0, Dash).c_str(), nullptr, 16);
    const uintptr_t End = std::strtoull(Range.substr(Dash + 1).c_str(), nullptr, 16);
    // Bounds are hexadecimal and the end is exclusive: in 1000-2000, 1fff matches and 2000 does
    // not.
    if (At < Start || At >= End)
      continue;
    std::string Path;
    std::getline(In >> std::ws, Path);
    // Anonymous mappings and bracketed entries such as [heap] give an empty result.
    return !Path.empty() && Path.front() == '/' ? Path : std::string();
  }
  return {};
}
