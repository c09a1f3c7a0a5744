// The VX player's save block: 972 bytes, one state word and 32-bit file and
// label numbers in its head, the shared fields and tail of
// nScriptPlayerState from offset 0x044; no font filters.
#include "game/gui/framework/cGUIObjScript.h"
#include "game/scenario/VXScenario.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/VXScriptPlayer.h"

namespace nVX {

namespace {

namespace state = nScriptPlayerState;
constexpr u32 kFlag0 = 0x004;
constexpr u32 kFile = 0x008;
constexpr u32 kLabel = 0x00C;
constexpr u32 kTail = 0x044;
static_assert(kTail + state::TAIL_BYTES == uScriptPlayer::STATE_BYTES);

constexpr u32 kShownAtOnce[] = {33, 39, 220, 224, 307, 469, 650, 651};

// The icons rebuilt after a load (707 and 708 differ from the typed ones);
// 694 and 706 have their own icons in scenario 1, chapter 0, scene 5.
constexpr state::IconRow kIcons[] = {{683, 7},  {684, 1},  {685, 2},  {686, 0},  {687, 6},  {689, 21}, {698, 21},
                                     {705, 21}, {691, 24}, {692, 47}, {693, 31}, {694, 60}, {696, 30}, {697, 22},
                                     {703, 22}, {699, 23}, {704, 23}, {700, 45}, {701, 44}, {702, 46}, {706, 59},
                                     {707, 54}, {708, 52}};

bool isShownAtOnce(u32 opcode) {
    for (u32 op : kShownAtOnce) {
        if (op == opcode) return true;
    }
    return false;
}

bool isTutorialScene() {
    const sScenario* s = uScriptPlayer::currentScenario();
    return s != nullptr && s->mScenarioNo == 1 && s->mChapterNo == 0 && s->mSceneNo == 5;
}

}  // namespace

void uScriptPlayer::storeState(u8* block) const {
    state::writeU32(block, 0, static_cast<u32>(mID));
    state::writeU32(block, kFlag0, mFlag[0]);
    state::writeU32(block, kFile, static_cast<u32>(mMessageFileNo));
    state::writeU32(block, kLabel, mLabelNo);
    state::storeShared(*this, block, kTail);
}

void uScriptPlayer::restoreState(const u8* block, s32) {
    const u32 flag0 = state::readU32(block, kFlag0);
    const u32 waiting = state::readU32(block, kTail);
    mFlag[0] = flag0;
    if ((flag0 & 1u) != 0) {
        const s32 file = static_cast<s32>(state::readU32(block, kFile));
        if (loadMessage(file, static_cast<s32>(state::readU32(block, kLabel)), false)) {
            state::restoreTypingPosition(*this, block, kTail);
            mFlag[0] = flag0;
            if (testBit(nScriptBits::PAGE_END) || isShownAtOnce(waiting)) state::showPageAtOnce(*this, waiting != 0);
            state::restorePageIcons(*this);
        } else {
            mFlag[0] = 0;
        }
    }
    state::restoreShared(*this, block, kTail);
}

bool uScriptPlayer::restoreTutorialIcons(u32 code, const KxVector2& position) {
    s32 icon = state::findIcon(kIcons, sizeof(kIcons) / sizeof(kIcons[0]), code);
    if (icon < 0) return false;
    if (isTutorialScene() && code == 694) icon = 55;
    if (isTutorialScene() && code == 706) icon = 53;
    state::showRestoredIcon(icon, position);
    return true;
}

}  // namespace nVX
