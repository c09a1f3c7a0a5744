// uCourtRecordGUI: its sixteen button-guide requests and the choice among
// them while the record is browsed or comes to rest.
#include <iterator>

#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"

namespace {

// The app pad buttons of each request, in display order (0 ends a list).
constexpr s32 kGuideButtons[uCourtRecordGUI::GUIDE_NUM][6] = {
    {34, 56, 1},        {2, 56, 1},         {3, 34, 56, 1},     {3, 2, 56, 1},         {34, 56},         {28, 2, 56, 9},
    {3, 28, 2, 56, 9},  {28, 2, 41, 56, 9}, {3, 28, 2, 41, 56, 9}, {33, 56, 1},        {28, 2, 56, 9},   {28, 2, 41, 56, 9},
    {56, 1},            {56},               {3, 56},            {28, 42, 56, 9},
};

uSubPanelCtrlGUI* subPanel() { return uSubPanelCtrlGUI::getCurrent(); }

// The sub-panel's button of kind 29 when its entry holds that kind: its state
// (0 idle); -1 when the entry holds another kind or there is none.
s32 kind29State() {
    uSubPanelCtrlGUI* panel = subPanel();
    uSubPanelButtonGUI* buttons = panel != nullptr ? panel->getButtonGUI() : nullptr;
    const cSubPanelButton* button = buttons != nullptr ? buttons->getButtonOfKind(29) : nullptr;
    if (button == nullptr || button->getKind() != 29) return -1;
    return button->getState();
}

}  // namespace

bool uCourtRecordGUI::scenarioStatus(u32 flag) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || flag >= 64) return false;
    const u32 word = flag < 32 ? scenario->mStatus : scenario->mStatusEx;
    return (word >> (flag % 32) & 1u) != 0;
}

// The set-up leaves the record stopped: it stays hidden until it is opened.
void uCourtRecordGUI::init() {
    reload(false);
    setDrawView(1);
    mRno = 0;
    loadMessageFiles();
    bindParts();
    mDetail.setup(this);
    holdPlaceholder();
    mSwipeDistance = 128.0f;
    setPriority(220);
    fillButtonGuides();
}

void uCourtRecordGUI::fillGuide(cButtonGuideRequest& request, const s32* buttons, u32 count) {
    const sInputAction* input = sInputAction::getInstance();
    const s32 mode = input != nullptr ? input->getInputMode() : sInputAction::MODE_PAD;
    const s32 style = mode == sInputAction::MODE_POINTER || mode == sInputAction::MODE_KEYBOARD ? 4 : 3;
    request = cButtonGuideRequest{};
    for (u32 n = 0; n < count && buttons[n] != 0; ++n) request.addItem(buttons[n], -1, style);
}

void uCourtRecordGUI::fillButtonGuides() {
    for (u32 n = 0; n < GUIDE_NUM; ++n) fillGuide(mButtonGuides[n], kGuideButtons[n], u32(std::size(kGuideButtons[n])));
}

bool uCourtRecordGUI::canExamine() const {
    const u32 state = getState();
    if (!(state == 0 || state == 2 || state == 9 || state == 10) || mTab != 0 || scenarioStatus(28)) return false;
    const nQK::sScenario* scenario = getListScenario();
    return scenario != nullptr && scenario->getEvidenceCount() > 0 && getDetailWord(0) != 0;
}

s32 uCourtRecordGUI::chooseButtonGuide() const {
    const uSubPanelCtrlGUI* panel = subPanel();
    if (panel == nullptr || getState() == ROUTINE_CLOSE) return -1;
    const s32 s = panel->mState, r = panel->mStateCFilePrev;
    if (s == 26) return -1;
    const bool e = canExamine() && !scenarioStatus(28);
    const bool held = kind29State() > 0;
    if (mTab == 0) {
        if ((r == 4 && s == 5) || s == 21) return e ? 3 : 1;
        if (s == 17) return held ? (e ? 8 : 6) : (e ? 7 : 5);
        if (r == 7) return e ? 2 : 0;
        if (s == 13) return nInvestigation::isQK() ? 13 : 4;
        if (s == 44) return 13;
        if (s == 45) return 14;
        return e ? 2 : 0;
    }
    if (mTab == 1) {
        if (s == 13) return 12;
        if (s == 17) return held ? 11 : 10;
        return 9;
    }
    return -1;
}

void uCourtRecordGUI::update() {
    uAppGUI::update();
    setPageCount(getPageCount());
    setPage(s32(mCursor) / PAGE_ENTRIES);
    const u32 state = getState();
    if (mTab == 1)
        mPlate.setLoupeVisible(false);
    else if (state != ROUTINE_PAGE_TURN && state != ROUTINE_DETAIL_OPEN)
        mPlate.setLoupeVisible(canExamine() && !scenarioStatus(28) && !(nInvestigation::isVX() && scenarioStatus(32)));
}

void uCourtRecordGUI::pushButtonGuide() {
    const s32 request = chooseButtonGuide();
    sAppGUI* gui = sAppGUI::getInstance();
    if (request >= 0 && gui != nullptr) gui->setButtonGuide(this, mButtonGuides[request]);
}

void uCourtRecordGUI::moveButtonGuide() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    if (getState() == 0 && mPrevRno != 0) {
        const s32 held = kind29State();
        if (held > 0)
            gui->setButtonGuide(this, mButtonGuides[GUIDE_ADD_ENTRY]);
        else if (held == 0)
            gui->removeButtonGuide(this);
        else if (scenarioStatus(32) && nInvestigation::isQK())
            gui->clearButtonGuides();
        else
            gui->removeButtonGuide(this);
    } else if (getState() == ROUTINE_BROWSE) {
        pushButtonGuide();
    }
    mPrevRno = s32(getState());
}

void uCourtRecordGUI::showRestingGuide() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && kind29State() > 0) gui->setButtonGuide(this, mButtonGuides[GUIDE_ADD_ENTRY]);
}
