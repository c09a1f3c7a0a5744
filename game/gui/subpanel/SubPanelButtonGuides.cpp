// The sub-panel controller's 27 button-guide requests and the per-frame
// choice of the one its state files, keeps or withdraws.
#include <cstring>
#include <initializer_list>

#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

namespace {

using C = uSubPanelCtrlGUI;

// Each request's items (app pad buttons, -1 ends the row); the caption is
// the button's own but where kGuideCaptions names one.
constexpr s32 kGuideItemMax = 8;
constexpr s32 kGuideRows[C::GUIDE_NUM][kGuideItemMax] = {
    {28, 6, 7, 56, 9, -1},       {28, 7, 48, 56, 9, -1},         {59, 28, 7, 48, 56, 9, -1},
    {60, 28, 7, 48, 56, 9, -1},  {60, 59, 28, 7, 48, 56, 9, -1}, {59, 31, 28, 7, 56, 9, 1, -1},
    {60, 31, 28, 7, 56, 9, 1, -1}, {60, 59, 31, 28, 7, 56, 9, 1}, {28, 30, 6, 7, 56, 9, -1},
    {28, 7, 56, 9, -1},          {28, 7, 48, 56, 9, -1},         {59, 28, 7, 48, 56, 9, -1},
    {60, 28, 7, 48, 56, 9, -1},  {60, 59, 28, 7, 48, 56, 9, -1}, {59, 31, 28, 7, 56, 9, 1, -1},
    {60, 31, 28, 7, 56, 9, 1, -1}, {60, 59, 31, 28, 7, 56, 9, 1}, {28, 7, 48, 56, 9, -1},
    {28, 48, 56, 9, -1},         {7, 56, 9, -1},                 {56, -1},
    {28, 48, 56, -1},            {28, 48, 56, 9, -1},            {48, 56, -1},
    {48, 56, -1},                {56, -1},                       {43, -1},
};
constexpr u32 kGuideSkipRequest = 26;
constexpr s32 kGuideSkipButton = 43;
constexpr u32 kGuideBackLogGUI = 2;
constexpr u32 kGuideCutInGUI = 1;
constexpr u32 kGuideSystemDialogGUI = 20;
constexpr u32 kGuideMessageWindowGUI = 0;
constexpr u32 kGuideMovieGUI = 6;
constexpr u32 kGuideGameOverGUI = 39;
constexpr u32 kGuideOptionsGUI = 71;

// The caption and first flag byte of item `item` of request `request`.
s32 guideCaptionOf(u32 request, u32 item) {
    if (request == 0 && item == 2) return 2;
    if (request == kGuideSkipRequest) return kGuideSkipButton;
    return -1;
}

void addGuideItem(cButtonGuideRequest& request, s32 button, s32 caption, u8 firstFlag) {
    request.addItem(button, caption, nSubPanel::guideStyle(), firstFlag);
}

// ---- The scenario's bits and the screens that decide ----

bool sceA(u32 bit) { return nSubPanel::statusBit(bit); }
bool sceB(u32 bit) { return nSubPanel::statusExBit(bit); }
bool guideBlocked() { return sceB(nSubPanel::episodeSet() == 2 ? 11 : 3); }
bool storySet() { return nSubPanel::episodeSet() == 1 || nSubPanel::episodeSet() == 2; }

bool masterFaderActive() {
    const sAppFade* fade = sAppFade::getInstance();
    const uMasterFader* master = fade != nullptr ? fade->getMasterFader() : nullptr;
    return master != nullptr && master->isActive();
}

bool optionsOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

cUnit* guideGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? gui->peekGUI(id) : nullptr;
}

bool cutInShown() {
    const cUnit* cutIn = guideGUI(kGuideCutInGUI);
    return cutIn != nullptr && cutIn->isShown();
}

bool messageWindowShown() {
    cUnit* unit = guideGUI(kGuideMessageWindowGUI);
    return unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI) && static_cast<uMsgWndGUI*>(unit)->isShown();
}

// The back log is open in a state other than its reading state 3.
bool backLogCovering() {
    cUnit* unit = guideGUI(kGuideBackLogGUI);
    return unit != nullptr && unit->isKindOf(&uBackLogGUI::DTI) && static_cast<uBackLogGUI*>(unit)->mState != 0 &&
           static_cast<uBackLogGUI*>(unit)->mState != 3;
}

