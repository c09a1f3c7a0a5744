#include "platform/fs/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nFs {

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;

bool isPlainNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Every byte outside a small safe set becomes %XX, so two names never share a
// file and no name can reach outside the folder ('/', "..", control bytes).
std::string lockFileName(const char* name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string file = "kx-";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        if (isPlainNameByte(*p)) {
            file += static_cast<char>(*p);
        } else {
            file += '%';
            file += kHex[*p >> 4];
            file += kHex[*p & 0xF];
        }
    }
    file += ".lock";
    return file;
}

std::string lockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        return runtime;
    }
    return "/tmp";
}

}  // namespace

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire(const char* name, bool* alreadyHeld) {
    release();
    if (alreadyHeld) *alreadyHeld = false;
    if (!name || !name[0]) return false;
    const std::string file = lockFileName(name);
    if (file.size() > kMaxFileNameBytes) return false;

    const std::string path = lockFolder() + "/" + file;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (alreadyHeld) *alreadyHeld = errno == EWOULDBLOCK;
        close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

// The file stays: unlinking a lock file lets a waiter lock an orphaned inode
// while a newcomer locks a fresh file under the same name.
void InstanceLock::release() {
    if (mFd < 0) return;
    close(mFd);
    mFd = -1;
}

}  // namespace nFs
