#include "game/script/ScriptPlayerCore.h"

#include <cstring>

#include "app/main/sMain.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

namespace {

constexpr f32 kMoveFrames[cScriptPlayerCore::FRAME_TABLE_SIZE] = {0, 3, 5, 10, 15, 20, 30, 40, 50, 60};
constexpr f32 kFadeFrames[cScriptPlayerCore::FRAME_TABLE_SIZE] = {0, 8, 15, 30, 45, 60, 80, 120, 180, 240};
constexpr f32 kEffectFrames[cScriptPlayerCore::FRAME_TABLE_SIZE] = {0, 8, 15, 30, 45, 60, 80, 120, 180, 240};

f32 scaledFrames(const f32 (&table)[cScriptPlayerCore::FRAME_TABLE_SIZE], s32 n) {
    if (n < 0 || n >= static_cast<s32>(cScriptPlayerCore::FRAME_TABLE_SIZE)) return 0.0f;
    return table[n] * cScriptPlayerCore::getFps() / 60.0f;
}

struct Rgb {
    u8 r, g, b;
};
constexpr u32 pack(Rgb c) { return u32{c.r} | u32{c.g} << 8 | u32{c.b} << 16 | 0xFF000000u; }

// (fade kind, frame index) of column 0 and column 1.
constexpr s8 kTransitions[cScriptPlayerCore::TRANSITION_ROWS][2][2] = {
    {{1, 5}, {0, 5}}, {{1, 5}, {0, 5}}, {{1, 4}, {0, 4}}, {{1, 5}, {0, 2}}, {{1, 6}, {0, 6}},
    {{1, 2}, {0, 2}}, {{2, 1}, {0, 4}}, {{2, 1}, {0, 4}}, {{1, 3}, {0, 4}}, {{1, 3}, {0, 4}},
    {{1, 5}, {0, 5}}, {{1, 5}, {0, 5}}, {{1, 5}, {0, 5}}, {{2, 0}, {0, 4}},
};

constexpr KxColor kFadeColors[6] = {{0, 0, 0, 255},   {255, 255, 255, 255}, {255, 0, 0, 255},
                                    {0, 0, 255, 255}, {0, 255, 0, 255},     {236, 254, 213, 255}};

uMasterFader* masterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

}  // namespace

f32 cScriptPlayerCore::getFps() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f;
}

f32 cScriptPlayerCore::getMoveFrames(s32 n) { return scaledFrames(kMoveFrames, n); }
f32 cScriptPlayerCore::getFadeFrames(s32 n) { return scaledFrames(kFadeFrames, n); }
f32 cScriptPlayerCore::getEffectFrames(s32 n) { return scaledFrames(kEffectFrames, n); }

f32 cScriptPlayerCore::getVolumeLevel(s32 index) {
    const s32 clamped = index < 0 ? 0 : index > 10 ? 10 : index;
    return static_cast<f32>(10 - clamped) / 10.0f;
}

s32 cScriptPlayerCore::getVolumeTime(s32 index) {
    static constexpr s32 kTimes[FRAME_TABLE_SIZE] = {60, 100, 200, 400, 800, 1000, 2000, 3000, 4000, 0};
    return index >= 0 && index < static_cast<s32>(FRAME_TABLE_SIZE) ? kTimes[index] : 0;
}

f32 cScriptPlayerCore::getArgFrames(s32 n) const {
    if (n < 0 || n >= static_cast<s32>(cScriptParam::ARG_NUM) || mParam.arg[n] == 0) return 0.001f;
    return static_cast<f32>(static_cast<u32>(mParam.arg[n]));
}

u32 cScriptPlayerCore::getTextColor(u32 k, bool upper) {
    switch (k) {
        case 5:
        case 41: return pack(upper ? Rgb{52, 40, 40} : Rgb{255, 255, 255});
        case 6: return pack(upper ? Rgb{232, 40, 0} : Rgb{255, 109, 24});
        case 7: return pack(upper ? Rgb{18, 144, 191} : Rgb{24, 215, 250});
        case 8: return pack({128, 251, 10});
        case 9: return pack({255, 251, 46});
        case 10: return pack({232, 183, 65});
        case 11: return pack({52, 40, 40});
        case 12: return pack({18, 144, 191});
        case 13: return pack({232, 40, 0});
        case 14: return pack({209, 190, 103});
        case 15: return pack({0, 0, 128});
        case 16: return pack({128, 128, 0});
        case 17: return pack({0, 166, 58});
        case 18: return pack({128, 0, 128});
        case 19: return pack({167, 87, 168});
        default: return WHITE;
    }
}

bool cScriptPlayerCore::getTransition(s32 row, s32 column, s32& kind, s32& frameIndex) {
    if (row < 0 || row >= static_cast<s32>(TRANSITION_ROWS) || column < 0 || column > 1) return false;
    kind = kTransitions[row][column][0];
    frameIndex = kTransitions[row][column][1];
    return true;
}

