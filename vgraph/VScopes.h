#pragma once
// Scope guards of the VGraph set: a flag set for the length of a scope, a step that runs when a scope ends, also when
// an exception leaves it, and a run of restoring steps that all run whatever fails. No errors of their own.

#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>

// Sets Flag to Value and puts the old value back when the scope ends.
class TFlagScope
{
public:
  TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag) { FFlag = Value; }
  ~TFlagScope() { FFlag = FSaved; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FSaved;
};

// Runs Fn when the scope ends. An error of Fn goes on when the scope ends normally; when an error leaves the scope,
// that error goes on and one of Fn is dropped (two errors at once would end the program).
template <class F> class TFinally
{
public:
  explicit TFinally(F Fn) : FFn(std::move(Fn)), FUncaught(std::uncaught_exceptions()) {}
  ~TFinally() noexcept(false)
  {
    if (std::uncaught_exceptions() == FUncaught) {
      FFn();
      return;
    }
    try {
      FFn();
    } catch (...) {
      // The error leaving the scope is the one reported.
    }
  }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

private:
  F FFn;
  int FUncaught;
};

// Runs every step, also those after a step that fails; the first failure goes on once all have run.
inline void RunEvery(std::initializer_list<std::function<void()>> Steps)
{
  std::exception_ptr First;
  for (const std::function<void()>& Step : Steps) {
    try {
      Step();
    } catch (...) {
      if (First == nullptr)
        First = std::current_exception();
    }
  }
  if (First != nullptr)
    std::rethrow_exception(First);
}
