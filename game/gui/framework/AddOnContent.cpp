#include "game/gui/framework/AddOnContent.h"

#include <cstdio>
#include <cstring>

namespace nAddOnContent {

namespace {

char gContentId[ID_SIZE] = "00000001";

bool isIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

}  // namespace

bool setContentId(const char* id) {
    if (id == nullptr || id[0] == '\0') return false;
    const size_t length = std::strlen(id);
    if (length >= ID_SIZE) return false;
    for (size_t i = 0; i < length; ++i) {
        if (!isIdChar(id[i])) return false;
    }
    std::memcpy(gContentId, id, length + 1);
    return true;
}

const char* getContentId() { return gContentId; }

bool makePath(char* out, u32 size, const char* file) {
    if (out == nullptr || size == 0) return false;
    const int written = std::snprintf(out, size, "AddOnContents\\%s\\00\\0002\\%s", gContentId, file != nullptr ? file : "");
    if (written < 0 || static_cast<u32>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace nAddOnContent
