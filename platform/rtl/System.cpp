/*
 * Gives access to the command line, the program path, sleeping and a tick count on Linux, reading
 * /proc for the parameters unless a caller has set them first. The parameter list and the
 * replaceable sleep function are process-wide state guarded by one mutex, which the public
 * functions take around each access.
 */
#include "System.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

std::mutex& StateMutex()
{
  static std::mutex M;
  return M;
}

std::optional<std::vector<std::string>>& Params()
{
  // An unset optional means the list was not loaded yet; a set but empty list is a real answer and
  // is not read again.
  static std::optional<std::vector<std::string>> P;
  return P;
}

std::function<void(uint32_t)>& SleepFn()
{
  static std::function<void(uint32_t)> Fn;
  return Fn;
}

std::vector<std::string> ReadProcCmdline()
{
  std::ifstream In("/proc/self/cmdline", std::ios::binary);
  const std::string All((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::vector<std::string> Args;
  size_t I = 0;
  while (I < All.size()) {
    // Arguments are separated by NUL bytes; an empty one is kept as "" so that later indexes stay
    // right.
    size_t J = All.find('\0', I);
    if (J == std::string::npos)
      J = All.size();
    Args.push_back(All.substr(I, J - I));
    I = J + 1;
  }
  if (!Args.empty())
    Args.erase(Args.begin());
  return Args;
}

// Caller holds StateMutex().
const std::vector<std::string>& CurrentParams()
{
  if (!Params())
    Params() = ReadProcCmdline();
  return *Params();
}

} // namespace

int32_t ParamCount()
{
  std::lock_guard Lock(StateMutex());
  return static_cast<int32_t>(CurrentParams().size());
}

std::string ParamStr(int32_t Index)
{
  if (Index == 0)
    return ExeFileName();
  std::lock_guard Lock(StateMutex());
  const auto& P = CurrentParams();
  if (Index < 0 || static_cast<size_t>(Index) > P.size())
    return {};
  return P[static_cast<size_t>(Index) - 1];
}

void SetCommandLine(int argc, const char* const* argv)
{
  std::vector<std::string> P;
  for (int I = 1; I < argc; ++I)
    P.emplace_back(argv[I] ? argv[I] : "");
  SetCommandLineParams(std::move(P));
}

void SetCommandLineParams(std::vector<std::string> NewParams)
{
  std::lock_guard Lock(StateMutex());
  Params() = std::move(NewParams);
}

void Sleep(uint32_t Milliseconds)
{
  // The function is copied and then called outside the lock, so a long wait blocks no other caller
  // and the function may itself call SetSleepFunction without deadlocking.
  std::function<void(uint32_t)> Fn;
  {
    std::lock_guard Lock(StateMutex());
    Fn = SleepFn();
  }
  if (Fn)
    Fn(Milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void SetSleepFunction(std::function<void(uint32_t Milliseconds)> Fn)
{
  std::lock_guard Lock(StateMutex());
  SleepFn() = std::move(Fn);
}

uint64_t GetTickCount64()
{
  const auto Now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Now).count());
}

std::string ExeFileName()
{
  std::string Buf(256, '\0');
  for (;;) {
    const ssize_t N = ::readlink("/proc/self/exe", Buf.data(), Buf.size());
    if (N < 0)
      return {};
    // readlink cuts off silently, so a result that fills the buffer may be incomplete and is read
    // again at twice the size.
    if (static_cast<size_t>(N) < Buf.size()) {
      Buf.resize(static_cast<size_t>(N));
      return Buf;
    }
    Buf.resize(Buf.size() * 2);
  }
}
