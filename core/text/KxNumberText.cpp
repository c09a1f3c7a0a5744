#include "core/text/KxNumberText.h"

#include "core/text/KxString.h"

#include <charconv>
#include <clocale>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

KxNumberText finish(char* end, KxNumberText& text) {
    *end = 0;
    return text;
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* skipSpace(const char* text) {
    while (isSpace(*text)) {
        ++text;
    }
    return text;
}

// The "C" locale for strtod_l, made once.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

KxNumberText kxFormatUnsigned(u64 value) {
    KxNumberText text;
    return finish(std::to_chars(text.mText, text.mText + sizeof(text.mText) - 1, value).ptr, text);
}

KxNumberText kxFormatSigned(s64 value) {
    KxNumberText text;
    return finish(std::to_chars(text.mText, text.mText + sizeof(text.mText) - 1, value).ptr, text);
}

KxNumberText kxFormatFixed(f64 value, s32 decimals) {
    KxNumberText text;
    char* const end = text.mText + sizeof(text.mText) - 1;
    const std::to_chars_result result = std::to_chars(text.mText, end, value, std::chars_format::fixed, decimals);
    return finish(result.ec == std::errc() ? result.ptr : text.mText, text);
}

s64 kxParseInteger(const char* text) {
    text = skipSpace(text);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    constexpr u64 limit = u64(std::numeric_limits<s64>::max());
    u64 magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const u64 digit = u64(*text - '0');
        magnitude = magnitude > (limit + 1 - digit) / 10 ? limit + 1 : magnitude * 10 + digit;
    }
    if (negative) {
        return magnitude > limit ? std::numeric_limits<s64>::min() : -s64(magnitude);
    }
    return magnitude > limit ? s64(limit) : s64(magnitude);
}

u64 kxParseUnsigned64(const char* text) {
    text = skipSpace(text);
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    u64 value = 0;
    const std::from_chars_result result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec == std::errc::result_out_of_range) {
        return std::numeric_limits<u64>::max();
    }
    return negative ? 0 - value : value;
}

f64 kxParseReal(const char* text) { return strtod_l(text, nullptr, cLocale()); }

bool kxParseBool(const char* text) {
    if (kxEqualsNoCase(text, "on") || kxEqualsNoCase(text, "true")) {
        return true;
    }
    if (kxEqualsNoCase(text, "off") || kxEqualsNoCase(text, "false")) {
        return false;
    }
    return text != nullptr && kxParseInteger(text) != 0;
}
