#include "core/io/KxPath.h"

#include <cstring>

#include "core/io/KxFileSystem.h"

namespace {

constexpr size_t kNotFound = static_cast<size_t>(-1);

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The first c at or after `from` (a character boundary), or kNotFound.
size_t findFirst(const char* text, size_t from, size_t length, char c) {
    for (size_t i = from; i < length; i = kxNextPathCharacter(text, i, length)) {
        if (text[i] == c) {
            return i;
        }
    }
    return kNotFound;
}

// The last c at or after `from` and before `end`, or kNotFound.
size_t findLast(const char* text, size_t from, size_t end, char c) {
    size_t found = kNotFound;
    for (size_t i = from; i < end; i = kxNextPathCharacter(text, i, end)) {
        if (text[i] == c) {
            found = i;
        }
    }
    return found;
}

// Copies a part, cut to the capacity without splitting a character.
void copyPart(char* out, u32 capacity, const char* from, size_t length) {
    u32 kept = kxPathCutLength(from, static_cast<u32>(length), capacity - 1);
    std::memcpy(out, from, kept);
    out[kept] = '\0';
}

// The end of the root that parent steps never remove: the leading
// backslashes, then a drive ("C:") and the separator after it.
size_t rootEnd(const char* text, size_t leadingBackslashes) {
    size_t root = leadingBackslashes;
    char letter = text[root];
    if (letter != '\0' && !kxIsPathLeadByte(letter) && !isSeparator(letter) && text[root + 1] == ':') {
        root += 2;
        if (isSeparator(text[root])) {
            ++root;
        }
    }
    return root;
}

// Where writing resumes after a parent step when `written` characters are
// written: at the separator before the last component, which stays. A step
// with no component after the root removes nothing.
size_t afterParentStep(char* text, size_t root, size_t written) {
    size_t component = root;
    while (component < written && text[component] == '\\') {
        ++component;
    }
    if (component == written) {
        return written;
    }
    // The component may end in its separator, which the search leaves out.
    size_t separator = findLast(text, root, written - 1, '\\');
    size_t resume = separator != kNotFound ? separator : root;
    if (separator != kNotFound || root == 0) {
        text[resume++] = '\\';
    }
    return resume;
}

bool isNetworkPath(const char* path, size_t length) { return length >= 2 && path[0] == '\\' && path[1] == '\\'; }

bool isAbsolute(const char* path, size_t length) {
    return isNetworkPath(path, length) || findFirst(path, 0, length, ':') != kNotFound;
}

// The path made absolute; false when the result would not fit.
bool buildFullPath(char (&full)[KX_PATH_SIZE], const char* path, size_t length) {
    if (isAbsolute(path, length)) {
        std::memcpy(full, path, length + 1);
        return true;
    }
    const char* directory = kxGetCurrentDirectory();
    size_t directoryLength = std::strlen(directory);
    if (directoryLength + 1 + length >= KX_PATH_SIZE) {
        return false;
    }
    std::memcpy(full, directory, directoryLength);
    full[directoryLength] = '\\';
    std::memcpy(full + directoryLength + 1, path, length + 1);
    return true;
}

void cutParts(KxPathParts& parts) {
    const char* full = parts.mFullPath;
    size_t length = std::strlen(full);
    size_t start = 0;
    if (isNetworkPath(full, length)) {
        copyPart(parts.mDrive, KX_DRIVE_SIZE, full, 2);
        start = 2;
    } else if (size_t colon = findFirst(full, 0, length, ':'); colon != kNotFound) {
        copyPart(parts.mDrive, KX_DRIVE_SIZE, full, colon);
        start = colon + 1;
    }
    size_t separator = findLast(full, start, length, '\\');
    size_t nameStart = separator != kNotFound ? separator + 1 : start;
    copyPart(parts.mDirectory, KX_PATH_PART_SIZE, full, separator != kNotFound ? separator : start);
    copyPart(parts.mFileName, KX_PATH_PART_SIZE, full + nameStart, length - nameStart);
    size_t dot = findFirst(full, nameStart, length, '.');
    size_t nameEnd = dot != kNotFound ? dot : length;
    copyPart(parts.mBaseName, KX_PATH_PART_SIZE, full + nameStart, nameEnd - nameStart);
    if (dot != kNotFound) {
        copyPart(parts.mExtension, KX_PATH_PART_SIZE, full + dot + 1, length - dot - 1);
    }
}

}  // namespace

u32 kxPathCutLength(const char* text, u32 length, u32 limit) {
    if (length <= limit) {
        return length;
    }
    size_t kept = 0;
    for (size_t next = kxNextPathCharacter(text, 0, length); next <= limit; next = kxNextPathCharacter(text, next, length)) {
        kept = next;
    }
    return static_cast<u32>(kept);
}

char* kxScreenPath(char (&buffer)[KX_PATH_SIZE], const char* path) {
    buffer[0] = '\0';
    size_t length = path != nullptr ? strnlen(path, KX_PATH_SIZE) : KX_PATH_SIZE;
    if (length >= KX_PATH_SIZE) {
        return buffer;
    }
    std::memcpy(buffer, path, length + 1);
    for (size_t i = isNetworkPath(path, length) ? 2 : 0; i + 1 < length; i = kxNextPathCharacter(path, i, length)) {
        if (isSeparator(path[i]) && isSeparator(path[i + 1])) {
            buffer[0] = '\0';
            break;
        }
    }
    return buffer;
}

char* kxNormalizePath(char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t read = 0;
    while (text[read] == '\\') {
        ++read;
    }
    const size_t root = rootEnd(text, read);
    size_t write = read;
    while (text[read] != '\0') {
        char c = text[read];
        if (kxIsPathLeadByte(c)) {
            text[write++] = text[read++];
            if (text[read] != '\0') {
                text[write++] = text[read++];
            }
        } else if (c == '/') {
            text[write++] = '\\';
            ++read;
        } else if (c == '\\' && text[read + 1] == '\\') {
            text[write++] = '\\';
            read += 2;
        } else if (c == '.' && text[read + 1] == '.' && text[read + 2] == '\\') {
            write = afterParentStep(text, root, write);
            read += 3;
        } else {
            text[write++] = c;
            ++read;
        }
    }
    text[write] = '\0';
    return text + write;
}

KxPathParts& kxSplitPath(KxPathParts& parts, const char* path) {
    parts.mFullPath[0] = parts.mDirectory[0] = parts.mDrive[0] = '\0';
    parts.mFileName[0] = parts.mBaseName[0] = parts.mExtension[0] = '\0';
    size_t length = path != nullptr ? strnlen(path, KX_PATH_SIZE) : KX_PATH_SIZE;
    if (length >= KX_PATH_SIZE || !buildFullPath(parts.mFullPath, path, length)) {
        return parts;
    }
    kxNormalizePath(parts.mFullPath);
    cutParts(parts);
    return parts;
}
