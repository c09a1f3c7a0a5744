#pragma once
// rArchive: a packed set of resources. Loading it enters every entry in the
// resource manager's table as a resource of its own class and path, exactly
// as a loose file would, and the archive holds one reference to each entry
// until it is unloaded.
//
// File (little-endian): 8-byte header (magic "ARC\0", "ARCS" or "ARCC", u16
// version 7, u16 entry count), then for "ARC\0" a table of 144-byte entries
// followed by one zlib stream per entry in table order; for "ARCS" one u64
// resource key per entry and no data. "ARCC" archives are enciphered and no
// key exists for them, so they are marked cancelled and fail.
#include "app/resource/cResource.h"
#include "core/io/KxStream.h"

class KxPropertyList;

class rArchive : public cResource {
    KX_DECLARE_CLASS(rArchive)

public:
    static constexpr u16 VERSION = 7;
    static constexpr u32 HEADER_SIZE = 8;
    static constexpr u32 BLOCK_SIZE = 128 * 1024;
    static constexpr u32 UNPACKED_SIZE_MASK = 0x1FFFFFFF;
    static constexpr u32 QUALITY_SHIFT = 29;
    static constexpr u32 MAX_QUALITY = 4;

    enum class Kind : u8 { none, plain, keys, enciphered };

    struct Header {
        char mMagic[4];
        u16 mVersion;
        u16 mCount;
    };

    // One entry of the table, as stored.
    struct TableEntry {
        char mPath[PATH_SIZE];  // NUL-terminated inside the field
        u32 mClassId;
        u32 mPackedSize;
        u32 mSizeAndQuality;  // bits 0-28 unpacked size, 29-31 quality
        u32 mOffset;          // of the zlib stream, from the file's start

        u32 unpackedSize() const { return mSizeAndQuality & UNPACKED_SIZE_MASK; }
        u32 quality() const { return mSizeAndQuality >> QUALITY_SHIFT; }
    };

    // The unpacked bytes of one entry after another, read from the archive
    // file in aligned 128 KiB blocks with the following block read ahead.
    class DecompressStream;

    rArchive();
    ~rArchive() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "arc"; }
    bool load(KxStream& stream) override;
    // Releases every entry; the archive can load again.
    void unload() override;

    static Kind kindOf(const Header& header);
    // The quality of an entry in an archive of `archiveQuality`.
    static u32 entryQuality(u32 entryBits, u32 archiveQuality);
    // Whether every path ends inside its field and every entry's data lies
    // after the table, in table order and inside a file of `fileSize` bytes.
    static bool isTableSound(const TableEntry* table, u32 count, u32 fileSize);

    u32 getResourceNum() const { return mEntryCount; }
    // The entries' unpacked sizes; a nested archive counts 8 bytes per entry
    // and 8 more.
    u32 getTotalSize() const;
    cResource* getEntry(u32 index) const { return index < mEntryCount ? mpEntries[index] : nullptr; }
    bool isEnciphered() const { return mEnciphered != 0; }

    f32 mElapsedTime = 0.0f;

private:
    bool allocateEntries(u32 count);
    void releaseEntries();
    bool loadKeys(KxStream& stream);
    bool loadSequential(KxStream& stream, const TableEntry* table);
    bool loadStreaming(KxStream& stream, const TableEntry* table);
    bool chooseSequential(const KxStream& stream) const;

    KxObject* getResourceObject(u32 index) const { return getEntry(index); }

    cResource** mpEntries = nullptr;
    u32 mEntryCount = 0;
    u32 mEnciphered = 0;
};

class rArchive::DecompressStream : public KxStream {
    KX_DECLARE_CLASS(DecompressStream)

public:
    DecompressStream(KxStream* file, rArchive* archive);
    ~DecompressStream() override;
    DecompressStream(const DecompressStream&) = delete;
    DecompressStream& operator=(const DecompressStream&) = delete;

    // Both buffers were allocated.
    bool isValid() const override { return mpBuffers[0] != nullptr && mpBuffers[1] != nullptr; }
    bool canRead() const override { return isValid() && mInflateReady; }
    u32 tell() const override { return mDelivered; }
    u32 getSize() const override { return mUnpackedSize; }
    // Ends the current entry's inflate state and flushes the file stream.
    void close() override;
    // The bytes produced, never more: fewer when the entry's data ends early,
    // 0 on a zlib error or once the entry is delivered.
    u32 read(void* pBuffer, u32 size) override;

    // Makes the entry at `offset` the stream's content; false when the
    // inflate state cannot be set up.
    bool beginEntry(u32 offset, u32 packedSize, u32 unpackedSize);
    rArchive* getArchive() const { return mpArchive; }

private:
    static constexpr u32 NO_BLOCK = 0xFFFFFFFF;

    bool startEntryInput();
    bool takeFollowingBlock();
    bool takeBlock(u32 index, u32 fileOffset);
    // Consumes buffer `index` from the entry's next packed byte on.
    void feedFrom(u32 index, u32 fileOffset);
    bool holds(u32 index, u32 fileOffset) const;
    u32 blockStartFor(u32 fileOffset) const;
    bool moveTo(u32 fileOffset);
    bool readBlockNow(u32 index, u32 blockOffset);
    void readAhead(u32 index, u32 blockOffset);
    bool finishPendingRead();
    u32 blockLength(u32 blockOffset) const;

    KxStream* mpFile;
    rArchive* mpArchive;
    u32 mDelivered = 0;
    u32 mPackedLeft = 0;  // packed bytes of the entry not yet given to inflate
    u32 mPackedSize = 0;
    u32 mUnpackedSize = 0;
    u32 mEntryOffset = 0;
    u8* mpBuffers[2] = {};
    u32 mFilled[2] = {};
    u32 mBlockOffset[2] = {NO_BLOCK, NO_BLOCK};
    u32 mCurrent = 0;                 // the buffer being consumed
    u32 mPendingBuffer = NO_BLOCK;    // the buffer with a read in flight, or NO_BLOCK
    u32 mStreamSize;
    bool mInflateReady = false;
    bool mEnded = false;
    void* mpInflate = nullptr;  // z_stream
};
