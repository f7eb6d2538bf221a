/*
 * Keeps a tree of keys and typed values for each root key, stored as one XML file in the user's
 * configuration folder. A TRegistry call that touches the tree takes StoreMutex, gets the store
 * from StoreOf, which reloads the file if it changed on disk, and walks the tree with Resolve; a
 * change is written back at once as a whole file. Objects remember their open key as a path of
 * names, not as a node pointer, since a reload or a failed save discards the tree. The typed
 * methods convert to and from text or bytes around ReadValue and WriteValue.
 */
#include "Registry.h"

#include "rtl/SysUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- The tree ----

struct TValueNode
{
  std::string Name;
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data; // string: the text; integer: decimal text; binary: the bytes
};

// A key owns its subkeys. They are held by pointer, so a TKeyNode stays where it is when siblings
// are inserted; values lie in the vector itself, and a pointer from FindValue is good just until
// Values changes.
struct TKeyNode
{
  std::string Name;
  std::vector<std::unique_ptr<TKeyNode>> SubKeys; // sorted ignoring ASCII case
  std::vector<TValueNode> Values;                 // in the order first written

  TKeyNode* FindSubKey(const std::string& KeyName) const
  {
    for (const auto& Sub : SubKeys) {
      if (SameText(Sub->Name, KeyName)) {
        return Sub.get();
      }
    }
    return nullptr;
  }
  // Inserts at the sorted position without looking for a duplicate, so callers try FindSubKey
  // first.
  TKeyNode* AddSubKey(const std::string& KeyName)
  {
    auto At = std::lower_bound(SubKeys.begin(), SubKeys.end(), KeyName,
                               [](const auto& Sub, const std::string& N) { return CompareText(Sub->Name, N) < 0; });
    auto Node = std::make_unique<TKeyNode>();
    Node->Name = KeyName;
    return SubKeys.insert(At, std::move(Node))->get();
  }
  TValueNode* FindValue(const std::string& ValueName)
  {
    for (auto& V : Values) {
      if (SameText(V.Name, ValueName)) {
        return &V;
      }
    }
    return nullptr;
  }
};

// Bounds the recursion of LoadKey. The root is depth 0, so 512 nested keys load and a 513th is
// refused.
constexpr int MaxKeyDepth = 512;

// LoadKey compares against the same words for the four known types, so a change here must be made
// there too.
const char* TypeName(TRegDataType Type)
{
  switch (Type) {
  case TRegDataType::rdString:
    return "string";
  case TRegDataType::rdExpandString:
    return "expandstring";
  case TRegDataType::rdInteger:
    return "integer";
  case TRegDataType::rdBinary:
    return "binary";
  default:
    return "unknown";
  }
}

// Two digits a byte, high half first: byte 175 becomes "AF". Without the unsigned cast a negative
// char would give a negative index.
std::string ToHex(const std::string& Bytes)
{
  static const char Digits[] = "0123456789ABCDEF";
  std::string Hex;
  Hex.reserve(Bytes.size() * 2);
  for (const char C : Bytes) {
    const auto B = static_cast<unsigned char>(C);
    Hex += Digits[B >> 4];
    Hex += Digits[B & 15];
  }
  return Hex;
}

int HexDigit(char C)
{
  if (C >= '0' && C <= '9') {
    return C - '0';
  }
  if (C >= 'A' && C <= 'F') {
    return C - 'A' + 10;
  }
  if (C >= 'a' && C <= 'f') {
    return C - 'a' + 10;
  }
  return -1;
}

// Accepts both letter cases: "4f0A" gives the bytes 4F 0A. An odd length or a foreign character
// fails, and Bytes may then hold a partial result. Empty text is valid and gives no bytes.
bool FromHex(std::string_view Hex, std::string& Bytes)
{
  if (Hex.size() % 2 != 0) {
    return false;
  }
  Bytes.clear();
  Bytes.reserve(Hex.size() / 2);
  for (std::size_t I = 0; I < Hex.size(); I += 2) {
    const int Hi = HexDigit(Hex[I]);
    const int Lo = HexDigit(Hex[I + 1]);
    if (Hi < 0 || Lo < 0) {
      return false;
    }
    Bytes += static_cast<char>(Hi * 16 + Lo);
  }
  return true;
}

