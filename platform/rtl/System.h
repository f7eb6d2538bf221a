#pragma once
// Process basics: command-line parameters, sleeping, a millisecond tick count and the program's file name.
// Nothing here throws.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Parameters after the program name; ParamStr(0) is the program's file name, an index out of range gives "".
int32_t ParamCount();
std::string ParamStr(int32_t Index);
// Records the command line (argv[0] is not kept: ParamStr(0) is always ExeFileName()). Until called, the
// parameters are read from /proc/self/cmdline.
void SetCommandLine(int argc, const char* const* argv);
// Sets the parameters ParamStr(1)... directly.
void SetCommandLineParams(std::vector<std::string> Params);

// Suspends the calling thread, or calls the function set by SetSleepFunction (an empty function restores sleeping).
void Sleep(uint32_t Milliseconds);
void SetSleepFunction(std::function<void(uint32_t Milliseconds)> Fn);

// Milliseconds of a monotonic clock.
uint64_t GetTickCount64();
// Absolute name of the running program, from /proc/self/exe.
std::string ExeFileName();
