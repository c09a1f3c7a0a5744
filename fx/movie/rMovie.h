#pragma once
// Movie resources: the on-disk classes keep the full path of the movie file
// (the player streams it), the in-memory classes read the whole file when
// they load. The InterMediate variants differ only in their root ("resource"
// instead of the native root). None parses the movie; the player does.
#include "app/resource/cResource.h"
#include "core/text/KxString.h"

class rMovie : public cResource {
    KX_DECLARE_CLASS(rMovie)

public:
    const char* getExtension() override { return ""; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;

    virtual bool isOnMemory() const { return false; }
    virtual bool isOnDisk() const { return false; }
    // Non-null when the movie plays from memory; the player asks this first.
    virtual const void* getData() const { return nullptr; }
    virtual u32 getDataSize() const { return 0; }
    // The movie file's path when it plays from disk, else null.
    virtual const char* getFilePath() const { return nullptr; }
    // Drops what the last load kept.
    virtual void release() {}
    void unload() override { release(); }

    static constexpr u32 ATTR_ON_DISK = 0x810;
    static constexpr u32 ATTR_ON_DISK_INTERMEDIATE = 0x808;
    static constexpr u32 ATTR_ON_MEMORY = 0x10;
    static constexpr u32 ATTR_ON_MEMORY_INTERMEDIATE = 0x8;
};

class rMovieOnDisk : public rMovie {
    KX_DECLARE_CLASS(rMovieOnDisk)

public:
    rMovieOnDisk() { mAttr = ATTR_ON_DISK; }
    ~rMovieOnDisk() override { release(); }

    const char* getExtension() override { return "wmv"; }
    // Keeps the normalised full path of the stream's open file; false unless
    // the stream is a file stream. The file's contents are not read.
    bool load(KxStream& stream) override;
    void release() override;

    bool isOnDisk() const override { return true; }
    // "" while no path is set, never null.
    const char* getFilePath() const override;

private:
    KxString mFilePath;
};

class rMovieOnDiskInterMediate : public rMovieOnDisk {
    KX_DECLARE_CLASS(rMovieOnDiskInterMediate)

public:
    rMovieOnDiskInterMediate() { mAttr = ATTR_ON_DISK_INTERMEDIATE; }
};

class rMovieOnMemory : public rMovie {
    KX_DECLARE_CLASS(rMovieOnMemory)

public:
    rMovieOnMemory() { mAttr = ATTR_ON_MEMORY; }
    ~rMovieOnMemory() override { release(); }

    const char* getExtension() override { return "mem.wmv"; }
    // Reads the stream's whole size; false (nothing kept) when the bytes
    // cannot be allocated or the stream delivers fewer than its size.
    bool load(KxStream& stream) override;
    // Frees the bytes; the byte count keeps its value.
    void release() override;

    bool isOnMemory() const override { return true; }
    const void* getData() const override { return mpData; }
    u32 getDataSize() const override { return mDataSize; }

private:
    u8* mpData = nullptr;
    u32 mDataSize = 0;
};

class rMovieOnMemoryInterMediate : public rMovieOnMemory {
    KX_DECLARE_CLASS(rMovieOnMemoryInterMediate)

public:
    rMovieOnMemoryInterMediate() { mAttr = ATTR_ON_MEMORY_INTERMEDIATE; }
};
