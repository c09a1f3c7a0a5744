#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

KX_DEFINE_CLASS(uPairReasoningSubGUI, uAppGUI, 0);

namespace {

constexpr u32 kSubPanelGUI = 33;
constexpr s32 kStatePointOut = 25, kStateMenu = 34, kState3DEvidence = 39;

s32 subPanelState() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kSubPanelGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<uSubPanelCtrlGUI*>(unit)->mState : -1;
}

}  // namespace

uPairReasoningSubGUI::uPairReasoningSubGUI() : uAppGUI(LAYOUT) { setShown(false); }

// A plate shown before the set-up stays shown.
void uPairReasoningSubGUI::init() {
    const bool shown = isShown();
    mpPlate = nullptr;
    reload(false);
    setDrawView(1);
    mpPlate = findInstance("i_plate");
    setShown(shown);
    if (shown) setPlay(true);
}

void uPairReasoningSubGUI::playPlate(u32 sequence) {
    mPlateSequence = sequence;
    if (mpPlate != nullptr) setInstanceSequence(mpPlate, sequence);
}

bool uPairReasoningSubGUI::isPlateShown() const {
    return mPlaying && mPlateSequence != SEQUENCE_OFF && mPlateSequence != SEQUENCE_CLOSE &&
           mPlateSequence != SEQUENCE_ALT_CLOSE;
}

void uPairReasoningSubGUI::move() {
    // The switch ends the frame after it started; the text changes then,
    // and nothing else runs in that frame.
    if ((mRno & 0xFFu) == 1) {
        mName = mPendingName;
        mHasName = true;
        mRno &= ~0xFFu;
        return;
    }
    mNameShown = hasName() && mNameShown;
    if (mPlateVariant2 && mPlateSequence != SEQUENCE_PAIR_SECOND) {
        playPlate(SEQUENCE_PAIR_SECOND);
    } else if (mPlateSequence == SEQUENCE_OPEN) {
        playPlate(SEQUENCE_REST);
        mPlateBusy = false;
    } else if (mPlateSequence == SEQUENCE_CLOSE || mPlateSequence == SEQUENCE_ALT_CLOSE) {
        setShown(false);
        mPlateBusy = false;
    } else if (mPlateSequence == SEQUENCE_ALT_OPEN) {
        playPlate(SEQUENCE_ALT_REST);
    }
    const s32 state = subPanelState();
    mPlateVisible = (state == kStatePointOut || state == kStateMenu || state == kState3DEvidence) && !mTextPageEmpty;
    uAppGUI::move();
}

void uPairReasoningSubGUI::setPlay(bool on) {
    uAppGUI::setPlay(on);
    mPlaying = on;
    if (!on) return;
    if (mPlateVariant1 || mPlateVariant2) {
        playPlate(SEQUENCE_PAIR_FIRST);
    } else if (mMode == 1 || mMode == 2) {
        playPlate(SEQUENCE_PAIR_PLAIN);
    } else {
        playPlate(SEQUENCE_OPEN);
        mPlateNormal = 1;
    }
}

void uPairReasoningSubGUI::copyText(std::string& to, const char* text) {
    to.assign(text != nullptr ? text : "");
    if (to.size() >= TEXT_LIMIT) to.resize(TEXT_LIMIT - 1);
}

void uPairReasoningSubGUI::showPlate(bool variant1, bool variant2) {
    mPlateVariant1 = variant1;
    mPlateVariant2 = variant2;
    if (!isShown() || !mPlaying) {
        setShown(true);
        setPlay(true);
    } else if (mMode == 0) {
        const bool alternate = mPlateSequence >= SEQUENCE_ALT_REST && mPlateSequence <= SEQUENCE_ALT_AGAIN;
        playPlate(alternate ? SEQUENCE_ALT_OPEN : SEQUENCE_OPEN);
    } else {
        playPlate(variant2 ? SEQUENCE_PAIR_SECOND : variant1 ? SEQUENCE_PAIR_FIRST : SEQUENCE_PAIR_PLAIN);
    }
    if (mMode == 0) mPlateBusy = true;
    ++mGuidePushes;
}

void uPairReasoningSubGUI::hidePlate() {
    if (mMode == 0) {
        playPlate(mPlateSequence == SEQUENCE_ALT_REST ? SEQUENCE_ALT_CLOSE : SEQUENCE_CLOSE);
        mPlateBusy = true;
    } else {
        setShown(false);
        setPlay(false);
        mPlateVariant1 = mPlateVariant2 = false;
        playPlate(SEQUENCE_OFF);
    }
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uPairReasoningSubGUI::setPlateHighlight(bool on) {
    if (mMode == 1 || mPlateBusy) return;
    mPlateHighlight = on;
    playPlate(on ? SEQUENCE_HIGHLIGHT : SEQUENCE_REST);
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
