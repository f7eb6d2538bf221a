#pragma once
// Base exception class of the system and the run-time exceptions.
//
// Error mechanism of every layer: a failure is thrown as an object of a class derived from `Exception`. The message is
// mutable, so that a layer can append its "At:" context line and rethrow the same object with `throw;`.
// `ClassName()` reports the exact class name that users see; classes are declared with ORVAN_EXCEPTION_CLASS.

#include <exception>
#include <string>

class Exception;

// A class reference for exception classes: what the platform's "exception class" arguments hold.
struct ExceptClass
{
  const char* Name = "Exception";
  void (*RaiseNew)(const std::string& Msg) = nullptr; // throws; never returns

  [[noreturn]] void Raise(const std::string& Msg) const
  {
    RaiseNew(Msg);
    __builtin_unreachable();
  }
  bool operator==(const ExceptClass& Other) const { return RaiseNew == Other.RaiseNew; }
};

class Exception : public std::exception
{
public:
  Exception() = default;
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  ~Exception() override = default;

  const std::string& Message() const { return FMessage; }
  void SetMessage(std::string Msg) { FMessage = std::move(Msg); }

  virtual const char* ClassName() const { return "Exception"; }
  static ExceptClass Class();

  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

namespace rtl_detail {
template <class E>
void RaiseNewOf(const std::string& Msg)
{
  throw E(Msg);
}
} // namespace rtl_detail

// Declares an exception class `Name` derived from `Base` with its exact class name and its class reference.
#define ORVAN_EXCEPTION_CLASS(Name, Base)                                                                              \
  class Name : public Base                                                                                             \
  {                                                                                                                    \
  public:                                                                                                              \
    using Base::Base;                                                                                                  \
    const char* ClassName() const override { return #Name; }                                                           \
    static ExceptClass Class() { return ExceptClass{#Name, &rtl_detail::RaiseNewOf<Name>}; }                          \
  };

inline ExceptClass Exception::Class() { return ExceptClass{"Exception", &rtl_detail::RaiseNewOf<Exception>}; }

// Run-time exceptions the system relies on.
ORVAN_EXCEPTION_CLASS(EConvertError, Exception)      // text that is no number or date; a format that does not fit
ORVAN_EXCEPTION_CLASS(EAbort, Exception)             // silent abort: unwinds without a message
ORVAN_EXCEPTION_CLASS(EZeroDivide, Exception)        // float division by zero, raised explicitly
ORVAN_EXCEPTION_CLASS(EInvalidOp, Exception)         // invalid float operation, raised explicitly
ORVAN_EXCEPTION_CLASS(EOverflow, Exception)          // float overflow, raised explicitly
ORVAN_EXCEPTION_CLASS(EDivByZero, Exception)         // integer division by zero
ORVAN_EXCEPTION_CLASS(ERangeError, Exception)        // index or value out of range
ORVAN_EXCEPTION_CLASS(EListError, Exception)         // list index out of bounds, duplicates
ORVAN_EXCEPTION_CLASS(EStringListError, EListError)  // string list errors
ORVAN_EXCEPTION_CLASS(EInOutError, Exception)        // file input and output
ORVAN_EXCEPTION_CLASS(EStreamError, Exception)       // stream errors
ORVAN_EXCEPTION_CLASS(EFOpenError, EStreamError)     // a file stream that cannot be opened
ORVAN_EXCEPTION_CLASS(EFCreateError, EStreamError)   // a file stream that cannot be created
ORVAN_EXCEPTION_CLASS(EReadError, EStreamError)      // a read past the end of a stream
ORVAN_EXCEPTION_CLASS(EWriteError, EStreamError)     // a write that could not be completed
ORVAN_EXCEPTION_CLASS(EOutOfMemory, Exception)       // an allocation above a cap
ORVAN_EXCEPTION_CLASS(EInvalidCast, Exception)       // an object or variant of the wrong type
ORVAN_EXCEPTION_CLASS(EVariantError, Exception)      // variant conversions
ORVAN_EXCEPTION_CLASS(EInvalidOperation, Exception)  // an operation not allowed in the current state
ORVAN_EXCEPTION_CLASS(EComponentError, Exception)    // component names and ownership
ORVAN_EXCEPTION_CLASS(EClassNotFound, Exception)     // a class name not in the registry
ORVAN_EXCEPTION_CLASS(EOSError, Exception)           // an operating-system call that failed
ORVAN_EXCEPTION_CLASS(EAssertionFailed, Exception)   // a failed assertion

// Raises the silent abort exception.
[[noreturn]] void Abort();
