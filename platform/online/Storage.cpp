#include "platform/online/Storage.h"

#include "platform/fs/AtomicReplace.h"
#include "platform/online/Online.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace nOnline {

namespace {

constexpr u32 kMaxNameBytes = 259;
constexpr u64 kDefaultQuota = u64(1) << 30;
// A valid individual id: universe 1, type 1, instance 1, account 1.
constexpr u64 kDefaultUserId = 0x0110000100000001ull;

struct StorageState {
    std::mutex mLock;
    std::string mRoot;  // empty: the default
    u64 mQuota = kDefaultQuota;
    bool mCloudAccount = true;
    bool mCloudApp = true;
    std::atomic<bool> mMissing{false};  // read without the lock by files()
    bool mFailWrite = false;
    bool mFailRead = false;
    s32 mCrashStep = -1;  // a nFs::ReplaceStep, or -1
};

StorageState& storage() {
    static StorageState instance;
    return instance;
}

std::string defaultRoot() {
    if (const char* root = std::getenv("KX_PLATFORM_ROOT"); root != nullptr && root[0] != '\0') return root;
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return base + "/kx/platform/" + std::to_string(kDefaultUserId);
}

// Callers hold the lock.
std::string rootFolder(const StorageState& s) {
    std::string root = s.mRoot.empty() ? defaultRoot() : s.mRoot;
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

std::string remoteFolder(const StorageState& s) { return rootFolder(s) + "remote/"; }

bool isScratchName(const char* name) {
    const std::size_t length = std::strlen(name);
    return name[0] == '.' && length > 5 && std::strcmp(name + length - 4, ".tmp") == 0;
}

bool makeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The size of a regular file that is not followed through a link; -1 when
// there is none.
s64 regularSize(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return s64(info.st_size);
}

// The bytes the folder's files take, without the named one.
u64 usedBytes(const std::string& folder, const char* except) {
    u64 used = 0;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    while (const dirent* entry = readdir(dir)) {
        if (!isValidStorageName(entry->d_name) || (except && std::strcmp(entry->d_name, except) == 0)) continue;
        const s64 size = regularSize(folder + entry->d_name);
        if (size > 0) used += u64(size);
    }
    closedir(dir);
    return used;
}

void crashAt(nFs::ReplaceStep step, void* userValue) {
    if (s32(step) == *static_cast<s32*>(userValue)) raise(SIGKILL);
}

// Held lock and the path of a valid name, or nothing.
class NamedFile {
public:
    explicit NamedFile(const char* name) : mGuard(storage().mLock) {
        if (files() != nullptr && isValidStorageName(name)) mPath = remoteFolder(storage()) + name;
    }
    bool valid() const { return !mPath.empty(); }
    const std::string& path() const { return mPath; }

private:
    std::lock_guard<std::mutex> mGuard;
    std::string mPath;
};

bool takeFlag(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
}

}  // namespace

bool isValidStorageName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
    const std::size_t length = std::strlen(name);
    if (length > kMaxNameBytes || std::strstr(name, "..") != nullptr) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const u8 byte = u8(name[i]);
        if (byte < 0x20 || byte > 0x7E || byte == '/' || byte == '\\') return false;
    }
    return true;
}

CloudFiles* files() {
    static CloudFiles instance;
    if (!isRunning()) return nullptr;
    return storage().mMissing.load(std::memory_order_acquire) ? nullptr : &instance;
}

bool CloudFiles::write(const char* name, const void* data, u32 size) {
    NamedFile file(name);
    StorageState& s = storage();
    if (!file.valid() || (data == nullptr && size != 0) || takeFlag(s.mFailWrite)) return false;
    const std::string folder = remoteFolder(s);
    if (!makeFolders(folder)) return false;
    if (usedBytes(folder, name) + size > s.mQuota) return false;
    const std::string scratch = folder + "." + name + ".tmp";
    nFs::ReplaceOptions options;
    s32 crashStep = s.mCrashStep;
    if (crashStep >= 0) {
        options.mObserver = crashAt;
        options.mpUserValue = &crashStep;
    }
    return nFs::replaceFileAtomically(file.path().c_str(), scratch.c_str(), data, size, options);
}

