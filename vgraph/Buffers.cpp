#include "Buffers.h"

#include "BuffersBlobIO.h"
#include "BuffersCoreImpl.h"

template class TBufferCore<TVBufferPolicy>;
