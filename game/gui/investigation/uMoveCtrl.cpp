#include "game/gui/investigation/uMoveCtrl.h"

#include <algorithm>
#include <iterator>

#include "core/object/KxDefineClass.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/investigation/uMoveSubGUI.h"
#include "game/scenario/sScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uMoveCtrl, uAppUnit, 0);

namespace {

struct DefaultRow {
    s32 place, content;
};
// Content defaults that are not 0, by place.
constexpr DefaultRow kDefaultsVX[] = {{1, 1},   {2, 2},   {3, 3},   {4, 5},   {5, 7},   {6, 8},   {7, 9},   {8, 10},
                                      {9, 12},  {10, 14}, {11, 15}, {12, 17}, {13, 19}, {14, 21}, {15, 22}, {16, 23},
                                      {17, 24}, {18, 25}, {19, 26}, {20, 27}, {21, 28}};
constexpr DefaultRow kDefaultsQK[] = {{5, 2},   {8, 3},   {9, 6},   {11, 1},  {13, 7},  {14, 8},  {15, 10},
                                      {25, 23}, {28, 7},  {29, 11}, {32, 24}, {33, 25}, {35, 14}, {36, 16},
                                      {37, 27}, {39, 19}, {40, 17}, {41, 18}, {44, 28}};

template <class T>
T* made(const cUnitRef& ref) {
    return kxCast<T>(ref.get());
}

template <class T>
void fileGUI(cUnitRef& ref) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    T* gui = kxNew<T>();
    if (gui == nullptr) return;
    if (units->addUnit(uMoveCtrl::GUI_LINE, gui, nullptr)) ref.set(gui);
    else kxDelete(gui);
}

// Message `number` of `file`, or the fallback number when it lies beyond it.
const char* messageOr(const rGUIMessage* file, s32 number, s32 fallback) {
    if (file == nullptr) return nullptr;
    const u32 count = file->getMessageCount();
    const s32 chosen = number >= 0 && u32(number) < count ? number : fallback;
    return chosen >= 0 && u32(chosen) < count ? file->getMessage(u32(chosen)) : nullptr;
}

bool fullAutoPlay() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && option != nullptr && option->mAutoMode >= 2;
}

}  // namespace

s32 uMoveCtrl::defaultContent(s32 place, bool qk) {
    const DefaultRow* rows = qk ? std::begin(kDefaultsQK) : std::begin(kDefaultsVX);
    const DefaultRow* end = qk ? std::end(kDefaultsQK) : std::end(kDefaultsVX);
    const DefaultRow* row = std::find_if(rows, end, [place](const DefaultRow& r) { return r.place == place; });
    return row != end ? row->content : 0;
}

uMoveCtrl::uMoveCtrl() {
    fileGUI<uMoveMainGUI>(mMainGUI);
    fileGUI<uMoveSubGUI>(mListGUI);
    if (uMoveSubGUI* list = getListGUI()) list->mpCtrl = this;
    mpExplainContents = nAppMessageFile::loadLocalised("msg\\explain_content_jpn");
    mpExplainSupports = nAppMessageFile::loadLocalised("msg\\explain_support_jpn");
    setRoutine(0);
}

uMoveCtrl::~uMoveCtrl() {
    deleteGUIs();
    nAppMessageFile::release(mpExplainContents);
    nAppMessageFile::release(mpExplainSupports);
}

void uMoveCtrl::requestDelete() {
    deleteGUIs();
    uAppUnit::requestDelete();
}

void uMoveCtrl::deleteGUIs() {
    if (uMoveSubGUI* list = getListGUI()) list->mpCtrl = nullptr;
    for (cUnitRef* ref : {&mMainGUI, &mListGUI}) {
        if (cUnit* gui = ref->get()) gui->requestDelete();
        ref->set(nullptr);
    }
}

uMoveMainGUI* uMoveCtrl::getMainGUI() const { return made<uMoveMainGUI>(mMainGUI); }
uMoveSubGUI* uMoveCtrl::getListGUI() const { return made<uMoveSubGUI>(mListGUI); }

// ---- Operations ----

void uMoveCtrl::open(bool withHint) {
    uMoveMainGUI* main = getMainGUI();
    uMoveSubGUI* list = getListGUI();
    if (main != nullptr && list != nullptr) {
        if (withHint) {
            setRoutine(1);
        } else {
            main->show(false);
            updateExplanation(true);
        }
        list->open();
    }
    mDragStartY = mDragDelta = 0.0f;
    mSwipeRequest = SWIPE_NONE;
    mSwipePending = mDragging = 0;
}

void uMoveCtrl::close() {
    if (uMoveMainGUI* main = getMainGUI()) main->hide();
    if (uMoveSubGUI* list = getListGUI()) list->close();
}

void uMoveCtrl::markChosen() {
    if (uMoveSubGUI* list = getListGUI()) list->markChosen();
}

// The scenario's move cursor is what the script's travel reads: the place
// it changes to and the background script it loads.
void uMoveCtrl::commitChoice() {
    mSelection = getSelectedEntry();
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setMoveCursor(mSelection);
    mSwipeRequest = SWIPE_LOCKED;
    markChosen();
}

void uMoveCtrl::setInputEnabled(bool on) {
    if (uMoveSubGUI* list = getListGUI()) list->mInputEnabled = on ? 1 : 0;
}

u32 uMoveCtrl::getPanelCount() const { return getListGUI() != nullptr ? LIST_PANEL_NUM : 0; }

