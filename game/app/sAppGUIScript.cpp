// sAppGUI's builder of script command records: the tag handler that turns
// the command tags of a script player's text into command nodes.
#include <cstdlib>
#include <cstring>

#include "game/app/sAppGUI.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/cScriptParam.h"
#include "game/script/uScriptPlayer.h"
#include "gui/message/cGUIMessageAnalyzer.h"

namespace {

constexpr u32 codeOf(const char* name) { return cGUIMessageAnalyzer::tagCode(name); }

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A signed decimal integer: leading blanks and a sign, digits up to the first
// other character; no digits give 0. Values past 32 bits are held at the
// nearest bound.
s32 readInteger(const char* text) {
    while (isBlankChar(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    s64 value = 0;
    for (; isDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > 0x80000000ll) value = 0x80000000ll;
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFll) value = 0x7FFFFFFFll;
    return static_cast<s32>(value);
}

// A decimal floating-point number: blanks, sign, digits, a point and an
// exponent; 0.0 when the text does not start like one (no hexadecimal, no
// infinities).
f32 readFloat(const char* text) {
    const char* start = text;
    while (isBlankChar(*text)) ++text;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    u32 digits = 0;
    while (isDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            p = e;
        }
    }
    char number[cScriptParam::STR_SIZE * 2];
    const size_t length = static_cast<size_t>(p - start);
    if (length >= sizeof(number)) return 0.0f;
    std::memcpy(number, start, length);
    number[length] = '\0';
    return std::strtof(number, nullptr);
}

s32 opcodeOf(u32 code) {
    if (code == codeOf("RDFG")) return cScriptParam::OP_READ_FLAG;
    if (code == codeOf("MCRS")) return cScriptParam::OP_MACRO_BEGIN;
    if (code == codeOf("MCRE")) return cScriptParam::OP_MACRO_END;
    // The second to fourth characters after a zero digit (the first is free).
    // A shorter code has zero bytes in place of the missing characters.
    const char digits[5] = {'0', char(code >> 8), char(code >> 16), char(code >> 24), '\0'};
    return readInteger(digits);
}

bool isScriptOwner(const void* owner) {
    const auto* object = static_cast<const uGUI*>(owner);
    return object != nullptr && (object->isKindOf(&nQK::uScriptPlayer::DTI) || object->isKindOf(&nVX::uScriptPlayer::DTI));
}

}  // namespace

void sAppGUI::parseTagArguments(u32 code, const char* argument, cScriptParam& param) {
    std::memset(&param, 0, sizeof(param));
    param.id = static_cast<u32>(opcodeOf(code));
    const char* p = argument != nullptr ? argument : "";
    for (u32 j = 0; j < cScriptParam::ARG_NUM && *p != '\0'; ++j) {
        // One word up to the next single blank: 63 characters kept, the rest
        // of a longer word skipped so that later words keep their places.
        char word[cScriptParam::STR_SIZE];
        u32 length = 0;
        for (; *p != '\0' && *p != ' '; ++p) {
            if (length < cScriptParam::STR_SIZE - 1) word[length++] = *p;
        }
        word[length] = '\0';
        if (*p == ' ') ++p;
        param.arg[j] = readInteger(word);
        param.farg[j] = readFloat(word);
        if (j < cScriptParam::STR_NUM) std::memcpy(param.str[j], word, length + 1);
    }
}

bool sAppGUI::addScriptCodeNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument, bool inlineText) {
    auto* param = static_cast<cScriptParam*>(allocate(sizeof(cScriptParam)));
    if (param == nullptr) return false;
    parseTagArguments(code, argument, *param);
    if (analyzer.addCommandNode(param, 0.0f, 0.0f) == nullptr) {
        free(param);
        return false;
    }
    if (inlineText && param->id == cScriptParam::OP_INLINE_TEXT) {
        analyzer.parse(param->str[0], static_cast<u32>(std::strlen(param->str[0])));
    }
    return true;
}

void sAppGUI::onMessageTag(void* analyzer, u32 code, const char* argument, bool closing, void* owner) {
    if (closing || analyzer == nullptr || !isScriptOwner(owner)) return;
    const bool qk = static_cast<const uGUI*>(owner)->isKindOf(&nQK::uScriptPlayer::DTI);
    addScriptCodeNode(*static_cast<cGUIMessageAnalyzer*>(analyzer), code, argument, qk);
}
