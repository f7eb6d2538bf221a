#pragma once
// The system's own exception classes, the procedures that raise them, the context lines that each layer adds to a
// passing exception, the top-level error box text, and tolerant floating-point comparisons.
//
// Context convention: a layer catches `Exception&` only, calls AddExceptionContext(E, "Name()", true) and rethrows
// the same object with `throw;`. Every message line after the first is joined with " \r\n".

#include "rtl/Exceptions.h"

#include <functional>
#include <string>
#include <string_view>

ORVAN_EXCEPTION_CLASS(ENotFound, Exception)
ORVAN_EXCEPTION_CLASS(OrvanReportException, Exception)
ORVAN_EXCEPTION_CLASS(ArgumentException, Exception)
ORVAN_EXCEPTION_CLASS(NullArgumentException, ArgumentException)

// Raising helpers.
[[noreturn]] void RaiseArgumentException(const std::string& Msg);
[[noreturn]] void RaiseNullArgumentException(const std::string& Msg);
// Raises NullArgumentException "The Argument <ArgName> is null." (+ " At: <Where>()." when Where is not empty).
void RaiseArgumentIsNull(const std::string& ArgName, const std::string& Where);
// Trims blanks and control characters from Msg and raises Cls with the result unless it is empty.
void RaiseIfMessage(const ExceptClass& Cls, std::string_view Msg);
void RaiseErrorIfMessage(std::string_view Msg);

// Returns Obj when it is assigned, else raises NullArgumentException with Msg.
template <class T> T* CheckArgumentAssigned(T* Obj, const std::string& Msg)
{
  if (!Obj)
    RaiseNullArgumentException(Msg);
  return Obj;
}
// Raises through RaiseArgumentIsNull when Obj is not assigned.
void CheckArgumentNotNull(const void* Obj, const std::string& ArgName, const std::string& Where);

// Context helpers (JoinMessageLines and AddToExceptionMessage are in utWin.h).
std::string MakeAtText(const std::string& Where);
// Appends the line "At: <Where>" to E's message. Acquire is kept for callers; the handler rethrows with `throw;`.
void AddExceptionContext(Exception& E, const std::string& Where, bool Acquire);
std::string ExceptionTypeText(const std::string& TypeName);
std::string ExceptionClassText(const Exception& E);

// Text of the top-level error box: E's message, " \r\n", "\r\n" and ExceptionClassText(E).
std::string ExceptionBoxText(const Exception& E);
// Shows ExceptionBoxText(E) through the installed error-message handler (the message-box unit installs
// ShowErrorMessage); without a handler the text goes to stderr.
void ShowExceptionMessage(const Exception& E);
void SetShowErrorMessageHandler(std::function<void(const std::string&)> Handler);

// Comparisons that count values as equal when |A - B| <= max(min(|A|, |B|) * 1e-12, 1e-12).
bool FloatGreater(double A, double B);
bool FloatGreaterOrEqual(double A, double B);
bool FloatLessOrEqual(double A, double B);
