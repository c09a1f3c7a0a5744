#include "game/gui/story/BackLogText.h"

#include <cstring>

#include "core/text/KxTextEncoding.h"

namespace nBackLogText {

namespace {

constexpr const char kBackLogCutTag[] = "<BLCT></BLCT>";

// The stand-ins of story content the data set does not give: the texts of
// the two English evidence names and the English cast name, kept as
// Shift-JIS like every engine string so that content can replace them.
const char* const kBackLogEnglishNamesSjis[ENGLISH_NAME_NUM] = {
    "Evidence (English A)",
    "Evidence (English B)",
    "Cast member (English)",
};

// The length of the UTF-8 character that starts with `lead` (1 for a byte
// that starts none).
u32 utf8CharLength(u8 lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Appends `text` to `out` at `length` while whole characters fit below
// `limit` bytes; false once one did not.
bool appendWhole(char* out, u32& length, u32 limit, const char* text, u32 textLength) {
    u32 i = 0;
    while (i < textLength) {
        u32 size = utf8CharLength(u8(text[i]));
        if (i + size > textLength) size = textLength - i;
        if (length + size > limit) return false;
        std::memcpy(out + length, text + i, size);
        length += size;
        i += size;
    }
    return true;
}

}  // namespace

u32 substitute(const char* format, const char* const* names, u32 nameCount, char* out) {
    constexpr u32 kLimit = TEXT_SIZE - 1;
    u32 length = 0;
    u32 nextName = 0;
    const char* p = format != nullptr ? format : "";
    bool fits = true;
    while (*p != '\0' && fits) {
        if (p[0] == '%' && p[1] == 's') {
            const char* name = nextName < nameCount && names != nullptr && names[nextName] != nullptr ? names[nextName] : "";
            ++nextName;
            fits = appendWhole(out, length, kLimit, name, u32(std::strlen(name)));
            p += 2;
        } else if (p[0] == '%' && p[1] == '%') {
            fits = appendWhole(out, length, kLimit, "%", 1);
            p += 2;
        } else {
            const u32 size = utf8CharLength(u8(*p));
            u32 available = 0;
            while (available < size && p[available] != '\0') ++available;
            fits = appendWhole(out, length, kLimit, p, available);
            p += available;
        }
    }
    out[length] = '\0';
    return length;
}

u32 lengthBeforeCutTag(const char* text) {
    if (text == nullptr) return 0;
    const char* tag = std::strstr(text, kBackLogCutTag);
    return u32(tag != nullptr ? tag - text : std::strlen(text));
}

const char* englishName(EnglishName name) {
    static char converted[ENGLISH_NAME_NUM][TEXT_SIZE];
    static bool ready[ENGLISH_NAME_NUM] = {};
    if (name >= ENGLISH_NAME_NUM) return "";
    if (!ready[name]) {
        const char* source = kBackLogEnglishNamesSjis[name];
        // The conversion stops at 1,024 bytes and always terminates.
        if (kxSjisToUtf8(source, -1, converted[name], s32(TEXT_SIZE)) < 0) converted[name][0] = '\0';
        ready[name] = true;
    }
    return converted[name];
}

}  // namespace nBackLogText
