#include "game/script/ScriptPlayerState.h"

#include <cmath>
#include <cstring>

#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/cTutorialButtonIconList.h"
#include "game/script/ScriptPlayerCore.h"
#include "gui/message/cGUIMessageAnalyzer.h"
#include "render/camera/sCamera.h"

namespace nScriptPlayerState {

namespace {

using A = cGUIMessageAnalyzer;
using M = nGUI::MessageText;
constexpr u32 kWork = 0x150;
constexpr u32 kRoutineNo = 0x160;
constexpr u32 kRoutineTimer = 0x164;
constexpr u32 kJumps = 0x168;
constexpr u32 kRing = 0x17C;
constexpr u32 kRingHead = 0x37C;
constexpr u32 kRingCount = 0x37E;
constexpr u32 kJumpCount = 5;
// Icon kinds of the tutorial icon GUI's list: pointer or keyboard input
// shows the keyboard's glyphs.
constexpr s32 kIconKindPad = 3;
constexpr s32 kIconKindKeys = 4;

// 1920 (1080) over the screen's width (height); 1 for a screen of no size.
f32 layoutScale(f32 base, s32 size) { return size != 0 ? base / static_cast<f32>(size) : 1.0f; }

u16 readU16(const u8* block, u32 at) {
    u16 value;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}
void writeU16(u8* block, u32 at, u16 value) { std::memcpy(block + at, &value, sizeof(value)); }

// The fields from 0x010 on that both heads hold, in block order.
u32* headFields(cScriptPlayerCore& core, u32 n) {
    u32* fields[] = {&core.mPageNo,
                     &core.mReadFlgPageNo,
                     &core.mTogetherLabel,
                     &core.mTogetherPage,
                     &core.mDrawCharNum,
                     reinterpret_cast<u32*>(&core.mTalkChrID),
                     reinterpret_cast<u32*>(&core.mTalkTextSE),
                     reinterpret_cast<u32*>(&core.mTalkNameTagID),
                     &core.mExcelRow,
                     &core.mMacroFileNo,
                     &core.mMacroLabel,
                     &core.mTextColor};
    return n < sizeof(fields) / sizeof(fields[0]) ? fields[n] : nullptr;
}
constexpr u32 kHeadFields = 12;

u32* jumpField(cScriptPlayerCore& core, u32 n) {
    u32* fields[kJumpCount] = {&core.mReqLabelNo, &core.mSceneJumpNo, &core.mBranchSceJumpNo, &core.mBgScriptjumpIndex,
                               &core.mRetryJumpNo};
    return fields[n];
}

u32 countTags(const nGUI::MTag* tag) {
    u32 count = 0;
    for (; tag != nullptr; tag = tag->mpNext) ++count;
    return count;
}

}  // namespace

u32 readU32(const u8* block, u32 at) {
    u32 value;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}
void writeU32(u8* block, u32 at, u32 value) { std::memcpy(block + at, &value, sizeof(value)); }

void storeShared(const cScriptPlayerCore& core, u8* block, u32 tail) {
    auto& c = const_cast<cScriptPlayerCore&>(core);
    for (u32 n = 0; n < kHeadFields; ++n) writeU32(block, PAGE + 4 * n, *headFields(c, n));
    const bool loaded = (readU32(block, 4) & 1u) != 0;
    if (!loaded) writeU32(block, PAGE, 0);
    writeU32(block, tail, core.mExtendRoutine);
    writeU32(block, tail + 4, core.mPageClearType);
    writeU32(block, tail + 8, static_cast<u32>(core.mExtendRoutineLateFrame));
    std::memcpy(block + tail + TAIL_PARAM, &core.mParam, sizeof(core.mParam));
    std::memcpy(block + tail + kWork, core.mWork, sizeof(core.mWork));
    writeU32(block, tail + kRoutineNo, core.mRoutineNo);
    std::memcpy(block + tail + kRoutineTimer, &core.mRoutineTimer, sizeof(core.mRoutineTimer));
    for (u32 n = 0; n < kJumpCount; ++n) writeU32(block, tail + kJumps + 4 * n, *jumpField(c, n));
    std::memcpy(block + tail + kRing, core.mRing, sizeof(core.mRing));
    writeU16(block, tail + kRingHead, core.mRingHead);
    writeU16(block, tail + kRingCount, core.mRingCount);
    s32 index = -1;
    u32 state = 0;
    if (core.mpScriptObj != nullptr) core.mpScriptObj->getTypingPosition(index, state);
    writeU32(block, tail + TAIL_TYPING_INDEX, static_cast<u32>(index));
    writeU32(block, tail + TAIL_TYPING_STATE, state);
}

void restoreShared(cScriptPlayerCore& core, const u8* block, u32 tail) {
    for (u32 n = 0; n < kHeadFields; ++n) *headFields(core, n) = readU32(block, PAGE + 4 * n);
    core.mExtendRoutine = readU32(block, tail);
    core.mPageClearType = readU32(block, tail + 4);
    core.mExtendRoutineLateFrame = static_cast<s32>(readU32(block, tail + 8));
    std::memcpy(&core.mParam, block + tail + TAIL_PARAM, sizeof(core.mParam));
    core.mParam.terminateStrings();
    std::memcpy(core.mWork, block + tail + kWork, sizeof(core.mWork));
    core.mRoutineNo = readU32(block, tail + kRoutineNo);
    std::memcpy(&core.mRoutineTimer, block + tail + kRoutineTimer, sizeof(core.mRoutineTimer));
    for (u32 n = 0; n < kJumpCount; ++n) *jumpField(core, n) = readU32(block, tail + kJumps + 4 * n);
    std::memcpy(core.mRing, block + tail + kRing, sizeof(core.mRing));
    core.mRingHead = static_cast<u16>(readU16(block, tail + kRingHead) % cScriptPlayerCore::RING_SIZE);
    const u16 count = readU16(block, tail + kRingCount);
    core.mRingCount = count > cScriptPlayerCore::RING_SIZE ? static_cast<u16>(cScriptPlayerCore::RING_SIZE) : count;
}

void restoreTypingPosition(cScriptPlayerCore& core, const u8* block, u32 tail) {
    cGUIObjScript* text = core.mpScriptObj;
    const s32 index = static_cast<s32>(readU32(block, tail + TAIL_TYPING_INDEX));
    const u32 state = readU32(block, tail + TAIL_TYPING_STATE);
    const u32 tags = text != nullptr ? countTags(text->getTags()) : 0;
    if (tags == 0 || index < 0) return;
    const s32 last = static_cast<s32>(tags - 1);
    text->setTypingPosition(index < last ? index : last, state <= TYPING_STATE_MAX ? state : 0);
}

void showPageAtOnce(cScriptPlayerCore& core, bool waiting) {
    cGUIObjScript* text = core.mpScriptObj;
    if (text == nullptr || !text->hasText()) return;
    const u32 state = text->getTypingState();
    text->setPage(text->getCurrentPage(), false);
    if (state == M::WAIT_STAY && waiting) text->setTypingState(M::WAIT_STAY);
}

KxVector2 tutorialIconPlace(const cGUIObjText& text, u32 shown) {
    const u32 page = text.getCurrentPage();
    const u32 lineChars = text.getLineCharCount(0, page, true);
    const u32 line = shown < lineChars ? 0 : 1;
    const u32 index = shown < lineChars ? shown : shown - lineChars;
    f32 cx = 0.0f, cy = 0.0f;
    text.getCharPosition(index, line, page, true, cx, cy);
    const KxMatrix44& world = text.getWorldMatrix();
    const f32 sx = cx * world.m[0][0] + cy * world.m[1][0] + world.m[3][0];
    const f32 sy = cx * world.m[0][1] + cy * world.m[1][1] + world.m[3][1];
    const sCamera* cameras = sCamera::getInstance();
    const KxRect rect = cameras != nullptr ? cameras->mScreenRect : KxRect{};
    const f32 x = layoutScale(1920.0f, rect.right - rect.left) * sx;
    const f32 y = layoutScale(1080.0f, rect.bottom - rect.top) * sy;
    return {std::nearbyint(x), std::nearbyint(y) + 2.0f};
}

u32 collectPageCommands(const cScriptPlayerCore& core, PageCommand* commands, u32 max) {
    const cGUIObjScript* text = core.mpScriptObj;
    const nGUI::MTag* tag = text != nullptr ? text->getPageStart() : nullptr;
    u32 count = 0;
    for (tag = tag != nullptr ? tag->mpNext : nullptr; tag != nullptr && count < max; tag = tag->mpNext) {
        if (tag->getKind() == A::KIND_PAGE) break;
        if (tag->getKind() != A::KIND_COMMAND) continue;
        const auto* param = static_cast<const cScriptParam*>(tag->getPayload());
        if (param == nullptr) continue;
        // Typing runs a command once every character before it is shown.
        commands[count++] = {param->id, tutorialIconPlace(*text, A::countChars(text->getPageStart(), tag, true))};
    }
    return count;
}

s32 findIcon(const IconRow* rows, u32 count, u32 code) {
    for (u32 n = 0; n < count; ++n) {
        if (rows[n].mCode == code) return rows[n].mIcon;
    }
    return -1;
}

void showRestoredIcon(s32 icon, const KxVector2& position) {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    const sInputAction* input = sInputAction::getInstance();
    const s32 mode = input != nullptr ? input->getInputMode() : sInputAction::MODE_PAD;
    const s32 kind = mode == sInputAction::MODE_POINTER || mode == sInputAction::MODE_KEYBOARD ? kIconKindKeys : kIconKindPad;
    cTutorialButtonIconList list;
    list.add(u32(icon), u32(kind), position.x, position.y);
    gui->setTutorialButtonIcons(list, 1);
}

}  // namespace nScriptPlayerState
