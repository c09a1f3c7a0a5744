#include "game/app/area/aScrnSpecialContents.h"

#include "app/area/sResume.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaCamera.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/SpecialContentsParts.h"
#include "game/app/area/aScrnLauncher.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsCreditGUI.h"
#include "game/gui/front/uSpecialContentsDressingGUI.h"
#include "game/gui/front/uSpecialContentsExtraGUI.h"
#include "game/gui/front/uSpecialContentsMedalGUI.h"
#include "game/gui/front/uSpecialContentsMenuGUI.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/sScenario.h"
#include "game/screen/TintFaders.h"
#include "game/sound/sAppSound.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(aScrnSpecialContents, aAppArea, 0);

namespace {

using namespace nAreaService;
using namespace nSpecialContents;

enum MenuEntry : s32 { ENTRY_MEDAL = 0, ENTRY_GALLERY = 1, ENTRY_MUSIC = 2, ENTRY_DRESSING = 3, ENTRY_EXTRA = 4, ENTRY_CREDIT = 5 };
constexpr u32 kFirstExtrasId = 57;
constexpr u32 kLastExtrasId = 64;
constexpr u32 kCreditPauseMessage = 1;
constexpr s32 kQuestionMode = 8;

template <class GUI>
GUI* guiOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<GUI>(unit);
}

void setInSpecialContents(bool on) {
    if (sOption* options = sOption::getInstance()) options->mInSpecialContents = on;
}

void stopStreams() {
    if (sAppSound* front = sound()) front->stopStreams(~0ull);
}

void setStreamVolume(f32 level) {
    if (sAppSound* front = sound()) front->fadeVolume(level, 0.0f);
}

}  // namespace

aScrnSpecialContents::~aScrnSpecialContents() {
    for (cUnitRef* ref : {&mpMenuGUI, &mpMedalGUI, &mpMusicGUI, &mpArtGUI, &mpArtViewGUI, &mpDressingGUI, &mpExtraGUI,
                          &mpCreditGUI}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
        ref->set(nullptr);
    }
    if (mHandlerAdded) sResume::removeCallback(this, sResume::KIND_SUSPEND);
}

bool aScrnSpecialContents::requestAreaArchives() {
    sAppResource* resource = sAppResource::getInstance();
    if (resource == nullptr) return false;
    resource->requestArchive(sAppResource::LIST_AREA, COMMON_ARCHIVE, false, sAppResource::LANGUAGE_TEXT);
    resource->requestArchive(sAppResource::LIST_AREA, VOICE_ARCHIVE, false, sAppResource::LANGUAGE_VOICE);
    return true;
}

void aScrnSpecialContents::suspendHandler(void* user) { static_cast<aScrnSpecialContents*>(user)->onSuspend(); }

void aScrnSpecialContents::enter() {
    aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) mpSysMsg.set(gui->getSysMsgGUI());
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->resetViewports();
    if (uScrnFader* screen = previewFader()) {
        screen->fadeIn(0.0f);
        screen->fadeIn(0.0f);
    }
    for (cUnitRef* ref : {&mpMenuGUI, &mpMedalGUI, &mpMusicGUI, &mpArtGUI, &mpArtViewGUI, &mpDressingGUI, &mpExtraGUI,
                          &mpCreditGUI})
        ref->set(nullptr);
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
    if (isExtraReturn()) {
        if (sMain* main = sMain::getInstance()) main->resetGlobalSpeed();
    }
    setRoutine(ROUTINE_SETUP);
    if (!mHandlerAdded) {
        sResume::addCallback(this, &suspendHandler, sResume::KIND_SUSPEND);
        mHandlerAdded = true;
    }
}

void aScrnSpecialContents::leave() {
    nAreaCamera::setStageOnTop(false);
    if (sAppGUI* gui = sAppGUI::getInstance())
        for (u32 id = kFirstExtrasId; id <= kLastExtrasId; ++id) gui->close(id);
    if (mHandlerAdded) {
        sResume::removeCallback(this, sResume::KIND_SUSPEND);
        mHandlerAdded = false;
    }
    aAppArea::leave();
}

