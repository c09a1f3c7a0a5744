#include "platform/fs/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/fs/FsError.h"
#include "platform/fs/NameFold.h"
#include "platform/os/Text.h"

namespace nFs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool entryExists(const std::string& hostPath) {
    struct stat info;
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// Windows refuses these in names; '\\', '/' and ':' would also change what
// the engine makes of a path. Search patterns may hold the wildcards.
bool isValidHostName(std::string_view utf8Name, bool allowWildcards = false) {
    for (unsigned char c : utf8Name) {
        bool wildcard = c == '*' || c == '?';
        if (c < 0x20 || (wildcard && !allowWildcards) || std::strchr("\\/:\"<>|", c) != nullptr) return false;
    }
    return !utf8Name.empty();
}

bool allValidNames(const std::vector<std::string_view>& names) {
    for (std::string_view name : names) {
        if (!isValidHostName(name)) return false;
    }
    return true;
}

// Real names of the entries of directories scanned before, by folded name.
// An entry taken from here is checked to exist before it is used, and a name
// not found here makes the directory be read again, so a change on disk never
// yields a wrong answer; the cache only saves re-reading on repeated hits.
class DirectoryNameCache {
public:
    bool find(const std::string& directory, std::string_view name, std::string& realName) {
        std::string folded = foldName(name);
        if (lookUp(directory, folded, realName) && entryExists(directory + realName)) return true;
        std::map<std::string, std::string> names;
        if (!scan(directory, names)) return false;
        std::lock_guard<std::mutex> lock(mMutex);
        if (mDirectories.size() >= kMaxDirectories) mDirectories.clear();
        auto& entry = mDirectories[directory] = std::move(names);
        auto found = entry.find(folded);
        if (found == entry.end()) return false;
        realName = found->second;
        return true;
    }

private:
    static constexpr size_t kMaxDirectories = 256;

    bool lookUp(const std::string& directory, const std::string& folded, std::string& realName) {
        std::lock_guard<std::mutex> lock(mMutex);
        auto names = mDirectories.find(directory);
        if (names == mDirectories.end()) return false;
        auto found = names->second.find(folded);
        if (found == names->second.end()) return false;
        realName = found->second;
        return true;
    }

    // Of several names that differ only in case, the smallest wins, so the
    // choice does not depend on the order the directory lists them in.
    static bool scan(const std::string& directory, std::map<std::string, std::string>& names) {
        DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
        if (dir == nullptr) return false;
        while (dirent* entry = ::readdir(dir)) {
            std::string realName = entry->d_name;
            auto [slot, added] = names.emplace(foldName(realName), realName);
            if (!added && realName < slot->second) slot->second = realName;
        }
        ::closedir(dir);
        return true;
    }

