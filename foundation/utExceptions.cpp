/*
 * Raises the system's exceptions, adds context lines to passing ones, shows them at the top level
 * and compares floating-point values with a tolerance. The null-argument path builds its message
 * and hands it to the general raising helper, which stays silent on blank text. For display, the
 * box text goes to one process-wide handler, or to stderr while none is installed.
 */
#include "utExceptions.h"

#include "rtl/SysUtils.h"
#include "utWin.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

std::function<void(const std::string&)>& ErrorMessageHandler()
{
  // A local static is constructed on first use, so a handler can be installed even during static
  // initialisation of another unit.
  static std::function<void(const std::string&)> Handler;
  return Handler;
}

bool FloatEqual(double A, double B)
{
  // The smaller magnitude sets the relative tolerance, with 1e-12 as the floor near zero. Around
  // 1000 it is 1e-9, so 1000 and 1000.0000000005 count as equal.
  const double Tolerance = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
  return std::fabs(A - B) <= Tolerance; // NaN and infinities never count as equal
}

} // namespace

void RaiseArgumentException(const std::string& Msg) { throw ArgumentException(Msg); }

void RaiseNullArgumentException(const std::string& Msg) { throw NullArgumentException(Msg); }

void RaiseArgumentIsNull(const std::string& ArgName, const std::string& Where)
{
  std::string Msg = "The Argument " + ArgName + " is null.";
  if (!Where.empty())
    Msg += " At: " + Where + "().";
  // The fixed words keep Msg from trimming to empty, so the blank-text exit is not taken here.
  RaiseIfMessage(NullArgumentException::Class(), Msg);
}

void RaiseIfMessage(const ExceptClass& Cls, std::string_view Msg)
{
  const std::string Text = Trim(Msg);
  if (!Text.empty())
    Cls.Raise(Text);
}

void RaiseErrorIfMessage(std::string_view Msg) { RaiseIfMessage(Exception::Class(), Msg); }

void CheckArgumentNotNull(const void* Obj, const std::string& ArgName, const std::string& Where)
{
  if (!Obj)
    RaiseArgumentIsNull(ArgName, Where);
}

std::string MakeAtText(const std::string& Where) { return "At: " + Where; }

void AddExceptionContext(Exception& E, const std::string& Where, bool Acquire)
{
  AddToExceptionMessage(E, MakeAtText(Where), Acquire);
}

std::string ExceptionTypeText(const std::string& TypeName) { return "Exception Type: " + TypeName; }

std::string ExceptionClassText(const Exception& E) { return ExceptionTypeText(E.ClassName()); }

std::string ExceptionBoxText(const Exception& E) { return E.Message() + " \r\n" + "\r\n" + ExceptionClassText(E); }

void ShowExceptionMessage(const Exception& E)
{
  const std::string Text = ExceptionBoxText(E);
  if (const auto& Handler = ErrorMessageHandler())
    Handler(Text);
  else
    std::cerr << Text << std::endl;
}

void SetShowErrorMessageHandler(std::function<void(const std::string&)> Handler)
{
  ErrorMessageHandler() = std::move(Handler);
}

bool FloatGreater(double A, double B) { return A > B && !FloatEqual(A, B); }

bool FloatGreaterOrEqual(double A, double B) { return A > B || FloatEqual(A, B); }

bool FloatLessOrEqual(double A, double B) { return A < B || FloatEqual(A, B); }