// The whole text must be a number in range: "12x", " 12", "+5" and "2147483648" all fail.
bool ParseInt32(std::string_view Text, std::int32_t& Value)
{
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  return Ec == std::errc() && Ptr == End && !Text.empty();
}

// ---- Loading and saving ----

struct TDamaged
{
  // Refresh puts the file name in front and raises the text as ERegistryException.
  std::string What;
};

// Fills Key from the children of Element, depth first, and throws TDamaged at the first problem.
// The half-filled tree is dropped by Refresh. Path serves the messages alone.
void LoadKey(const pugi::xml_node& Element, TKeyNode& Key, const std::string& Path, int Depth)
{
  if (Depth > MaxKeyDepth) {
    throw TDamaged{"keys nested deeper than " + std::to_string(MaxKeyDepth) + " levels"};
  }
  const std::string Where = Path.empty() ? "the root" : "key \"" + Path + "\"";
  for (const pugi::xml_node& Child : Element.children()) {
    // Passes over text and similar nodes between the elements.
    if (Child.type() != pugi::node_element) {
      continue;
    }
    const std::string Tag = Child.name();
    const pugi::xml_attribute NameAttr = Child.attribute("name");
    // A missing name is an error, but an empty one is allowed for a value; keys are checked
    // further below.
    if (!NameAttr) {
      throw TDamaged{"<" + Tag + "> without a name in " + Where};
    }
    const std::string Name = NameAttr.value();
    if (Tag == "key") {
      // SplitKey cuts at backslashes and drops empty parts, so a key with such a name could not be
      // reached.
      if (Name.empty() || Name.find('\\') != std::string::npos) {
        throw TDamaged{"invalid key name \"" + Name + "\" in " + Where};
      }
      // FindSubKey ignores case, so "App" and "APP" in one key count as duplicates.
      if (Key.FindSubKey(Name)) {
        throw TDamaged{"duplicate key \"" + Name + "\" in " + Where};
      }
      LoadKey(Child, *Key.AddSubKey(Name), Path.empty() ? Name : Path + "\\" + Name, Depth + 1);
    } else if (Tag == "value") {
      if (Key.FindValue(Name)) {
        throw TDamaged{"duplicate value \"" + Name + "\" in " + Where};
      }
      TValueNode Value;
      Value.Name = Name;
      const std::string Type = Child.attribute("type").value();
      const pugi::xml_attribute DataAttr = Child.attribute("data");
      const std::string_view Data = DataAttr.value();
      // Tells a missing data attribute from an empty one; just the latter is a valid empty string.
      bool Valid = static_cast<bool>(DataAttr);
      if (Type == "string" || Type == "expandstring") {
        Value.Type = Type == "string" ? TRegDataType::rdString : TRegDataType::rdExpandString;
        Value.Data = Data;
      } else if (Type == "integer") {
        std::int32_t I = 0;
        Valid = Valid && ParseInt32(Data, I);
        Value.Type = TRegDataType::rdInteger;
        // Stored in the form WriteInteger produces, "007" as "7", so that WriteValue recognises an
        // unchanged number.
        Value.Data = std::to_string(I);
      } else if (Type == "binary") {
        Valid = Valid && FromHex(Data, Value.Data);
        Value.Type = TRegDataType::rdBinary;
      } else {
        Valid = false;
      }
      if (!Valid) {
        throw TDamaged{"invalid value \"" + Name + "\" in " + Where};
      }
      Key.Values.push_back(std::move(Value));
    } else {
      throw TDamaged{"unknown element <" + Tag + "> in " + Where};
    }
  }
}

// The counterpart of LoadKey: element and attribute names here must be those it reads. Values go
// out in their list order, which keeps the order of first writing across a reload.
void SaveKey(const TKeyNode& Key, pugi::xml_node& Element)
{
  for (const TValueNode& Value : Key.Values) {
    pugi::xml_node V = Element.append_child("value");
    V.append_attribute("name") = Value.Name.c_str();
    V.append_attribute("type") = TypeName(Value.Type);
    // Binary data goes out as hex, because XML text cannot carry arbitrary bytes such as zero.
    const std::string Data = Value.Type == TRegDataType::rdBinary ? ToHex(Value.Data) : Value.Data;
    V.append_attribute("data") = Data.c_str();
  }
  for (const auto& Sub : Key.SubKeys) {
    pugi::xml_node K = Element.append_child("key");
    K.append_attribute("name") = Sub->Name.c_str();
    SaveKey(*Sub, K);
  }
}

