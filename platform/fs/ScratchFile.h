#pragma once
// A nameless file for temporary data. It is created in a temporary folder with
// no name that another program could open, replace or redirect through a link,
// is readable and writable by this process only, and is gone once closed.
// Reads and writes address it by offset.
#include "platform/types.h"

namespace nFs {

class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Closes first. In the host folder given, or in TMPDIR (else /tmp) when null.
    // False, with the error in lastError, when no file can be made there.
    bool create(const char* hostDirectory = nullptr);
    void close();
    bool isOpen() const { return mDescriptor >= 0; }

    // The bytes read: fewer than count at the end of the data or on an error.
    u32 readAt(u32 offset, void* buffer, u32 count);
    // The bytes written: fewer than count means an error (a full disk).
    u32 writeAt(u32 offset, const void* buffer, u32 count);

    u32 lastError() const { return mLastError; }

private:
    int mDescriptor = -1;
    u32 mLastError = 0;
};

}  // namespace nFs
