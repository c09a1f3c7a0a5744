#include "game/gui/front/uStartProductionGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uStartProductionGUI, uAppGUI, 0);

void uStartProductionGUI::play(s32 sequence) {
    if (sequence < 0 || sequence > 5) return;
    mSequence = sequence;
    mPlaying = true;
    mPlayLeft = mPlayFrames;
}

// A sequence that play started ends after its frames.
void uStartProductionGUI::move() {
    if (mPlayLeft > 0 && --mPlayLeft == 0) mPlaying = false;
}
