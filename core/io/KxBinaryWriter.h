#pragma once
// Buffered little-endian writer over a stream, with reference fix-ups: a reference to
// a record may be written before the record, and its placeholder is patched when the
// record's position is defined. Offsets are measured from the base of the current
// reference scope. KxBinaryWriterBE writes the same calls big-endian.
//
// Failures do not stop the writer: they are remembered, and flush() reports them.
#include "platform/types.h"

class KxDTI;
class KxStream;
struct KxVector3;

class KxBinaryWriter {
public:
    static constexpr u32 SCOPE_CAPACITY = 64;

    // Takes a buffer of bufferSize bytes and a table of referenceCapacity references;
    // the stream is not owned.
    KxBinaryWriter(KxStream* pStream, u32 bufferSize, u32 referenceCapacity);
    // Writes out the buffered bytes; leaves the stream open and unflushed.
    virtual ~KxBinaryWriter();

    KxBinaryWriter(const KxBinaryWriter&) = delete;
    KxBinaryWriter& operator=(const KxBinaryWriter&) = delete;

    virtual void writeU16(u16 value);
    virtual void writeU32(u32 value);
    virtual void writeU64(u64 value);
    virtual void writeS16(s16 value);
    virtual void writeS32(s32 value);
    virtual void writeS64(s64 value);
    virtual void writeF32(f32 value);
    virtual void writeF64(f64 value);
    virtual void writePointer(u64 value);
    virtual void writeSignedPointer(s64 value);
    // Raw bytes, in either byte order; runs of at least the buffer size go straight to
    // the stream. Returns the count written.
    virtual u32 writeBytes(const void* pData, u32 size);
    // Writes count records laid out back to back at pData, each described by format:
    // B/b byte, W/w 16 bits, D/d 32 bits, Q/q 64 bits, L/l a pointer written as a
    // reference, and {w1 w2 ...} a 32-bit word of bit-fields of the given widths from
    // the least significant bit up. Other characters take no data.
    virtual void writeStruct(const void* pData, const char* format, u32 count);
    // Writes the buffered bytes to the stream (not the stream's own flush). False when
    // anything written through this writer so far failed to reach the stream or could
    // not be encoded (a full reference table, too many scopes).
    virtual bool flush();
    // The logical position: the stream's position plus the buffered bytes.
    virtual u32 tell() const;
    // Flushes, then seeks the stream (origin 0 start, 1 current, 2 end); the stream's result.
    virtual u32 seek(s32 offset, u32 origin);
    // Makes the current position the target of key and patches the placeholders written
    // for it in this scope. False for a null key, a key already defined in this scope,
    // or a full table (which also fails the writer).
    virtual bool defineReference(const void* pKey);
    // Writes the offset of key's target, or a placeholder of 0 to be patched by
    // defineReference. False (placeholder written, writer failed) when the table is full.
    virtual bool writeReference(const void* pKey);
    // The stream's size, without the buffered bytes.
    virtual u32 getStreamSize() const;
    // Stores a value at a byte index of the buffer; false when the bytes are not buffered.
    virtual bool patchU32(u32 index, u32 value);
    virtual bool patchU64(u32 index, u64 value);

    void writeU8(u8 value);
    // A class-record reference as its id (u32), 0 for null; true.
    bool writeClassRef(const KxDTI* pRecord);
    // The characters and their NUL.
    void writeString(const char* pText);
    void writeVector3(const KxVector3& value);
    // Writes zero bytes up to a multiple of boundary (a power of two).
    void align(u32 boundary);
    // Opens a scope whose offsets count from the current position, with references of
    // its own; false (writer failed) beyond the scope capacity.
    bool pushScope();
    // Closes the current scope and forgets its references; false at the outermost scope.
    bool popScope();

    bool hasFailed() const { return mFailed; }

protected:
    // The stored form of a bit-field word with the given widths.
    virtual u32 packBitFields(u32 word, const u32* pWidths, u32 widthCount) const;
    void writeOrdered(u64 value, u32 width, bool bigEndian);
    bool patchOrdered(u32 index, u64 value, u32 width, bool bigEndian);

private:
    struct Reference {
        const void* mpKey;
        u32 mWord; // PENDING set: placeholder position; clear: target offset
    };
    struct Scope {
        u32 mFirst;
        u32 mEnd;
        u32 mBase;
    };
    static constexpr u32 PENDING = 0x80000000u;

    u8* room(u32 width);
    bool writeToStream(const void* pData, u32 size);
    const char* writeBitFields(const u8* pField, const char* pFormat);
    bool patchPlaceholder(u32 placeholder, u32 offset, u32 current);

    KxStream* mpStream;
    u8* mpBuffer;
    u32 mLength;
    u32 mLimit;
    u32 mCapacity;
    Scope mScopes[SCOPE_CAPACITY];
    Scope* mpScope;
    s32 mDepth;
    Reference* mpReferences;
    u32 mReferenceCapacity;
    bool mFailed;
};

class KxBinaryWriterBE : public KxBinaryWriter {
public:
    KxBinaryWriterBE(KxStream* pStream, u32 bufferSize, u32 referenceCapacity);

    void writeU16(u16 value) override;
    void writeU32(u32 value) override;
    void writeU64(u64 value) override;
    bool patchU32(u32 index, u32 value) override;
    bool patchU64(u32 index, u64 value) override;

protected:
    // The first field moves to the most significant bits.
    u32 packBitFields(u32 word, const u32* pWidths, u32 widthCount) const override;
};
