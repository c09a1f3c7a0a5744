#include "platform/input/InputScript.h"

#include <cstdio>
#include <string>

#include "platform/input/InputState.h"
#include "platform/input/VirtualKeys.h"

namespace nInput {

namespace {

struct NamedKey {
    const char* mName;
    u8 mVirtualKey;
};
constexpr NamedKey kNamedKeys[] = {{"Enter", VK_RETURN}, {"Space", VK_SPACE}, {"Escape", VK_ESCAPE},
                                   {"Up", VK_UP},        {"Down", VK_DOWN},   {"Left", VK_LEFT},
                                   {"Right", VK_RIGHT}};

u8 scanCodeOfVirtualKey(u8 virtualKey) {
    for (const ScanPair& pair : kScanPairs) {
        if (pair.mVirtualKey == virtualKey) return pair.mScanCode;
    }
    return 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Decimal digits only, at most `limit`.
bool parseDecimal(std::string_view text, u32 limit, u32& value) {
    if (text.empty()) return false;
    u64 result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + static_cast<u64>(c - '0');
        if (result > limit) return false;
    }
    value = static_cast<u32>(result);
    return true;
}

s32 hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

u8 InputScript::scanCodeOfName(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.mName) return scanCodeOfVirtualKey(key.mVirtualKey);
    }
    if (name.size() == 1) {
        const char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return scanCodeOfVirtualKey(static_cast<u8>(c));
        return 0;
    }
    // "vk:0xNN": one or two hexadecimal digits.
    constexpr std::string_view prefix = "vk:0x";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.substr(0, prefix.size()) != prefix)
        return 0;
    u32 virtualKey = 0;
    for (char c : name.substr(prefix.size())) {
        const s32 digit = hexDigit(c);
        if (digit < 0) return 0;
        virtualKey = virtualKey * 16 + static_cast<u32>(digit);
    }
    return scanCodeOfVirtualKey(static_cast<u8>(virtualKey));
}

void InputScript::parseLine(std::string_view line) {
    if (const size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = trim(line);
    if (line.empty()) return;
    size_t gap = 0;
    while (gap < line.size() && !isSpace(line[gap])) ++gap;
    u32 frame = 0;
    if (!parseDecimal(line.substr(0, gap), MAX_FRAME, frame) || frame == 0) return;
    const u8 scanCode = scanCodeOfName(trim(line.substr(gap)));
    if (scanCode == 0) return;
    if (!mPresses.empty() && frame < mPresses.back().mFrame) return;
    mPresses.push_back({frame, scanCode});
}

void InputScript::parse(std::string_view text) {
    while (!text.empty() && mLines < MAX_LINES) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++mLines;
        // An overlong line is skipped whole.
        if (line.size() <= MAX_LINE_BYTES) parseLine(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool InputScript::load(const char* hostPath) {
    std::FILE* file = hostPath != nullptr ? std::fopen(hostPath, "rb") : nullptr;
    if (file == nullptr) return false;
    constexpr size_t limit = MAX_LINES * (MAX_LINE_BYTES + 1);
    std::string text;
    char block[4096];
    size_t read = 0;
    bool fits = true;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) {
        if (text.size() + read > limit) {
            fits = false;
            break;
        }
        text.append(block, read);
    }
    std::fclose(file);
    if (!fits) return false;
    parse(text);
    return true;
}

void InputScript::apply(u32 frame, InputState& state) {
    for (u8 scanCode : mHeld) state.setKey(scanCode, false);
    mHeld.clear();
    while (mNext < mPresses.size() && mPresses[mNext].mFrame < frame) ++mNext;
    for (; mNext < mPresses.size() && mPresses[mNext].mFrame == frame; ++mNext) {
        state.setKey(mPresses[mNext].mScanCode, true);
        mHeld.push_back(mPresses[mNext].mScanCode);
    }
}

}  // namespace nInput
