#pragma once
// The registry store: a tree of keys and values per root key, kept in files of our own, so that code written for the
// Windows registry runs unchanged.
//
// Each root key is one XML file under $XDG_CONFIG_HOME (default ~/.config) + "/Castrelo/registry/", named after the
// root ("HKEY_CURRENT_USER.xml"). A root's file is loaded when the root is first used (and again when the file changed
// on disk), and written after every change through a temporary file renamed over it. Writing a value with the type
// and data it already has does not write the file. Key and value names are compared ignoring ASCII case and keep the
// spelling they were created with. A string value ends at its first NUL character.
//
// Failures raise ERegistryException:
//   Failed to get data for '<name>'        reading a missing value (other than as a string) or one of another type
//   Failed to set data for '<name>'        writing through a key opened read-only, or into a key that was deleted
//   Failed to create key <key>             the key to create from no longer exists
//   Invalid root key <n>                   SetRootKey with a value that is no root key
//   Registry store "<file>" is damaged: <what>           a store file that cannot be read; it is left as it is
//   Cannot write registry store "<file>": <system text>  the store file could not be written; nothing is changed

#include "rtl/Exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

ORVAN_EXCEPTION_CLASS(ERegistryException, Exception)

using HKEY = std::uint32_t;
using REGSAM = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

inline constexpr REGSAM KEY_SET_VALUE = 0x0002u;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100u; // accepted; the store has one view
inline constexpr REGSAM KEY_READ = 0x20019u;
inline constexpr REGSAM KEY_WRITE = 0x20006u;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003Fu;

enum class TRegDataType
{
  rdUnknown,
  rdString,
  rdExpandString,
  rdInteger,
  rdBinary
};

class TRegistry
{
public:
  // Access is the mask keys are opened with; values can be written only through keys opened with KEY_SET_VALUE.
  explicit TRegistry(REGSAM AAccess = KEY_ALL_ACCESS);

  REGSAM Access() const { return FAccess; }
  void SetAccess(REGSAM Value) { FAccess = Value; }
  // HKEY_CURRENT_USER after creation. Changing it closes the current key.
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);
  // 0 when no key is open; otherwise a value that identifies this object's open key.
  HKEY CurrentKey() const;
  // The open key's path below the root, backslash-separated; "" when no key is open.
  std::string CurrentPath() const;

  // Key is backslash-separated and relative to the open key unless it starts with "\" (then to the root). Opening
  // makes the key the current key; without CanCreate a missing key is not opened and false is returned.
  bool OpenKey(const std::string& Key, bool CanCreate);
  // Opens an existing key for reading only.
  bool OpenKeyReadOnly(const std::string& Key);
  // Creates the key (and its missing parents) without opening it; true when it exists afterwards.
  bool CreateKey(const std::string& Key);
  bool KeyExists(const std::string& Key);
  // Deletes the key with all its subkeys and values; false when it does not exist or is the root.
  bool DeleteKey(const std::string& Key);
  void CloseKey();

  // Values of the open key (of the root when no key is open). Name "" is the key's default value.
  bool ValueExists(const std::string& Name);
  // False when the value does not exist or the key was opened read-only.
  bool DeleteValue(const std::string& Name);
  TRegDataType GetDataType(const std::string& Name);
  void GetValueNames(std::vector<std::string>& Names);
  // Subkeys of the open key, sorted ignoring ASCII case.
  void GetKeyNames(std::vector<std::string>& Names);

  // A missing value reads as "".
  std::string ReadString(const std::string& Name);
  void WriteString(const std::string& Name, const std::string& Value);
  std::int32_t ReadInteger(const std::string& Name);
  void WriteInteger(const std::string& Name, std::int32_t Value);
  // An integer value; true when it is not 0. Written as 1 or 0.
  bool ReadBool(const std::string& Name);
  void WriteBool(const std::string& Name, bool Value);
  // The date-time as an 8-byte binary value (IEEE double, little-endian).
  double ReadDateTime(const std::string& Name);
  void WriteDateTime(const std::string& Name, double Value);
  std::vector<std::uint8_t> ReadBinaryData(const std::string& Name);
  void WriteBinaryData(const std::string& Name, const std::vector<std::uint8_t>& Value);

  // Number of store files written by this process (for tests).
  static std::uint64_t StoreWriteCount();

private:
  // The key path Key names: below the open key, or below the root when Key starts with "\" or no key is open.
  std::vector<std::string> PathOf(const std::string& Key) const;
  void ReadValue(const std::string& Name, TRegDataType& Type, std::string& Data, bool& Found);
  void WriteValue(const std::string& Name, TRegDataType Type, const std::string& Data);

  REGSAM FAccess;
  HKEY FRootKey = HKEY_CURRENT_USER;
  bool FKeyOpen = false;
  REGSAM FKeyAccess = 0;
  std::vector<std::string> FCurrentPath;
};
