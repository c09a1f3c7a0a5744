#pragma once
// Reads that loaders share: an exact number of bytes, or a whole stream up to
// a size bound. Both keep reading through short reads, so a stream that hands
// out its bytes in pieces (a cipher or a cached stream) is read in full.
#include <vector>

#include "core/io/KxStream.h"
#include "platform/types.h"

// Exactly `size` bytes into `out`; false when the stream ends first.
bool kxReadExact(KxStream& stream, void* out, u64 size);

// Every byte up to the stream's end into `out`; false, with `out` emptied,
// when the stream holds more than `limit` bytes.
bool kxReadToEnd(KxStream& stream, u32 limit, std::vector<u8>& out);