// Tells whether a file is still the one last read or written. The inode shows a file renamed over
// the old one, even with equal size and time.
struct TFileSignature
{
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec MTime{};

  bool operator==(const TFileSignature& O) const
  {
    return Exists == O.Exists && Device == O.Device && Inode == O.Inode && Size == O.Size &&
           MTime.tv_sec == O.MTime.tv_sec && MTime.tv_nsec == O.MTime.tv_nsec;
  }
};

// If stat fails, the defaults stay, so two signatures of a missing file are equal and cause no
// reload.
TFileSignature SignatureOf(const std::string& FileName)
{
  TFileSignature Sig;
  struct stat St;
  if (stat(FileName.c_str(), &St) == 0) {
    Sig.Exists = true;
    Sig.Device = St.st_dev;
    Sig.Inode = St.st_ino;
    Sig.Size = St.st_size;
    Sig.MTime = St.st_mtim;
  }
  return Sig;
}

// One root key's tree and its file.
struct TRootStore
{
  std::string FileName;
  std::unique_ptr<TKeyNode> Root; // null until loaded
  // The file as it was at the last successful load or save.
  TFileSignature Signature;

  // Loads the file when it was not loaded yet or changed on disk.
  void Refresh()
  {
    // Taken before reading: if the file changes during the load, the next call sees a difference
    // and loads again.
    const TFileSignature Now = SignatureOf(FileName);
    if (Root && Now == Signature) {
      return;
    }
    // Dropped first, so that after a failed load Root is null and the next use tries again instead
    // of serving old data.
    Root.reset();
    auto Tree = std::make_unique<TKeyNode>();
    // A missing file counts as an empty tree; Save creates it at the first change.
    if (Now.Exists) {
      pugi::xml_document Doc;
      // Switching off these two conversions keeps tabs and line breaks in attribute values as they
      // stand, since registry data lives in attributes.
      const unsigned Flags =
          (pugi::parse_default | pugi::parse_declaration) & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
      const pugi::xml_parse_result Result = Doc.load_file(FileName.c_str(), Flags, pugi::encoding_utf8);
      try {
        if (!Result) {
          throw TDamaged{std::string(Result.description()) + " at offset " + std::to_string(Result.offset)};
        }
        const pugi::xml_node Top = Doc.document_element();
        // Without a document element the name is empty, so that case fails here too.
        if (std::strcmp(Top.name(), "registry") != 0) {
          throw TDamaged{"no <registry> element"};
        }
        LoadKey(Top, *Tree, "", 0);
      } catch (const TDamaged& D) {
        throw ERegistryException("Registry store \"" + FileName + "\" is damaged: " + D.What);
      }
    }
    // Tree and signature are set together, after the whole file has loaded without error.
    Root = std::move(Tree);
    Signature = Now;
  }

  // Needs a loaded Root and StoreMutex held; raises ERegistryException when writing fails.
  void Save();
};

// Counts completed saves of all stores; atomic because StoreWriteCount reads it without the mutex.
std::atomic<std::uint64_t> WriteCount{0};

[[noreturn]] void FailWrite(const std::string& FileName, int Err)
{
  throw ERegistryException("Cannot write registry store \"" + FileName + "\": " + std::strerror(Err));
}

// write may take just part of the text, so the loop goes on from Done; an interrupted call is
// repeated.
void WriteAll(int Fd, const std::string& Text, const std::string& FileName)
{
  std::size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailWrite(FileName, errno);
    }
    Done += static_cast<std::size_t>(N);
  }
}

