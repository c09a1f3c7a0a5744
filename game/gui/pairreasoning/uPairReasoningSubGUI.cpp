#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"

KX_DEFINE_CLASS(uPairReasoningSubGUI, uAppGUI, 0);

uPairReasoningSubGUI::uPairReasoningSubGUI() { setShown(false); }

void uPairReasoningSubGUI::move() {
    // The switch ends the frame after it started; the text changes then.
    if ((mRno & 0xFFu) == 1) {
        mName = mPendingName;
        mHasName = true;
        mRno &= ~0xFFu;
        return;
    }
    mNameShown = hasName() && mNameShown;
    uAppGUI::move();
}

void uPairReasoningSubGUI::copyText(std::string& to, const char* text) {
    to.assign(text != nullptr ? text : "");
    if (to.size() >= TEXT_LIMIT) to.resize(TEXT_LIMIT - 1);
}

void uPairReasoningSubGUI::showPlate(bool variant1, bool variant2) {
    mPlateVariant1 = variant1;
    mPlateVariant2 = variant2;
    setShown(true);
    mPlateShown = true;
    ++mGuidePushes;
}

void uPairReasoningSubGUI::hidePlate() {
    setShown(false);
    mPlateShown = false;
    mPlateVariant1 = mPlateVariant2 = false;
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uPairReasoningSubGUI::setPlateHighlight(bool on) {
    if (mMode != 1) mPlateHighlight = on;
}

void uPairReasoningSubGUI::getMoveArea(s32 (&area)[4]) const {
    const sAppCamera* cameras = sAppCamera::getInstance();
    const KxRect rect = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    area[0] = rect.left;
    area[1] = rect.top;
    area[2] = rect.right;
    area[3] = rect.bottom;
}

void uPairReasoningSubGUI::updateHitButtonGuide(bool hit) {
    mHitGuide = hit;
    ++mGuidePushes;
}

void uPairReasoningSubGUI::setName(const char* text) {
    if (text == mpLastName) return;
    mpLastName = text;
    mHasName = text != nullptr;
    copyText(mName, text);
    mNameShown = hasName();
}

void uPairReasoningSubGUI::switchName(const char* text) {
    copyText(mPendingName, text);
    mRno = (mRno & ~0xFFu) | 1u;
}

void uPairReasoningSubGUI::setNameStyle(s32 style) { mNameStyle = style; }

void uPairReasoningSubGUI::showName(bool on) { mNameShown = on && hasName(); }

void uPairReasoningSubGUI::hideName() {
    mNameShown = false;
    mHasName = false;
    mpLastName = nullptr;
    mName.clear();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}
