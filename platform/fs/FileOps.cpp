#include "platform/fs/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/fs/EntryInfo.h"
#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"

namespace nFs {
namespace {

constexpr u32 kDefaultSectorSize = 512;
std::atomic<u32> gSectorSizeOverride{0};

bool fail(u32 error) {
    nOs::setLastError(error);
    return false;
}

bool failWithErrno(const std::string& hostPath) { return fail(errorForPath(errno, hostPath)); }

bool succeed() {
    nOs::setLastError(nOs::kErrorSuccess);
    return true;
}

bool isReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string folderOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Renames without replacing an existing target. File systems that lack the
// no-replace flag get a check first, leaving only a narrow race.
bool renameNoReplace(const std::string& from, const std::string& to, int& errnoValue) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    errnoValue = errno;
    if (errnoValue != EINVAL) return false;
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0) {
        errnoValue = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    errnoValue = errno;
    return false;
}

bool copyContents(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(from, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer + done, got - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

// Writes a copy of the source into a new hidden file beside target; returns
// its path, or an empty string with errno set.
std::string writeTemporaryCopy(const std::string& source, const struct stat& sourceInfo,
                               const std::string& target) {
    int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return {};
    std::string temporary = folderOf(target) + "/.kx-copy-XXXXXX";
    int to = ::mkostemp(temporary.data(), O_CLOEXEC);
    bool copied = to >= 0 && copyContents(from, to);
    if (copied) {
        struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
        copied = ::fchmod(to, sourceInfo.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
    }
    int savedErrno = errno;
    ::close(from);
    if (to >= 0 && ::close(to) != 0 && copied) {
        copied = false;
        savedErrno = errno;
    }
    if (!copied && to >= 0) ::unlink(temporary.c_str());
    errno = savedErrno;
    return copied ? temporary : std::string();
}

// Copies between host paths; the checks of copyFile are done by the caller.
bool copyHostFile(const std::string& from, const struct stat& fromInfo, const std::string& to,
                  bool overwrite) {
    std::string temporary = writeTemporaryCopy(from, fromInfo, to);
    if (temporary.empty()) return failWithErrno(to);
    int errnoValue = 0;
    bool placed = overwrite ? ::rename(temporary.c_str(), to.c_str()) == 0
                            : renameNoReplace(temporary, to, errnoValue);
    if (overwrite && !placed) errnoValue = errno;
    if (placed) return succeed();
    ::unlink(temporary.c_str());
    return fail(errnoValue == EEXIST ? nOs::kErrorFileExists : errorForPath(errnoValue, to));
}

bool readSectorSize(const std::string& sysfsFile, u32& bytes) {
    std::ifstream in(sysfsFile);
    u32 value = 0;
    if (!(in >> value) || value == 0) return false;
    bytes = value;
    return true;
}

u32 deviceSectorSize(dev_t device) {
    std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    u32 bytes = kDefaultSectorSize;
    // A partition has no queue of its own; its parent device's applies.
    if (!readSectorSize(base + "/queue/logical_block_size", bytes)) {
        readSectorSize(base + "/../queue/logical_block_size", bytes);
    }
    return bytes;
}

}  // namespace

u32 attributes(const char* enginePath) {
    std::string host;
    if (!toHostPath(enginePath, host)) return kInvalidAttributes;
    EntryInfo info;
    size_t slash = host.find_last_of('/');
    std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (!readEntryInfo(host, name, info)) {
        failWithErrno(host);
        return kInvalidAttributes;
    }
    succeed();
    return info.attributes;
}

bool exists(const char* enginePath) { return attributes(enginePath) != kInvalidAttributes; }

bool copyFile(const char* fromPath, const char* toPath, bool overwrite) {
    std::string from, to;
    if (!toHostPath(fromPath, from) || !toHostPath(toPath, to)) return false;
    struct stat fromInfo, toInfo;
    if (::stat(from.c_str(), &fromInfo) != 0) return failWithErrno(from);
    if (S_ISDIR(fromInfo.st_mode)) return fail(nOs::kErrorAccessDenied);
    if (::stat(to.c_str(), &toInfo) == 0) {
        if (!overwrite) return fail(nOs::kErrorFileExists);
        if (sameEntry(fromInfo, toInfo)) return fail(nOs::kErrorSharingViolation);
        if (S_ISDIR(toInfo.st_mode) || isReadOnly(toInfo)) return fail(nOs::kErrorAccessDenied);
    }
    return copyHostFile(from, fromInfo, to, overwrite);
}

bool moveFile(const char* fromPath, const char* toPath) {
    std::string from, to;
    if (!toHostPath(fromPath, from) || !toHostPath(toPath, to)) return false;
    int errnoValue = 0;
    if (renameNoReplace(from, to, errnoValue)) return succeed();
    struct stat fromInfo;
    if (errnoValue == EXDEV && ::stat(from.c_str(), &fromInfo) == 0 && S_ISREG(fromInfo.st_mode)) {
        if (!copyHostFile(from, fromInfo, to, false)) return false;
        if (::unlink(from.c_str()) != 0) return failWithErrno(from);
        return succeed();
    }
    if (errnoValue == EEXIST) return fail(nOs::kErrorAlreadyExists);
    const std::string& blamed = ::access(from.c_str(), F_OK) == 0 ? to : from;
    return fail(errorForPath(errnoValue, blamed));
}

bool deleteFile(const char* enginePath) {
    std::string host;
    if (!toHostPath(enginePath, host)) return false;
    struct stat info;
    if (::lstat(host.c_str(), &info) != 0) return failWithErrno(host);
    if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && isReadOnly(info))) return fail(nOs::kErrorAccessDenied);
    if (::unlink(host.c_str()) != 0) return failWithErrno(host);
    return succeed();
}

bool makeDirectory(const char* enginePath) {
    std::string host;
    if (!toHostPath(enginePath, host)) return false;
    if (::mkdir(host.c_str(), 0777) != 0) return failWithErrno(host);
    return succeed();
}

bool setCurrentDirectory(const char* enginePath) {
    std::string host;
    if (!toHostPath(enginePath, host)) return false;
    if (::chdir(host.c_str()) != 0) return failWithErrno(host);
    return succeed();
}

bool getCurrentDirectory(std::string& enginePath) {
    enginePath.clear();
    char buffer[4096];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr) return fail(errorFromErrno(errno));
    return toEnginePath(buffer, enginePath) && succeed();
}

bool freeSpace(const char* enginePath, u64& freeBytes) {
    std::string host;
    if (!toHostPath(enginePath, host)) return false;
    struct statvfs volume;
    if (::statvfs(host.c_str(), &volume) != 0) return failWithErrno(host);
    freeBytes = static_cast<u64>(volume.f_bavail) * volume.f_frsize;
    return succeed();
}

bool sectorSize(const char* enginePath, u32& bytesPerSector) {
    std::string host;
    if (!toHostPath(enginePath, host)) return false;
    struct stat info;
    if (::stat(host.c_str(), &info) != 0) return failWithErrno(host);
    u32 forced = gSectorSizeOverride.load();
    bytesPerSector = forced != 0 ? forced : deviceSectorSize(info.st_dev);
    return succeed();
}

void overrideSectorSize(u32 bytesPerSector) { gSectorSizeOverride.store(bytesPerSector); }

}  // namespace nFs