void aScrnSpecialContents::onSuspend() {
    if (getRoutine() == ROUTINE_GALLERY && getStep() == MOVIE_PLAY_STEP) {
        if (uSpecialContentsArtGUI* art = artGUI()) openMoviePause(*art);
    } else if (getRoutine() == ROUTINE_CREDIT) {
        openCreditPause();
    }
}

void aScrnSpecialContents::update() {
    switch (getRoutine()) {
    case ROUTINE_SETUP:
        stepSetup();
        break;
    case ROUTINE_MENU:
        stepMenu();
        break;
    case ROUTINE_MEDAL:
        stepMedal();
        break;
    case ROUTINE_GALLERY:
        stepGallery();
        break;
    case ROUTINE_MUSIC:
        stepMusic();
        break;
    case ROUTINE_DRESSING:
        stepDressing();
        break;
    case ROUTINE_EXTRA:
        stepExtra();
        break;
    case ROUTINE_CREDIT:
        stepCredit();
        break;
    case ROUTINE_LEAVE:
        stepLeave();
        break;
    default:
        break;
    }
}

// ---- GUIs, dialog and input ----

uSpecialContentsMenuGUI* aScrnSpecialContents::menuGUI() const { return guiOf<uSpecialContentsMenuGUI>(mpMenuGUI); }
uSpecialContentsMedalGUI* aScrnSpecialContents::medalGUI() const { return guiOf<uSpecialContentsMedalGUI>(mpMedalGUI); }
uSpecialContentsMusicGUI* aScrnSpecialContents::musicGUI() const { return guiOf<uSpecialContentsMusicGUI>(mpMusicGUI); }
uSpecialContentsArtGUI* aScrnSpecialContents::artGUI() const { return guiOf<uSpecialContentsArtGUI>(mpArtGUI); }
uSpecialContentsArtViewGUI* aScrnSpecialContents::artViewGUI() const {
    return guiOf<uSpecialContentsArtViewGUI>(mpArtViewGUI);
}
uSpecialContentsDressingGUI* aScrnSpecialContents::dressingGUI() const {
    return guiOf<uSpecialContentsDressingGUI>(mpDressingGUI);
}
uSpecialContentsExtraGUI* aScrnSpecialContents::extraGUI() const { return guiOf<uSpecialContentsExtraGUI>(mpExtraGUI); }
uSpecialContentsCreditGUI* aScrnSpecialContents::creditGUI() const {
    return guiOf<uSpecialContentsCreditGUI>(mpCreditGUI);
}

cSysMsgControl* aScrnSpecialContents::dialog() const { return nAreaGUI::controlOf<cSysMsgControl>(mpSysMsg.get()); }

void aScrnSpecialContents::ask(s32 message, s32 answerMode, s32 windowSize) {
    if (cSysMsgControl* question = dialog()) question->open(message, answerMode, windowSize, true, cSysMsgControl::SOUND_DECIDE);
}

s32 aScrnSpecialContents::answer() const {
    const cSysMsgControl* question = dialog();
    // Without a dialog there is no one to ask: the single answer.
    if (question == nullptr) return 2;
    if (!nAreaGUI::isIdle(mpSysMsg.get()) || question->isBusy()) return -1;
    return question->getResult();
}

void aScrnSpecialContents::closeDialog() {
    if (cSysMsgControl* question = dialog()) question->close(true);
}

void aScrnSpecialContents::showGuideBar(bool shown) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* bar = gui != nullptr ? gui->peekGUI(72) : nullptr;
    if (bar != nullptr && bar->isKindOf(&uGUI::DTI)) static_cast<uGUI*>(bar)->setShown(shown);
}

bool aScrnSpecialContents::keyHeld(u32 button) {
    if (!(isOn(button) || isTrigger(button)) || !(mKeyTimer < 0.0f)) return false;
    mKeyTimer = mKeyRepeatInterval;
    return true;
}

void aScrnSpecialContents::countDown(f32& timer) {
    if (!(timer < 0.0f)) timer -= frameSeconds();
}

void aScrnSpecialContents::countDownTimers() {
    mBackTimer -= frameSeconds();
    countDown(mKeyTimer);
}

bool aScrnSpecialContents::isExtraReturn() const {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->mExtraEditionReturn != 0;
}

