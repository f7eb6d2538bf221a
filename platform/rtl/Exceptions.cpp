/*
 * Raises EAbort by value, so a handler for Exception catches it too.
 */
#include "Exceptions.h"

void Abort() { throw EAbort("Operation aborted"); }
