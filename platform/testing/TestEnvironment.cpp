/*
 * Gives a test program its own folder tree and points the home, XDG and temporary variables into
 * it, so that files written through them stay there. The folder path and a counter are kept for
 * the whole process; preparation must run before temporary folders are requested.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace orvantest {
namespace {
std::string g_sandbox;
int g_counter = 0;

void SetEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
} // namespace

void PrepareTestEnvironment()
{
  SetEnv("QT_QPA_PLATFORM", "offscreen");
  SetEnv("LC_ALL", "C.UTF-8");
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is read here before it is redirected into the sandbox below.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvan-test-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create the test sandbox " + pattern);
  g_sandbox = pattern;
  namespace fs = std::filesystem;
  for (const char* sub : {"home", "home/.local/share", "home/.config", "home/.cache", "runtime", "tmp"})
    fs::create_directories(g_sandbox + "/" + sub);
  // The XDG runtime folder must be accessible to its owner alone.
  fs::permissions(g_sandbox + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
  SetEnv("HOME", g_sandbox + "/home");
  SetEnv("XDG_DATA_HOME", g_sandbox + "/home/.local/share");
  SetEnv("XDG_CONFIG_HOME", g_sandbox + "/home/.config");
  SetEnv("XDG_CACHE_HOME", g_sandbox + "/home/.cache");
  SetEnv("XDG_RUNTIME_DIR", g_sandbox + "/runtime");
  SetEnv("TMPDIR", g_sandbox + "/tmp");
}

void CleanUpTestEnvironment()
{
  if (g_sandbox.empty() || std::getenv("ORVAN_KEEP_TEST_FILES"))
    return;
  // Errors are collected and ignored, so a failed removal does not change the test result.
  std::error_code ec;
  std::filesystem::permissions(g_sandbox, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(g_sandbox, ec);
}

const std::string& SandboxFolder() { return g_sandbox; }

std::string MakeTempFolder(const std::string& hint)
{
  // The counter keeps folders with equal hints apart, as in "t-1" and "t-2".
  std::string path = g_sandbox + "/tmp/" + hint + "-" + std::to_string(++g_counter);
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

} // namespace orvantest
