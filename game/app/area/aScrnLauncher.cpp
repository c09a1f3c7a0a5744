#include "game/app/area/aScrnLauncher.h"

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaCamera.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uTitleLauncherGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/scenario/sScenario.h"
#include "game/screen/TintFaders.h"
#include "game/sound/sAppSound.h"
#include "render/camera/uCamera.h"

KX_DEFINE_CLASS(aScrnLauncher, aAppArea, 0);

namespace {

using namespace nAreaService;

enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_UP = 10, BUTTON_DOWN = 12 };
enum SystemSe : s32 { SE_MOVE = 0, SE_DECIDE = 3 };
// The entries in the numbering of the five-entry menu.
enum Entry : s32 { ENTRY_CONTINUE = 0, ENTRY_SETS = 1, ENTRY_LOAD = 2, ENTRY_EXTRAS = 3, ENTRY_OPTIONS = 4 };
enum LoadStep : u32 { LOAD_HIDE = 0, LOAD_SHOW = 1, LOAD_RUN = 2, LOAD_BACK = 3, LOAD_CONTINUE = 4, LOAD_IDLE = 5, LOAD_RESTART = 6 };
enum OptionStep : u32 { OPTION_START = 0, OPTION_SHOWN = 1, OPTION_RUN = 2, OPTION_BACK = 3 };
constexpr u32 kMenuTextSequence = 1;
constexpr f32 kFadeFrames = 8.0f;
// The collection level's options page.
constexpr s32 kCollectionPage = 3;

sAppSound* sound() { return sAppSound::getInstance(); }

void playSystemSe(s32 number) {
    if (sAppSound* front = sound()) front->playSystemSe(number);
}

void jumpWithFade(const char* area) {
    if (sAppArea* areas = sAppArea::getInstance()) areas->jumpWithFade(sAppArea::findArea(area), kFadeFrames, -1.0f);
}

void quitToLauncher() {
    if (sAppArea* areas = sAppArea::getInstance()) areas->quitToLauncher();
}

sLauncher* launcher() { return sLauncher::getInstance(); }

void setSkipTitle(bool on) {
    if (sLauncher* menu = launcher()) menu->mOpenMenuDirectly = on ? 1 : 0;
}
bool skipTitle() { return launcher() != nullptr && launcher()->mOpenMenuDirectly != 0; }

void setOptionOpen(bool on) {
    if (sOption* options = sOption::getInstance()) options->mOptionOpen = on;
}

uSaveLoadGUI* saveLoadGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->getSaveLoadGUI() : nullptr;
    return kxCast<uSaveLoadGUI>(unit);
}

// The faders of the screen all at once: background white, no bokeh, the
// screen fader open and the master fader black.
void resetFaders() {
    const sAppFade* fade = sAppFade::getInstance();
    if (fade == nullptr) return;
    if (uBgFader* background = fade->getBgFader()) background->start(background->getCurrent(), {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    if (uBokehFader* bokeh = fade->getBokehFader()) bokeh->start(bokeh->getCurrent().w, 0.0f, 0.0f);
    if (uScrnFader* screen = fade->getModelFader()) {
        screen->fadeIn(0.0f);
        screen->fadeIn(0.0f);
    }
    fadeMaster(0.0f, 1.0f, 0.0f);
    fadeMaster(0.0f, 1.0f, 0.0f);
}

void hideLoadingIcon() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* icon = gui != nullptr ? gui->peekLoadingIconGUI() : nullptr;
    if (icon != nullptr && icon->isKindOf(&uLoadingIconGUI::DTI)) static_cast<uLoadingIconGUI*>(icon)->hide(true);
}

template <class GUI>
GUI* guiOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<GUI>(unit);
}

}  // namespace

aScrnLauncher::~aScrnLauncher() {
    for (cUnitRef* ref : {&mpLauncherGUI, &mpOptionGUI, &mpVXBackground, &mpQKBackground}) {
        if (cUnit* unit = ref->get()) unit->requestDelete();
        ref->set(nullptr);
    }
}

uTitleLauncherGUI* aScrnLauncher::launcherGUI() const { return guiOf<uTitleLauncherGUI>(mpLauncherGUI); }
uVaskOptionGUI* aScrnLauncher::optionGUI() const { return guiOf<uVaskOptionGUI>(mpOptionGUI); }

