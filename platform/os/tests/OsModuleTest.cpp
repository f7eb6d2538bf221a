/*
 * Checks that an address in the program's code leads to the program's file, while a stack address
 * or null gives "".
 */
#include "os/OsModule.h"
#include "os/OsApi.h"

#include <gtest/gtest.h>

namespace {

void CodeOfThisProgram() {}

TEST(OsModule, MappedFileOfCodeAndOfData)
{
  EXPECT_EQ(OsMappedFileOf(reinterpret_cast<const void*>(&CodeOfThisProgram)), OsProgramFileName());
  int OnTheStack = 0;
  EXPECT_EQ(OsMappedFileOf(&OnTheStack), "") << "the stack is no file";
  EXPECT_EQ(OsMappedFileOf(nullptr), "");
}

} // namespace
