#include "game/gui/front/uCreditGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/sound/sAppSound.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uQKCreditFirstGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditFirstGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uQKCreditSecondGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditSecondGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uCreditSecondBgGUI, uAppGUI, 0);

// The same for every language.
const u32 uQKCreditFirstGUI::PAGE_SEQUENCES[PAGE_NUM] = {10012,   1000022, 1000018, 1000019, 1000003, 1000020, 1000005,
                                                         1000007, 1000009, 1000011, 1000015, 1000013, 1000017};
const u32 uCreditFirstGUI::PAGE_SEQUENCES[PAGE_NUM] = {1000000, 1000001, 1000018, 1000002, 1000003, 1000005,
                                                       1000007, 1000009, 1000011, 1000013, 1000015, 1000017};

namespace {

constexpr s32 CREDIT_BGM_TYPE = 4;
constexpr s32 CREDIT_BGM = 17;

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

void setRoutine(cUnit& unit, u32 routine, u32 subStep) { unit.mRno = routine | subStep << 8; }

}  // namespace

void cCreditFirstPages::playPage(s32 page) {
    if (page < 0 || static_cast<u32>(page) >= mCount) return;
    mPage = page;
    mSequence = mpSequences[page];
    mPageVisible = true;
    mPlayLeft = mWorkFrames;
}

void uQKCreditFirstGUI::move() {
    uAppGUI::move();
    mPages.step();
}

void uCreditFirstGUI::move() {
    uAppGUI::move();
    mPages.step();
}

void cCreditSecondPart::reset(cUnit& unit) {
    mInstanceX = 0.0f;
    unit.setShown(true);
    setRoutine(unit, 1, 1);
    mRunLeft = 0;
}

void cCreditSecondPart::start(cUnit& unit, u32 otherSubStep, s32 startValue) {
    unit.setShown(true);
    setRoutine(unit, 1, isJapanese() ? SUB_STEP_JAPANESE : otherSubStep);
    mStartValue = startValue;
    mRunLeft = mWorkFrames;
}

void cCreditSecondPart::step(cUnit& unit) {
    if (!mPaused && mRunLeft > 0 && --mRunLeft == 0) setRoutine(unit, 2, 0);
}

void cCreditSecondPart::end(cUnit& unit) {
    mRunLeft = 0;
    mPaused = false;
    setRoutine(unit, 2, 0);
}

void uQKCreditSecondGUI::start() {
    sAppSound* sound = sAppSound::getInstance();
    mPart.start(*this, SUB_STEP_OTHER, sound != nullptr ? sound->getBgmPositionQK(CREDIT_BGM_TYPE, CREDIT_BGM) : 0);
}

void uQKCreditSecondGUI::move() {
    uAppGUI::move();
    mPart.step(*this);
}

// Its start value is the VX stream state of BGM (4, 17), taken only while
// the VX set runs.
void uCreditSecondGUI::start() {
    sAppSound* sound = sAppSound::getInstance();
    const bool vx = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_VX;
    mPart.start(*this, SUB_STEP_OTHER, sound != nullptr && vx ? sound->getStreamStateVX(CREDIT_BGM_TYPE, CREDIT_BGM) : 0);
}

void uCreditSecondGUI::move() {
    uAppGUI::move();
    mPart.step(*this);
}

void uCreditSecondBgGUI::reset() {
    mInstanceX = 0.0f;
    setShown(true);
    setRoutine(*this, 1, 1);
}

void uCreditSecondBgGUI::start() {
    setShown(true);
    mScroll = 0.0f;
    setRoutine(*this, 1, 2);
}

void uCreditSecondBgGUI::move() {
    uAppGUI::move();
    if (!isRno1() || (mRno >> 8 & 0xFFu) != 2) return;
    mScroll += mScrollSpeed;
    if (mScroll >= mScrollEnd) setRoutine(*this, 2, 0);
}
