#pragma once
// Data modules: non-visual roots that build their components in code.
//
// Make a data module with TComponent::Create<T>(Owner) or Create<T>() (or by class name): after the constructor,
// AfterConstruction builds the components in CreateComponents() inside the loading protocol, then fires OnCreate.
// OnDestroy fires once, at the start of destruction (BeforeDestruction, run by the owner or by TObjectPtr), before
// the owned components are freed; a module freed by a plain delete fires it from its destructor, when the derived
// class is already gone. An exception of either handler goes to ApplicationHandleException where set; otherwise
// OnCreate's propagates and OnDestroy's is dropped (destruction cannot fail).

#include "Component.h"

class TDataModule : public TComponent
{
  ORVAN_COMPONENT_CLASS(TDataModule, TComponent)

  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;

  void AfterConstruction() override;
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

protected:
  // Creates the module's components with their stored values and wires the handlers; runs inside the loading
  // protocol with this module as root.
  virtual void CreateComponents() {}
  virtual void DoCreate();
  virtual void DoDestroy();

private:
  bool FCreated = false;   // AfterConstruction has built the module
  bool FDestroyed = false; // OnDestroy has had its turn
};