// Builds the whole document in memory, writes it to a temporary file and renames that over the
// store. Readers therefore find either the old or the new content, not a half-written file.
void TRootStore::Save()
{
  pugi::xml_document Doc;
  pugi::xml_node Decl = Doc.append_child(pugi::node_declaration);
  Decl.append_attribute("version") = "1.0";
  Decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node Top = Doc.append_child("registry");
  SaveKey(*Root, Top);
  std::ostringstream Out;
  Doc.save(Out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string Text = Out.str();

  try {
    const std::filesystem::path Folder = std::filesystem::path(FileName).parent_path();
    std::error_code Ec;
    std::filesystem::create_directories(Folder, Ec);
    if (Ec) {
      FailWrite(FileName, Ec.value());
    }
    // The temporary file lies in the same folder because rename does not work across file systems.
    // mkstemp replaces the X characters in place, so TempName then holds the real name.
    std::string TempName = FileName + ".XXXXXX";
    int Fd = mkstemp(TempName.data());
    if (Fd < 0) {
      FailWrite(FileName, errno);
    }
    try {
      WriteAll(Fd, Text, FileName);
      // The data must reach the disk before the rename, or a crash could leave the store's name on
      // an incomplete file.
      const bool Synced = fsync(Fd) == 0;
      // Kept because the close that follows may change errno.
      const int SyncErr = errno;
      const bool Closed = close(Fd) == 0;
      const int CloseErr = errno;
      // Marks the descriptor as closed, so the handler below does not close it again.
      Fd = -1;
      if (!Synced || !Closed) {
        FailWrite(FileName, !Synced ? SyncErr : CloseErr);
      }
      if (rename(TempName.c_str(), FileName.c_str()) != 0) {
        FailWrite(FileName, errno);
      }
    } catch (...) {
      if (Fd >= 0) {
        close(Fd);
      }
      unlink(TempName.c_str());
      throw;
    }
  } catch (...) {
    Root.reset(); // the next use reloads what the file holds
    throw;
  }
  ++WriteCount;
  // Takes up the new file's signature; otherwise our own write would look like a foreign change
  // and force a reload.
  Signature = SignatureOf(FileName);
}

// Guards Stores and the trees in it. It is not recursive, so a method holding it must not call
// another one that locks, such as ReadValue or KeyExists.
std::mutex StoreMutex;
std::map<std::string, std::unique_ptr<TRootStore>> Stores; // by file name

// Serves both as the check for a valid root key, null meaning invalid, and as the base of the
// store's file name.
const char* RootKeyName(HKEY Root)
{
  switch (Root) {
  case HKEY_CLASSES_ROOT:
    return "HKEY_CLASSES_ROOT";
  case HKEY_CURRENT_USER:
    return "HKEY_CURRENT_USER";
  case HKEY_LOCAL_MACHINE:
    return "HKEY_LOCAL_MACHINE";
  case HKEY_USERS:
    return "HKEY_USERS";
  case HKEY_CURRENT_CONFIG:
    return "HKEY_CURRENT_CONFIG";
  default:
    return nullptr;
  }
}

// A relative XDG_CONFIG_HOME is ignored. Next comes HOME, so "/home/user" gives
// "/home/user/.config", and last the home folder from the user database.
std::string ConfigFolder()
{
  const char* Xdg = std::getenv("XDG_CONFIG_HOME");
  if (Xdg && Xdg[0] == '/') {
    return Xdg;
  }
  const char* Home = std::getenv("HOME");
  if (Home && Home[0] != '\0') {
    return std::string(Home) + "/.config";
  }
  const passwd* Pw = getpwuid(getuid());
  return std::string(Pw && Pw->pw_dir ? Pw->pw_dir : "") + "/.config";
}

// The loaded store of a root key; the caller holds StoreMutex.
TRootStore& StoreOf(HKEY Root)
{
  // Root must be a key RootKeyName knows; SetRootKey refuses others. The folder is worked out at
  // each call, so a changed environment leads to another store.
  const std::string FileName = ConfigFolder() + "/Castrelo/registry/" + RootKeyName(Root) + ".xml";
  // A new file name adds an empty slot, filled just below; the reference then stays valid because
  // map entries do not move.
  std::unique_ptr<TRootStore>& Store = Stores[FileName];
  if (!Store) {
    Store = std::make_unique<TRootStore>();
    Store->FileName = FileName;
  }
  Store->Refresh();
  return *Store;
}

std::vector<std::string> SplitKey(const std::string& Key)
{
  std::vector<std::string> Parts;
  std::size_t Start = 0;
  while (Start <= Key.size()) {
    const std::size_t End = std::min(Key.find('\\', Start), Key.size());
    if (End > Start) {
      Parts.push_back(Key.substr(Start, End - Start));
    }
    Start = End + 1;
  }
  return Parts;
}

// The node at Path; with Create, missing keys are added (Created tells whether any was). Null when missing.
TKeyNode* Resolve(TKeyNode& Root, const std::vector<std::string>& Path, bool Create = false, bool* Created = nullptr,
                  std::vector<std::string>* Stored = nullptr)
{
  // An empty path gives the root node itself.
  TKeyNode* Node = &Root;
  for (const std::string& Part : Path) {
    TKeyNode* Sub = Node->FindSubKey(Part);
    if (!Sub) {
      if (!Create) {
        return nullptr;
      }
      Sub = Node->AddSubKey(Part);
      if (Created) {
        *Created = true;
      }
    }
    // Collects the names as stored, not as asked for: opening "software\APP" may yield
    // "Software\App".
    if (Stored) {
      Stored->push_back(Sub->Name);
    }
    Node = Sub;
  }
  return Node;
}

// The reverse of SplitKey: A and B give A\B, and no parts give an empty text.
std::string Joined(const std::vector<std::string>& Parts)
{
  std::string Text;
  for (const std::string& P : Parts) {
    Text += Text.empty() ? P : "\\" + P;
  }
  return Text;
}

[[noreturn]] void FailGet(const std::string& Name)
{
  throw ERegistryException("Failed to get data for '" + Name + "'");
}
[[noreturn]] void FailSet(const std::string& Name)
{
  throw ERegistryException("Failed to set data for '" + Name + "'");
}

} // namespace

