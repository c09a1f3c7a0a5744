// The QK player's save block: 980 bytes, the state words, 16-bit file and
// label numbers and the font filters in its head, the shared fields and
// tail of nScriptPlayerState from offset 0x04C.
#include "game/gui/framework/cGUIObjScript.h"
#include "game/script/ScriptPlayerState.h"
#include "game/script/uScriptPlayer.h"

namespace nQK {

namespace {

namespace state = nScriptPlayerState;
constexpr u32 kFlag0 = 0x004;
constexpr u32 kFlag1 = 0x008;
constexpr u32 kFile = 0x00C;
constexpr u32 kLabel = 0x00E;
constexpr u32 kFontFilters = 0x040;
constexpr u32 kTail = 0x04C;
static_assert(kTail + state::TAIL_BYTES == uScriptPlayer::STATE_BYTES);

// Commands whose page is shown at once when a game saved while they waited
// is loaded.
constexpr u32 kShownAtOnce[] = {33, 220, 224, 307, 469, 650};

// The icons of the tutorial-icon commands rebuilt after a load (they
// differ from the typed ones in 708, 709, 711 and 712).
constexpr state::IconRow kIcons[] = {{687, 7},  {688, 1},  {689, 2},  {690, 0},  {691, 6},  {693, 21}, {702, 21},
                                     {709, 21}, {695, 24}, {696, 47}, {697, 31}, {698, 60}, {700, 30}, {701, 22},
                                     {707, 22}, {703, 23}, {708, 23}, {704, 45}, {705, 44}, {706, 46}, {710, 59},
                                     {711, 54}, {712, 52}};

u16 readU16(const u8* block, u32 at) { return static_cast<u16>(state::readU32(block, at & ~3u) >> (8 * (at & 3u))); }

bool isShownAtOnce(u32 opcode) {
    for (u32 op : kShownAtOnce) {
        if (op == opcode) return true;
    }
    return false;
}

}  // namespace

void uScriptPlayer::storeState(u8* block) const {
    state::writeU32(block, 0, static_cast<u32>(mID));
    state::writeU32(block, kFlag0, mFlag[0]);
    state::writeU32(block, kFlag1, mFlag[1]);
    const u32 numbers = (static_cast<u32>(mMessageFileNo) & 0xFFFFu) | (mLabelNo & 0xFFFFu) << 16;
    state::writeU32(block, kFile, numbers);
    state::writeU32(block, kFontFilters, mpScriptObj != nullptr ? mpScriptObj->getFontFilter0() : mFontFilter[0]);
    state::writeU32(block, kFontFilters + 4, mpScriptObj != nullptr ? mpScriptObj->getFontFilter1() : mFontFilter[1]);
    state::storeShared(*this, block, kTail);
}

// A message that does not load leaves the player stopped; the rest of the
// block is still taken.
void uScriptPlayer::restoreState(const u8* block, s32) {
    const u32 flag0 = state::readU32(block, kFlag0);
    const u32 flag1 = state::readU32(block, kFlag1);
    const u32 waiting = state::readU32(block, kTail);
    mFlag[0] = flag0;
    mFlag[1] = flag1;
    if ((flag0 & STATE_RUNNING) != 0) {
        if (loadMessage(readU16(block, kFile), readU16(block, kLabel), false)) {
            state::restoreTypingPosition(*this, block, kTail);
            mFlag[0] = flag0;
            mFlag[1] = flag1;
            if (testBit(nScriptBits::PAGE_END) || isShownAtOnce(waiting)) state::showPageAtOnce(*this, waiting != 0);
            state::restorePageIcons(*this);
        } else {
            mFlag[0] = mFlag[1] = 0;
        }
    }
    state::restoreShared(*this, block, kTail);
    mFontFilter[0] = state::readU32(block, kFontFilters);
    mFontFilter[1] = state::readU32(block, kFontFilters + 4);
    if (mpScriptObj != nullptr) {
        mpScriptObj->setFontFilter0(mFontFilter[0]);
        mpScriptObj->setFontFilter1(mFontFilter[1]);
    }
}

bool uScriptPlayer::restoreTutorialIcons(u32 code, const KxVector2& position) {
    const s32 icon = state::findIcon(kIcons, sizeof(kIcons) / sizeof(kIcons[0]), code);
    if (icon < 0) return false;
    state::showRestoredIcon(icon, position);
    return true;
}

}  // namespace nQK
