/*
 * Carries a component tree through loading. Add registers components and sets their flags, Forget
 * takes out those freed meanwhile, and Finish() clears csReading on all of them before the first
 * Loaded() call. Success and failure both end in Detach, after which Add ignores further
 * components.
 */
#include "ComponentLoader.h"

#include "Component.h"

#include <algorithm>
#include <exception>

TComponentLoader::TComponentLoader(TComponent& ARoot) : FUncaught(std::uncaught_exceptions())
{
  if (ARoot.FLoader != nullptr)
    ARoot.FLoader->Forget(&ARoot);
  Add(&ARoot);
}

TComponentLoader::~TComponentLoader() noexcept(false)
{
  if (FFinished)
    return;
  // Compared with the count at construction, so a loader made during an unwinding (1 then, 1 now)
  // still finishes.
  if (std::uncaught_exceptions() > FUncaught)
    Detach();
  else
    Finish();
}

void TComponentLoader::Add(TComponent* AComponent)
{
  if (!FAccepting)
    return;
  AComponent->FLoader = this;
  AComponent->FComponentState.Include(csLoading).Include(csReading);
  FComponents.push_back(AComponent);
}

void TComponentLoader::Forget(TComponent* AComponent)
{
  // The slot is emptied, not erased, to keep the positions steady for the loop in Finish().
  std::replace(FComponents.begin(), FComponents.end(), AComponent, static_cast<TComponent*>(nullptr));
  AComponent->FLoader = nullptr;
}

void TComponentLoader::Detach()
{
  FAccepting = false;
  FFinished = true;
  for (TComponent* C : FComponents)
    if (C != nullptr) {
      C->FLoader = nullptr;
      C->FComponentState.Exclude(csLoading).Exclude(csReading);
    }
  FComponents.clear();
}

void TComponentLoader::Finish()
{
  if (FFinished)
    return;
  // Components made by Loaded() handlers are not part of this load.
  FAccepting = false;
  for (TComponent* C : FComponents)
    if (C != nullptr)
      C->FComponentState.Exclude(csReading);
  try {
    // Index loop: a Loaded() may free components, which then read nullptr here.
    for (size_t I = 0; I < FComponents.size(); ++I)
      if (TComponent* C = FComponents[I]) {
        // Unlinked before the call, so nothing here touches C again if its Loaded() frees it.
        FComponents[I] = nullptr;
        C->FLoader = nullptr;
        C->Loaded();
      }
  } catch (...) {
    Detach();
    throw;
  }
  Detach();
}
