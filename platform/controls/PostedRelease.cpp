/*
 * Queues components in one process-wide list and frees them from a zero-delay timer, from a direct
 * call, or when the list itself is destroyed.
 */
#include "PostedRelease.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
struct TPending
{
  std::vector<TObjectPtr<TComponent>> Items;
  ~TPending() { ProcessPendingReleases(); }
};

TPending& Pending()
{
  static TPending P;
  return P;
}
} // namespace

void PostRelease(TComponent* AComponent)
{
  if (AComponent == nullptr || IsReleasePending(AComponent))
    return;
  if (TComponent* Owner = AComponent->Owner())
    Owner->RemoveComponent(AComponent);
  Pending().Items.emplace_back(AComponent);
  if (QCoreApplication::instance() != nullptr)
    QTimer::singleShot(0, QCoreApplication::instance(), [] { ProcessPendingReleases(); });
}

void ProcessPendingReleases()
{
  // The queue is emptied before anything is freed, so a destructor that posts another component
  // adds to a fresh list, not the one being walked.
  auto Items = std::move(Pending().Items);
  Pending().Items.clear();
  for (auto& Item : Items)
    Item.reset();
}

bool IsReleasePending(const TComponent* AComponent)
{
  const auto& Items = Pending().Items;
  return std::any_of(Items.begin(), Items.end(), [&](const auto& P) { return P.get() == AComponent; });
}
