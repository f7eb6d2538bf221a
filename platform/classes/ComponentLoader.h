#pragma once
// The loading protocol of forms and data modules built in code.
//
// While a loader lives, its root and every component created (or inserted) with an owner in the root's tree carry
// csLoading and csReading, so that their constructors and setters can tell they are being built. Finish() clears
// csReading on all of them and calls Loaded() on the root, then on the others in creation order; a component freed
// during loading is skipped. The destructor finishes a loader not yet finished unless an exception is unwinding, in
// which case it only clears the flags. Errors of Loaded() propagate from Finish().

#include <vector>

class TComponent;

class TComponentLoader
{
public:
  // ARoot is not owned; it must outlive the loader or leave it by being freed. A loader started on a component that
  // another loader is building takes it over (the outer loader no longer calls its Loaded()).
  explicit TComponentLoader(TComponent& ARoot);
  ~TComponentLoader() noexcept(false);
  TComponentLoader(const TComponentLoader&) = delete;
  TComponentLoader& operator=(const TComponentLoader&) = delete;

  void Finish();

private:
  friend class TComponent;

  void Add(TComponent* AComponent);
  void Forget(TComponent* AComponent);
  void Detach();

  std::vector<TComponent*> FComponents; // root first; nullptr where a component was freed
  bool FAccepting = true;
  bool FFinished = false;
  int FUncaught = 0;
};
