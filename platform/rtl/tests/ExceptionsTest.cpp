/*
 * Checks that exceptions keep their class and message when caught through a base class, and that a
 * class reference raises the class it names.
 */
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Exceptions, RethrownObjectKeepsItsClassAndMessage)
{
  try {
    try {
      throw EListError("List index out of bounds (3)");
    } catch (Exception& E) {
      E.SetMessage(E.Message() + " \r\nAt: A()");
      // A bare throw passes on the same object, so the longer message and the derived class both
      // survive.
      throw;
    }
  } catch (EListError& E) {
    EXPECT_STREQ(E.ClassName(), "EListError");
    EXPECT_EQ(E.Message(), "List index out of bounds (3) \r\nAt: A()");
  }
}

TEST(Exceptions, ClassReferenceRaisesItsOwnClass)
{
  const ExceptClass Cls = EStringListError::Class();
  EXPECT_STREQ(Cls.Name, "EStringListError");
  try {
    Cls.Raise("dup");
    FAIL();
  } catch (EListError& E) {
    // Catching the base shows that the raised object really derives from EListError.
    EXPECT_STREQ(E.ClassName(), "EStringListError");
    EXPECT_EQ(E.Message(), "dup");
  }
  EXPECT_TRUE(Cls == EStringListError::Class());
  EXPECT_FALSE(Cls == EListError::Class());
}

TEST(Exceptions, AbortIsSilentAbortClass)
{
  EXPECT_THROW(Abort(), EAbort);
}
