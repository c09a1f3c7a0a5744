#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uInvestigationPointOutPanelGUI, uAppGUI, 0);

void uInvestigationPointOutPanelGUI::play(u32 sequence) {
    mSequence = sequence;
    mSequenceLeft = mSequenceFrames;
    mSequenceDone = sequence == SEQ_SHOWN || sequence == 0;
}

void uInvestigationPointOutPanelGUI::show(u32 mode) {
    play(mode == 0 ? SEQ_SHOWN : SEQ_APPEAR);
    setShown(true);
}

void uInvestigationPointOutPanelGUI::hide(bool immediate) {
    if (immediate) {
        play(0);
        setShown(false);
        return;
    }
    play(SEQ_HIDE);
}

void uInvestigationPointOutPanelGUI::setText(const char* text, u32 length) {
    if (text == nullptr) return mText.clear();
    mText.assign(text, strnlen(text, length));
}

void uInvestigationPointOutPanelGUI::move() {
    uAppGUI::move();
    if (!mSequenceDone && --mSequenceLeft <= 0) mSequenceDone = true;
}
