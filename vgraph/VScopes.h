#pragma once
// Scope guards of the VGraph set: a flag set for the length of a scope, and a step that runs when a scope ends, also
// when an exception leaves it. No errors.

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

// Runs Fn when the scope ends.
template <class F> class TFinally
{
public:
  explicit TFinally(F Fn) : FFn(std::move(Fn)) {}
  ~TFinally() { FFn(); }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

private:
  F FFn;
};