    std::mutex mMutex;
    std::unordered_map<std::string, std::map<std::string, std::string>> mDirectories;
};

// Never destroyed: a thread still opening files while the process exits (a
// resource loader nobody stopped) must not find the cache freed under it.
DirectoryNameCache& nameCache() {
    static DirectoryNameCache* cache = new DirectoryNameCache;
    return *cache;
}

bool hostPathFail(u32 error) {
    nOs::setLastError(error);
    return false;
}

// Strips the drive or root from a UTF-8 engine path. False for a network
// path or a drive other than the pseudo-drive.
bool takeRoot(std::string_view& path, bool& absolute) {
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return false;
    if (path.size() >= 2 && path[1] == ':') {
        if (path[0] != 'Z' && path[0] != 'z') return false;
        path.remove_prefix(2);
    }
    absolute = !path.empty() && isSeparator(path[0]);
    return true;
}

// Splits at any of the separator characters, dropping the empty components
// that doubled separators leave.
std::vector<std::string_view> splitComponents(std::string_view path, std::string_view separators) {
    std::vector<std::string_view> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(separators, start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The engine path in UTF-8 (into utf8, which the components point into),
// without its drive, split into components that are not yet validated.
bool parseEnginePath(const char* enginePath, std::string& utf8, bool& absolute,
                     std::vector<std::string_view>& components) {
    if (enginePath == nullptr || enginePath[0] == '\0') return hostPathFail(nOs::kErrorPathNotFound);
    if (std::strlen(enginePath) > kMaxEnginePath) return hostPathFail(nOs::kErrorFilenameTooLong);
    if (!nOs::shiftJisToUtf8(enginePath, utf8)) return hostPathFail(nOs::kErrorInvalidName);
    std::string_view rest = utf8;
    if (!takeRoot(rest, absolute)) return hostPathFail(nOs::kErrorPathNotFound);
    components = splitComponents(rest, "\\/");
    return true;
}

void appendComponent(std::string& path, std::string_view component) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
}

std::string resolveComponents(bool absolute, const std::vector<std::string_view>& components) {
    std::string exact = absolute ? "/" : "";
    for (std::string_view component : components) appendComponent(exact, component);
    if (components.empty()) return absolute ? exact : std::string(".");
    if (entryExists(exact)) return exact;

    std::string resolved = absolute ? "/" : "";
    for (size_t i = 0; i < components.size(); ++i) {
        std::string_view component = components[i];
        std::string candidate = resolved;
        appendComponent(candidate, component);
        std::string directory = resolved.empty() || resolved.back() == '/' ? resolved : resolved + '/';
        std::string realName;
        if (component == "." || component == ".." || entryExists(candidate)) {
            resolved = std::move(candidate);
        } else if (nameCache().find(directory, component, realName)) {
            appendComponent(resolved, realName);
        } else {
            for (; i < components.size(); ++i) appendComponent(resolved, components[i]);
        }
    }
    return resolved;
}

}  // namespace

bool toHostPath(const char* enginePath, std::string& hostPath) {
    hostPath.clear();
    std::string utf8;
    bool absolute = false;
    std::vector<std::string_view> components;
    if (!parseEnginePath(enginePath, utf8, absolute, components)) return false;
    if (!allValidNames(components)) return hostPathFail(nOs::kErrorInvalidName);
    hostPath = resolveComponents(absolute, components);
    return true;
}

bool toHostSearch(const char* enginePattern, std::string& hostDirectory, std::string& namePattern) {
    hostDirectory.clear();
    namePattern.clear();
    std::string utf8;
    bool absolute = false;
    std::vector<std::string_view> components;
    if (!parseEnginePath(enginePattern, utf8, absolute, components)) return false;
    if (components.empty() || isSeparator(utf8.back())) return hostPathFail(nOs::kErrorFileNotFound);
    std::string_view name = components.back();
    components.pop_back();
    if (!allValidNames(components) || !isValidHostName(name, true)) return hostPathFail(nOs::kErrorInvalidName);
    hostDirectory = resolveComponents(absolute, components);
    namePattern = name;
    return true;
}

bool toEnginePath(std::string_view hostPath, std::string& enginePath) {
    enginePath.clear();
    std::vector<std::string_view> components = splitComponents(hostPath, "/");
    if (!allValidNames(components)) return hostPathFail(nOs::kErrorInvalidName);
    std::string utf8 = !hostPath.empty() && hostPath[0] == '/' ? "Z:\\" : "";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) utf8 += '\\';
        utf8 += components[i];
    }
    if (!nOs::utf8ToShiftJis(utf8, enginePath)) return hostPathFail(nOs::kErrorInvalidName);
    if (enginePath.size() > kMaxEnginePath) {
        enginePath.clear();
        return hostPathFail(nOs::kErrorFilenameTooLong);
    }
    return true;
}

bool toEngineName(std::string_view hostName, std::string& engineName) {
    engineName.clear();
    if (!isValidHostName(hostName)) return hostPathFail(nOs::kErrorInvalidName);
    if (!nOs::utf8ToShiftJis(hostName, engineName)) return hostPathFail(nOs::kErrorInvalidName);
    return true;
}

}  // namespace nFs
