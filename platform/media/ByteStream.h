#pragma once
// The byte source a movie reader reads: read, seek and stat with the result
// numbers of the stream interface the movie player was written against, so
// that the player's answers stay the same whatever the source.
#include <vector>

#include "platform/types.h"

namespace nMedia {

// Result numbers shared by the byte streams and the movie reader.
inline constexpr u32 RESULT_OK = 0;
inline constexpr u32 RESULT_FALSE = 1;
inline constexpr u32 RESULT_NOT_IMPLEMENTED = 0x80004001;
inline constexpr u32 RESULT_POINTER = 0x80004003;
inline constexpr u32 RESULT_FAIL = 0x80004005;
inline constexpr u32 RESULT_UNEXPECTED = 0x8000FFFF;
inline constexpr u32 RESULT_INVALID_ARG = 0x80070057;
inline constexpr u32 RESULT_INVALID_POINTER = 0x80030009;
inline constexpr u32 RESULT_NO_MORE_SAMPLES = 0xC00D0BCF;
inline constexpr u32 RESULT_INVALID_REQUEST = 0xC00D002B;

inline constexpr u32 SEEK_FROM_START = 0;
inline constexpr u32 SEEK_FROM_CURRENT = 1;
inline constexpr u32 SEEK_FROM_END = 2;

// Stat flag asking for the statistics without the name (the only one taken).
inline constexpr u32 STAT_NO_NAME = 1;
inline constexpr u32 STAT_TYPE_STREAM = 2;

struct StreamStat {
    u32 mType = 0;
    u64 mSize = 0;
};

class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Copies at most `count` bytes; RESULT_FALSE when nothing was left.
    virtual u32 read(void* buffer, u32 count, u32* pRead) = 0;
    virtual u32 seek(s64 move, u32 origin, u64* pNewPosition) = 0;
    virtual u32 stat(StreamStat* pStat, u32 flag) = 0;
};

// A byte stream over bytes the caller keeps alive; positions are clamped to
// the size.
class MemoryByteStream : public ByteStream {
public:
    MemoryByteStream() = default;
    MemoryByteStream(const void* bytes, u32 size) { attach(bytes, size); }
    void attach(const void* bytes, u32 size);

    u32 read(void* buffer, u32 count, u32* pRead) override;
    u32 seek(s64 move, u32 origin, u64* pNewPosition) override;
    u32 stat(StreamStat* pStat, u32 flag) override;

private:
    const u8* mpBytes = nullptr;
    u32 mSize = 0;
    u32 mPosition = 0;
};

} // namespace nMedia
