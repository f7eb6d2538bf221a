/*
 * Runs the tests under a QApplication that is destroyed before the sandbox is removed.
 */
#include "TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  orvantest::PrepareTestEnvironment();
  int rc = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  orvantest::CleanUpTestEnvironment();
  return rc;
}
