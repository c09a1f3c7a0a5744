// uCourtRecordGUI: browsing the shown list eight entries a page: the cursor,
// the thumbnail strip with its wrap over whole pages, the page turn with
// its pictures loaded in the background, the page indicator and the pad.
#include "app/resource/sResource.h"
#include "game/app/sAppPad.h"
#include "game/app/sLauncher.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjRoot.h"

namespace {

s32 pageOf(s32 entry) { return entry / uCourtRecordGUI::PAGE_ENTRIES; }

}  // namespace

s32 uCourtRecordGUI::getCount() const {
    const nQK::sScenario* scenario = getListScenario();
    if (scenario == nullptr) return 0;
    if (mListTab == 0) return s32(scenario->getEvidenceCount());
    if (mListTab == 1) return s32(scenario->getCastCount());
    return 0;
}

uCourtRecordGUI::cItem uCourtRecordGUI::getItemAt(s32 index) const {
    const nQK::sScenario* scenario = getListScenario();
    if (mTab == 2) return {0, 0};
    if (scenario == nullptr || index < 0) return {mTab, 0};
    const u32 id = mTab == 0 ? scenario->getEvidenceAt(u32(index)) : scenario->getCastAt(u32(index));
    return {mTab, s32(id)};
}

void uCourtRecordGUI::clampCursor() {
    const s32 count = getCount();
    if (s32(mCursor) >= count) mCursor = count > 0 ? u32(count - 1) : 0;
}

void uCourtRecordGUI::moveCursor(s32 index, bool turnPage, bool sound, bool indicator) {
    const s32 count = getCount();
    const s32 oldPage = pageOf(s32(mCursor));
    if (count > 0) mCursor = u32(index < 0 ? count - 1 : index >= count ? 0 : index);
    if (turnPage) {
        const s32 newPage = pageOf(s32(mCursor));
        if (newPage == oldPage) {
            if (sound && count > 1) nInvestigation::playSe(0, SE_CURSOR, this);
            refresh(false, false);
        } else {
            if (sound) nInvestigation::playSe(0, SE_PAGE, this);
            // Wrapping past either end turns the way the player moved.
            const bool backward = (newPage < oldPage && index < count) || (newPage > oldPage && index < 0);
            startPageTurn(!backward);
            setRoutine(ROUTINE_PAGE_TURN);
            setStep(0);
        }
    }
    if (indicator) {
        setPage(pageOf(s32(mCursor)));
        setPageCount(getPageCount());
    }
}

void uCourtRecordGUI::refresh(bool full, bool loadPictures) {
    if (getCount() > 0) {
        const cItem entry = getSelectedItem();
        const char* picture = getEntryPicture(mListTab, entry.mId);
        mPlate.setPicture(picture[0] != '\0' ? picture : nullptr);
        mPlate.setTexts(getEntryText(mListTab, entry.mId, false), getEntryText(mListTab, entry.mId, true));
    }
    refreshThumbnails(loadPictures);
    if (full) {
        const bool pages = getPageCount() > 1;
        for (cToggleButton& arrow : mArrows) arrow.setShown(pages);
    }
}

s32 uCourtRecordGUI::wrapEntry(s32 entry) const {
    const s32 pages = getPageCount();
    if (pages <= 1) return entry;
    const s32 span = pages * PAGE_ENTRIES;
    if (entry < 0) return entry + span;
    if (entry >= span) return entry - span;
    return entry;
}

void uCourtRecordGUI::refreshThumbnails(bool loadPictures) {
    const s32 count = getCount();
    const s32 first = pageOf(s32(mCursor)) * PAGE_ENTRIES - 1;
    for (s32 slot = 0; slot <= PAGE_ENTRIES + 1; ++slot) {
        cThumbnail& thumbnail = mThumbnails[slot];
        const s32 entry = wrapEntry(first + slot);
        const bool occupied = entry >= 0 && entry < count;
        thumbnail.setOccupied(occupied);
        if (occupied && loadPictures) {
            const char* picture = getEntryPicture(mListTab, getItemAt(entry).mId);
            thumbnail.setPicture(picture[0] != '\0' ? picture : nullptr);
        }
        thumbnail.setState(count > 0 && slot == s32(mCursor) % PAGE_ENTRIES + 1, true);
    }
}

void uCourtRecordGUI::startPageTurn(bool forward) {
    mArrows[forward ? ARROW_RIGHT : ARROW_LEFT].press();
    if (mpThumbnailInstance != nullptr) mpThumbnailInstance->setSequenceId(forward ? 1000013 : 1000014);
    releaseTextureQueue();
    const s32 count = getCount();
    const s32 q = pageOf(s32(mCursor)) * PAGE_ENTRIES;
    for (s32 k = 0; k < PAGE_ENTRIES; ++k) {
        const s32 slot = forward ? 17 - k : 10 + k;
        const s32 entry = wrapEntry(forward ? q + 1 + k : q + 6 - k);
        cThumbnail& thumbnail = mThumbnails[slot];
        cQueuedTexture& queued = mTextureQueue[mTextureQueueNum++];
        queued.mSlot = slot;
        queued.mEntry = entry;
        const bool occupied = entry >= 0 && entry < count;
        thumbnail.setOccupied(occupied);
        if (occupied) {
            const char* picture = getEntryPicture(mListTab, getItemAt(entry).mId);
            queued.mpTexture = requestPicture(picture[0] != '\0' ? picture : nullptr, sResource::OPTION_ASYNC);
        }
        queued.mDone = queued.mpTexture == nullptr ? 1 : 0;
        thumbnail.setState(count > 0 && entry == s32(mCursor), true);
    }
    for (cThumbnail& thumbnail : mThumbnails) thumbnail.reapply();
}