bool postStartDone() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->mPostInitResult != 0;
}

bool autoPlayOn() {
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    return autoPlay != nullptr && autoPlay->mActive && (option == nullptr || option->mAssist == 0);
}

template <class Gui>
Gui* guideGUIOf(u32 id) {
    cUnit* unit = guideGUI(id);
    return kxCast<Gui>(unit);
}

bool moviePlaying() {
    const uMoviecutGUI* movie = guideGUIOf<uMoviecutGUI>(kGuideMovieGUI);
    return movie != nullptr && movie->isPlaying();
}

bool gameOverShown() {
    const uGameOverGUI* gameOver = guideGUIOf<uGameOverGUI>(kGuideGameOverGUI);
    return gameOver != nullptr && gameOver->getRoutine() != uGameOverGUI::IDLE;
}

// The options screen is open, or its GUI is opening (routine 1) or open (3).
bool optionsShown() {
    const uVaskOptionGUI* options = guideGUIOf<uVaskOptionGUI>(kGuideOptionsGUI);
    return optionsOpen() || (options != nullptr && (options->getRoutine() == 1 || options->getRoutine() == 3));
}

// ---- Tests whose owners are not built yet: each reads false until then ----
// The two option flags that hold every guide change.
bool guideChangesHeld() { return false; }
// The scenario's event byte (E) and the speaker being an active witness (W).
bool sceneEventByte() { return false; }
bool speakerIsWitness() { return false; }
// The mode bit of the extra GUI the GUI manager holds outside its slots.
bool extraGUIModeBit() { return false; }
// The pair-reasoning controller's topic panel shown, or closing.
bool pairTopicShown() { return false; }
bool pairTopicClosing() { return false; }
// A judge cut-in (GUI 44 or 45) in its active routine.
bool judgeActive() { return false; }
// The intermission GUI (29) busy; the stage's routine 3 or 4.
bool intermissionBusy() { return false; }
bool stageBusy() { return false; }
// The button-guide bar's own hold flag.
bool guideBarHeld() { return false; }
// The running script player's current command (-1: none known).
s32 runningScriptCommand() { return -1; }

bool runningCommandIn(std::initializer_list<s32> commands) {
    const s32 running = runningScriptCommand();
    for (s32 command : commands)
        if (command == running) return true;
    return false;
}

bool storyPageShown() { return messageWindowShown() || sceA(0) || sceA(23) || sceA(22); }

bool eventGuideWanted() {
    if (!storySet() || cutInShown()) return false;
    return intermissionBusy() || gameOverShown() || (nSubPanel::episodeSet() == 2 && sceB(12)) || guideBlocked() ||
           moviePlaying() || stageBusy() || pairTopicShown() || pairTopicClosing();
}

bool autoGuideWanted(const C& ctrl) {
    if (!storySet() || !postStartDone()) return false;
    const sOption* option = sOption::getInstance();
    if (option != nullptr && option->mAssist != 0) return false;
    const bool trigger = sceA(15) || storyPageShown() || masterFaderActive() || cutInShown() || runningCommandIn({0, 24, 590});
    const s32 set = nSubPanel::episodeSet();
    const bool blockedScene = nSubPanel::atChapterScene(1, 1) ||
                              (set == 1 ? nSubPanel::atScenarioChapter(4, 310) : nSubPanel::atScenarioChapter(4, 600));
    const bool blocked = optionsShown() || (ctrl.mGuideFadeWait != 0 && masterFaderActive()) || guideBlocked() ||
                         (set == 2 && sceB(12)) || moviePlaying() || stageBusy() || backLogCovering() ||
                         pairTopicShown() || pairTopicClosing() || intermissionBusy() || gameOverShown() ||
                         guideGUI(kGuideSystemDialogGUI) != nullptr || guideBarHeld() || blockedScene ||
                         ctrl.mDecisionVoice != 0 || sceneEventByte();
    return trigger && !blocked;
}

