#include "core/io/KxFileSystem.h"

#include <atomic>
#include <cstring>

#include "core/io/KxPath.h"
#include "platform/fs/EntryInfo.h"
#include "platform/fs/FileOps.h"
#include "platform/os/LastError.h"

namespace {

std::atomic<u32> gFileLastError{0};

// Written during start-up, before loader threads run; read by them later.
char gCurrentDirectory[KX_PATH_SIZE] = {};

// The result of a system call, with its error recorded.
bool recorded(bool result) {
    kxSetFileLastError(nOs::lastError());
    return result;
}

// Tests and creates one folder of kxCreateDirectories.
void ensureDirectory(const char* path) {
    if (!kxFileExists(path)) {
        kxCreateDirectory(path);
    }
}

}  // namespace

u32 kxGetFileLastError() { return gFileLastError.load(std::memory_order_relaxed); }

void kxSetFileLastError(u32 code) { gFileLastError.store(code, std::memory_order_relaxed); }

bool kxFileExists(const char* path) {
    char screened[KX_PATH_SIZE];
    return recorded(nFs::exists(kxScreenPath(screened, path)));
}

bool kxCopyFile(const char* fromPath, const char* toPath) {
    char from[KX_PATH_SIZE];
    char to[KX_PATH_SIZE];
    return recorded(nFs::copyFile(kxScreenPath(from, fromPath), kxScreenPath(to, toPath), true));
}

bool kxMoveFile(const char* fromPath, const char* toPath) {
    char from[KX_PATH_SIZE];
    char to[KX_PATH_SIZE];
    return recorded(nFs::moveFile(kxScreenPath(from, fromPath), kxScreenPath(to, toPath)));
}

bool kxDeleteFile(const char* path) {
    char screened[KX_PATH_SIZE];
    return recorded(nFs::deleteFile(kxScreenPath(screened, path)));
}

bool kxCreateDirectory(const char* path) {
    char screened[KX_PATH_SIZE];
    kxScreenPath(screened, path);
    if (nFs::exists(screened)) {
        nOs::setLastError(nOs::kErrorAlreadyExists);
        return recorded(false);
    }
    return recorded(nFs::makeDirectory(screened));
}

bool kxCreateDirectories(const char* path) {
    KxPathParts parts;
    kxSplitPath(parts, path);
    char* directory = parts.mDirectory;
    size_t length = std::strlen(directory);
    // The first prefix is the drive with its colon ("C:"), or the first
    // component of a path without one.
    for (size_t i = kxNextPathCharacter(directory, 0, length); i < length;
         i = kxNextPathCharacter(directory, i, length)) {
        if (directory[i] == '\\') {
            directory[i] = '\0';
            ensureDirectory(directory);
            directory[i] = '\\';
        }
    }
    if (length > 0) {
        ensureDirectory(directory);
    }
    return true;
}

bool kxSetCurrentDirectory(const char* path) {
    size_t length = path != nullptr ? strnlen(path, KX_PATH_SIZE) : KX_PATH_SIZE;
    if (length >= KX_PATH_SIZE) {
        nOs::setLastError(path != nullptr ? nOs::kErrorFilenameTooLong : nOs::kErrorInvalidParameter);
        return recorded(false);
    }
    bool accepted = recorded(nFs::setCurrentDirectory(path));
    std::memcpy(gCurrentDirectory, path, length + 1);
    return accepted;
}

const char* kxGetCurrentDirectory() { return gCurrentDirectory; }

s64* kxFileTimeToTime(s64* out, s64 hostSeconds) {
    *out = nFs::localStandardSeconds(hostSeconds);
    return out;
}