// AAccess is checked when no key is open and is handed to keys opened by OpenKey.
TRegistry::TRegistry(REGSAM AAccess) : FAccess(AAccess) {}

// The value is checked first, so an invalid one leaves the open key alone. The key must be closed
// because its path belongs to the old root.
void TRegistry::SetRootKey(HKEY Value)
{
  if (!RootKeyName(Value)) {
    throw ERegistryException("Invalid root key " + std::to_string(Value));
  }
  CloseKey();
  FRootKey = Value;
}

// A made-up number, not a handle: zero means no key is open, and different open keys under one
// root give the same number.
HKEY TRegistry::CurrentKey() const { return FKeyOpen ? FRootKey + 0x100u : 0; }

std::string TRegistry::CurrentPath() const { return Joined(FCurrentPath); }

// With key A open, "B" gives A\B, "\B" gives B and an empty Key gives A. Without an open key,
// paths start at the root.
std::vector<std::string> TRegistry::PathOf(const std::string& Key) const
{
  std::vector<std::string> Path;
  if (FKeyOpen && !(!Key.empty() && Key[0] == '\\')) {
    Path = FCurrentPath;
  }
  for (std::string& Part : SplitKey(Key)) {
    Path.push_back(std::move(Part));
  }
  return Path;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate)
{
  std::lock_guard Lock(StoreMutex);
  TRootStore& Store = StoreOf(FRootKey);
  // Checked before resolving, since CanCreate would otherwise bring the deleted key back. An
  // absolute path does not depend on the open key and may go on.
  if (FKeyOpen && !Resolve(*Store.Root, FCurrentPath) && !(!Key.empty() && Key[0] == '\\')) {
    return false; // the open key was deleted
  }
  bool Created = false;
  std::vector<std::string> Stored;
  if (!Resolve(*Store.Root, PathOf(Key), CanCreate, &Created, &Stored)) {
    return false;
  }
  // Saved before the members change, so if Save raises, the earlier key stays open.
  if (Created) {
    Store.Save();
  }
  FCurrentPath = std::move(Stored);
  FKeyOpen = true;
  // The rights stay with the opened key until it is closed or another is opened.
  FKeyAccess = FAccess;
  return true;
}

// Adds no keys and records KEY_READ instead of FAccess as the rights WriteValue and DeleteValue
// test. On failure the earlier key stays open.
bool TRegistry::OpenKeyReadOnly(const std::string& Key)
{
  std::lock_guard Lock(StoreMutex);
  TRootStore& Store = StoreOf(FRootKey);
  std::vector<std::string> Stored;
  if (!Resolve(*Store.Root, PathOf(Key), false, nullptr, &Stored)) {
    return false;
  }
  FCurrentPath = std::move(Stored);
  FKeyOpen = true;
  FKeyAccess = KEY_READ;
  return true;
}

// Creates the key with its missing parents but does not open it. An existing key also returns
// true, without a write; a relative path under a deleted open key raises.
bool TRegistry::CreateKey(const std::string& Key)
{
  std::lock_guard Lock(StoreMutex);
  TRootStore& Store = StoreOf(FRootKey);
  if (FKeyOpen && !(!Key.empty() && Key[0] == '\\') && !Resolve(*Store.Root, FCurrentPath)) {
    throw ERegistryException("Failed to create key " + Key);
  }
  bool Created = false;
  Resolve(*Store.Root, PathOf(Key), true, &Created);
  if (Created) {
    Store.Save();
  }
  return true;
}