bool aScrnLauncher::loadStep() {
    if (aAppArea::loadStep()) return true;
    sAppSound* front = sound();
    if (front != nullptr && front->isAnyVoicePlaying()) front->stopStreams(~0ull);
    return false;
}

void aScrnLauncher::enter() {
    nAreaCamera::setStageOnTop(true);
    if (sAppCamera* cameras = sAppCamera::getInstance()) {
        cameras->lock();
        for (u32 viewport = 1; viewport <= 3; ++viewport) {
            cameras->setViewportCamera(viewport, nullptr);
            cameras->setViewportVisible(viewport, false);
        }
        cameras->unlock();
    }
    if (sAppSound* front = sound()) front->releaseIdleStreamSources();
    if (sScenario* scenario = sScenario::getCurrent()) scenario->reset();
    aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->open(71);
        mpOptionGUI.set(gui->peekGUI(71));
        gui->open(72);
        mpLauncherGUI.set(gui->getTitleLauncherGUI());
        for (u32 id : {19u, 54u, 20u}) gui->open(id);
    }
    if (sLauncher* menu = launcher()) menu->mLoadFromLauncher = 0;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->resetForMenu();
    chooseBackground();
    hideLoadingIcon();
    resetFaders();
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->resetViewports();
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
    if (sOption* options = sOption::getInstance()) {
        options->mAutoMode = 0;
        options->mInSpecialContents = false;
    }
    setRoutine(ROUTINE_START);
}

void aScrnLauncher::leave() {
    nAreaCamera::restoreTopGUICamera();
    nAreaCamera::setStageOnTop(false);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->closeAll();
    aAppArea::leave();
}

void aScrnLauncher::update() {
    uTitleLauncherGUI* gui = launcherGUI();
    switch (getRoutine()) {
    case ROUTINE_START:
        setRoutine(ROUTINE_MENU);
        break;
    case ROUTINE_MENU:
        if (gui != nullptr) stepMenu(*gui);
        break;
    case ROUTINE_LOAD:
        if (gui != nullptr) stepLoad(*gui, saveLoadGUI());
        break;
    case ROUTINE_OPTIONS:
        if (gui != nullptr) stepOptions(*gui);
        break;
    default:
        break;
    }
}

// ---- Routine 1: the title and the menu ----

void aScrnLauncher::stepMenu(uTitleLauncherGUI& gui) {
    switch (getStep()) {
    case STEP_WAIT_GUI:
        waitForGUI(gui);
        break;
    case STEP_TITLE_WAIT: {
        const uMasterFader* fader = masterFader();
        if (fader == nullptr || fader->isEnd()) mTitleWait -= frameDelta();
        if (mTitleWait <= 0.0f) {
            gui.open(true);
            if (sAppSound* front = sound()) {
                front->requestBgmCommon(3, 2, 1.0f, false);
                front->requestBgmCommon(3, 3, 1.0f, false);
            }
            mTitleWait = TITLE_WAIT_FRAMES;
            setStep(STEP_TITLE);
        }
        break;
    }
    case STEP_TITLE:
        stepTitle(gui);
        break;
    case STEP_MENU:
        stepMenuInput(gui);
        break;
    case STEP_DECIDED:
        stepDecided(gui);
        break;
    case STEP_ACT:
        if (!gui.isBusy() && !isFading()) act(gui);
        break;
    default:
        break;
    }
}

void aScrnLauncher::waitForGUI(uTitleLauncherGUI& gui) {
    if (gui.isBusy() || (gui.mRno & 0xFFu) != 1) return;
    fadeMaster(1.0f, 0.0f, kFadeFrames);
    uCamera* camera = nAreaCamera::layoutCameraOf(mpVXBackground.get());
    nAreaCamera::putOnViewport0(camera != nullptr ? camera : nAreaCamera::layoutCameraOf(mpQKBackground.get()));
    if (sAppSound* front = sound()) front->requestBgmCommon(0, 1, 1.0f, false);
    mTouch.clear();
    if (skipTitle()) {
        gui.open(true);
        gui.setLogoSequence(uTitleLauncherGUI::LOGO_RESTING);
        gui.setTextSequence(kMenuTextSequence);
        setStep(STEP_MENU);
    } else {
        setStep(STEP_TITLE_WAIT);
    }
}

