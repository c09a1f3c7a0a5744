// Path localisation of sGUI: three-letter tokens between separators are
// replaced in place, so the path keeps its length.
#include <cstring>

#include "core/text/KxTextEncoding.h"
#include "gui/system/sGUI.h"

namespace {

const char* const kPlatformTags[] = {"win", "ps3", "360", "wii", "one", "ps4", "n32", "n64"};

bool isSeparator(char c, bool digits) {
    return c == '\\' || c == '_' || c == '-' || c == '.' || (digits && c >= '0' && c <= '9');
}

// Copies `path` (at most PATH_SIZE - 1 characters) into `work` and `out`, then
// calls `replace` with each three-character token's position in `out`.
template <class Replace>
void forEachToken(char* out, const char* path, bool digits, Replace replace) {
    char work[sGUI::PATH_SIZE];
    u32 length = 0;
    if (path != nullptr) {
        while (length + 1 < sGUI::PATH_SIZE && path[length] != '\0') ++length;
        std::memcpy(work, path, length);
    }
    work[length] = '\0';
    std::memcpy(out, work, length + 1);
    u32 start = 0;
    for (u32 i = 0; i <= length; ++i) {
        const bool end = i == length || isSeparator(work[i], digits);
        if (!end) {
            // A double-byte character stays one, whatever its trail byte.
            if (i + 1 < length && kxIsSjisLeadByte(static_cast<u8>(work[i]))) ++i;
            continue;
        }
        if (i - start == 3) replace(out + start, work + start);
        start = i + 1;
    }
}

}  // namespace

void sGUI::replaceLanguageCode(char* out, const char* path, u32 slot) const {
    const u32 language = slot < LANGUAGE_SLOT_NUM ? mLanguage[slot] : nGUI::LANGUAGE_NUM;
    forEachToken(out, path, true, [language](char* at, const char* token) {
        for (const char* code : nGUI::Language::CODES) {
            if (std::memcmp(token, code, 3) != 0) continue;
            if (const char* replacement = nGUI::getLanguageCode(language)) std::memcpy(at, replacement, 3);
            return;
        }
    });
}

void sGUI::replacePlatformCode(char* out, const char* path) {
    forEachToken(out, path, false, [](char* at, const char* token) {
        for (const char* tag : kPlatformTags) {
            if (std::memcmp(token, tag, 3) == 0) {
                std::memcpy(at, "win", 3);
                return;
            }
        }
    });
}
