#include "platform/fs/EntryInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace nFs {
namespace {

u32 attributesOf(mode_t mode, std::string_view name) {
    u32 attributes = 0;
    if (S_ISDIR(mode)) attributes |= kAttributeDirectory;
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kAttributeHidden;
    return attributes != 0 ? attributes : kAttributeNormal;
}

}  // namespace

bool readEntryInfo(const std::string& hostPath, std::string_view name, EntryInfo& info) {
    struct statx status;
    if (::statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
    bool isDirectory = S_ISDIR(status.stx_mode);
    info.size = isDirectory ? 0 : status.stx_size;
    info.attributes = attributesOf(status.stx_mode, name);
    info.creation = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    info.lastAccess = status.stx_atime.tv_sec;
    info.lastWrite = status.stx_mtime.tv_sec;
    return true;
}

s64 localStandardSeconds(s64 utcSeconds) {
    time_t time = static_cast<time_t>(utcSeconds);
    struct tm local;
    if (::localtime_r(&time, &local) == nullptr) return utcSeconds;
    local.tm_isdst = 0;
    return static_cast<s64>(std::mktime(&local));
}

}  // namespace nFs