void cScriptPlayerCore::startMasterFade(s32 type, s32 mode, f32 frames) {
    uMasterFader* fader = masterFader();
    if (fader == nullptr || (mode != 0 && mode != 1)) return;
    if (type == 0) {
        if (fader->getCurrent().w > 0.0f) fader->start(1.0f, 0.0f, frames, fader->mColor);
        return;
    }
    if (type < 1 || type > 6) return;
    const KxColor colour = kFadeColors[type - 1];
    if (!fader->isMoving() && fader->getCurrent().w >= 1.0f && fader->mColor == colour) return;
    fader->start(0.0f, 1.0f, frames, colour);
}

bool cScriptPlayerCore::isMasterFading() {
    const uMasterFader* fader = masterFader();
    return fader != nullptr && fader->isMoving();
}

void cScriptPlayerCore::pushRing(u32 code) {
    // Checked before the write: nothing outside the ring is touched.
    if (mRingCount >= RING_SIZE) kxFatalError("これ以上プッシュできません。\n");
    mRing[(mRingHead + mRingCount) % RING_SIZE] = code;
    ++mRingCount;
}

u32 cScriptPlayerCore::ringFromEnd(u32 back) const {
    if (back >= mRingCount) return 0;
    return mRing[(mRingHead + mRingCount - 1 - back) % RING_SIZE];
}

bool cScriptPlayerCore::isJapaneseText() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool cScriptPlayerCore::isPausingChar(u32 code, bool japanese) {
    static constexpr u32 kJapanese[] = {0x3000, 0x3001, 0x3002, 0x300E, 0x300F, 0x201C,
                                        0x201D, 0x2025, 0xFF01, 0xFF08, 0xFF09, 0xFF1F};
    static constexpr u32 kOther[] = {0x20, 0x21, 0x28, 0x29, 0x2C, 0x2D, 0x2E, 0x3F, 0x2013, 0x2018, 0x2019, 0x201C, 0x201D};
    const u32* begin = japanese ? kJapanese : kOther;
    const u32 count = japanese ? sizeof(kJapanese) / sizeof(u32) : sizeof(kOther) / sizeof(u32);
    for (u32 i = 0; i < count; ++i) {
        if (begin[i] == code) return true;
    }
    return false;
}

bool cScriptPlayerCore::lastCharsStopTalking(bool japanese) const {
    const u32 last = ringFromEnd(0);
    const u32 before = ringFromEnd(1);
    const bool one = mRingCount == 1;
    if (japanese) {
        if (last == 0x2025 || (one && last == 0xFF01) || last == 0xFF09) return true;
        return !one && before == 0x2025 && (last == 0x3001 || last == 0x3002 || last == 0xFF01 || last == 0xFF1F);
    }
    if (one) return last == 0x21 || last == 0x2E;
    if (last == 0x29) return true;
    return before == 0x2E && (last == 0x21 || last == 0x2C || last == 0x2E || last == 0x3F);
}

KxRandom& cScriptPlayerCore::random() {
    static KxRandom generator;
    return generator;
}

s32 cScriptPlayerCore::pickWeightedChoice() {
    const bool choice = mParam.id == 39;
    const u32 weights[4] = {choice ? u32(mParam.arg[3]) : u32(mParam.arg[0]), choice ? u32(mParam.arg[4]) : u32(mParam.arg[2]),
                            choice ? u32(mParam.arg[5]) : u32(mParam.arg[4]), choice ? 0u : u32(mParam.arg[6])};
    u64 sum = 0;
    for (u32 w : weights) sum += w;
    const u64 r = sum != 0 ? random().next() % sum : 0;
    s32 index = 3;
    u64 running = 0;
    for (s32 i = 0; i < 4; ++i) {
        running += weights[i];
        if (running > r) {
            index = i;
            break;
        }
    }
    return choice ? index : 2 * index + 1;
}

void cScriptPlayerCore::setJumpLabelName(const char* name) {
    std::memset(mJumpLabelName, 0, sizeof(mJumpLabelName));
    if (name == nullptr) return;
    for (u32 i = 0; i < NAME_SIZE - 1 && name[i] != '\0'; ++i) mJumpLabelName[i] = name[i];
}

uMsgWndGUI* cScriptPlayerCore::getOwnMsgWnd(bool open) const {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return nullptr;
    const u32 id = mID <= 1 ? MSG_WND_GUI_UP : MSG_WND_GUI;
    cUnit* unit = open ? gui->getGUI(id) : gui->peekGUI(id);
    return kxCast<uMsgWndGUI>(unit);
}

void cScriptPlayerCore::resetPageFields() {
    mLabelNo = mPageNo = 0;
    mExtendRoutine = mPageClearType = 0;
    mExtendRoutineLateFrame = 0;
    mReadFlgPageNo = READ_FLAG_UNSET;
    resetRoutine();
    std::memset(&mParam, 0, sizeof(mParam));
    std::memset(mWork, 0, sizeof(mWork));
    mDrawCharNum = 0;
    clearRing();
    mTextColor = WHITE;
    mMacroFileNo = mMacroLabel = 0;
    mTalkHold = 0;
}
