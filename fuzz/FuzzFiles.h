#pragma once
// Files for fuzz targets whose readers take a file name: a private folder per process, removed at exit, with the
// input file in "in/" and the temporary folder ($TMPDIR, where extractions go) in "tmp/", emptied after each input.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzfiles {

// The private folder, removed with everything in it when the program ends.
class TFolder
{
public:
  TFolder()
  {
    const char* Base = std::getenv("TMPDIR");
    std::string Template = std::string(Base != nullptr && *Base != '\0' ? Base : "/tmp") + "/orvan-fuzz-XXXXXX";
    if (mkdtemp(Template.data()) == nullptr)
      std::abort();
    Path = Template;
    std::filesystem::create_directories(Path / "in");
    std::filesystem::create_directories(Path / "tmp");
    setenv("TMPDIR", (Path / "tmp").c_str(), 1);
  }
  ~TFolder()
  {
    std::error_code Ec;
    std::filesystem::remove_all(Path, Ec);
  }
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;

  std::filesystem::path Path;
};

// The private folder; created, and $TMPDIR pointed into it, on the first call.
inline const std::filesystem::path& Folder()
{
  static const TFolder F;
  return F.Path;
}

// Writes Bytes as the input file Name and returns its path.
inline std::string WriteInput(const std::string& Name, const std::vector<uint8_t>& Bytes)
{
  const std::filesystem::path Path = Folder() / "in" / Name;
  std::ofstream(Path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  return Path.string();
}

// Removes whatever the last input left in the temporary folder.
inline void ClearTemp()
{
  std::error_code Ec;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder() / "tmp", Ec))
    std::filesystem::remove_all(Entry.path(), Ec);
}

} // namespace fuzzfiles