// ---- Routine 0: set-up ----

void aScrnSpecialContents::stepSetup() {
    switch (getStep()) {
    case 0:
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        setInSpecialContents(true);
        setStep(1);
        break;
    case 1:
        if (sAppGUI* gui = sAppGUI::getInstance()) {
            for (u32 id = kFirstExtrasId; id <= kLastExtrasId; ++id) gui->open(id);
            gui->open(19);
            gui->open(72);
            cUnitRef* refs[] = {&mpMenuGUI, &mpMedalGUI, &mpMusicGUI, &mpArtGUI,
                                &mpArtViewGUI, &mpDressingGUI, &mpExtraGUI, &mpCreditGUI};
            for (u32 id = kFirstExtrasId; id <= kLastExtrasId; ++id) refs[id - kFirstExtrasId]->set(gui->peekGUI(id));
        }
        setStep(2);
        break;
    default:
        if (isFading()) return;
        if (sAppSound* front = sound()) front->requestBgmCommon(1, 1, 1.0f, false);
        if (sSound* mixer = sSound::getInstance()) {
            mixer->setBgmMasterVol(1.0f, false);
            mixer->setEnvMasterVol(1.0f, false);
            mixer->setSeMasterVol(1.0f, false);
            mixer->setVoiceMasterVol(1.0f, false);
        }
        setRoutine(ROUTINE_MENU);
        break;
    }
}

// ---- Routine 1: the menu ----

void aScrnSpecialContents::stepMenu() {
    uSpecialContentsMenuGUI* menu = menuGUI();
    switch (getStep()) {
    case 0:
        if (isFading()) return;
        if (isExtraReturn()) {
            if (menu != nullptr) menu->moveTo(ENTRY_EXTRA);
            setRoutine(ROUTINE_EXTRA);
        } else if (menu == nullptr || !menu->isFlowBusy()) {
            if (menu != nullptr) menu->open(true);
            mTouch.clear();
            setStep(1);
        }
        break;
    case 1:
        if (menu != nullptr) stepMenuInput(*menu);
        break;
    case 2:
        if (menu == nullptr || (menu->isIdle() && menu->mCursor >= 0 && menu->mCursor <= ENTRY_CREDIT)) {
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            if (menu != nullptr) menu->close();
            setStep(4);
        }
        break;
    case 3:
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        if (menu != nullptr) menu->close();
        playSystemSe(SE_BACK);
        setRoutine(ROUTINE_LEAVE);
        break;
    default:
        if (menu != nullptr && !menu->isFlowBusy() && !isFading()) stepMenuAct(*menu);
        break;
    }
}

void aScrnSpecialContents::stepMenuInput(uSpecialContentsMenuGUI& menu) {
    countDownTimers();
    struct Move {
        u32 button;
        bool (uSpecialContentsMenuGUI::*move)();
    };
    static constexpr Move kMoves[] = {{BUTTON_LEFT, &uSpecialContentsMenuGUI::moveLeft},
                                      {BUTTON_RIGHT, &uSpecialContentsMenuGUI::moveRight},
                                      {BUTTON_UP, &uSpecialContentsMenuGUI::moveUp},
                                      {BUTTON_DOWN, &uSpecialContentsMenuGUI::moveDown}};
    bool anyMove = false;
    for (const Move& move : kMoves) {
        if (!isOn(move.button)) continue;
        anyMove = true;
        if (isRepeat(move.button) && (menu.*move.move)()) {
            playSystemSe(SE_MOVE);
            mTouch.clearHeld();
        }
        break;
    }
    if (!anyMove) {
        const sInputAction* input = sInputAction::getInstance();
        bool moved = false;
        if (input != nullptr && input->isWheelUp()) moved = menu.movePrev();
        else if (input != nullptr && input->isWheelDown()) moved = menu.moveNext();
        if (moved) playSystemSe(SE_MOVE);
        if (isTrigger(BUTTON_DECIDE)) {
            playSystemSe(SE_DECIDE);
            menu.decide();
            setStep(2);
            return;
        }
    }
    if (isTrigger(BUTTON_BACK)) {
        mBackTimer = mBackDelay;
        setStep(3);
        return;
    }
    if (mTouch.updateHeld()) {
        for (s32 item = 0; item < uSpecialContentsMenuGUI::ITEM_NUM; ++item) {
            if (!menu.hitTestItem(item)) continue;
            if (item == menu.mCursor) {
                mTouch.setBit(u32(item));
                mPointerHeld = true;
            } else if (!menu.moveTo(item)) {
                playSystemSe(SE_MOVE);
            }
        }
    } else {
        menu.refresh();
        mPointerHeld = false;
    }
    if (mTouch.isClicked(u32(menu.mCursor))) {
        playSystemSe(SE_DECIDE);
        menu.decide();
        setStep(2);
    }
}