bool messageGuideHidden() {
    if (!storySet()) return false;
    const bool hidden = guideBlocked() || sceA(15) || sceneEventByte() || cutInShown() || extraGUIModeBit() ||
                        masterFaderActive() || pairTopicShown() || optionsShown() || judgeActive() ||
                        (nSubPanel::episodeSet() == 1 && nSubPanel::atPosition(1, 0, 0)) || runningCommandIn({590, 24});
    cUnit* unit = guideGUI(kGuideBackLogGUI);
    if (unit != nullptr && unit->isKindOf(&uBackLogGUI::DTI) && static_cast<uBackLogGUI*>(unit)->mState != 0)
        return hidden && static_cast<uBackLogGUI*>(unit)->mState == 3;
    return hidden;
}

bool messageGuideWanted() {
    if (!storySet() || !storyPageShown()) return false;
    return !guideBlocked() && !cutInShown() && !sceA(15) && !extraGUIModeBit() && !sceneEventByte() &&
           !masterFaderActive() && !backLogCovering() && !runningCommandIn({0, 24, 590}) && postStartDone();
}

const cSubPanelButton* courtButton(const C& ctrl) {
    uSubPanelButtonGUI* buttons = ctrl.getButtonGUI();
    return buttons != nullptr ? buttons->getButtonOfKind(26) : nullptr;
}

// Set nQK's scenes where the court-record guide gives way while its button is hidden.
bool courtButtonLockedScene(const C& ctrl) {
    if (nSubPanel::episodeSet() != 2) return false;
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || scenario->mScenarioNo != 4) return false;
    const u32 chapter = scenario->mChapterNo;
    const u32 scene = scenario->mSceneNo;
    const bool listed = (chapter == 104 && scene <= 100 && scene % 10 == 0) || ((chapter == 105 || chapter == 106) && scene == 0);
    const cSubPanelButton* button = courtButton(ctrl);
    return listed && button != nullptr && button->mProc == cSubPanelButton::PROC_HIDDEN;
}

}  // namespace

bool uSubPanelCtrlGUI::isCourtButtonLockedScene() const { return courtButtonLockedScene(*this); }
bool uSubPanelCtrlGUI::isMessageGuideHidden() const { return messageGuideHidden(); }
bool uSubPanelCtrlGUI::isEventGuideWanted() const { return eventGuideWanted(); }
bool uSubPanelCtrlGUI::isMessageGuideWanted() const { return messageGuideWanted(); }
bool uSubPanelCtrlGUI::isAutoGuideWanted() const { return autoGuideWanted(*this); }

void uSubPanelCtrlGUI::buildButtonGuides() {
    for (u32 request = 0; request < GUIDE_NUM; ++request) {
        mGuide[request] = cButtonGuideRequest{};
        for (u32 item = 0; item < u32(kGuideItemMax) && kGuideRows[request][item] >= 0; ++item)
            addGuideItem(mGuide[request], kGuideRows[request][item], guideCaptionOf(request, item),
                         request == kGuideSkipRequest ? 1 : 0);
    }
}

void uSubPanelCtrlGUI::fileGuide(u32 request) {
    if (sAppGUI* gui = sAppGUI::getInstance(); gui != nullptr && request < GUIDE_NUM) gui->setButtonGuide(this, mGuide[request]);
}

void uSubPanelCtrlGUI::withdrawGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uSubPanelCtrlGUI::pushButtonGuide() {
    mButtonGuidePushed = true;
    fileGuide(kGuideSkipRequest);
}

void uSubPanelCtrlGUI::removeButtonGuide() {
    mButtonGuidePushed = false;
    withdrawGuide();
}

void uSubPanelCtrlGUI::applyIdleGuideRule() {
    const sAppGUI* gui = sAppGUI::getInstance();
    if (gui != nullptr && gui->hasButtonGuideAction(this, kGuideSkipButton)) return;
    if (autoPlayOn()) {
        if (isEventGuideWanted()) withdrawGuide();
        return;
    }
    if (isAutoGuideWanted())
        fileGuide(20);
    else
        withdrawGuide();
}

