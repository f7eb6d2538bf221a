#pragma once
// Standard tools run from tests (unzip, zipinfo, pdfinfo, pdftotext, xmllint): a shell command's output and exit code.

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace orvantest {

struct TToolRun
{
  int ExitCode = -1;  // -1 when the command did not end normally
  std::string Output; // standard output and standard error
};

inline TToolRun RunTool(const std::string& Command)
{
  TToolRun R;
  if (FILE* P = popen((Command + " 2>&1").c_str(), "r")) {
    char Buffer[4096];
    size_t N = 0;
    while ((N = fread(Buffer, 1, sizeof Buffer, P)) > 0)
      R.Output.append(Buffer, N);
    const int Status = pclose(P);
    R.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  return R;
}

// Text quoted for the shell, whatever characters it holds.
inline std::string Quoted(const std::string& Text)
{
  std::string Q = "'";
  for (const char C : Text)
    Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

} // namespace orvantest
