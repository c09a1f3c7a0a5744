#include "game/gui/front/uAutoPlayIconGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObjTexture.h"

KX_DEFINE_CLASS(uAutoPlayIconGUI, uAppGUI, 0);

namespace {

constexpr u32 MOVIE_ID = 6;
constexpr u32 LIFE_GAUGE_ID = 16;
constexpr u32 SAVE_LOAD_ID = 54;

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

u32 stateOf(const cUnit* unit) { return unit != nullptr ? unit->mRno & 0xFFu : 0; }

bool flag(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

// The label of the VX set's running script player, -1 without one. The
// running player is the first of players 0-3 whose running bit is set.
s32 runningLabelNo(const sScenario& manager) {
    if (!manager.isKindOf(&nVX::sScenario::DTI)) return -1;
    const s32 index = manager.getRunningPlayerIndex();
    if (index < 0 || index > s32(nQK::sScenario::MAIN_PLAYER)) return -1;
    const nVX::uScriptPlayer* player = static_cast<const nVX::sScenario&>(manager).getScriptPlayer(u32(index));
    return player != nullptr ? static_cast<s32>(player->mLabelNo) : -1;
}

// The VX set's fourth scenario has two scenes that show no icon.
bool isIconlessScene() {
    const sScenario* manager = sScenario::getCurrent();
    if (episodeSet() != sLauncher::EPISODE_VX || manager == nullptr || manager->mScenarioNo != 4) return false;
    if (manager->mChapterNo == 5 && manager->mSceneNo == 3) return true;
    return manager->mChapterNo == 100 && manager->mSceneNo == 0 && runningLabelNo(*manager) == 0;
}

void hide(cGUIInstAnimation* icon, uAppGUI& gui) {
    if (icon == nullptr) return;
    icon->setVisible(false);
    gui.setInstanceSequence(icon, uAutoPlayIconGUI::SEQ_HIDDEN);
}

void showCaption(cGUIObject* caption, f32 frame) {
    if (caption == nullptr) return;
    caption->setFixFrame(true);
    caption->setFrame(frame, true);
}

bool isFinished(cGUIInstAnimation* icon) { return icon == nullptr || icon->isFinished(); }

}  // namespace

uAutoPlayIconGUI::uAutoPlayIconGUI() : uAppGUI(nGameGUILayout::AUTO_PLAY_ICON) {}

// ---- Set-up ----

cGUIInstAnimation* uAutoPlayIconGUI::findAnimation(const char* name) {
    cGUIInstance* instance = findInstance(name);
    return kxCast<cGUIInstAnimation>(instance);
}

cGUIObject* uAutoPlayIconGUI::findTexture(cGUIInstAnimation* icon, const char* name) {
    cGUIObject* object = findChild(icon, name);
    return object != nullptr && object->isKindOf(&cGUIObjTexture::DTI) ? object : nullptr;
}

bool uAutoPlayIconGUI::setup() {
    uAppGUI::reload(true);
    mpIconPlay = findAnimation("i_play");
    mpIconClear = findAnimation("i_clear");
    mpCaptionPlay = findTexture(mpIconPlay, "t_autoPlay_text");
    mpCaptionClear = findTexture(mpIconClear, "t_autoClear_text");
    cGUIInstance* anchor = findInstance("Null");
    mpAnchor = kxCast<cGUIInstNull>(anchor);
    // Hidden and still until auto-play starts; drawn only in the overlay
    // view, over every camera's picture.
    setShown(false);
    setDrawView(DRAW_VIEW_OVERLAY);
    setPlay(false);
    setPriority(DRAW_PRIORITY);
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const bool active = autoPlay != nullptr && autoPlay->mActive;
    if (active) {
        startShowFlow();
        setState(APPEARING, 0);
    } else {
        setState(INACTIVE, 0);
    }
    return active;
}

void uAutoPlayIconGUI::startShowFlow() {
    const nGUI::FlowRecord* flow = findFlow(FLOW_SHOW);
    if (flow == nullptr) return;
    setShown(true);
    setPlay(true);
    gotoFlow(flow, true);
}

void uAutoPlayIconGUI::show() {
    startShowFlow();
    setState(APPEARING, 0);
}

void uAutoPlayIconGUI::close() { setState(DISAPPEARING, 0); }

void uAutoPlayIconGUI::draw(cDraw& draw) {
    const s32 set = episodeSet();
    if (set != sLauncher::EPISODE_NONE && set != sLauncher::EPISODE_COLLECTION) uAppGUI::draw(draw);
}

// ---- The frame ----

cGUIInstAnimation* uAutoPlayIconGUI::currentIcon() const {
    return sAutoPlay::choosesAutoPlay() ? mpIconPlay : mpIconClear;
}

void uAutoPlayIconGUI::updatePosition() {
    if (mpAnchor == nullptr) return;
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* gauge = gui != nullptr ? gui->peekGUI(LIFE_GAUGE_ID) : nullptr;
    const bool gaugeShown = gauge != nullptr && gauge->isKindOf(&uMentalGaugeGUI::DTI) &&
                            static_cast<const uMentalGaugeGUI*>(gauge)->isShown();
    mpAnchor->setPosY(f32(gaugeShown ? mPosYGauge : mPosY));
}

void uAutoPlayIconGUI::move() {
    uAppGUI::move();
    refreshParts();
    runState();
}

// The icon of the mode follows the options every frame, so a change of the
// kind swaps it at once without the appear animation.
void uAutoPlayIconGUI::refreshParts() {
    const bool play = sAutoPlay::choosesAutoPlay();
    cGUIInstAnimation* shown = play ? mpIconPlay : mpIconClear;
    if (shown != nullptr) shown->setVisible(true);
    hide(play ? mpIconClear : mpIconPlay, *this);
    const sOption* option = sOption::getInstance();
    const f32 frame = option != nullptr && option->mTextSetting != 0 ? 1.0f : 0.0f;
    showCaption(mpCaptionPlay, frame);
    showCaption(mpCaptionClear, frame);
    if (option == nullptr || option->mAutoMode == 0 || isIconlessScene()) {
        hide(mpIconPlay, *this);
        hide(mpIconClear, *this);
    }
}

void uAutoPlayIconGUI::runState() {
    cGUIInstAnimation* icon = currentIcon();
    switch (getState()) {
        case APPEARING:
            if (getStep() == 0) {
                updatePosition();
                setInstanceSequence(icon, SEQ_APPEAR);
                setState(APPEARING, 1);
            } else if (isFinished(icon)) {
                setInstanceSequence(icon, SEQ_LOOP);
                setState(SHOWN, 0);
            }
            break;
        case SHOWN:
            updatePosition();
            if (isShowAllowed()) {
                setInstanceSequence(icon, SEQ_LOOP);
            } else {
                setInstanceSequence(icon, SEQ_HIDDEN);
                if (sAppPad::cPad* pad = sAppPad::getReader()) pad->clearForced();
            }
            break;
        case DISAPPEARING:
            if (getStep() == 0) {
                updatePosition();
                setInstanceSequence(icon, SEQ_DISAPPEAR);
                setState(DISAPPEARING, 1);
            } else if (isFinished(icon)) {
                setInstanceSequence(icon, SEQ_HIDDEN);
                setState(GONE, 0);
            }
            break;
        default:
            break;
    }
}

bool uAutoPlayIconGUI::isShowAllowed() const {
    const sAppGUI* gui = sAppGUI::getInstance();
    const sOption* option = sOption::getInstance();
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (gui != nullptr && (stateOf(gui->peekGUI(MOVIE_ID)) != 0 || stateOf(gui->peekGUI(SAVE_LOAD_ID)) != 0))
        return false;
    if (autoPlay != nullptr && autoPlay->mPlayerInput) return false;
    if (option == nullptr || option->mOptionOpen || option->mAutoMode == 0 || option->mQuit || option->mTitleRequest != 0)
        return false;
    const s32 set = episodeSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return true;
    const sScenario* manager = sScenario::getCurrent();
    if (manager == nullptr) return true;
    const u32 sceneState = stateOf(manager->getScene());
    const bool qk = set == sLauncher::EPISODE_QK;
    if (manager->isStatusB11() || sceneState == 3 || sceneState == 4) return false;
    if (flag(0, qk ? 76 : 58) || flag(0, 37)) return false;
    if (manager->mChapterNo == 0 && manager->mSceneNo == 0) return false;
    return !(qk && (manager->mStatusEx & (1u << 12)) != 0);
}
