/*
 * Checks the command line store, the path of the running program and the replaceable sleep.
 */
#include "rtl/System.h"
#include "rtl/FileUtils.h"

#include <gtest/gtest.h>

TEST(System, CommandLineParameters)
{
  const char* Argv[] = {"prog", "-a", "file name.tuq"};
  SetCommandLine(3, Argv);
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "-a");
  EXPECT_EQ(ParamStr(2), "file name.tuq");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  EXPECT_EQ(ParamStr(0), ExeFileName());

  // This form takes parameters alone, without a program name, so "x" becomes parameter 1.
  SetCommandLineParams({"x"});
  EXPECT_EQ(ParamCount(), 1);
  EXPECT_EQ(ParamStr(1), "x");
}

TEST(System, ExeFileNameIsThisProgram)
{
  const std::string Exe = ExeFileName();
  EXPECT_EQ(Exe.front(), '/');
  EXPECT_TRUE(FileExists(Exe));
  EXPECT_EQ(ExtractFileName(Exe), "rtl_SystemTest");
}

TEST(System, SleepCanBeReplaced)
{
  std::vector<uint32_t> Calls;
  SetSleepFunction([&](uint32_t Ms) { Calls.push_back(Ms); });
  Sleep(5000);
  Sleep(1);
  // The lambda holds Calls by reference, so it is uninstalled before Calls goes out of scope.
  SetSleepFunction(nullptr);
  EXPECT_EQ(Calls, (std::vector<uint32_t>{5000, 1}));
  const uint64_t T0 = GetTickCount64();
  Sleep(0);
  EXPECT_GE(GetTickCount64(), T0);
}
