/*
 * Runs the tests between creating and removing the sandbox, returning their result.
 */
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  orvantest::PrepareTestEnvironment();
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  orvantest::CleanUpTestEnvironment();
  return rc;
}
