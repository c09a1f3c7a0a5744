#include "game/gui/story/uMoviecutGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMoviecutGUI, uAppGUI, 0);

namespace {
s32 readValue(s32 value) { return value == 999 ? -1 : value; }
}  // namespace

void uMoviecutGUI::play(s32 row, bool flag, s32 first, s32 second, s32 third) {
    mRow = row;
    mStoredFlag = flag;
    mValues[0] = readValue(first);
    mValues[1] = readValue(second);
    mValues[2] = readValue(third);
    mPlayLeft = mWorkFrames;
    mRno = (mRno & ~0xFFu) | 1u;
}

void uMoviecutGUI::move() {
    uAppGUI::move();
    if (mPlayLeft > 0 && --mPlayLeft == 0) mRno &= ~0xFFu;
}
