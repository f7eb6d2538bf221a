#pragma once
// The comma locale of the tests now lives with the other test helpers.
#include "testing/CommaLocale.h"
