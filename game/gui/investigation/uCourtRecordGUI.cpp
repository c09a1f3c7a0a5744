#include "game/gui/investigation/uCourtRecordGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"

KX_DEFINE_CLASS(uCourtRecordGUI, uAppGUI, 0);

#include "game/app/sAppGUI.h"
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

void uCourtRecordGUI::move() {
    uAppGUI::move();
    if (uDemoPlate* plate = getDemoPlate()) plate->followUp();
    moveButtonGuide();
    if (mDetailBusyLeft > 0) --mDetailBusyLeft;
    stepOpening();
    if (mViewMode != 1 || mDetail.mShownId == 0) return;
    mDetail.mScreen.mPresentMode = mPresentMode;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->stepEvidenceDetail(mDetail.mScreen);
}

// ---- The detail view as the script commands drive it ----

void uCourtRecordGUI::playDetailMotion(s32 motion, bool reverse, s32 variant) {
    mDetailMotion = motion;
    mDetailReverse = reverse;
    mDetailVariant = variant;
    mDetailBusyLeft = mDetailWorkFrames;
}

void uCourtRecordGUI::setDetailPart(s32 part, bool on) {
    if (part < 0 || part >= 32) return;
    mDetailParts = on ? mDetailParts | 1u << part : mDetailParts & ~(1u << part);
}

void uCourtRecordGUI::moveDetailCamera(s32 view, s32 frames, s32 options, s32 easing) {
    (void)frames;
    (void)options;
    (void)easing;
    mDetailView = view;
    mDetailBusyLeft = mDetailWorkFrames;
}

void uCourtRecordGUI::applyDetailRow(u32 row, bool qk) {
    const u3DEvidenceThrustCtrl::cPartRow* parts = u3DEvidenceThrustCtrl::getPartRow(row, qk);
    if (parts == nullptr || parts->mEvidence != static_cast<s32>(mDetail.mShownId)) return;
    mDetailParts = 0;
    for (s32 part : parts->mParts) setDetailPart(part, true);
}

void uCourtRecordGUI::saveDetailCamera(bool on) { mDetailCameraSaved = on; }

void uCourtRecordGUI::openDetailView() { mViewMode = 1; }

void uCourtRecordGUI::closeDetailView() {
    closeDetail();
    mPickedPart = -1;
}

// ---- What the sub-panel's states ask of it ----

namespace {

constexpr s32 kCourtRecordCaptionGUI = 3;

uTestimonyGUI* courtRecordCaption() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kCourtRecordCaptionGUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uTestimonyGUI::DTI) ? static_cast<uTestimonyGUI*>(unit) : nullptr;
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

void uCourtRecordGUI::open() {
    if (mLocked != 0) return;
    if (mTab == 2) {
        // The blood-sample tab opens the detail straight on the first sample.
        const s32 sample = findBloodSample();
        if (sample < 0) kxFatalError("血液標本を入手してません！");
        mCursor = u32(sample);
        setRoutine(ROUTINE_DETAIL_OPEN);
        return;
    }
    fillListFromScenario();
    hideCaption();
    setRoutine(ROUTINE_OPEN);
    mOpeningLeft = mOpeningFrames;
    mListShown = true;
}

void uCourtRecordGUI::close() {
    if (mKeptByScenario != 0) return;
    restoreCaption();
    setRoutine(ROUTINE_CLOSE);
    mOpeningLeft = mOpeningFrames;
}

// Opening and a tab switch come to rest in the running routine, closing in
// the closed one.
void uCourtRecordGUI::stepOpening() {
    const u32 routine = getState();
    if (routine != ROUTINE_OPEN && routine != ROUTINE_CLOSE && routine != ROUTINE_TAB_SWITCH) return;
    if (mOpeningLeft > 0 && --mOpeningLeft > 0) return;
    if (routine == ROUTINE_CLOSE) mListShown = false;
    setRoutine(routine == ROUTINE_CLOSE ? 0 : ROUTINE_RUNNING);
}

void uCourtRecordGUI::setDetailPage(u32 id, bool on) {
    if (id >= DETAIL_ID_NUM) return;
    const u32 bit = 1u << (id % 32);
    mDetailPages[id / 32] = on ? mDetailPages[id / 32] | bit : mDetailPages[id / 32] & ~bit;
}

bool uCourtRecordGUI::hasDetail() const {
    const cItem item = getSelectedItem();
    return mDetailAllowed && item.mTab == 0 && getState() == ROUTINE_RUNNING && hasDetailPage(item.mId);
}

void uCourtRecordGUI::openDetailPage() {
    mViewMode = 3;
    mDetail.mOpened = true;
}

void uCourtRecordGUI::leaveDetail() {
    mViewMode = 0;
    mDetail.mOpened = false;
}

void uCourtRecordGUI::closeAtOnce() {
    restoreCaption();
    setRoutine(0);
    mOpeningLeft = 0;
    mListShown = false;
}

void uCourtRecordGUI::switchTab() {
    mTab = mTab == 0 ? 1 : 0;
    fillListFromScenario();
    setRoutine(ROUTINE_TAB_SWITCH);
    mOpeningLeft = mOpeningFrames;
}

void uCourtRecordGUI::setTab(s32 list) {
    if (list == 0 || list == 1) mTab = u8(list);
}

void uCourtRecordGUI::setTabNow(s32 tab) {
    if (tab < 0 || tab > 2) return;
    mTab = u8(tab);
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || !scenario->isCourtRecordOpen()) mListTab = tab;
}

u32 uCourtRecordGUI::getListCount() const {
    u32 count = 0;
    while (count < LIST_MAX && mListIds[count] != 0) ++count;
    return count;
}

namespace {

// The scenario's lists (set nVX derives from set nQK's class), or null.
nQK::sScenario* courtRecordItemScenario() {
    sScenario* current = sScenario::getCurrent();
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI)))
        return nullptr;
    return static_cast<nQK::sScenario*>(current);
}

}  // namespace

// The shown list is the scenario's list of the tab, which the scripts'
// record commands (100, 101, 102, 106) and the item states write; an empty
// list there (a cleared record) empties the shown one.
void uCourtRecordGUI::fillListFromScenario() {
    const nQK::sScenario* scenario = courtRecordItemScenario();
    if (scenario == nullptr || mTab > 1) return;
    auto idAt = [&](u32 n) { return mTab == 0 ? scenario->getEvidenceAt(n) : scenario->getCastAt(n); };
    u32 count = 0;
    for (u32 n = 0; n < LIST_MAX; ++n) {
        const u32 id = idAt(n);
        // Ids above the list's byte cannot be shown and are skipped.
        if (id != 0 && id <= 0xFFu) mListIds[count++] = u8(id);
    }
    for (u32 n = count; n < LIST_MAX; ++n) mListIds[n] = 0;
    if (mCursor >= count) mCursor = count > 0 ? count - 1 : 0;
}

void uCourtRecordGUI::setCursor(s32 entry) {
    const u32 count = getListCount();
    const u32 last = count > 0 ? count - 1 : 0;
    mCursor = entry < 0 ? last : u32(entry) > last ? last : u32(entry);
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
    const s32 words[2] = {s32(mTab), mTab == 2 ? mDetailPage : s32(mCursor)};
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
    fillListFromScenario();
    if (tab == 2) {
        mDetailPage = words[1] >= 0 && words[1] <= 3 ? words[1] : 0;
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
    mShown = 1;
    if (!(isShown() && getPlay())) open();
}
