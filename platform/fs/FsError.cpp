#include "platform/fs/FsError.h"

#include <sys/stat.h>

#include <cerrno>

namespace nFs {
namespace {

bool parentIsDirectory(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return true;  // relative to the current directory
    std::string parent = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
    struct stat info;
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

u32 errorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0: return nOs::kErrorSuccess;
    case ENOENT: return nOs::kErrorFileNotFound;
    case ENOTDIR:
    case ELOOP: return nOs::kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return nOs::kErrorAccessDenied;
    case EBADF: return nOs::kErrorInvalidHandle;
    case EBUSY:
    case ETXTBSY:
    case EEXIST: return nOs::kErrorAlreadyExists;
    case EINVAL: return nOs::kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return nOs::kErrorDiskFull;
    case EILSEQ: return nOs::kErrorInvalidName;
    case ENOTEMPTY: return nOs::kErrorDirectoryNotEmpty;
    case ENAMETOOLONG: return nOs::kErrorFilenameTooLong;
    case EIO: return nOs::kErrorIoDevice;
    case EXDEV: return nOs::kErrorNotSameDevice;
    default: return nOs::kErrorGeneralFailure;
    }
}

u32 errorForPath(int errnoValue, const std::string& hostPath) {
    if (errnoValue == ENOENT && !parentIsDirectory(hostPath)) return nOs::kErrorPathNotFound;
    return errorFromErrno(errnoValue);
}

}  // namespace nFs
