/*
 * Instantiates the core here, the one place including its blob definitions.
 */
#include "Buffers.h"

#include "BuffersBlobIO.h"
#include "BuffersCoreImpl.h"

#include "rtl/SysUtils.h"

template class TBufferCore<TVBufferPolicy>;
