#pragma once
// Freeing a component after the event being handled, as a control that posts itself a release message does: the
// component leaves its owner at once and is freed when the GUI event loop next runs (or by ProcessPendingReleases).
// Components still waiting when the program ends are freed then. No errors.

#include "classes/Component.h"

// Takes AComponent out of its owner and queues it to be freed; nullptr or a component already queued is ignored.
void PostRelease(TComponent* AComponent);
// Frees the queued components now, in the order they were queued.
void ProcessPendingReleases();
// Whether AComponent waits to be freed.
bool IsReleasePending(const TComponent* AComponent);
