#pragma once
// The byte stream the movie reader reads: the bytes of an in-memory movie, or
// the movie file through a file stream. Positions and sizes are 32-bit, so a
// movie may not exceed 4 GiB - 1 bytes.
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "fx/movie/uMovie.h"
#include "platform/media/ByteStream.h"

class uMovie::MovieStream : public nMedia::ByteStream {
public:
    MovieStream() = default;
    ~MovieStream() override { close(); }
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // Memory mode over bytes the caller keeps alive, position 0.
    void openMemory(const void* bytes, u32 size);
    // File mode; false when the file does not open.
    bool openFile(const char* path);
    void close();
    bool isMemoryMode() const { return mMemoryMode; }

    u32 read(void* buffer, u32 count, u32* pRead) override;
    u32 seek(s64 move, u32 origin, u64* pNewPosition) override;
    u32 stat(nMedia::StreamStat* pStat, u32 flag) override;

private:
    KxFile mFile;
    KxFileStream mFileStream;
    bool mFileOpen = false;
    bool mMemoryMode = false;
    nMedia::MemoryByteStream mMemory;
};