void aScrnSpecialContents::stepMenuAct(uSpecialContentsMenuGUI& menu) {
    switch (menu.mCursor) {
    case ENTRY_MEDAL:
        setRoutine(ROUTINE_MEDAL);
        break;
    case ENTRY_GALLERY:
        if (uSpecialContentsArtGUI* art = artGUI()) art->mEnteredFromMenu = true;
        setRoutine(ROUTINE_GALLERY);
        break;
    case ENTRY_MUSIC:
        if (uSpecialContentsMusicGUI* music = musicGUI()) music->openPlayer();
        setRoutine(ROUTINE_MUSIC);
        break;
    case ENTRY_DRESSING:
        setRoutine(ROUTINE_DRESSING);
        break;
    case ENTRY_EXTRA:
        setRoutine(ROUTINE_EXTRA);
        break;
    case ENTRY_CREDIT:
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        setRoutine(ROUTINE_CREDIT);
        break;
    default:
        break;
    }
}

// ---- Routine 2: medals ----

void aScrnSpecialContents::stepMedal() {
    uSpecialContentsMedalGUI* medal = medalGUI();
    const u32 routine = medal != nullptr ? medal->getRoutine() : uSpecialContentsMedalGUI::FINISHED;
    switch (getStep()) {
    case 0:
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        if (medal != nullptr) medal->setRoutine(uSpecialContentsMedalGUI::START);
        setStep(1);
        break;
    case 1:
        if (medal == nullptr || routine == uSpecialContentsMedalGUI::RUNNING) setStep(2);
        break;
    case 2:
        if (routine != uSpecialContentsMedalGUI::FINISHED) return;
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        setStep(3);
        break;
    default:
        backToMenuOnceFaded();
        break;
    }
}

void aScrnSpecialContents::backToMenuOnceFaded() {
    if (isFading()) return;
    fadeMaster(1.0f, 0.0f, kFadeFrames);
    setRoutine(ROUTINE_MENU);
}

// ---- Routine 5: the changing room ----

void aScrnSpecialContents::stepDressing() {
    uSpecialContentsDressingGUI* gui = dressingGUI();
    if (gui == nullptr) {
        setRoutine(ROUTINE_MENU);
        return;
    }
    uScrnFader* screen = previewFader();
    switch (getStep()) {
    case DRESS_OPEN:
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        gui->open();
        mTouch.clear();
        setStep(DRESS_SHOW_LIST);
        break;
    case DRESS_SHOW_LIST:
        if (gui->isFlowBusy()) return;
        gui->showList();
        setStep(DRESS_SETTLE);
        break;
    case DRESS_SETTLE:
        if (!gui->isIdle()) return;
        gui->refresh();
        for (s32 panel = 0; panel < uSpecialContentsDressingGUI::PANEL_NUM; ++panel) gui->applyPanelCostume(panel);
        mSetupDone = true;
        setStep(DRESS_REQUEST);
        break;
    case DRESS_INPUT:
        stepDressingInput(*gui);
        break;
    case DRESS_TOGGLED:
        if (gui->isIdle()) setStep(DRESS_REQUEST);
        break;
    case DRESS_REQUEST:
        gui->requestCharacter();
        if (screen != nullptr) screen->start(0.0f, 1.0f, kPreviewFadeOutFrames, OPAQUE_BLACK);
        setStep(DRESS_LOAD);
        break;
    case DRESS_LOAD:
        if (!gui->isLoaded()) return;
        gui->loadMotion();
        gui->setPreviewShown(false);
        gui->createCharacter();
        if (screen != nullptr) screen->fadeIn(kPreviewFadeInFrames);
        setStep(DRESS_INPUT);
        break;
    case DRESS_LEAVE:
        if (gui->isFlowBusy()) return;
        gui->hideList();
        gui->showMarkIcon();
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        setStep(DRESS_CLOSE);
        break;
    default:
        if (gui->isFlowBusy() || isFading()) return;
        gui->close();
        gui->clearTexts();
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        mSetupDone = false;
        setRoutine(ROUTINE_MENU);
        break;
    }
}

