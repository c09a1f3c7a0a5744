#include "platform/fs/Finder.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"
#include "platform/fs/NameFold.h"

namespace nFs {
namespace {

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

// "." before "..", both before the rest, the rest by folded name.
bool comesBefore(const std::string& a, const std::string& b) {
    if (isDotEntry(a) || isDotEntry(b)) return isDotEntry(a) && (!isDotEntry(b) || a.size() < b.size());
    std::string foldedA = foldName(a), foldedB = foldName(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

}  // namespace

bool Finder::fail(u32 error) {
    mLastError = error;
    return false;
}

bool Finder::first(const char* enginePattern, EntryInfo& entry) {
    close();
    std::string directory, pattern;
    if (!toHostSearch(enginePattern, directory, pattern)) return fail(nOs::lastError());
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return fail(errno == ENOENT || errno == ENOTDIR ? nOs::kErrorPathNotFound : errorFromErrno(errno));
    std::string engineName;
    while (dirent* found = ::readdir(dir)) {
        std::string name = found->d_name;
        if (matchesWildcard(pattern, name) && toEngineName(name, engineName)) mNames.push_back(name);
    }
    ::closedir(dir);
    std::sort(mNames.begin(), mNames.end(), comesBefore);
    mDirectory = directory.back() == '/' ? directory : directory + '/';
    mOpen = true;
    if (next(entry)) return true;
    close();
    return fail(nOs::kErrorFileNotFound);
}

bool Finder::next(EntryInfo& entry) {
    while (mOpen && mNext < mNames.size()) {
        const std::string& name = mNames[mNext++];
        if (readEntryInfo(mDirectory + name, name, entry) && toEngineName(name, entry.name)) {
            mLastError = nOs::kErrorSuccess;
            return true;
        }
    }
    return fail(nOs::kErrorNoMoreFiles);
}

void Finder::close() {
    mOpen = false;
    mDirectory.clear();
    mNames.clear();
    mNext = 0;
}

bool Finder::isOpen() const { return mOpen; }

u32 Finder::lastError() const { return mLastError; }

}  // namespace nFs