s32 CloudFiles::read(const char* name, void* buffer, u32 capacity) {
    NamedFile file(name);
    if (!file.valid() || buffer == nullptr || takeFlag(storage().mFailRead)) return 0;
    const int fd = open(file.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    u32 done = 0;
    const u32 limit = capacity > 0x7FFFFFFFu ? 0x7FFFFFFFu : capacity;
    while (done < limit) {
        const ssize_t got = ::read(fd, static_cast<u8*>(buffer) + done, limit - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += u32(got);
    }
    close(fd);
    return s32(done);
}

bool CloudFiles::exists(const char* name) {
    NamedFile file(name);
    return file.valid() && regularSize(file.path()) >= 0;
}

s32 CloudFiles::size(const char* name) {
    NamedFile file(name);
    if (!file.valid()) return 0;
    const s64 size = regularSize(file.path());
    return size < 0 || size > 0x7FFFFFFF ? 0 : s32(size);
}

bool CloudFiles::remove(const char* name) {
    NamedFile file(name);
    return file.valid() && regularSize(file.path()) >= 0 && unlink(file.path().c_str()) == 0;
}

bool CloudFiles::quota(u64* total, u64* available) {
    if (total == nullptr || available == nullptr) return false;
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    const u64 used = usedBytes(remoteFolder(s), nullptr);
    *total = s.mQuota;
    *available = used < s.mQuota ? s.mQuota - used : 0;
    return true;
}

bool CloudFiles::cloudForAccount() {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mCloudAccount;
}

bool CloudFiles::cloudForApp() {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    return s.mCloudApp;
}

bool dataFolder(char* out, u32 capacity) {
    if (out == nullptr || !isRunning()) return false;
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    const std::string root = rootFolder(s);
    if (root.size() + 1 > capacity) return false;
    std::memcpy(out, root.c_str(), root.size() + 1);
    return true;
}

void removeStorageLeftovers() {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    const std::string folder = remoteFolder(s);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        if (isScratchName(entry->d_name)) unlink((folder + entry->d_name).c_str());
    }
    closedir(dir);
}

void setProfileRoot(const char* hostPath) {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mRoot = hostPath != nullptr ? hostPath : "";
}

bool profileFreeSpace(u64& freeBytes) {
    std::string folder;
    {
        StorageState& s = storage();
        std::lock_guard<std::mutex> guard(s.mLock);
        folder = rootFolder(s);
    }
    // Before the first write the folder may not exist: ask its nearest ancestor.
    while (!folder.empty()) {
        struct statvfs volume;
        if (::statvfs(folder.c_str(), &volume) == 0) {
            freeBytes = static_cast<u64>(volume.f_bavail) * static_cast<u64>(volume.f_frsize);
            return true;
        }
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos) break;
        folder.resize(slash + 1);
    }
    return false;
}

void setStorageQuota(u64 bytes) {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mQuota = bytes != 0 ? bytes : kDefaultQuota;
}

void setCloudFlags(bool forAccount, bool forApp) {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mCloudAccount = forAccount;
    s.mCloudApp = forApp;
}

void setStorageMissing(bool missing) {
    StorageState& s = storage();
    s.mMissing.store(missing, std::memory_order_release);
}

void failNextWrite() {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mFailWrite = true;
}

void failNextRead() {
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mFailRead = true;
}

void setCrashPoint(const char* point) {
    static constexpr const char* kPoints[] = {"scratch-written", "scratch-synced", "renamed"};
    StorageState& s = storage();
    std::lock_guard<std::mutex> guard(s.mLock);
    s.mCrashStep = -1;
    for (s32 i = 0; i < 3; ++i) {
        if (point != nullptr && std::strcmp(point, kPoints[i]) == 0) s.mCrashStep = i;
    }
}

}  // namespace nOnline