void aScrnLauncher::stepTitle(uTitleLauncherGUI& gui) {
    if (!mPressTaken && gui.isLogoFinished() && nTitleGUI::sequenceOf(gui.getLogoInstance()) != uTitleLauncherGUI::LOGO_IDLE)
        gui.setLogoSequence(uTitleLauncherGUI::LOGO_IDLE);
    mTouch.updateHeld();
    const sAppPad::cPad* pad = sAppPad::getReader();
    const bool pressed = (pad != nullptr && pad->isAnyTrigger(false, false)) || mTouch.isClicked(0);
    if (pressed && !mPressTaken) {
        gui.showMenu();
        playSystemSe(SE_DECIDE);
        if (sAppSound* front = sound()) front->stopBgmOfCommon(3, 3);
        mPressTaken = true;
        return;
    }
    if (mPressTaken && gui.isLogoFinished()) {
        setSkipTitle(false);
        gui.setLogoSequence(uTitleLauncherGUI::LOGO_RESTING);
        gui.focus();
        mPressTaken = false;
        mTouch.clear();
        setStep(STEP_MENU);
    }
}

void aScrnLauncher::stepMenuInput(uTitleLauncherGUI& gui) {
    gui.setTextVisible(true);
    bool moved = false;
    if (isOn(BUTTON_UP) && isRepeat(BUTTON_UP)) {
        moved = gui.selectPrev();
        mTouch.clearHeld();
    } else if (isOn(BUTTON_DOWN) && isRepeat(BUTTON_DOWN)) {
        moved = gui.selectNext();
        mTouch.clearHeld();
    }
    if (moved) {
        gui.focus();
        playSystemSe(SE_MOVE);
    }
    if (mTouch.updateHeld()) {
        for (s32 entry = 0; entry < uTitleLauncherGUI::PANEL_NUM; ++entry) {
            if (!gui.isPanelShown(entry)) continue;
            if (!gui.isPointerOn(gui.getPanel(entry))) {
                mTouch.clearBit(u32(entry));
            } else if (entry == gui.mCursor) {
                mTouch.setBit(u32(entry));
                return;
            } else {
                gui.selectAt(entry);
                gui.focus();
                playSystemSe(SE_MOVE);
                mTouch.clearHeld();
            }
        }
    } else {
        gui.focus();
    }
    if (isTrigger(BUTTON_DECIDE) || mTouch.isClicked(u32(gui.mCursor))) {
        playSystemSe(SE_DECIDE);
        gui.decide();
        setStep(STEP_DECIDED);
    }
}

s32 aScrnLauncher::entryOfCursor(const uTitleLauncherGUI& gui) const {
    if (gui.mSaveState != uTitleLauncherGUI::SAVE_STATE_NONE) return gui.mCursor;
    static constexpr s32 kThreeEntries[3] = {ENTRY_SETS, ENTRY_EXTRAS, ENTRY_OPTIONS};
    return gui.mCursor >= 0 && gui.mCursor < 3 ? kThreeEntries[gui.mCursor] : -1;
}

void aScrnLauncher::stepDecided(uTitleLauncherGUI& gui) {
    if (!gui.arePanelsFinished()) return;
    const s32 entry = entryOfCursor(gui);
    if (entry < 0) {
        // A cursor beyond the three-entry menu: the menu goes away and the
        // screen stays.
        gui.close();
        return;
    }
    if (entry != ENTRY_CONTINUE) fadeMaster(0.0f, 1.0f, kFadeFrames);
    setStep(STEP_ACT);
}

void aScrnLauncher::act(uTitleLauncherGUI& gui) {
    if (sLauncher* menu = launcher()) menu->mLastMenuItem = u8(gui.mCursor);
    switch (entryOfCursor(gui)) {
    case ENTRY_CONTINUE:
        if (sLauncher* menu = launcher()) menu->mLoadFromLauncher = 1;
        if (uSaveLoadGUI* saveLoad = saveLoadGUI()) saveLoad->selectNewestSlot();
        setRoutine(ROUTINE_LOAD, LOAD_RUN);
        break;
    case ENTRY_SETS:
        jumpWithFade("aScrnTitleSelect");
        setRoutine(ROUTINE_WAIT);
        break;
    case ENTRY_LOAD:
        if (uSaveLoadGUI* saveLoad = saveLoadGUI()) saveLoad->start(0, 0, true, true, 99, false, false, false);
        setRoutine(ROUTINE_LOAD, LOAD_HIDE);
        break;
    case ENTRY_EXTRAS:
        jumpWithFade("aScrnSpecialContents");
        setRoutine(ROUTINE_WAIT);
        break;
    case ENTRY_OPTIONS:
        setOptionOpen(true);
        gui.setTextVisible(false);
        setRoutine(ROUTINE_OPTIONS);
        break;
    default:
        break;
    }
}