// The court-record guide of the message state, remembered for the court
// record and the back log so that it stays while the button comes back.
void uSubPanelCtrlGUI::applyMessageGuideRule() {
    if (isMessageGuideHidden()) {
        applyIdleGuideRule();
        return;
    }
    if (!isMessageGuideWanted()) return;
    const bool towardsCourt = mStateNext == STATE_CFILE || (mGuideState == STATE_CFILE && mStatePrev == STATE_CFILE);
    const cSubPanelButton* button = courtButton(*this);
    bool court = false;
    if (button != nullptr && button->getKind() == 26) {
        if (button->mProc != cSubPanelButton::PROC_HIDDEN && !button->isDisabled())
            court = true;
        else if (mStateNext == STATE_BACKLOG)
            court = mGuideCourtForBackLog != 0;
        else if (towardsCourt)
            court = mGuideCourtForCourt != 0;
    }
    if (isCourtButtonLockedScene()) court = false;
    if (towardsCourt && mState != STATE_CFILE) mGuideCourtForCourt = court ? 1 : 0;
    if (mStateNext != STATE_BACKLOG && mState != STATE_BACKLOG) mGuideCourtForBackLog = court ? 1 : 0;
    fileGuide(court ? 17 : 18);
}

void uSubPanelCtrlGUI::applyMultiWitnessGuide(bool pursue) {
    const uSubPanelExamMultiGUI* multi = getExamMultiGUI();
    if (multi == nullptr) return;
    const bool statement = sceA(23);
    if (!pursue && (multi->isScriptDisabled() || multi->isInactive() || (!statement && multi->mStat == 1))) {
        fileGuide(statement ? 10 : 1);
        return;
    }
    const u32 base = pursue ? 5 : 2;
    const u32 offset = statement ? 9 : 0;
    if (multi->canMoveLeft() && multi->canMoveRight())
        fileGuide(base + 2 + offset);
    else if (multi->canMoveLeft())
        fileGuide(base + 1 + offset);
    else if (multi->canMoveRight())
        fileGuide(base + offset);
}

void uSubPanelCtrlGUI::updateButtonGuide() {
    if (mGuideFadeWait != 0 && !masterFaderActive()) mGuideFadeWait = 0;
    if (guideChangesHeld()) return;
    const s32 s = mState;
    switch (s) {
    case STATE_NONE: applyIdleGuideRule(); break;
    case STATE_MESSAGE: applyMessageGuideRule(); break;
    case STATE_MESSAGE_PLAIN: {
        const s32 set = nSubPanel::episodeSet();
        const sScenario* scenario = sScenario::getCurrent();
        const bool listed =
            (set == 1 && nSubPanel::atPosition(0, 5, 1) && (mStatePrev == STATE_BACKLOG || mStatePrev == STATE_UPDATE_ITEM)) ||
            (set == 2 && scenario != nullptr && scenario->mScenarioNo == 2 && scenario->mPlaceId == 30);
        if (set == 2 && sceB(0))
            fileGuide(24);
        else
            fileGuide(listed ? 21 : 22);
        break;
    }
    case STATE_MESSAGE_AFTER_CHECK: fileGuide(21); break;
    case STATE_CROSS_EXAM:
    case STATE_BATTLE_EXAM: fileGuide(!sceA(23) ? 0 : speakerIsWitness() ? 8 : 9); break;
    case STATE_MULTI_EXAM: applyMultiWitnessGuide(false); break;
    case STATE_MULTI_PURSUE: applyMultiWitnessGuide(true); break;
    case STATE_MESSAGE_MENU_ONLY: fileGuide(19); break;
    case STATE_DETAIL_CHECK:
        if (!sceB(0)) fileGuide(23);
        break;
    case STATE_GET_ITEM:
    case STATE_UPDATE_ITEM:
    case STATE_MULTI_GET_ITEM:
    case STATE_MULTI_UPDATE_ITEM: fileGuide(25); break;
    case STATE_PRESENTED:
    case STATE_BATTLE:
    case STATE_CFILE:
    case STATE_CHOICE:
    case STATE_PRESENT_DETAIL:
    case STATE_TALK_PRESENT:
    case STATE_START_PRODUCTION:
    case STATE_START_PRODUCTION_END:
    case STATE_PAGE_PRESENT:
    case STATE_MENU: break;
    default:
        if (u32(s) < u32(STATE_NUM)) withdrawGuide();
        break;
    }
    mGuideState = s;
}
