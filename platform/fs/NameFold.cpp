#include "platform/fs/NameFold.h"

#include <vector>

#include "platform/types.h"

namespace nFs {
namespace {

constexpr u32 kNotUtf8 = 0x80000000u;  // marks a stray byte kept as it is

// Decodes one character at text[index] and advances index. A byte that does
// not start a well-formed sequence comes back as kNotUtf8 | byte.
u32 decode(std::string_view text, size_t& index) {
    u8 lead = static_cast<u8>(text[index]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                    : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 1 || length == 0 || index + length > text.size()) {
        ++index;
        return length == 1 ? lead : kNotUtf8 | lead;
    }
    u32 codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        u8 trail = static_cast<u8>(text[index + i]);
        if ((trail & 0xC0) != 0x80) {
            ++index;
            return kNotUtf8 | lead;
        }
        codePoint = (codePoint << 6) | (trail & 0x3F);
    }
    index += length;
    return codePoint;
}

void encode(u32 codePoint, std::string& out) {
    if (codePoint & kNotUtf8) {
        out += static_cast<char>(codePoint & 0xFF);
    } else if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

u32 foldCodePoint(u32 c) {
    bool shiftBy32 = (c >= 'A' && c <= 'Z') ||
                     (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||  // Latin-1
                     (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) ||  // Greek
                     (c >= 0x0410 && c <= 0x042F) ||                  // Cyrillic
                     (c >= 0xFF21 && c <= 0xFF3A);                    // full-width Latin
    if (shiftBy32) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Cyrillic Ё and the like
    return c;
}

std::vector<u32> foldedCharacters(std::string_view utf8) {
    std::vector<u32> characters;
    for (size_t index = 0; index < utf8.size();) characters.push_back(foldCodePoint(decode(utf8, index)));
    return characters;
}

}  // namespace

std::string foldName(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t index = 0; index < utf8.size();) encode(foldCodePoint(decode(utf8, index)), folded);
    return folded;
}

bool matchesWildcard(std::string_view utf8Pattern, std::string_view utf8Name) {
    if (utf8Pattern == "*.*") utf8Pattern = "*";
    std::vector<u32> pattern = foldedCharacters(utf8Pattern);
    std::vector<u32> name = foldedCharacters(utf8Name);
    // Greedy match with one back-tracking point: the latest '*' seen.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace nFs
