#pragma once
// Buffered little-endian reader over a stream. Reads past the end of the data give
// 0, 0.0 or zero vectors instead of failing; a value cut short by the end of the data
// counts as past the end. Destroying the reader puts the stream back right after the
// last byte consumed, so the stream can be handed on.
#include "platform/types.h"

class KxDTI;
class KxStream;
struct KxVector2;
struct KxFloat3;
struct KxVector4;

class KxBinaryReader {
public:
    KxBinaryReader(KxStream* pStream, u32 bufferSize);
    virtual ~KxBinaryReader();

    KxBinaryReader(const KxBinaryReader&) = delete;
    KxBinaryReader& operator=(const KxBinaryReader&) = delete;

    virtual u16 readU16();
    virtual u32 readU32();
    virtual u64 readU64();
    virtual u64 readPointer();
    virtual s16 readS16();
    virtual s32 readS32();
    virtual s64 readS64();
    virtual s64 readSignedPointer();
    virtual f32 readF32();
    virtual f64 readF64();
    virtual KxVector2 readFloat2();
    virtual KxFloat3 readFloat3();
    virtual KxVector4 readFloat4();
    // Returns the count delivered, fewer than asked at the end of the data.
    virtual u32 readBytes(void* pDestination, u32 size);

    u8 readU8();
    // A class-record reference: a u32 id, 0 for none. The record of that id,
    // or null for 0 or an id that no record has.
    KxDTI* readClassRef();
    // Reads up to and including the NUL (or the end of the data), stores at most
    // size - 1 characters and a NUL, and returns the count stored. The rest of a
    // longer string is consumed and dropped.
    u32 readString(char* pDestination, u32 size);
    // The bytes read ahead and not consumed yet, after a refill when there
    // are none; their count (0 at the end of the data). Like readString, this
    // reads the buffer itself, not through readBytes.
    u32 peekBuffered(const u8*& bytes);
    // Consumes `size` bytes of those peekBuffered answered.
    void consumeBuffered(u32 size);
    // The next `size` bytes, consumed, when the buffer holds them all; else
    // null and nothing consumed. Reads the buffer itself, like peekBuffered.
    const u8* takeBuffered(u32 size) {
        if (mLimit - mPosition < size) {
            return nullptr;
        }
        const u8* bytes = mpBuffer + mPosition;
        mPosition += size;
        return bytes;
    }
    // Moves the unread bytes to the front and fills the buffer after them; true when
    // the buffer then holds at least one byte.
    bool refill();
    // Consumes size bytes, or what is left of the data.
    void skip(u32 size);
    // Consumes bytes up to a multiple of boundary (a power of two).
    void align(u32 boundary);
    // The logical position: the stream's position less the bytes read ahead.
    u32 tell() const;
    // Seeks the stream (origin 0 start, 1 from the logical position, 2 end) and empties
    // the buffer; the stream's result.
    u32 seek(s32 offset, u32 origin);
    // The stream's own flush.
    void flushStream();

private:
    const u8* take(u32 width);
    u64 readOrdered(u32 width);

    KxStream* mpStream;
    u8* mpBuffer;
    u32 mPosition;
    u32 mLimit;
    u32 mCapacity;
};
