#pragma once
// The object model in one include: class information, the class registry, persistent objects, components, the
// loading protocol, data modules, collections and published-property information.

#include "ClassRegistry.h"
#include "Collection.h"
#include "Component.h"
#include "ComponentLoader.h"
#include "DataModule.h"
#include "Object.h"
#include "Persistent.h"
#include "TypInfo.h"
