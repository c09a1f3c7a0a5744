#include "platform/fs/FsError.h"

#include <sys/stat.h>

#include <cerrno>

namespace nFs {
namespace {

thread_local u32 tLastError = kErrorNone;

bool parentIsDirectory(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return true;  // relative to the current directory
    std::string parent = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
    struct stat info;
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

u32 lastError() { return tLastError; }

void setLastError(u32 error) { tLastError = error; }

u32 errorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0: return kErrorNone;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case EBUSY:
    case ETXTBSY:
    case EEXIST: return kErrorAlreadyExists;
    case EINVAL: return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case EILSEQ: return kErrorInvalidName;
    case ENOTEMPTY: return kErrorDirectoryNotEmpty;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EIO: return kErrorIoDevice;
    default: return kErrorGeneralFailure;
    }
}

u32 errorForPath(int errnoValue, const std::string& hostPath) {
    if (errnoValue == ENOENT && !parentIsDirectory(hostPath)) return kErrorPathNotFound;
    return errorFromErrno(errnoValue);
}

}  // namespace nFs