void aScrnSpecialContents::stepDressingInput(uSpecialContentsDressingGUI& gui) {
    gui.setPreviewShown(true);
    countDownTimers();
    if (isTrigger(BUTTON_BACK)) {
        mBackTimer = mBackDelay;
        playSystemSe(SE_BACK);
        setStep(DRESS_LEAVE);
        return;
    }
    const u8 shown = gui.getShownIndex();
    bool moved = false;
    if (keyHeld(BUTTON_UP)) moved = gui.movePrev();
    else if (keyHeld(BUTTON_DOWN)) moved = gui.moveNext();
    bool toggle = isTrigger(BUTTON_DECIDE);
    if (!moved && mTouch.updateHeld()) {
        const sInputAction* input = sInputAction::getInstance();
        const KxVector2 point = input != nullptr ? *input->getTouchPos() : KxVector2{0.0f, 0.0f};
        for (s32 panel = 0; panel < uSpecialContentsDressingGUI::PANEL_NUM; ++panel) {
            if (!gui.hitTestPanel(panel, point)) {
                mTouch.clearBit(u32(panel));
            } else if (panel == gui.getCursor()) {
                mTouch.setBit(u32(panel));
            } else {
                moved = gui.moveTo(panel);
                mTouch.clearHeld();
                break;
            }
        }
    }
    toggle = toggle || mTouch.isClicked(gui.getCursor());
    if (moved) {
        playSystemSe(SE_MOVE);
        if (gui.getShownIndex() != shown) setStep(DRESS_REQUEST);
        return;
    }
    if (toggle) {
        gui.toggleCostume();
        playSystemSe(SE_DECIDE);
        setStep(DRESS_TOGGLED);
    }
}

// ---- Routine 6: the extra edition ----

void aScrnSpecialContents::stepExtra() {
    uSpecialContentsExtraGUI* extra = extraGUI();
    const u32 routine = extra != nullptr ? extra->getRoutine() : uSpecialContentsExtraGUI::FINISHED;
    switch (getStep()) {
    case 0:
        if (extra != nullptr) extra->setRoutine(uSpecialContentsExtraGUI::START);
        setStep(1);
        break;
    case 1:
        if (extra != nullptr && routine != uSpecialContentsExtraGUI::RUNNING) return;
        if (!isExtraReturn()) fadeMaster(1.0f, 0.0f, kFadeFrames);
        if (sScenario* scenario = sScenario::getCurrent()) scenario->mExtraEditionReturn = 0;
        setStep(2);
        break;
    case 2:
        if (routine != uSpecialContentsExtraGUI::FINISHED) return;
        if (extra != nullptr) extra->clearTexts();
        setStep(3);
        break;
    default:
        backToMenuOnceFaded();
        break;
    }
}

// ---- Routine 7: the staff credits ----

void aScrnSpecialContents::stepCredit() {
    uSpecialContentsCreditGUI* gui = creditGUI();
    const u32 step = getStep();
    if (gui != nullptr && step != 15 && step != CREDIT_PAUSE_STEP) {
        if (isTrigger(BUTTON_PAUSE)) {
            openCreditPause();
            return;
        }
        const sAppGUI* guides = sAppGUI::getInstance();
        const sAppPad::cPad* pad = sAppPad::getReader();
        if (guides != nullptr && !guides->isGuideButtonShown(gui, BUTTON_PAUSE) && pad != nullptr &&
            pad->isAnyTrigger(false, false))
            gui->pushButtonGuide();
    }
    if (step == 15) {
        if (isFading()) return;
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        if (sAppSound* front = sound()) front->requestBgmCommon(1, 1, 1.0f, false);
        setRoutine(ROUTINE_MENU);
        return;
    }
    if (gui == nullptr) {
        setStep(15);
        return;
    }
    if (step == CREDIT_PAUSE_STEP) stepCreditQuestion(*gui);
    else stepCreditPages(*gui);
}

