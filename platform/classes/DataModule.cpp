/*
 * Builds a data module's components under a loader and fires OnCreate and OnDestroy around its
 * life, with two flags tying OnDestroy to a completed build.
 */
#include "DataModule.h"

#include "ComponentLoader.h"

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

// Does nothing more when BeforeDestruction has already run, as FDestroyed is then set.
TDataModule::~TDataModule() { TDataModule::BeforeDestruction(); }

void TDataModule::AfterConstruction()
{
  {
    TComponentLoader Loader(*this);
    CreateComponents();
    Loader.Finish();
  }
  FCreated = true;
  DoCreate();
}

void TDataModule::BeforeDestruction()
{
  TComponent::BeforeDestruction();
  if (!FCreated || FDestroyed)
    return;
  // Set before the handler, so a nested call cannot fire it twice.
  FDestroyed = true;
  DoDestroy();
}

void TDataModule::DoCreate()
{
  if (!OnCreate)
    return;
  try {
    OnCreate(this);
  } catch (Exception&) {
    if (!ApplicationHandleException)
      throw;
    ApplicationHandleException(this);
  }
}

void TDataModule::DoDestroy()
{
  if (!OnDestroy)
    return;
  try {
    OnDestroy(this);
  } catch (Exception&) {
    if (ApplicationHandleException)
      ApplicationHandleException(this);
  }
}
