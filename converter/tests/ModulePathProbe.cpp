// A shared object that answers the path of the file its helpers run in, for the test of GetModulePath.

#include "utLibUtils.h"

#include <cstring>

extern "C" __attribute__((visibility("default"))) void ModulePathProbe(char* Buffer, int Size)
{
  const std::string Path = GetModulePath();
  std::strncpy(Buffer, Path.c_str(), static_cast<size_t>(Size - 1));
  Buffer[Size - 1] = '\0';
}
