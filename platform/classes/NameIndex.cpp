#include "NameIndex.h"

uint32_t NameHash(std::string_view Name)
{
  // FNV-1a over the bytes with ASCII letters in upper case.
  uint32_t Hash = 2166136261u;
  for (const char C : Name) {
    const auto Byte = static_cast<unsigned char>(C >= 'a' && C <= 'z' ? C - ('a' - 'A') : C);
    Hash = (Hash ^ Byte) * 16777619u;
  }
  return Hash;
}
