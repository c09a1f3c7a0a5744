#pragma once
// Text going to or coming from the clipboard. A reading stream holds the clipboard
// open from openForReading until close and reads the text of one format; a writing
// stream collects bytes and hands them over as that format's text on close. Either
// way close ends the stream's use of the clipboard.
#include "core/io/KxStream.h"

class KxClipboardStream : public KxStream {
    KX_DECLARE_CLASS(KxClipboardStream)
public:
    static constexpr u32 READING = 1;
    static constexpr u32 WRITING = 2;
    static constexpr u32 DEFAULT_CAPACITY = 256;

    // Closed: neither reading nor writing.
    KxClipboardStream();
    ~KxClipboardStream() override;

    // Opens the clipboard and takes the text of the format; false (clipboard left
    // closed) when the clipboard is busy or holds no such text.
    bool openForReading(u32 format);
    // Opens the clipboard and starts collecting text for the format; false when the
    // clipboard is busy or no buffer can be had.
    bool openForWriting(u32 format, u32 capacity = DEFAULT_CAPACITY);

    bool canRead() const override;
    bool canWrite() const override;
    bool canSeek() const override;
    u32 tell() const override;
    // Writing: empties the clipboard, sets the written bytes and a terminating zero as
    // the format's text, closes the clipboard. Reading: closes the clipboard.
    void close() override;
    u32 read(void* pBuffer, u32 size) override;
    u32 write(const void* pBuffer, u32 size) override;
    // While writing, grows the buffer to at least size bytes.
    void setSize(u32 size) override;
    // The text's length when reading, the buffer's capacity when writing.
    u32 getSize() const override;
    // Positions stay within 0 to the size.
    u32 seek(s32 offset, u32 whence) override;

    u32 getMode() const { return mMode; }

private:
    bool replaceBuffer(u32 capacity);

    u8* mpBuffer;
    u32 mPosition;
    u32 mFormat;
    u32 mLength;
    const char* mpClipboardText;
    u32 mMode;
};
