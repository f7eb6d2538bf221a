#pragma once
// An environment variable set for the life of an object (TZ for a test of time zones, say); what was there before,
// or its absence, comes back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace orvantest {

class TScopedEnv
{
public:
  TScopedEnv(std::string Name, const std::string& Value) : FName(std::move(Name))
  {
    if (const char* Old = std::getenv(FName.c_str()))
      FOld = Old;
    ::setenv(FName.c_str(), Value.c_str(), 1);
  }
  ~TScopedEnv()
  {
    if (FOld)
      ::setenv(FName.c_str(), FOld->c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
  std::string FName;
  std::optional<std::string> FOld;
};

} // namespace orvantest