bool TRegistry::KeyExists(const std::string& Key)
{
  std::lock_guard Lock(StoreMutex);
  return Resolve(*StoreOf(FRootKey).Root, PathOf(Key)) != nullptr;
}

// Removes the key with everything below it. The root itself cannot be deleted, but an empty Key
// with a key open means that open key; its path then stays set and later lookups find nothing.
bool TRegistry::DeleteKey(const std::string& Key)
{
  std::lock_guard Lock(StoreMutex);
  TRootStore& Store = StoreOf(FRootKey);
  std::vector<std::string> Path = PathOf(Key);
  if (Path.empty()) {
    return false;
  }
  const std::string Last = Path.back();
  Path.pop_back();
  TKeyNode* Parent = Resolve(*Store.Root, Path);
  if (!Parent) {
    return false;
  }
  const auto It = std::find_if(Parent->SubKeys.begin(), Parent->SubKeys.end(),
                               [&](const auto& Sub) { return SameText(Sub->Name, Last); });
  if (It == Parent->SubKeys.end()) {
    return false;
  }
  Parent->SubKeys.erase(It);
  Store.Save();
  return true;
}

// Keeps FRootKey and FAccess, so value methods afterwards work on the root key itself.
void TRegistry::CloseKey()
{
  FKeyOpen = false;
  FKeyAccess = 0;
  FCurrentPath.clear();
}

bool TRegistry::ValueExists(const std::string& Name)
{
  TRegDataType Type;
  std::string Data;
  bool Found = false;
  ReadValue(Name, Type, Data, Found);
  return Found;
}

bool TRegistry::DeleteValue(const std::string& Name)
{
  std::lock_guard Lock(StoreMutex);
  // The open key's own rights count; FAccess applies when none is open.
  if (((FKeyOpen ? FKeyAccess : FAccess) & KEY_SET_VALUE) == 0) {
    return false;
  }
  TRootStore& Store = StoreOf(FRootKey);
  TKeyNode* Node = Resolve(*Store.Root, FKeyOpen ? FCurrentPath : std::vector<std::string>{});
  if (!Node) {
    return false;
  }
  const auto It =
      std::find_if(Node->Values.begin(), Node->Values.end(), [&](const auto& V) { return SameText(V.Name, Name); });
  if (It == Node->Values.end()) {
    return false;
  }
  Node->Values.erase(It);
  Store.Save();
  return true;
}

// A missing value and a missing key both give rdUnknown, without raising.
TRegDataType TRegistry::GetDataType(const std::string& Name)
{
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data;
  bool Found = false;
  ReadValue(Name, Type, Data, Found);
  return Found ? Type : TRegDataType::rdUnknown;
}

// Names come in the order first written; the list is empty when the key no longer exists.
void TRegistry::GetValueNames(std::vector<std::string>& Names)
{
  std::lock_guard Lock(StoreMutex);
  Names.clear();
  if (const TKeyNode* Node = Resolve(*StoreOf(FRootKey).Root, FKeyOpen ? FCurrentPath : std::vector<std::string>{})) {
    for (const TValueNode& V : Node->Values) {
      Names.push_back(V.Name);
    }
  }
}

// Gives the direct subkeys, sorted without regard to case.
void TRegistry::GetKeyNames(std::vector<std::string>& Names)
{
  std::lock_guard Lock(StoreMutex);
  Names.clear();
  if (const TKeyNode* Node = Resolve(*StoreOf(FRootKey).Root, FKeyOpen ? FCurrentPath : std::vector<std::string>{})) {
    for (const auto& Sub : Node->SubKeys) {
      Names.push_back(Sub->Name);
    }
  }
}

// The common way to read a value: it copies the data out, so the caller holds nothing of the tree
// after the lock is gone. When the key or value is missing, Found is false and Type and Data stay
// untouched.
void TRegistry::ReadValue(const std::string& Name, TRegDataType& Type, std::string& Data, bool& Found)
{
  std::lock_guard Lock(StoreMutex);
  Found = false;
  TKeyNode* Node = Resolve(*StoreOf(FRootKey).Root, FKeyOpen ? FCurrentPath : std::vector<std::string>{});
  if (const TValueNode* V = Node ? Node->FindValue(Name) : nullptr) {
    Type = V->Type;
    Data = V->Data;
    Found = true;
  }
}

