#pragma once
// A stream over a KxFile that the stream neither opens nor deletes: the file's
// owner keeps it alive while the stream uses it. Without a file every
// operation answers neutrally. Stream seek origins 0, 1 and 2 are the file's
// 1, 2 and 3.
#include "core/io/KxStream.h"

class KxFile;

class KxFileStream : public KxStream {
    KX_DECLARE_CLASS(KxFileStream)
public:
    // Without a file, until setFile gives one.
    KxFileStream();
    explicit KxFileStream(KxFile* pFile);
    // Leaves the file alone.
    ~KxFileStream() override = default;
    KxFileStream(const KxFileStream&) = delete;
    KxFileStream& operator=(const KxFileStream&) = delete;

    bool canRead() const override;
    bool canWrite() const override;
    // A file that can read or write.
    bool canSeek() const override;
    bool isAsync() const override;
    u32 tell() const override;
    // Closes the file and forgets it (the file object stays with its owner).
    void close() override;
    u32 read(void* pBuffer, u32 size) override;
    u32 readAsync(void* pBuffer, u32 size) override;
    void waitAsync() override;
    bool isBusy() const override;
    u32 write(const void* pBuffer, u32 size) override;
    u32 getSize() const override;
    // The file's seek from the matching origin; 0 for another whence.
    u32 seek(s32 offset, u32 whence) override;

    // Replaces the file (null: none); the previous one is left as it is.
    virtual void setFile(KxFile* pFile);
    KxFile* getFile() const { return mpFile; }

private:
    KxFile* mpFile;
};
