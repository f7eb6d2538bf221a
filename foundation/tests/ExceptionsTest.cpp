/*
 * Checks how exceptions gather context on their way up, how the raise helpers word their messages,
 * what the error box shows, and how the tolerant float comparisons decide. Layer plays one level
 * of a call chain: it runs a body, appends its own name to what the body throws and passes it on.
 * MessageOf turns a raised exception into its message, so a test can compare texts directly.
 * Message parts are joined by a space and CRLF, which the expected strings spell out.
 */
#include "utExceptions.h"
#include "utWin.h"

#include <gtest/gtest.h>

namespace {

// The bare throw passes on the same object, so the added context and the derived class both reach
// the next layer.
void Layer(const char* Where, const std::function<void()>& Body)
{
  try {
    Body();
  } catch (Exception& E) {
    AddExceptionContext(E, Where, true);
    throw;
  }
}

// An exception of another class is not caught here and fails the test. When Body raises nothing,
// the marker text comes back and matches no expected message.
template <class Cls> std::string MessageOf(const std::function<void()>& Body)
{
  try {
    Body();
  } catch (Cls& E) {
    return E.Message();
  }
  return "<nothing raised>";
}

} // namespace

TEST(ExceptionsContext, ThreeLayersKeepClassAndOrder)
{
  try {
    // The innermost layer catches first, so A() is appended before B() and C().
    Layer("C()", [] { Layer("B()", [] { Layer("A()", [] { throw ENotFound("File not exists"); }); }); });
    FAIL();
  } catch (ENotFound& E) {
    EXPECT_STREQ(E.ClassName(), "ENotFound");
    EXPECT_EQ(E.Message(), "File not exists \r\nAt: A() \r\nAt: B() \r\nAt: C()");
  }
}

TEST(ExceptionsContext, EmptyMessageGivesOnlyTheContextLine)
{
  // With an empty message there is nothing to join, so no separator stands before the context
  // line.
  EXPECT_EQ(MessageOf<Exception>([] { Layer("A()", [] { throw OrvanReportException(""); }); }), "At: A()");
}

TEST(ExceptionsContext, RethrowKeepsTheDerivedClass)
{
  try {
    try {
      RaiseNullArgumentException("x");
    } catch (ArgumentException& E) {
      // Caught as the base class but rethrown with a bare throw; throwing E itself would slice it
      // to ArgumentException and the outer handler would miss it.
      AddExceptionContext(E, "Load()", true);
      throw;
    }
  } catch (NullArgumentException& E) {
    EXPECT_STREQ(E.ClassName(), "NullArgumentException");
    EXPECT_EQ(E.Message(), "x \r\nAt: Load()");
    return;
  }
  FAIL();
}

TEST(ExceptionsContext, OtherExceptionsPassUntouched)
{
  EXPECT_THROW(Layer("A()", [] { throw std::runtime_error("x"); }), std::runtime_error);
}

TEST(ExceptionsContext, JoinAndAddToMessage)
{
  EXPECT_EQ(JoinMessageLines("", "b"), "b");
  EXPECT_EQ(JoinMessageLines("a", "b"), "a \r\nb");
  Exception E("m");
  // An empty text adds neither a line nor a separator, even with the last argument true.
  AddToExceptionMessage(E, "", true);
  EXPECT_EQ(E.Message(), "m");
  AddToExceptionMessage(E, "t", false);
  EXPECT_EQ(E.Message(), "m \r\nt");
  EXPECT_EQ(MakeAtText("X()"), "At: X()");
}

