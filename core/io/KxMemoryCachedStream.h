#pragma once
// A stream whose bytes live in a scratch file, with one window of them in memory.
// The window moves in whole windows aligned to its size, so sequential access
// touches the file once per window. The scratch file is nameless and private to
// the process (made on the first window move or flush, gone at close); when it
// cannot be made, the operation that needed it fails and the next one tries again.
#include "core/io/KxStream.h"
#include "platform/fs/ScratchFile.h"

class KxMemoryCachedStream : public KxStream {
    KX_DECLARE_CLASS(KxMemoryCachedStream)
public:
    static constexpr u32 DEFAULT_WINDOW_SIZE = 65536;

    KxMemoryCachedStream();
    // A window of windowSize bytes (DEFAULT_WINDOW_SIZE for 0); the scratch file goes
    // into the host folder given (kept by pointer), or the system's temporary folder
    // when null.
    explicit KxMemoryCachedStream(u32 windowSize, const char* pScratchFolder = nullptr);
    // Flushes and lets the scratch file go.
    ~KxMemoryCachedStream() override;

    bool canRead() const override;
    bool canWrite() const override;
    bool canSeek() const override;
    u32 tell() const override;
    // Flushes, frees the window and the scratch file; the stream starts empty again.
    void close() override;
    // Writes the window to the scratch file.
    bool flush() override;
    u32 read(void* pBuffer, u32 size) override;
    u32 write(const void* pBuffer, u32 size) override;
    // Lowers the size.
    void setSize(u32 size) override;
    u32 getSize() const override;
    // A target beyond the size leaves the position. Returns the new position, or 0
    // with the position unchanged when the window could not move.
    u32 seek(s32 offset, u32 whence) override;

    u32 getWindowSize() const { return mWindowSize; }

private:
    bool takeWindow();
    bool writeWindow();
    bool moveTo(u32 target);
    u32 windowEnd() const { return mWindowStart + mWindowSize; }

    u8* mpWindow;
    u32 mPosition;
    u32 mWindowSize;
    u32 mWindowStart;
    u32 mSize;
    u32 mFileSize; // bytes the scratch file holds
    const char* mpScratchFolder;
    nFs::ScratchFile mScratch;
};