// ---- Routine 2: a game loaded through the save/load GUI ----

void aScrnLauncher::stepLoad(uTitleLauncherGUI& gui, uSaveLoadGUI* saveLoad) {
    const bool continuing = launcher() != nullptr && launcher()->mLoadFromLauncher != 0;
    switch (getStep()) {
    case LOAD_HIDE:
        if (isFading()) return;
        gui.setShown(false);
        setStep(LOAD_SHOW);
        break;
    case LOAD_SHOW:
        if (saveLoad != nullptr && !saveLoad->isSettled()) return;
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        setStep(LOAD_RUN);
        break;
    case LOAD_RUN: {
        if (saveLoad != nullptr && !nAreaGUI::isIdle(saveLoad)) return;
        const s32 result = saveLoad != nullptr ? saveLoad->getResult() : uSaveLoadGUI::RESULT_DONE;
        if (result == uSaveLoadGUI::RESULT_LOADED) {
            blockBackButton();
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            setStep(LOAD_CONTINUE);
        } else if (result == uSaveLoadGUI::RESULT_DONE || result == uSaveLoadGUI::RESULT_CLOSED) {
            gui.refreshSaveState();
            if (gui.mSaveState != uTitleLauncherGUI::SAVE_STATE_NONE) {
                setStep(LOAD_BACK);
            } else {
                if (continuing) fadeMaster(0.0f, 1.0f, kFadeFrames);
                setStep(LOAD_RESTART);
            }
        }
        break;
    }
    case LOAD_BACK:
        if (isFading()) return;
        gui.setShown(true);
        if (continuing) {
            launcher()->mLoadFromLauncher = 0;
            gui.focus();
            setRoutine(ROUTINE_MENU, STEP_MENU);
        } else {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            setSkipTitle(true);
            setRoutine(ROUTINE_MENU, STEP_WAIT_GUI);
        }
        break;
    case LOAD_CONTINUE:
        if (isFading()) return;
        if (sAppSound* front = sound()) {
            front->stopStreams(~0ull);
            front->fadeVolume(1.0f, 0.0f);
        }
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->applyLoadedGame();
        if (sAppArea* areas = sAppArea::getInstance()) areas->continueGame();
        setOptionOpen(false);
        setStep(LOAD_IDLE);
        break;
    case LOAD_RESTART:
        if (isFading()) return;
        if (sAppSound* front = sound()) {
            front->stopStreams(~0ull);
            front->fadeVolume(1.0f, 0.0f);
        }
        quitToLauncher();
        setStep(LOAD_IDLE);
        break;
    default:
        break;
    }
}

// ---- Routine 3: the options screen ----

void aScrnLauncher::stepOptions(uTitleLauncherGUI& gui) {
    uVaskOptionGUI* options = optionGUI();
    switch (getStep()) {
    case OPTION_START:
        if (options != nullptr) options->setRoutine(uVaskOptionGUI::OPEN);
        showBackgroundSprites(false);
        setStep(OPTION_SHOWN);
        break;
    case OPTION_SHOWN:
        if (options == nullptr || options->getRoutine() == uVaskOptionGUI::SHOWN) {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            setStep(OPTION_RUN);
        }
        break;
    case OPTION_RUN:
        if (options == nullptr || options->getRoutine() == uVaskOptionGUI::FINISHED) setStep(OPTION_BACK);
        break;
    case OPTION_BACK: {
        if (isFading()) return;
        setSkipTitle(true);
        setOptionOpen(false);
        showBackgroundSprites(true);
        if (options != nullptr && options->isPageChanged(kCollectionPage)) {
            quitToLauncher();
            return;
        }
        fadeMaster(1.0f, 0.0f, kFadeFrames);
        gui.setTextVisible(true);
        setRoutine(ROUTINE_MENU, STEP_WAIT_GUI);
        const sOption* settings = sOption::getInstance();
        if (options != nullptr && options->mLanguageSwitched != 0 && settings != nullptr && settings->mTextSetting == 1)
            quitToLauncher();
        break;
    }
    default:
        break;
    }
}