void TRegistry::WriteValue(const std::string& Name, TRegDataType Type, const std::string& Data)
{
  std::lock_guard Lock(StoreMutex);
  if (((FKeyOpen ? FKeyAccess : FAccess) & KEY_SET_VALUE) == 0) {
    FailSet(Name);
  }
  TRootStore& Store = StoreOf(FRootKey);
  TKeyNode* Node = Resolve(*Store.Root, FKeyOpen ? FCurrentPath : std::vector<std::string>{});
  if (!Node) {
    FailSet(Name);
  }
  if (TValueNode* V = Node->FindValue(Name)) {
    // Writing the same type and data again touches no file and leaves StoreWriteCount as it was.
    if (V->Type == Type && V->Data == Data) {
      return;
    }
    // Overwriting keeps the value's place in the list and the spelling of its first name.
    V->Type = Type;
    V->Data = Data;
  } else {
    Node->Values.push_back(TValueNode{Name, Type, Data});
  }
  Store.Save();
}

// A missing value gives an empty string, while the other typed readers raise; a value of another
// type raises here too.
std::string TRegistry::ReadString(const std::string& Name)
{
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data;
  bool Found = false;
  ReadValue(Name, Type, Data, Found);
  if (!Found) {
    return {};
  }
  if (Type != TRegDataType::rdString && Type != TRegDataType::rdExpandString) {
    FailGet(Name);
  }
  return Data;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value)
{
  // Cuts at the first zero character, as SaveKey would through c_str; otherwise the tree and the
  // file would differ. Without one, find returns npos and the whole text is kept.
  WriteValue(Name, TRegDataType::rdString, Value.substr(0, Value.find('\0')));
}

// Raises when the value is missing, has another type or is not a 32-bit number.
std::int32_t TRegistry::ReadInteger(const std::string& Name)
{
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data;
  bool Found = false;
  ReadValue(Name, Type, Data, Found);
  std::int32_t Value = 0;
  if (!Found || Type != TRegDataType::rdInteger || !ParseInt32(Data, Value)) {
    FailGet(Name);
  }
  return Value;
}

void TRegistry::WriteInteger(const std::string& Name, std::int32_t Value)
{
  WriteValue(Name, TRegDataType::rdInteger, std::to_string(Value));
}

// Any number but zero is true; a missing value raises, as in ReadInteger.
bool TRegistry::ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadDateTime(const std::string& Name)
{
  const std::vector<std::uint8_t> Bytes = ReadBinaryData(Name);
  if (Bytes.size() != 8) {
    FailGet(Name);
  }
  std::uint64_t Bits = 0;
  // The lowest byte is stored first, so assembly starts at the last: six zero bytes, then F0 3F,
  // give 0x3FF0000000000000, which is 1.0.
  for (int I = 7; I >= 0; --I) {
    Bits = (Bits << 8) | Bytes[static_cast<std::size_t>(I)];
  }
  return std::bit_cast<double>(Bits);
}

void TRegistry::WriteDateTime(const std::string& Name, double Value)
{
  const auto Bits = std::bit_cast<std::uint64_t>(Value);
  std::vector<std::uint8_t> Bytes(8);
  // Shifting fixes the byte order in the file whatever the machine's own order.
  for (std::size_t I = 0; I < 8; ++I) {
    Bytes[I] = static_cast<std::uint8_t>(Bits >> (8 * I));
  }
  WriteBinaryData(Name, Bytes);
}

std::vector<std::uint8_t> TRegistry::ReadBinaryData(const std::string& Name)
{
  TRegDataType Type = TRegDataType::rdUnknown;
  std::string Data;
  bool Found = false;
  ReadValue(Name, Type, Data, Found);
  if (!Found || Type != TRegDataType::rdBinary) {
    FailGet(Name);
  }
  return {Data.begin(), Data.end()};
}

void TRegistry::WriteBinaryData(const std::string& Name, const std::vector<std::uint8_t>& Value)
{
  // The string serves as a byte container with its own length, so zero bytes survive.
  WriteValue(Name, TRegDataType::rdBinary, std::string(Value.begin(), Value.end()));
}

std::uint64_t TRegistry::StoreWriteCount() { return WriteCount.load(); }
