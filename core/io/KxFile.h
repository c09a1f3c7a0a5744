#pragma once
// KxFile: one open file of the system, or one entry of an add-on package
// (core/KxFileHooks.h), opened in one of six numbered modes.
//
// Mode 17 reads, 19 to 22 write (see the MODE_ constants), all synchronously
// through the system's file position. Mode 18 reads only, in whole sectors
// of 2,048 bytes, and keeps its own position and size: a read copies the
// partial first and last sectors through its sector buffer and reads the
// whole sectors between them straight into the caller's memory; readAsync
// leaves those middle sectors arriving in the background. The background read
// completes only during an alertable wait of the thread that issued it
// (nOs::sleepAlertable), so readAsync, waitAsync, isBusy and the next read
// come from that thread. On volumes whose sectors exceed 2,048 bytes, mode 18
// opens as mode 17.
//
// An add-on entry opens in mode 17 or 18 only, and every read, seek and size
// query goes to the hooks; writing to it does nothing.
//
// Counts, sizes and positions are 32-bit. A read returns the bytes that
// actually arrived. A failed write is fatal ("Failed open file. ..."), as the
// engine cannot go on without the data it writes.
#include <cstddef>
#include <memory>

#include "core/io/KxFileHooks.h"
#include "core/object/KxObject.h"
#include "core/io/KxPath.h"
#include "platform/fs/File.h"
#include "platform/types.h"

class KxAllocator;

class KxFile : public KxObject {
    KX_DECLARE_CLASS(KxFile)

public:
    class FileInfo;

    static constexpr u32 MODE_CLOSED = 16;
    static constexpr u32 MODE_READ = 17;             // existing file
    static constexpr u32 MODE_SECTOR_READ = 18;      // existing file, sector reads
    static constexpr u32 MODE_WRITE_NEW = 19;        // truncated or created
    static constexpr u32 MODE_WRITE = 20;            // kept or created
    static constexpr u32 MODE_READ_WRITE_NEW = 21;   // truncated or created
    static constexpr u32 MODE_READ_WRITE = 22;       // kept or created

    // Origins of seek.
    static constexpr u32 FROM_START = 1;
    static constexpr u32 FROM_CURRENT = 2;
    static constexpr u32 FROM_END = 3;

    static constexpr u32 SECTOR_SIZE = 2048;

    // Opens at once when a path is given; a null path leaves the file closed.
    explicit KxFile(const char* path = nullptr, u32 mode = MODE_CLOSED);
    ~KxFile() override;
    KxFile(const KxFile&) = delete;
    KxFile& operator=(const KxFile&) = delete;

    using KxObject::operator new;
    // A block of `size` bytes at `alignment` from the allocator of the class's
    // slot, for building a file in place: new (alignment) KxFile(path, mode).
    static void* operator new(std::size_t size, u32 alignment) noexcept;

    // Closes first. False, with the file closed, for a null or over-long path,
    // a path with doubled separators, a mode outside 17 to 22, an add-on entry
    // in a write mode, or a file the system does not open.
    virtual bool open(const char* path, u32 mode);
    // Waits for a background read issued on this thread first; one issued on
    // another thread has its bytes placed before close returns.
    virtual void close();
    virtual u32 read(void* buffer, u32 count);
    // In mode 18 the caller leaves the buffer alone until waitAsync has
    // returned; other modes read at once.
    virtual u32 readAsync(void* buffer, u32 count);
    // Completes the outstanding background read. False when the bytes of the
    // latest one fell short (its error is then the last error).
    virtual bool waitAsync();
    virtual bool isBusy() const;
    virtual u32 write(const void* buffer, u32 count);
    // The new position. In mode 18 (and for add-on entries): from the start
    // unclamped, from the current position clamped to 0 and the size, back
    // from the end (0 when the offset is at least the size). Otherwise as the
    // system seeks, with 0xFFFFFFFF on failure. An unknown origin returns 0
    // and moves nothing.
    virtual u32 seek(s32 offset, u32 whence);
    virtual u32 tell();
    virtual u32 getSize();
    // Cuts or extends the file, keeping the position; nothing for add-on entries.
    virtual void setSize(u32 size);
    virtual bool canRead() const;
    virtual bool canWrite() const;
    virtual bool isAsync() const;
    virtual bool isReadMode(u32 mode) const;
    virtual bool isWriteMode(u32 mode) const;
    virtual bool isAsyncMode(u32 mode) const;

    u32 getMode() const { return mMode; }
    // The path as opened (screened); empty while closed.
    const char* getPath() const { return mPath; }
    // The system's error code after the latest call made for this file.
    u32 getLastError() const { return mLastError; }
    bool isAddOn() const { return mAddOnHandle != KX_FILE_NO_ADDON; }

private:
    struct PendingRead;

    bool openAddOn(const char* path, u32 mode);
    bool openSystemFile(const char* path, u32 mode);
    bool sectorsTooLarge(const char* path);
    bool allocateSectorBuffer();
    void freeSectorBuffer();

    u32 clampToEnd(u32 count) const;
    u32 readAddOn(void* buffer, u32 count, bool async);
    u32 readSectors(u8* out, u32 count, bool async);
    u32 readRest(u8* out, u32 offset, u32 middle, u32 tail);
    u32 readRestAsync(u8* out, u32 offset, u32 middle, u32 tail);
    u32 readMiddle(u8* out, u32 offset, u32 count);
    u32 copyFromSector(u8* out, u32 sector, u32 from, u32 count);
    std::shared_ptr<PendingRead> issueRead(u32 offset, void* destination, u32 count);
    // Reads and waits alertably until the bytes are in; the bytes that came.
    u32 readNow(u32 offset, void* destination, u32 count, u32& error);
    bool finishAsync();
    u32 seekOwnPosition(s32 offset, u32 whence);

    nFs::File mSystemFile;
    u32 mMode = MODE_CLOSED;
    u32 mSize = 0;      // mode 18 and add-on entries only
    u32 mPosition = 0;  // mode 18 and add-on entries only
    char mPath[KX_PATH_SIZE] = {};
    std::shared_ptr<PendingRead> mpPending;  // the latest background read, until it is finished
    u32 mPendingThread = 0;                  // the thread that issued it
    u8* mpSectorBuffer = nullptr;            // mode 18 only
    KxAllocator* mpSectorAllocator = nullptr;
    u32 mLastError = 0;
    u32 mAddOnHandle = KX_FILE_NO_ADDON;
};
