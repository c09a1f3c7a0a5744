#pragma once
// One open host file, addressed by an engine path (see HostPath.h).
//
// The modes follow the Windows creation rules the engine was written for:
// readers share the file with other readers only, writers share it with
// nobody (an advisory flock, so only opens through this class are refused,
// with "sharing violation"). "Create" modes truncate an existing file, "open"
// modes keep its contents; both create a missing one.
//
// Sizes and positions are 32-bit, as the engine keeps them; a seek that would
// leave that range fails and moves nothing.
#include <functional>
#include <memory>

#include "platform/types.h"

namespace nFs {

enum class OpenMode {
    Read,             // existing file, read only
    ReadAsync,        // existing file, read only, readAt allowed
    CreateWrite,      // write only, truncated or created
    OpenWrite,        // write only, kept or created
    CreateReadWrite,  // read and write, truncated or created
    OpenReadWrite,    // read and write, kept or created
};

enum class SeekFrom { Begin, Current, End };

constexpr u32 kInvalidPosition = 0xFFFFFFFFu;
constexpr u32 kInvalidSize = 0xFFFFFFFFu;

// Runs on the thread that called readAt, inside its nOs::sleepAlertable.
// error is nOs::kErrorSuccess, or nOs::kErrorHandleEof when the offset lay at or beyond the
// end, or the error of the failed read; bytesRead counts the bytes placed.
using ReadCompletion = std::function<void(u32 error, u32 bytesRead)>;

class File {
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes first, so a File can be reopened. The error of a failure is in
    // lastError; after a successful create or open of an existing file it is
    // nOs::kErrorAlreadyExists, as Windows reports it.
    bool open(const char* enginePath, OpenMode mode);
    // Waits for reads issued by readAt to finish filling their buffers; their
    // completions stay queued for the issuing thread.
    void close();
    bool isOpen() const;
    bool canRead() const;
    bool canWrite() const;

    // Reads until count bytes, the end of the file or an error; returns the
    // bytes read. Writes likewise; fewer than count means an error.
    u32 read(void* buffer, u32 count);
    u32 write(const void* buffer, u32 count);

    // The new position, or kInvalidPosition (with lastError) when the target
    // is negative or above 32 bits. Positions beyond the end are allowed.
    u32 seek(s32 distance, SeekFrom origin);
    u32 size();   // low 32 bits of the length, or kInvalidSize
    bool setEnd();  // truncates or extends the file at the current position

    // Reads count bytes at offset in the background; only in ReadAsync mode.
    // On true the completion will be queued to the calling thread, and the
    // buffer must stay untouched until it has run; lastError is nOs::kErrorIoPending.
    bool readAt(u32 offset, void* buffer, u32 count, ReadCompletion completion);

    u32 lastError() const;

private:
    class ReadWorker;

    bool fail(u32 error);
    bool succeed();
    // Records why not when the file is closed or the access is not allowed.
    bool checkAccess(bool allowed);

    int mDescriptor = -1;
    OpenMode mMode = OpenMode::Read;
    u32 mLastError = 0;
    std::unique_ptr<ReadWorker> mReadWorker;
};

}  // namespace nFs
