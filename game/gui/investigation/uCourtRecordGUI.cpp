#include "game/gui/investigation/uCourtRecordGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"

KX_DEFINE_CLASS(uCourtRecordGUI, uAppGUI, 0);

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "gui/instance/cGUIInstNull.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordDemoPlate.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"

bool uCourtRecordGUI::canPresent() const {
    const sScenario* manager = sScenario::getCurrent();
    return manager != nullptr && manager->isCourtRecordOpen() && mTab != 2;
}

bool uCourtRecordGUI::hidesMessageWindow() const {
    const sScenario* manager = sScenario::getCurrent();
    return manager != nullptr && manager->isCourtRecordOpen() && getState() != 2;
}

// ---- The evidence detail in auto clear ----

void uCourtRecordGUI::openDetail(u8 id, uCoord* model) {
    mViewMode = 1;
    mDetail.mShownId = id;
    mDetail.mScreen.mEvidenceId = id;
    mDetail.mScreen.mpModel = model;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->setEvidenceUpdates(id);
        autoPlay->mEvidenceCheckPending = 0;
    }
}

bool uCourtRecordGUI::isOptionScreenOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

void uCourtRecordGUI::move() {
    uAppGUI::move();
    if (isOptionScreenOpen()) return;
    for (cToggleButton& arrow : mArrows) arrow.update();
    mPlate.update();
    if (uDemoPlate* plate = getDemoPlate()) plate->followUp();
    moveButtonGuide();
    followNameTag();
    mDetail.update();
    if (mViewMode != 1 || mDetail.mShownId == 0) return;
    mDetail.mScreen.mPresentMode = mPresentMode;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepEvidenceDetail(mDetail.mScreen);
}

void uCourtRecordGUI::followNameTag() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(0) : nullptr;
    const uNameTagGUI* tag = unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) ? static_cast<uMsgWndGUI*>(unit)->getNameTag() : nullptr;
    if (tag == nullptr) return;
    const bool shown = tag->isShown();
    mPlate.setPosY(shown ? mNameTagPlateY : 0.0f);
    if (mpGroupInstance != nullptr) mpGroupInstance->setPosY(shown ? mNameTagGroupY : 0.0f);
}

// ---- The script-guided walk through the detail ----

void uCourtRecordGUI::openDetailView() { mViewMode = 1; }

void uCourtRecordGUI::closeDetailView() { closeDetail(); }

// ---- What the sub-panel's states ask of it ----

namespace {

constexpr s32 kCourtRecordCaptionGUI = 3;

uTestimonyGUI* courtRecordCaption() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kCourtRecordCaptionGUI) : nullptr;
    return kxCast<uTestimonyGUI>(unit);
}

}  // namespace

void uCourtRecordGUI::hideCaption() {
    uTestimonyGUI* caption = courtRecordCaption();
    if (caption == nullptr || !caption->isShown()) return;
    caption->setShown(0);
    mCaptionHidden = true;
}

void uCourtRecordGUI::restoreCaption() {
    if (!mCaptionHidden) return;
    mCaptionHidden = false;
    if (uTestimonyGUI* caption = courtRecordCaption()) caption->setShown(1);
}

bool uCourtRecordGUI::isDetailUp() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isCourtRecordOpen();
}

bool uCourtRecordGUI::closesAtOnce() { return nInvestigation::isQK() && nInvestigation::flag(1, 73); }

void uCourtRecordGUI::removeOwnButtonGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uCourtRecordGUI::advanceFlow() {
    if (getRoot() != nullptr) jumpToNextState();
}

void uCourtRecordGUI::requestOpen() {
    if (isShown() && getPlay()) return;
    mShown = 1;
    if (mTab != 2) hideCaption();
    setRoutine(ROUTINE_OPEN);
    setStep(0);
}

void uCourtRecordGUI::requestClose() {
    if (!isShown() && !getPlay() && mTab != 2 && !closesAtOnce()) return;
    mShown = 0;
    restoreCaption();
    removeOwnButtonGuide();
    setRoutine(ROUTINE_CLOSE);
    setStep(0);
}

void uCourtRecordGUI::closeNow() {
    if (!isShown() && !getPlay() && mTab != 2) return;
    advanceFlow();
    setShown(false);
    restoreCaption();
    mCursor = 0;
    setRoutine(0);
    mShown = 0;
    removeOwnButtonGuide();
}

void uCourtRecordGUI::setTab(s32 tab, bool immediate) {
    if (tab < 0 || tab > 2) return;
    mTab = u8(tab);
    if (isDetailUp()) return;
    if (immediate) {
        mListTab = mTab;
        clampCursor();
        return;
    }
    setRoutine(ROUTINE_TAB_SWITCH);
    setStep(0);
}

void uCourtRecordGUI::openBloodSample() {
    const s32 sample = findBloodSample();
    if (sample < 0) kxFatalError("血液標本を入手してません！");
    mCursor = u32(sample);
    mDetailByPointer = 0;
    setRoutine(ROUTINE_DETAIL_OPEN);
    setStep(0);
}

void uCourtRecordGUI::stepOpen() {
    if (getStep() == 0) {
        if (mTab == 2) {
            openBloodSample();
            return;
        }
        clampCursor();
        setShown(true);
        // A layout left playing by closeNow starts its opening over.
        setPlay(false);
        setPlay(true);
        setStep(1);
        return;
    }
    if (!flowReported()) return;
    mTouch.clear();
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mWait = autoPlay->mStepWait;
    setRoutine(ROUTINE_BROWSE);
    setStep(0);
}

