#include "platform/fs/AtomicReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace nFs {

namespace {

bool writeAll(int fd, const u8* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(put);
    }
    return true;
}

std::string replacedFolderOf(const char* path) {
    const std::string text(path);
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : text.substr(0, slash);
}

void tell(const ReplaceOptions& options, ReplaceStep step) {
    if (options.mObserver != nullptr) options.mObserver(step, options.mpUserValue);
}

}  // namespace

bool replaceFileAtomically(const char* hostPath, const char* scratchPath, const void* data, std::size_t size,
                           const ReplaceOptions& options) {
    unlink(scratchPath);
    const int fd = open(scratchPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, options.mMode) == 0 && writeAll(fd, static_cast<const u8*>(data), size);
    if (ok) tell(options, ReplaceStep::ScratchWritten);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) tell(options, ReplaceStep::ScratchSynced);
    ok = ok && rename(scratchPath, hostPath) == 0;
    if (!ok) {
        unlink(scratchPath);
        return false;
    }
    tell(options, ReplaceStep::Renamed);
    const int folder = open(replacedFolderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

}  // namespace nFs
