#include "game/gui/investigation/uCursorGUI.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uCursorGUI, uAppGUI, 0);

void uCursorGUI::play(u32 sequence) {
    mSequence = sequence;
    mSequenceLeft = mSequenceFrames;
    mSequenceDone = sequence == SEQ_IDLE;
}

void uCursorGUI::show(bool recentre) {
    if (recentre) {
        setX(0.0f);
        setY(0.0f);
    }
    play(recentre ? SEQ_APPEAR : SEQ_IDLE);
    setShown(true);
}

void uCursorGUI::hide() {
    play(SEQ_HIDE);
    setShown(false);
}

void uCursorGUI::setLimits(f32 left, f32 top, f32 right, f32 bottom) {
    mLimit[0] = left, mLimit[1] = top, mLimit[2] = right, mLimit[3] = bottom;
    setX(mX);
    setY(mY);
}

// A limit pair given the wrong way round keeps the cursor on its lower edge.
void uCursorGUI::setX(f32 x) { mX = std::max(mLimit[0], std::min(x, std::max(mLimit[0], mLimit[2]))); }
void uCursorGUI::setY(f32 y) { mY = std::max(mLimit[1], std::min(y, std::max(mLimit[1], mLimit[3]))); }

void uCursorGUI::move() {
    uAppGUI::move();
    if (!mSequenceDone && --mSequenceLeft <= 0) mSequenceDone = true;
}
