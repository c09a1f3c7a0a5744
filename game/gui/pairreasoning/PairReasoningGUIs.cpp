#include "game/gui/pairreasoning/PairReasoningGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uPairReasoningMessageGUI, uAppGUI, 0);

uPairReasoningMessageGUI::uPairReasoningMessageGUI() { setShown(false); }

void uPairReasoningMessageGUI::move() {
    if (mShowing && mShowLeft > 0 && --mShowLeft == 0) mShowing = false;
    uAppGUI::move();
}

void uPairReasoningMessageGUI::setText(const char* text) {
    mText.assign(text != nullptr ? text : "");
    if (mText.size() >= TEXT_LIMIT) mText.resize(TEXT_LIMIT - 1);
}

void uPairReasoningMessageGUI::show() {
    mShowing = true;
    mShowLeft = mShowFrames;
}

void uPairReasoningMessageGUI::close(bool quick, bool flash) {
    mShowing = false;
    mShowLeft = 0;
    ++mCloseCount;
    mLastCloseQuick = quick;
    mLastCloseFlash = flash;
}
