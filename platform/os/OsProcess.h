#pragma once
// Child processes: start (posix_spawn, no shell unless the caller runs /bin/sh), exit codes, waiting and capturing the
// standard output. Errors are returned as errno codes; nothing here raises.

#include <cstdint>
#include <string>
#include <vector>

// Exit code reported while a process still runs.
constexpr int32_t OsStillActive = 259;

// The path of an executable file: a name holding "/" is checked itself, a bare name is searched in $PATH.
// Empty when no executable regular file is found.
std::string OsFindExecutable(const std::string& Name);
// S quoted for /bin/sh (single quotes).
std::string OsShellQuote(const std::string& S);

// Starts Argv (Argv[0] searched in $PATH) with its standard input from /dev/null, in Directory when not empty.
// Returns 0 and the process id, or an errno code.
int32_t OsStartProcess(const std::vector<std::string>& Argv, int64_t& Pid, const std::string& Directory = {});
// OsStillActive while the process runs; its exit code once it has ended (128 + signal when killed); -1 for an
// unknown process. Can be asked again until OsCloseProcess.
int32_t OsProcessExitCode(int64_t Pid);
// Waits until the process ends and returns its exit code (-1 for an unknown process).
int32_t OsWaitForProcess(int64_t Pid);
// Forgets the process; one still running is reaped in the background when it ends.
void OsCloseProcess(int64_t Pid);

// Runs Argv with an empty standard input and collects its standard output until it ends, pumping nothing.
// Returns 0 or an errno code; FailedStep says what failed: 1 the input pipe, 2 the output pipe, 3 the start.
int32_t OsRunAndCapture(const std::vector<std::string>& Argv, std::string& Output, int32_t& ExitCode,
                        int32_t& FailedStep);