// Stages 0-3, each closed before the next (0 has nothing to close), the
// scroll, then stage 4; the credits music comes with stage 1.
void aScrnSpecialContents::stepCreditPages(uSpecialContentsCreditGUI& gui) {
    const u32 step = getStep();
    switch (step) {
    case 0:
        stopStreams();
        gui.begin();
        gui.showStage(0);
        setStep(1);
        break;
    case 1:
        if (!gui.isStageTimeUp()) return;
        gui.showStage(1);
        if (sAppSound* front = sound()) front->requestBgmCommon(3, 6, 1.0f, false);
        setStep(2);
        break;
    case 2:
    case 4:
    case 6:
    case 9:
        if (!gui.isStageTimeUp()) return;
        gui.hideStage();
        setStep(step + 1);
        break;
    case 3:
    case 5:
        if (!gui.isStageHidden()) return;
        gui.showStage(step == 3 ? 2 : 3);
        setStep(step + 1);
        break;
    case 7:
        if (!gui.isStageHidden()) return;
        gui.startScroll();
        setStep(8);
        break;
    case 8:
        if (!gui.isScrollFinished()) return;
        gui.showStage(4);
        setStep(9);
        break;
    case 10:
        if (!gui.isStageHidden()) return;
        gui.end();
        stopStreams();
        setStep(15);
        break;
    default:
        break;
    }
}

void aScrnSpecialContents::openCreditPause() {
    const u32 step = getStep();
    uSpecialContentsCreditGUI* gui = creditGUI();
    if (getRoutine() != ROUTINE_CREDIT || step == 15 || step == CREDIT_PAUSE_STEP || gui == nullptr) return;
    if (sAppSound* front = sound()) front->pauseBgmOfCommon(3, 6);
    ask(s32(kCreditPauseMessage), kQuestionMode, 1);
    gui->setPartsSpeed(0.0f);
    gui->mHalted = true;
    mSavedStep = u8(step);
    setStep(CREDIT_PAUSE_STEP);
}

void aScrnSpecialContents::stepCreditQuestion(uSpecialContentsCreditGUI& gui) {
    sAppSound* front = sound();
    if (front != nullptr && front->isBgmSlotsReady()) front->pauseBgm();
    const s32 result = answer();
    if (result == 0) {
        closeDialog();
        gui.end();
        setStreamVolume(0.0f);
        if (front != nullptr) {
            front->resumeBgmOfCommon(3, 6);
            front->stopStreams(~0ull);
        }
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        setStep(15);
    } else if (result == 1) {
        closeDialog();
        if (front != nullptr) front->resumeBgmOfCommon(3, 6);
        gui.setPartsSpeed(1.0f);
        gui.mHalted = false;
        setStep(mSavedStep);
    }
}

// ---- Routine 8: back to the launcher ----

void aScrnSpecialContents::stepLeave() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getSaveLoadGUI() : nullptr;
    uSaveLoadGUI* saveLoad = kxCast<uSaveLoadGUI>(unit);
    const bool running = saveLoad != nullptr && !saveLoad->isIdle();
    switch (getStep()) {
    case 0: {
        uSpecialContentsMenuGUI* menu = menuGUI();
        if ((menu != nullptr && menu->isFlowBusy()) || isFading()) return;
        setInSpecialContents(false);
        setStep(1);
        break;
    }
    case 1:
        if (running) return;
        if (saveLoad != nullptr) saveLoad->start(2, 0, true, true, 99, true, false, false);
        setStep(2);
        break;
    case 2:
        if (!running) setStep(3);
        break;
    case 3:
        stopStreams();
        setStreamVolume(1.0f);
        if (sLauncher* launcher = sLauncher::getInstance()) launcher->mOpenMenuDirectly = 1;
        if (sAppArea* areas = sAppArea::getInstance()) areas->requestChange(&aScrnLauncher::DTI);
        setStep(4);
        break;
    default:
        break;
    }
}
