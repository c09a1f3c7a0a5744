#include "game/gui/pairreasoning/PairReasoningGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uPairReasoningMessageGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uPairReasoningTopicGUI, uAppGUI, 0);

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

uPairReasoningTopicGUI::uPairReasoningTopicGUI() { setShown(false); }

void uPairReasoningTopicGUI::move() {
    if (mBusyLeft > 0) --mBusyLeft;
    uAppGUI::move();
}

void uPairReasoningTopicGUI::start(s32 row, s32 kind) {
    mTopicType = row;
    mTopicKind = kind;
    mActive = true;
    mBusyLeft = mBusyFrames;
}

void uPairReasoningTopicGUI::setTopic(s32 row, s32 messageRow, s32 pictureRow) {
    mTopic[0] = row;
    mTopic[1] = messageRow;
    mTopic[2] = pictureRow;
}
