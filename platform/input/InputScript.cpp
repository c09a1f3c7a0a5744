#include "platform/input/InputScript.h"

#include <cstdio>
#include <iterator>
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

// Takes the first word off `text`, which is left trimmed.
std::string_view takeWord(std::string_view& text) {
    size_t gap = 0;
    while (gap < text.size() && !isSpace(text[gap])) ++gap;
    const std::string_view word = text.substr(0, gap);
    text = trim(text.substr(gap));
    return word;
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

void InputScript::refuse(const std::string& why) {
    if (mErrors.size() < MAX_ERRORS) mErrors.push_back("line " + std::to_string(mLines) + ": " + why);
    ++mRefused;
}

void InputScript::parseLine(std::string_view line) {
    if (const size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);
    line = trim(line);
    if (line.empty()) return;
    const std::string_view frameText = takeWord(line);
    u32 frame = 0;
    if (!parseDecimal(frameText, MAX_FRAME, frame) || frame == 0)
        return refuse("the frame \"" + std::string(frameText) + "\" is not a number from 1 to " + std::to_string(MAX_FRAME));
    if (frame < mLastFrame)
        return refuse("frame " + std::to_string(frame) + " comes before frame " + std::to_string(mLastFrame) + " of a line before");
    if (line.empty()) return refuse("no event after the frame");
    const std::string why = parseEvent(frame, line);
    if (!why.empty()) return refuse(why);
    mLastFrame = frame;
}

std::string InputScript::parseEvent(u32 frame, std::string_view event) {
    std::string_view rest = event;
    const std::string_view word = takeWord(rest);
    if (word == "Pointer") return parsePointer(frame, rest);
    if (word == "Press") return parseButton(frame, PointerStep::ButtonDown, rest);
    if (word == "Release") return parseButton(frame, PointerStep::ButtonUp, rest);
    const u8 scanCode = scanCodeOfName(event);
    if (scanCode == 0) return "unknown key \"" + std::string(event) + "\"";
    mPresses.push_back({frame, scanCode});
    return {};
}

std::string InputScript::parsePointer(u32 frame, std::string_view coordinates) {
    const std::string_view xText = takeWord(coordinates);
    const std::string_view yText = takeWord(coordinates);
    u32 x = 0, y = 0;
    if (!parseDecimal(xText, MAX_COORDINATE, x) || !parseDecimal(yText, MAX_COORDINATE, y) || !coordinates.empty())
        return "\"Pointer\" takes X and Y, each a number from 0 to " + std::to_string(MAX_COORDINATE);
    mPointerSteps.push_back({frame, PointerStep::Move, 0, s32(x), s32(y)});
    return {};
}

std::string InputScript::parseButton(u32 frame, PointerStep::Kind kind, std::string_view name) {
    constexpr std::string_view kButtons[] = {"Left", "Right", "Middle"};
    for (u8 button = 0; button < std::size(kButtons); ++button) {
        if (name != kButtons[button]) continue;
        mPointerSteps.push_back({frame, kind, button, 0, 0});
        return {};
    }
    return "unknown button \"" + std::string(name) + "\" (Left, Right or Middle)";
}

void InputScript::parse(std::string_view text) {
    while (!text.empty()) {
        if (mLines == MAX_LINES) {
            ++mLines;
            refuse("beyond " + std::to_string(MAX_LINES) + " lines, the rest is not read");
            break;
        }
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++mLines;
        if (line.size() <= MAX_LINE_BYTES)
            parseLine(line);
        else
            refuse("longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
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

void InputScript::apply(u32 frame, InputState& state, const PlaceCursor& placeCursor) {
    for (u8 scanCode : mHeld) state.setKey(scanCode, false);
    mHeld.clear();
    while (mNextStep < mPointerSteps.size() && mPointerSteps[mNextStep].mFrame < frame) ++mNextStep;
    for (; mNextStep < mPointerSteps.size() && mPointerSteps[mNextStep].mFrame == frame; ++mNextStep) {
        const PointerStep& step = mPointerSteps[mNextStep];
        if (step.mKind != PointerStep::Move)
            state.setButton(step.mButton, step.mKind == PointerStep::ButtonDown);
        else if (placeCursor)
            placeCursor(step.mX, step.mY);
    }
    while (mNextPress < mPresses.size() && mPresses[mNextPress].mFrame < frame) ++mNextPress;
    for (; mNextPress < mPresses.size() && mPresses[mNextPress].mFrame == frame; ++mNextPress) {
        state.setKey(mPresses[mNextPress].mScanCode, true);
        mHeld.push_back(mPresses[mNextPress].mScanCode);
    }
}

}  // namespace nInput