s32 uMoveCtrl::getCursorRow() const {
    const uMoveSubGUI* list = getListGUI();
    return getMainGUI() != nullptr && list != nullptr ? list->getCursorRow() : 0;
}

s32 uMoveCtrl::getSelectedEntry() const {
    const uMoveSubGUI* list = getListGUI();
    return getMainGUI() != nullptr && list != nullptr ? s32(list->getSelected()) : 0;
}

bool uMoveCtrl::isPanelHidden(s32 panel) const {
    const uMoveSubGUI* list = getListGUI();
    return list == nullptr || list->isPanelHidden(panel);
}

bool uMoveCtrl::isSelectedMovable() const {
    if (getMainGUI() == nullptr || getListGUI() == nullptr) return false;
    const s32 entry = getSelectedEntry();
    return !nMoveEntries::current(entry) && nMoveEntries::enabled(entry);
}

bool uMoveCtrl::isRowEntryEnabled(s32 panel) const {
    const uMoveSubGUI* list = getListGUI();
    return list != nullptr && list->isRowEntryEnabled(panel);
}

bool uMoveCtrl::isRowEntryCurrent(s32 panel) const {
    const uMoveSubGUI* list = getListGUI();
    return list != nullptr && list->isRowEntryCurrent(panel);
}

bool uMoveCtrl::isBusy() const {
    const uMoveMainGUI* main = getMainGUI();
    const uMoveSubGUI* list = getListGUI();
    return main != nullptr && list != nullptr && (list->isBusy() || main->isAnimating());
}

bool uMoveCtrl::isArrowHit(s32 arrow) const {
    const uMoveSubGUI* list = getListGUI();
    return list != nullptr && list->isArrowHit(arrow);
}

bool uMoveCtrl::isPanelHit(s32 panel) const {
    const uMoveSubGUI* list = getListGUI();
    return list != nullptr && list->isPanelHit(panel);
}

void uMoveCtrl::stepUp() {
    if (uMoveSubGUI* list = getListGUI()) list->stepUp(false);
}

void uMoveCtrl::stepDown() {
    if (uMoveSubGUI* list = getListGUI()) list->stepDown(false);
}

void uMoveCtrl::selectRow(s32 panel) {
    if (uMoveSubGUI* list = getListGUI()) list->selectRow(panel);
}

bool uMoveCtrl::isHintShowing() const {
    const uMoveMainGUI* main = getMainGUI();
    return main != nullptr && main->isHintShowing();
}

// ---- The frame ----

void uMoveCtrl::move() {
    uAppUnit::move();
    if (mWait > 0) --mWait;
    uMoveMainGUI* main = getMainGUI();
    uMoveSubGUI* list = getListGUI();
    if (main == nullptr || list == nullptr) return;
    if (main->isOpen()) {
        updateSwipe();
        updateExplanation(false);
    }
    if (getPendingShow() != 0 && !list->isBusy()) {
        main->show(true);
        updateExplanation(true);
        setRoutine(0);
    }
}

void uMoveCtrl::updateExplanation(bool force) {
    uMoveMainGUI* main = getMainGUI();
    const uMoveSubGUI* list = getListGUI();
    if (main == nullptr || list == nullptr) return;
    const bool qk = !nInvestigation::isVX();
    const s32 entry = s32(list->getSelected());
    const s32 place = nMoveEntries::placeId(entry);
    const char* content = messageOr(mpExplainContents, nMoveEntries::content(entry), defaultContent(place, qk));
    const char* support = messageOr(mpExplainSupports, nMoveEntries::support(entry), 0);
    main->setPlace(content, support, place, nMoveEntries::current(entry), !nMoveEntries::visited(entry), force);
}

void uMoveCtrl::updateSwipe() {
    uMoveSubGUI* list = getListGUI();
    const uMoveMainGUI* main = getMainGUI();
    const sInputAction* input = sInputAction::getInstance();
    if (list == nullptr || main == nullptr || input == nullptr) return;
    if (list->isBusy() || main->isAnimating() || mSwipeRequest == SWIPE_LOCKED || fullAutoPlay()) return;
    if (nMoveEntries::last() + 1 <= 5) return;
    const f32 touchY = input->getTouchPosY();
    if (input->isHold() && mSwipePending == 0) {
        for (s32 panel = 2; panel <= 6; ++panel) {
            if (list->isPanelHit(panel)) mDragging = 1;
        }
    }
    if (input->isTouchTrigger()) mDragStartY = touchY;
    if (mDragging != 0) {
        mDragDelta = (touchY - mDragStartY) / main->getLayoutScale();
        const s32 selected = s32(list->getSelected());
        if (mDragDelta > 0.0f && selected >= nMoveEntries::last()) mDragDelta = 0.0f;
        if (mDragDelta < 0.0f && selected <= nMoveEntries::first()) mDragDelta = 0.0f;
        const bool earlier = mDragDelta < -mSwipeThreshold, later = mDragDelta > mSwipeThreshold;
        if (earlier || later) {
            mSwipeRequest = earlier ? SWIPE_EARLIER : SWIPE_LATER;
            mSwipePending = 1;
            mDragging = 0;
        }
    }
    if (mSwipePending == 0) return;
    if (mSwipeRequest == SWIPE_EARLIER) list->scrollEarlier();
    else list->scrollLater();
    mSwipeRequest = SWIPE_NONE;
    mSwipePending = mDragging = 0;
    mDragDelta = 0.0f;
    mDragStartY = touchY;
}
