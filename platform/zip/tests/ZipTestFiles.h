/*
 * Moves whole files between disk and memory as text or bytes, in binary mode so that line ends
 * stay as written, and runs shell commands for their exit status.
 */
#pragma once
// File helpers shared by the zip tests.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ziptest {

inline std::vector<std::uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

inline void WriteFile(const std::string& FileName, const std::string& Text)
{
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(FileName, std::ios::binary) << Text;
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  // An iterator pair copies up to the end of the stream; an empty file gives an empty vector.
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline std::string ReadFileText(const std::string& FileName)
{
  const auto B = ReadFileBytes(FileName);
  return {B.begin(), B.end()};
}

inline void WriteFileBytes(const std::string& FileName, const std::vector<std::uint8_t>& Data)
{
  std::ofstream(FileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// Runs a shell command quietly; true when it exits with 0.
inline bool RunQuietly(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

} // namespace ziptest
