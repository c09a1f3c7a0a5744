#include "platform/fs/ScratchFile.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/fs/FsError.h"

namespace nFs {

namespace {

std::string temporaryFolder(const char* hostDirectory) {
    if (hostDirectory != nullptr && hostDirectory[0] != '\0') return hostDirectory;
    const char* fromEnvironment = std::getenv("TMPDIR");
    return fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment : "/tmp";
}

// A file system without unnamed files gets a fresh, exclusively created name that
// is removed at once.
int createNamedThenUnlink(const std::string& folder) {
    std::string pattern = folder + "/.kx-scratch-XXXXXX";
    int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) ::unlink(pattern.c_str());
    return descriptor;
}

}  // namespace

ScratchFile::~ScratchFile() { close(); }

bool ScratchFile::create(const char* hostDirectory) {
    close();
    const std::string folder = temporaryFolder(hostDirectory);
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        descriptor = createNamedThenUnlink(folder);
    if (descriptor < 0) {
        mLastError = errorFromErrno(errno);
        return false;
    }
    mDescriptor = descriptor;
    mLastError = nOs::kErrorSuccess;
    return true;
}

void ScratchFile::close() {
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
}

u32 ScratchFile::readAt(u32 offset, void* buffer, u32 count) {
    if (!isOpen()) {
        mLastError = nOs::kErrorInvalidHandle;
        return 0;
    }
    u32 done = 0;
    while (done < count) {
        ssize_t got = ::pread(mDescriptor, static_cast<char*>(buffer) + done, count - done, off_t(offset) + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            mLastError = got < 0 ? errorFromErrno(errno) : nOs::kErrorHandleEof;
            break;
        }
        done += u32(got);
    }
    return done;
}

u32 ScratchFile::writeAt(u32 offset, const void* buffer, u32 count) {
    if (!isOpen()) {
        mLastError = nOs::kErrorInvalidHandle;
        return 0;
    }
    u32 done = 0;
    while (done < count) {
        ssize_t put =
            ::pwrite(mDescriptor, static_cast<const char*>(buffer) + done, count - done, off_t(offset) + done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            mLastError = put < 0 ? errorFromErrno(errno) : nOs::kErrorDiskFull;
            break;
        }
        done += u32(put);
    }
    return done;
}

}  // namespace nFs