TEST(ExceptionsRaising, HelperTexts)
{
  EXPECT_EQ(MessageOf<NullArgumentException>([] { RaiseArgumentIsNull("Report", ""); }),
            "The Argument Report is null.");
  EXPECT_EQ(MessageOf<NullArgumentException>([] { RaiseArgumentIsNull("Report", "Load"); }),
            "The Argument Report is null. At: Load().");
  EXPECT_EQ(MessageOf<NullArgumentException>([] { CheckArgumentNotNull(nullptr, "Obj", "F"); }),
            "The Argument Obj is null. At: F().");
  EXPECT_EQ(MessageOf<ArgumentException>([] { RaiseArgumentException("bad"); }), "bad");
  EXPECT_EQ(MessageOf<NullArgumentException>([] { CheckArgumentAssigned(static_cast<int*>(nullptr), "nil"); }), "nil");
  int X = 0;
  EXPECT_EQ(CheckArgumentAssigned(&X, "nil"), &X);
  EXPECT_NO_THROW(CheckArgumentNotNull(&X, "Obj", "F"));
}

TEST(ExceptionsRaising, RaiseIfMessageTrims)
{
  EXPECT_NO_THROW(RaiseIfMessage(ENotFound::Class(), ""));
  // Blanks, line breaks and tabs alone count as no message, so nothing is raised.
  EXPECT_NO_THROW(RaiseIfMessage(ENotFound::Class(), "   \r\n\t"));
  EXPECT_NO_THROW(RaiseErrorIfMessage("  "));
  try {
    RaiseIfMessage(ENotFound::Class(), "  x \r\n");
    FAIL();
  } catch (ENotFound& E) {
    EXPECT_EQ(E.Message(), "x");
  }
  try {
    RaiseErrorIfMessage(" err ");
    FAIL();
  } catch (Exception& E) {
    EXPECT_STREQ(E.ClassName(), "Exception");
    EXPECT_EQ(E.Message(), "err");
  }
}

TEST(ExceptionsBox, TextForReportException)
{
  const OrvanReportException E("m");
  EXPECT_EQ(ExceptionBoxText(E), "m \r\n\r\nException Type: OrvanReportException");
  EXPECT_EQ(ExceptionClassText(E), "Exception Type: OrvanReportException");
  EXPECT_EQ(ExceptionTypeText("X"), "Exception Type: X");
}

TEST(ExceptionsBox, ShowGoesToTheInstalledHandler)
{
  std::string Shown;
  SetShowErrorMessageHandler([&](const std::string& T) { Shown = T; });
  ShowExceptionMessage(ENotFound("m"));
  SetShowErrorMessageHandler(nullptr);
  EXPECT_EQ(Shown, "m \r\n\r\nException Type: ENotFound");
}

TEST(ExceptionsFloat, Comparisons)
{
  struct Case
  {
    double A, B;
    bool Greater, GreaterOrEqual, LessOrEqual;
  };
  // The tolerance grows with the operands: a gap of 1e-7 at 1e6 counts as equal, while 1e-5 there,
  // or 1e-11 beside zero, decides the order.
  const Case Cases[] = {
      {1.0, 1.0 + 1e-13, false, true, true}, {1.0 + 1e-13, 1.0, false, true, true},
      {0.0, 1e-13, false, true, true},       {1e-11, 0.0, true, true, false},
      {0.0, 1e-11, false, false, true},      {1e6, 1e6 + 1e-7, false, true, true}, // within the relative tolerance
      {1e6 + 1e-5, 1e6, true, true, false},  {-2.0, -1.0, false, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.A) + " vs " + std::to_string(C.B));
    EXPECT_EQ(FloatGreater(C.A, C.B), C.Greater);
    EXPECT_EQ(FloatGreaterOrEqual(C.A, C.B), C.GreaterOrEqual);
    EXPECT_EQ(FloatLessOrEqual(C.A, C.B), C.LessOrEqual);
  }
}

TEST(ExceptionsClasses, NamesAndBases)
{
  EXPECT_STREQ(ENotFound("").ClassName(), "ENotFound");
  EXPECT_STREQ(ArgumentException("").ClassName(), "ArgumentException");
  EXPECT_STREQ(WindowsException("").ClassName(), "WindowsException");
  const NullArgumentException N("");
  EXPECT_NE(dynamic_cast<const ArgumentException*>(&N), nullptr);
}