void uCourtRecordGUI::releaseTextureQueue() {
    sResource* manager = sResource::getInstance();
    for (s32 k = 0; k < mTextureQueueNum; ++k) {
        if (mTextureQueue[k].mpTexture != nullptr && manager != nullptr) manager->release(mTextureQueue[k].mpTexture);
        mTextureQueue[k] = cQueuedTexture{};
    }
    mTextureQueueNum = 0;
}

void uCourtRecordGUI::stepPageTurn() {
    if (getStep() == 0) {
        bool all = true;
        for (s32 k = 0; k < mTextureQueueNum; ++k) {
            cQueuedTexture& queued = mTextureQueue[k];
            if (queued.mDone != 0) continue;
            if (!queued.mpTexture->isLoaded() && !queued.mpTexture->isDead()) {
                all = false;
                continue;
            }
            cThumbnail& thumbnail = mThumbnails[queued.mSlot];
            thumbnail.setTexture(queued.mpTexture);
            thumbnail.reapply();
            queued.mDone = 1;
        }
        if (all) setStep(1);
        return;
    }
    if (mpThumbnailInstance != nullptr && !mpThumbnailInstance->isFinished()) return;
    if (mpThumbnailInstance != nullptr) mpThumbnailInstance->setSequenceId(1);
    refresh(true, true);
    releaseTextureQueue();
    setRoutine(ROUTINE_BROWSE);
    setStep(0);
}

void uCourtRecordGUI::setPageCount(s32 count) {
    mPageNum = count;
    if (mpPageIndicator == nullptr) return;
    mpPageIndicator->setVisible(count >= 2);
    if (count >= 2) mpPageIndicator->setSequenceId(count == 2 ? 1000004 : count == 3 ? 1000005 : 1000006);
}

void uCourtRecordGUI::setPage(s32 page) {
    mPage = page;
    if (mpPageIndicator == nullptr) return;
    if (mPageNum < 2) {
        mpPageIndicator->setVisible(false);
        return;
    }
    cGUIObjRoot* root = mpPageIndicator->getRootObject();
    for (u32 id = 5; id <= 8; ++id) {
        cGUIObject* dot = root != nullptr ? root->findById(id) : nullptr;
        if (dot == nullptr) continue;
        dot->setFixFrame(true);
        dot->setFrame(f32(page), true);
    }
}

void uCourtRecordGUI::padInput() {
    const sAppPad::cPad* pad = sAppPad::getReader();
    if (!takesInput() || !uSubPanelCtrlGUI::isInputAllowed()) return;
    const s32 cursor = s32(mCursor);
    if (pad->isOn(13)) {
        if (pad->isRepeat(13)) moveCursor(cursor - 1, true, true, true);
        mTouch.clearHeld();
    } else if (pad->isOn(11)) {
        if (pad->isRepeat(11)) moveCursor(cursor + 1, true, true, true);
        mTouch.clearHeld();
    } else if (pad->isTrigger(10)) {
        moveCursor(previousPageLast(), true, true, true);
    } else if (pad->isTrigger(12)) {
        moveCursor(nextPageFirst(), true, true, true);
    }
}

bool uCourtRecordGUI::isBrowsingHeld() const {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (panel == nullptr) return false;
    if (panel->isChangingState()) return true;
    if (nInvestigation::isVX()) return (panel->mEventFlagVX[0] & 0x1FFFFFFFu) != 0;
    return nInvestigation::isQK() && (panel->mEventFlagQK[0] & 0x7FFFFFFFu) != 0;
}

void uCourtRecordGUI::stepBrowse() {
    if (isBrowsingHeld()) return;
    if ((scenarioStatus(32) && mTutorial == 0) || nSubPanel::systemDialogShown()) return;
    // Auto-play leaves a record opened from the menu (sub-panel state 11)
    // by its own rule; it checks that it runs and the state itself.
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->closeCourtRecordForMenu();
    if (!mTabSwitch && !pointerInput()) padInput();
}

bool uCourtRecordGUI::gotoFlow(const nGUI::FlowRecord* record, bool notify) {
    const bool result = uAppGUI::gotoFlow(record, notify);
    if (record != nullptr) onFlowEntered(record->mId);
    return result;
}

void uCourtRecordGUI::onFlowEntered(u32 record) {
    const bool pages = getPageCount() > 1;
    if (record == 14 || record == 16) {
        if (record == 16) refresh(true, true);
        for (cToggleButton& arrow : mArrows) arrow.setShown(false);
        if (mpThumbnailInstance != nullptr) mpThumbnailInstance->setSequenceId(record == 14 ? 3 : 2);
        refreshThumbnails(false);
    } else if (record == 15) {
        for (cToggleButton& arrow : mArrows) arrow.setShown(pages);
    }
    mFlowEvent = 1;
}
