#pragma once
// Every test program runs in a private sandbox: HOME, XDG_* and TMPDIR point into one temporary folder that is
// removed when the program ends, and Qt draws offscreen.

#include <string>

namespace orvantest {

// Sets up the sandbox; called by the test mains before anything else runs.
void PrepareTestEnvironment();
// Removes the sandbox folder.
void CleanUpTestEnvironment();
// The sandbox folder (no trailing slash).
const std::string& SandboxFolder();
// A fresh, empty folder inside the sandbox for one test.
std::string MakeTempFolder(const std::string& hint = "t");

} // namespace orvantest
