#pragma once
// The data layer: datasets, fields, data sources and data links, and the memory dataset.
// Errors raise EDatabaseError (DBCommon.h) unless a header says otherwise.

#include "DBCommon.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "MemData.h"
