#include "platform/fs/ProfileFile.h"

#include "platform/fs/AtomicReplace.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/ProfileText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nFs {

namespace {

constexpr std::size_t kMaxValueBytes = 255;

std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

bool readAll(int fd, std::string* text) {
    text->clear();
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text->append(chunk, std::size_t(got));
    }
}

// A file that cannot be read reads like a missing one.
std::string readProfile(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    if (!readAll(fd, &text)) text.clear();
    close(fd);
    return text;
}

// The profile file opened and exclusively flock'ed. A writer replaces the file
// by renaming, so a lock taken on a file that has meanwhile been replaced
// protects nothing: check that the path still names the locked file, and
// otherwise lock the new one.
class LockedProfile {
public:
    ~LockedProfile() {
        if (mFd >= 0) close(mFd);
    }

    bool open(const char* path, bool create) {
        for (;;) {
            mFd = ::open(path, O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
            if (mFd < 0) {
                mMissing = errno == ENOENT;
                return false;
            }
            int result;
            do {
                result = flock(mFd, LOCK_EX);
            } while (result != 0 && errno == EINTR);
            struct stat locked, named;
            if (result != 0 || fstat(mFd, &locked) != 0) return false;
            if (stat(path, &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) {
                mMode = locked.st_mode & 07777;
                return true;
            }
            close(mFd);
            mFd = -1;
        }
    }

    int fd() const { return mFd; }
    bool missing() const { return mMissing; }
    mode_t mode() const { return mMode; }

private:
    int mFd = -1;
    bool mMissing = false;
    mode_t mMode = 0;
};

// The scratch name is fixed: only the holder of the profile's lock writes it,
// and a scratch file left by a killed writer is simply replaced.
bool replaceProfile(const char* path, const std::string& text, mode_t mode) {
    const std::string scratch = std::string(path) + ".tmp";
    ReplaceOptions options;
    options.mMode = mode;
    return replaceFileAtomically(path, scratch.c_str(), text.data(), text.size(), options);
}

}  // namespace

u32 ProfileFile::readString(const char* section, const char* key, const char* def, char* out, u32 size,
                            const char* path) {
    if (!out || size == 0) return 0;
    std::string text;
    std::string hostPath;
    if (section && key && toHostPath(path, hostPath)) {
        std::lock_guard lock(processLock());
        text = readProfile(hostPath.c_str());
    }
    const ProfileText profile(std::move(text));
    std::string_view value = def ? def : "";
    if (section && key) profile.find(section, key, &value);

    const std::size_t length = ProfileText::cutLength(value, std::min<std::size_t>(kMaxValueBytes, size - 1));
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return u32(length);
}

bool ProfileFile::writeString(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !key) return false;
    if (!ProfileText::isValidSection(section) || !ProfileText::isValidKey(key)) return false;
    if (value && !ProfileText::isValidValue(value)) return false;
    std::string hostPath;
    if (!toHostPath(path, hostPath)) return false;

    std::lock_guard lock(processLock());
    LockedProfile file;
    if (!file.open(hostPath.c_str(), value != nullptr)) return !value && file.missing();
    std::string old;
    if (!readAll(file.fd(), &old)) return false;
    ProfileText profile(old);
    profile.write(section, key, value);
    if (profile.text() == old) return true;
    return replaceProfile(hostPath.c_str(), profile.text(), file.mode());
}

}  // namespace nFs