void uCourtRecordGUI::stepClose() {
    const bool atOnce = closesAtOnce();
    if (getStep() == 0) {
        if (!atOnce && mTab == 2) {
            setRoutine(ROUTINE_DETAIL_CLOSE);
            setStep(0);
            return;
        }
        if (!atOnce) advanceFlow();
        setStep(1);
        if (!atOnce) return;
    }
    if (flowReported() || atOnce) finishClose();
}

void uCourtRecordGUI::finishClose() {
    const bool atOnce = closesAtOnce();
    setShown(false);
    setPlay(false);
    restoreCaption();
    mPlate.setPicture(nullptr);
    for (cThumbnail& thumbnail : mThumbnails) thumbnail.setPicture(nullptr);
    mCursor = 0;
    setRoutine(0);
    setStep(0);
    uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (atOnce && panel != nullptr) panel->setState(1);
    // The cancel press that closed the record must not also advance the message.
    const s32 state = panel != nullptr ? panel->mState : -1;
    const nQK::sScenario* scenario = getListScenario();
    const sAppPad::cPad* pad = sAppPad::getReader();
    cUnit* input = state != 17 && state != 21 && scenario != nullptr ? scenario->getMsgInput() : nullptr;
    if (input != nullptr && input->isKindOf(&uMsgInput::DTI) && pad != nullptr && pad->isOn(1))
        static_cast<uMsgInput*>(input)->mWaitCancelRelease = 1;
}

void uCourtRecordGUI::stepTabSwitch() {
    switch (getStep()) {
    case 0:
        advanceFlow();
        setStep(1);
        break;
    case 1:
        if (flowReported()) setStep(2);
        break;
    case 2:
        mListTab = mTab;
        mCursor = 0;
        startSequence(16);
        setStep(3);
        break;
    default:
        if (!flowReported()) break;
        mTouch.clear();
        setRoutine(ROUTINE_BROWSE);
        setStep(0);
        break;
    }
}

bool uCourtRecordGUI::hasDetail() const {
    const cItem item = getSelectedItem();
    return mDetailAllowed && item.mTab == 0 && getState() == ROUTINE_BROWSE && getDetailWord(0) != 0;
}

void uCourtRecordGUI::openDetailPage() {
    mViewMode = 3;
    mDetail.mOpened = true;
}

void uCourtRecordGUI::leaveDetail() {
    // A detail still up closes through its own closing states.
    const u32 state = getState();
    if (state == ROUTINE_DETAIL_OPEN || state == ROUTINE_RUNNING || state == ROUTINE_SUSPENDED) requestDetailClose();
    mViewMode = 0;
    mDetail.mOpened = false;
}

void uCourtRecordGUI::setTabNow(s32 tab) {
    if (tab < 0 || tab > 2) return;
    mTab = u8(tab);
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || !scenario->isCourtRecordOpen()) mListTab = tab;
}

void uCourtRecordGUI::toggleSuspend() {
    if (getState() == ROUTINE_RUNNING)
        setRoutine(ROUTINE_SUSPENDED);
    else if (getState() == ROUTINE_SUSPENDED)
        setRoutine(ROUTINE_RUNNING);
}

// The saved state: s32 tab, s32 position (the detail page on tab 2, else the
// cursor), byte closed.
void uCourtRecordGUI::storeState(u8* record) const {
    // On tab 2 the page the blood-sample pages show while they are up.
    const s32 page = mDetail.getKind() == cDetail::KIND_PAGES ? mDetail.getPage() : mDetailPage;
    const s32 words[2] = {s32(mTab), mTab == 2 ? page : s32(mCursor)};
    std::memcpy(record, words, sizeof words);
    record[8] = getState() == 0 ? 1 : 0;
}

s32 uCourtRecordGUI::findBloodSample() const {
    const nQK::sScenario* scenario = getListScenario();
    if (scenario == nullptr) return -1;
    for (u32 n = 0; n < scenario->getEvidenceCount(); ++n)
        if ((getFirstDetailWord(s32(scenario->getEvidenceAt(n))) & 0x40000000u) != 0) return s32(n);
    return -1;
}

// Saved states come from files: a tab outside 0-2 is the evidence tab, a
// blood-sample tab without a blood sample restores closed on the evidence
// tab, and the cursor is kept inside the list as moveCursor keeps it.
void uCourtRecordGUI::restoreState(const u8* record) {
    s32 words[2];
    std::memcpy(words, record, sizeof words);
    bool closed = record[8] != 0;
    s32 tab = words[0] >= 0 && words[0] <= 2 ? words[0] : 0;
    if (tab == 2 && findBloodSample() < 0) {
        tab = 0;
        closed = true;
    }
    mRestoring = 1;
    mTab = u8(tab);
    mListTab = tab;
    if (tab == 2) {
        mDetailPage = words[1] >= 0 && words[1] <= 3 ? words[1] : 0;
        mDetail.setPage(u32(mDetailPage));
    } else {
        const s32 count = getCount();
        mCursor = count <= 0 ? 0 : u32(words[1] < 0 ? count - 1 : words[1] >= count ? 0 : words[1]);
        setPage(s32(mCursor) / PAGE_ENTRIES);
        setPageCount(getPageCount());
    }
    if (closed) {
        mShown = 0;
        showRestingGuide();
        return;
    }
    if (!(isShown() && getPlay())) requestOpen();
    mShown = 1;
}
