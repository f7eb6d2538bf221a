#pragma once
// Switches the process to a locale whose decimal separator is a comma for the lifetime of the object: de_DE.UTF-8
// when installed, else another installed comma locale, else one compiled with localedef into the test's temporary
// folder (LOCPATH). Active() is false when none could be had.

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

namespace testlocale {

class TCommaLocale
{
public:
  TCommaLocale()
  {
    const char* Current = std::setlocale(LC_ALL, nullptr);
    FSaved = Current != nullptr ? Current : "C";
    for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8", "de_DE"})
      if (Use(Name))
        return;
    const char* Tmp = std::getenv("TMPDIR");
    const std::string Folder = std::string(Tmp != nullptr ? Tmp : "/tmp") + "/locales";
    const std::string Command =
        "mkdir -p '" + Folder + "' && localedef -i de_DE -f UTF-8 '" + Folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(Command.c_str()) == 0) {
      ::setenv("LOCPATH", Folder.c_str(), 1);
      Use("de_DE.UTF-8");
    }
  }
  ~TCommaLocale()
  {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, FSaved.c_str());
  }
  TCommaLocale(const TCommaLocale&) = delete;
  TCommaLocale& operator=(const TCommaLocale&) = delete;

  bool Active() const { return FActive; }
  const std::string& Name() const { return FName; }

private:
  bool Use(const char* Name)
  {
    if (std::setlocale(LC_ALL, Name) == nullptr)
      return false;
    if (std::localeconv()->decimal_point[0] != ',') {
      std::setlocale(LC_ALL, FSaved.c_str());
      return false;
    }
    try {
      std::locale::global(std::locale(Name));
    } catch (const std::exception&) {
      // The C locale alone is switched; that is what the formatting code could read.
    }
    FActive = true;
    FName = Name;
    return true;
  }

  std::string FSaved;
  std::string FName;
  bool FActive = false;
};

} // namespace testlocale
