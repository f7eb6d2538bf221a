#pragma once
// Runs a step and then a clean-up, also when the step raises. When the step raised, an error of the clean-up gives
// way to the step's, so the first failure is the one reported; after a step that succeeded, an error of the clean-up
// is raised.

#include <type_traits>

template <class TBody, class TAlways> decltype(auto) RunFinally(TBody&& Body, TAlways&& Always)
{
  const auto AfterFailure = [&Always]() noexcept {
    try {
      Always();
    } catch (...) {
      // The step's error is the one that goes on.
    }
  };
  using TResult = decltype(Body());
  if constexpr (std::is_void_v<TResult>) {
    try {
      Body();
    } catch (...) {
      AfterFailure();
      throw;
    }
    Always();
  } else {
    TResult Result = [&]() -> TResult {
      try {
        return Body();
      } catch (...) {
        AfterFailure();
        throw;
      }
    }();
    Always();
    return Result;
  }
}
