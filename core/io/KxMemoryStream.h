#pragma once
// A stream over memory: the caller's buffer, or one of its own that doubles as
// writes need it. A write that does not fit writes nothing and sets the overflow
// flag, which stays set until the stream is constructed or attached again. For a
// growing stream the size is its capacity; the bytes written so far are the position.
#include "core/io/KxStream.h"

class KxAllocator;

class KxMemoryStream : public KxStream {
    KX_DECLARE_CLASS(KxMemoryStream)
public:
    // Mode bits. Owning the buffer also makes the stream writable.
    static constexpr u32 READABLE = 0x1;
    static constexpr u32 WRITABLE = 0x2;
    static constexpr u32 OWNS_BUFFER = 0x4;

    static constexpr u32 DEFAULT_CAPACITY = 4096;

    // An owned, growing buffer of DEFAULT_CAPACITY bytes from the TEMPORARY slot.
    KxMemoryStream();
    // A buffer of capacity bytes from the allocator (the TEMPORARY slot's when null).
    KxMemoryStream(u32 capacity, u32 mode, KxAllocator* pAllocator);
    ~KxMemoryStream() override;

    // Puts the stream over the caller's memory, which is never freed or grown when
    // length is not 0 (OWNS_BUFFER is dropped). With length 0 and OWNS_BUFFER the
    // stream takes the block over: it must come from the stream's allocator.
    void attach(void* pBuffer, u32 length, u32 mode);

    bool canRead() const override;
    bool canWrite() const override;
    bool canSeek() const override;
    u32 tell() const override;
    // Frees an owned buffer; size and mode stay.
    void close() override;
    u32 read(void* pBuffer, u32 size) override;
    u32 readAsync(void* pBuffer, u32 size) override;
    u32 write(const void* pBuffer, u32 size) override;
    // Grows an owned buffer to exactly size bytes; never shrinks.
    void setSize(u32 size) override;
    u32 getSize() const override;
    // Positions stay within 0 to the size.
    u32 seek(s32 offset, u32 whence) override;

    virtual u8* getBuffer() const;
    virtual bool hasOverflowed() const;

    u32 getMode() const { return mMode; }

private:
    static constexpr u32 OVERFLOW_FLAG = 0x1;

    void takeBuffer(u32 capacity);
    void releaseBuffer();
    bool grow(u32 needed);
    bool replaceBuffer(u32 size);

    u8* mpBuffer;
    u32 mPosition;
    u32 mSize;
    u32 mMode;
    u32 mFlags;
    KxAllocator* mpAllocator;
    // Whether the buffer came from the allocator: every buffer the stream took, owned
    // and growing or not, goes back to it.
    bool mFreesBuffer;
};
