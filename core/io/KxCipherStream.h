#pragma once
// Enciphers what is written through it into an inner stream, or deciphers what it
// reads from one. The plaintext is cut into blocks of the block size, each enciphered
// in 8-byte units on its own; the last block is padded with zeros to a whole unit.
// There is no header: the enciphered data is the inner stream's bytes.
//
// A stream is written once, start to end, and flushed once (close flushes too). When
// the inner stream takes fewer bytes than given, the stream has failed: the write
// returns 0, and so does every later one, and flush returns false.
#include "core/io/KxCipherContext.h"
#include "core/io/KxStream.h"

class KxCipherStream : public KxStream {
    KX_DECLARE_CLASS(KxCipherStream)
public:
    static constexpr u32 READING = 1;
    static constexpr u32 WRITING = 2;

    // Only a cipher context: without an inner stream every operation does nothing.
    KxCipherStream();
    // The key is kept by pointer and must outlive the stream. A null or empty key, a
    // block size that is 0 or not a multiple of 8, or a key schedule that cannot be
    // built leave the stream without an inner stream.
    KxCipherStream(u32 mode, KxStream* pInner, const char* pKey, u32 blockSize);
    // Flushes and closes the inner stream, which is not deleted.
    ~KxCipherStream() override;

    bool canRead() const override;
    bool canWrite() const override;
    bool canSeek() const override;
    u32 tell() const override;
    // Flushes, closes the inner stream and lets go of it.
    void close() override;
    bool flush() override;
    u32 read(void* pBuffer, u32 size) override;
    u32 readAsync(void* pBuffer, u32 size) override;
    u32 write(const void* pBuffer, u32 size) override;
    void setSize(u32 size) override;
    u32 getSize() const override;
    // A reading stream stays within its size.
    u32 seek(s32 offset, u32 whence) override;
    // Moves forward without seeking the inner stream, so a forward-only inner stream
    // can be skipped through.
    void skip(s32 count) override;

    bool hasFailed() const { return mFailed; }

private:
    bool takeBlockBuffer();
    void releaseBlockBuffer();
    void readBlock();
    void loadBlockForWriting();
    bool writeToInner(u32 size);
    void leaveBlock(u32 target);
    u32 blockEnd() const { return mBlockStart + mBlockSize; }
    u32 blockFloor(u32 position) const { return position - position % mBlockSize; }

    u32 mMode;
    KxCipherContext mContext;
    KxStream* mpInner;
    u32 mPosition;
    u32 mSize;
    u8* mpBlock;
    u32 mBlockStart;
    u32 mBlockSize;
    u32 mBlockValid; // deciphered bytes in the block buffer when reading
    bool mFailed;
};
