// The argument list: the command line split as the desktop's own start-up
// code splits it, after an optional response file has stood in for its name.
#include <cstring>

#include "app/main/sApp.h"
#include "core/io/KxFile.h"
#include "core/io/KxPath.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/text/KxTextEncoding.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool startsDoubleByte(const char* p) { return kxIsSjisLeadByte(static_cast<u8>(p[0])) && p[1] != '\0'; }

void* allocate(u64 size) { return kxStaticDefaultAllocator.alloc(size, 16); }

void release(void* block) { kxStaticDefaultAllocator.free(block); }

// The response file's first line followed by `rest`, in a block of the static
// default allocator; null when the file cannot be read (it then adds nothing).
char* readResponseLine(const char* name, const char* rest) {
    KxFile file;
    if (!file.open(name, KxFile::MODE_READ)) return nullptr;
    u32 size = file.getSize();
    if (size > sApp::RESPONSE_FILE_LIMIT) size = sApp::RESPONSE_FILE_LIMIT;
    const size_t restLength = std::strlen(rest);
    char* text = static_cast<char*>(allocate(size + restLength + 2));
    if (text == nullptr) return nullptr;
    const u32 got = file.read(text, size);
    text[got] = '\0';
    // Cut at the first line end; a double-byte character is stepped over whole.
    char* p = text;
    while (*p != '\0' && *p != '\n' && *p != '\r') p += startsDoubleByte(p) ? 2 : 1;
    *p = '\0';
    std::memcpy(p, rest, restLength + 1);
    return text;
}

// The command line to split: the text itself, or the response file's line and
// the rest of the text after the file's name (in *owned, to be released).
const char* resolveResponseFile(const char* text, char** owned) {
    *owned = nullptr;
    const char* p = text;
    while (isBlank(*p)) ++p;
    if (*p != '@') return text;
    ++p;
    if (*p == '"') ++p;
    const char* nameStart = p;
    while (*p != '\0' && !isBlank(*p)) ++p;
    const char* rest = p;
    size_t nameLength = static_cast<size_t>(rest - nameStart);
    if (nameLength > 0 && nameStart[nameLength - 1] == '"') --nameLength;
    char name[KX_PATH_SIZE];
    if (nameLength == 0 || nameLength >= sizeof(name)) return rest;
    std::memcpy(name, nameStart, nameLength);
    name[nameLength] = '\0';
    *owned = readResponseLine(name, rest);
    return *owned != nullptr ? *owned : rest;
}

// Calls take(start, length) for each argument of the text, in order.
template <class Take>
void splitArguments(const char* text, Take take) {
    const char* p = text;
    const char* start = nullptr;
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (startsDoubleByte(p)) {
            if (start == nullptr) start = p;
            ++p;
            continue;
        }
        if (*p == '"') {
            quoted = !quoted;
            if (start == nullptr) start = p;
        } else if (isBlank(*p) && !quoted) {
            if (start != nullptr) take(start, static_cast<size_t>(p - start));
            start = nullptr;
        } else if (start == nullptr) {
            start = p;
        }
    }
    if (start != nullptr) take(start, static_cast<size_t>(p - start));
}

char* copyArgument(const char* start, size_t length) {
    if (length >= 2 && start[0] == '"' && start[length - 1] == '"') {
        ++start;
        length -= 2;
    }
    char* copy = static_cast<char*>(allocate(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace

void sApp::parseCommandLine(const char* text) {
    freeArguments();
    if (text == nullptr) text = "";
    char* owned = nullptr;
    const char* line = resolveResponseFile(text, &owned);

    s32 count = 0;
    splitArguments(line, [&count](const char*, size_t) { ++count; });
    char** list = static_cast<char**>(allocate(sizeof(char*) * (static_cast<size_t>(count) + 1)));
    if (list != nullptr) {
        s32 made = 0;
        splitArguments(line, [&](const char* start, size_t length) {
            if (char* copy = copyArgument(start, length)) list[made++] = copy;
        });
        list[made] = nullptr;
        mpArgv = list;
        mArgc = made;
    }
    release(owned);
}

void sApp::freeArguments() {
    if (mpArgv != nullptr) {
        for (s32 i = 0; i < mArgc; ++i) release(mpArgv[i]);
        release(mpArgv);
    }
    mpArgv = nullptr;
    mArgc = 0;
}
