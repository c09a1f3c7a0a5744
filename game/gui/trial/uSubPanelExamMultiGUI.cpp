#include "game/gui/trial/uSubPanelExamMultiGUI.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelMimawasuCancelGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"

// Abstract in the class tree, yet the controller's set-up creates it
// through its class record.
KX_DEFINE_CLASS(uSubPanelExamMultiGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

using Multi = uSubPanelExamMultiGUI;

constexpr u32 kMultiGuiSequences[Multi::SLOT_NUM + 1] = {0, 0, 3, 4, 6, 5, 7};
constexpr const char* kMultiBarNames[Multi::SLOT_NUM + 1] = {nullptr, nullptr, "i_bar_2", "i_bar_3",
                                                             "i_bar_4", "i_bar_5", "i_bar_6"};
constexpr f32 kMultiSubX = 0.0f, kMultiSubY = 608.0f, kMultiSubRaisedY = 495.0f;
constexpr s32 kMultiRaisedCharacterVX = 98;
constexpr s32 kMultiRaisedCharacterQK = 121;
constexpr u32 kMultiButtonBack = 1;
constexpr u32 kMultiButtonStickRight = 22;
constexpr u32 kMultiButtonStickLeft = 24;
constexpr s32 kMultiSeBack = 19;
constexpr u32 kMultiEventPictureGUI = 4;
constexpr f32 kMultiStickDead = 0.3f;
constexpr f32 kMultiStickScale = 0.23809524f;
constexpr f32 kMultiRateSlack = 1.0e-5f;

cGUIInstNull* multiNullPart(uAppGUI& gui, const char* name) {
    cGUIInstance* part = gui.findInstance(name);
    return kxCast<cGUIInstNull>(part);
}

u32 multiSequenceOf(const cGUIInstAnimation* part) { return part != nullptr ? part->getSequenceId() : 0; }

nQK::sScenario* multiScenario() { return nSubPanel::setScenario(); }

// The speaker's witness slot: -1 without one, -2 without a running player.
s32 multiSpeakerSlot() {
    s32 speaker = 0;
    if (!nSubPanel::runningTalkCharacter(&speaker)) return -2;
    const nQK::sScenario* scenario = multiScenario();
    return scenario != nullptr ? scenario->findWitnessSlot(speaker) : -1;
}

// The scene's camera, for the sets whose scenes the panel turns.
struct cMultiCamera {
    bool mValid = false;
    bool mHasLayout = false;
    bool mSettled = true;
    bool mCut = false;
    s32 mPosition = -1;
};

template <class Scene>
bool readMultiCamera(cUnit* unit, cMultiCamera* out) {
    if (unit == nullptr || !unit->isKindOf(&Scene::DTI)) return false;
    const auto* scene = static_cast<const Scene*>(unit);
    out->mValid = true;
    out->mHasLayout = scene->getLayout() != nullptr;
    out->mSettled = !scene->isLayoutCameraPlaying() || scene->isLayoutCameraRepeating();
    out->mCut = scene->isCourtCameraCut();
    out->mPosition = scene->getCameraPosition();
    return true;
}

cMultiCamera multiCamera() {
    cMultiCamera camera;
    sScenario* scenario = sScenario::getCurrent();
    cUnit* unit = scenario != nullptr ? scenario->getScene() : nullptr;
    if (!readMultiCamera<nQK::uScene>(unit, &camera)) readMultiCamera<nVX::uScene>(unit, &camera);
    return camera;
}

// Sends the camera to `position` with the blend at `rate`.
void turnMultiCamera(s32 position, f32 rate) {
    sScenario* scenario = sScenario::getCurrent();
    cUnit* unit = scenario != nullptr ? scenario->getScene() : nullptr;
    if (unit != nullptr && unit->isKindOf(&nQK::uScene::DTI)) {
        auto* scene = static_cast<nQK::uScene*>(unit);
        if (scene->getCameraPosition() != position) scene->changeCourtCameraPosition(position, false, true, false, 14.0f, 3);
        scene->setPlayingCameraRatio(rate);
    } else if (unit != nullptr && unit->isKindOf(&nVX::uScene::DTI)) {
        auto* scene = static_cast<nVX::uScene*>(unit);
        if (scene->getCameraPosition() != position) scene->changeCourtCameraPosition(position, false, true);
        scene->setPlayingCameraRatio(rate);
    }
}

bool multiStageCovered() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* pictures = gui != nullptr ? gui->peekGUI(kMultiEventPictureGUI) : nullptr;
    if (pictures != nullptr && pictures->isKindOf(&uEventcutGUI::DTI)) {
        const auto* eventcut = static_cast<const uEventcutGUI*>(pictures);
        if (eventcut->isSlotShown(0, 0) || eventcut->isSlotShown(2, 0)) return true;
    }
    const sAppFade* fade = sAppFade::getInstance();
    if (fade == nullptr) return false;
    const uMasterFader* master = fade->getMasterFader();
    const uBgFader* background = fade->getBgFader();
    return (master != nullptr && master->isActive()) || (background != nullptr && background->isActive());
}

f32 stickTilt() {
    const sAppPad* pad = sAppPad::getInstance();
    if (pad == nullptr) return 1.0f;
    f32 tilt = std::fabs(f32(pad->mPad[0].Lx) * (1.0f / 32767.0f));
    if (tilt > 1.0f) tilt = 1.0f;
    return tilt < kMultiStickDead ? 1.0f : tilt;
}

}  // namespace

uSubPanelExamMultiGUI::uSubPanelExamMultiGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelExamMultiGUI::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mStat", KX_PROP_TYPE_U32, &mStat));
    list.add(KxProperty::field(this, "mIconNum", KX_PROP_TYPE_U32, &mIconNum));
    list.add(KxProperty::field(this, "mCursorPos", KX_PROP_TYPE_S32, &mCursorPos));
    list.add(KxProperty::field(this, "mCursorPosNext", KX_PROP_TYPE_S32, &mCursorPosNext));
    list.add(KxProperty::field(this, "mCursorMoveRate", KX_PROP_TYPE_F32, &mCursorMoveRate));
    list.add(KxProperty::field(this, "mCursorTouchStartX", KX_PROP_TYPE_S32, &mCursorTouchStartX));
    list.add(KxProperty::field(this, "mCursorTouchStartFlag", KX_PROP_TYPE_BOOL, &mCursorTouchStartFlag));
    list.add(KxProperty::field(this, "mOldCameraPos", KX_PROP_TYPE_S32, &mOldCameraPos));
    list.add(KxProperty::field(this, "mIsCursorMoving", KX_PROP_TYPE_BOOL, &mIsCursorMoving));
    list.add(KxProperty::field(this, "mChangeDrawForceFlag", KX_PROP_TYPE_BOOL, &mChangeDrawForceFlag));
    list.add(KxProperty::field(this, "mReqChangePanel", KX_PROP_TYPE_S32, &mReqChangePanel));
    list.add(KxProperty::field(this, "mStopCursor", KX_PROP_TYPE_BOOL, &mStopCursor));
    list.add(KxProperty::field(this, "mTutorialMode", KX_PROP_TYPE_S32, &mTutorialMode));
    list.add(KxProperty::field(this, "mDisableCursorMoveFlag", KX_PROP_TYPE_BOOL, &mDisableCursorMoveFlag));
    list.add(KxProperty::field(this, "mIsIconDisable", KX_PROP_TYPE_BOOL, &mIsIconDisable));
    list.add(KxProperty::field(this, "mDisableFlag_script", KX_PROP_TYPE_BOOL, &mDisableFlag_script));
    list.add(KxProperty::field(this, "mOldWitnessNoView", KX_PROP_TYPE_BOOL, &mOldWitnessNoView));
    uSubPanelBaseGUI::buildPropertyList(list);
}

// ---- Set-up ----

bool uSubPanelExamMultiGUI::findParts() {
    mpTalk = nSubPanel::animationPart(*this, "i_talk");
    if (mpTalk == nullptr) return false;
    setInstanceSequence(mpTalk, SEQ_OFF);
    mpTalk->setFrame(1.0f, true);
    mpCursor = nSubPanel::animationPart(*this, "i_cursor");
    if (mpCursor == nullptr) return false;
    setInstanceSequence(mpCursor, SEQ_OFF);
    mCursorTouch.bind(this, mpCursor);
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        const char name[] = {'i', '_', 'i', 'c', 'o', 'n', '0', char('0' + i), '\0'};
        mpIcons[i] = nSubPanel::animationPart(*this, name);
        if (mpIcons[i] == nullptr) return false;
        setInstanceSequence(mpIcons[i], SEQ_IDLE);
        mIconTouch[i].bind(this, mpIcons[i]);
    }
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        const char name[] = {'i', '_', 'j', 'u', 'd', 'g', 'e', '0', char('0' + i), '\0'};
        mpJudges[i] = nSubPanel::animationPart(*this, name);
        if (mpJudges[i] == nullptr) return false;
        setInstanceSequence(mpJudges[i], SEQ_OFF);
        cGUIObject* mark = findChild(mpJudges[i], "a_exclamation_mark");
        if (mark == nullptr || !mark->isKindOf(&cGUIObjChildAnimationRoot::DTI)) return false;
        mpMarks[i] = static_cast<cGUIObjChildAnimationRoot*>(mark);
        hideMark(i);
    }
    mpNull = multiNullPart(*this, "Null");
    if (mpNull == nullptr) return false;
    mpNullSub = multiNullPart(*this, "Null_sub00");
    if (mpNullSub == nullptr) return false;
    mpNullSub->setPosX(kMultiSubX);
    mpNullSub->setPosY(kMultiSubY);
    return true;
}

void uSubPanelExamMultiGUI::init() {
    uSubPanelBaseGUI::init();
    findParts();
    setShown(false);
    setPriority(DRAW_PRIORITY);
    setIconCount(2);
    setStat(STAT_HIDDEN);
    mCursorPos = mCursorPosNext = 0;
    mCursorMoveRate = 0.0f;
    mOldCameraPos = -1;
    mStopCursor = true;
    mMarkIndex = -1;
    mCursorTouchStartFlag = mIsCursorMoving = mChangeDrawForceFlag = mDisableCursorMoveFlag = false;
    mIsIconDisable = mDisableFlag_script = mOldWitnessNoView = mWaitNoWitnessView = mMarkActive = false;
    mTutorialMode = 0;
    mReqChangePanel = 0;
}

void uSubPanelExamMultiGUI::setStat(u32 stat) {
    mStat = stat;
    mRoutineNo = stat == STAT_HIDDEN ? 0 : stat == STAT_REST ? 1 : 2;
    mRno &= ~0xFFu;
}

void uSubPanelExamMultiGUI::setIconCount(s32 count) {
    if (count < 2 || count > s32(SLOT_NUM)) return;
    startSequence(kMultiGuiSequences[count]);
    mpBar = nSubPanel::animationPart(*this, kMultiBarNames[count]);
    if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_IDLE);
    mIconNum = u32(count);
    advanceFrame(0.0f);
}

// ---- Show and hide ----

void uSubPanelExamMultiGUI::show(bool fromCrossExamination) {
    const s32 speakerSlot = multiSpeakerSlot();
    if (speakerSlot != -2) mCursorPos = mCursorPosNext = speakerSlot >= 0 ? speakerSlot : 0;
    if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_APPEAR);
    refreshJudges(true);
    if (mpCursor != nullptr) setInstanceSequence(mpCursor, SEQ_OFF);
    if (mpTalk != nullptr) setInstanceSequence(mpTalk, SEQ_OFF);
    placeOnIcon(mpCursor, mCursorPos);
    placeOnIcon(mpTalk, mCursorPos);
    mCursorMoveRate = 0.0f;
    mCursorTouchStartFlag = false;
    mOldCameraPos = -1;
    mChangeDrawForceFlag = false;
    mReqChangePanel = 0;
    mStopCursor = true;
    mOldWitnessNoView = false;
    if (!mMarkActive && mMarkIndex == -1) clearMarks();
    setShown(true);
    setStat(STAT_APPEARING);
    mBarAnimating = true;
    if (fromCrossExamination) mWaitNoWitnessView = true;
}

void uSubPanelExamMultiGUI::hide() {
    if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_LEAVE);
    setShown(true);
    setStat(STAT_LEAVING);
    mBarAnimating = true;
}

// A layout without the bar ends the animation at once.
void uSubPanelExamMultiGUI::stepBarAnimation() {
    if (mpBar != nullptr && !mpBar->isFinished()) return;
    if (mStat == STAT_APPEARING) {
        if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_IDLE);
        setStat(STAT_REST);
        mChangeDrawForceFlag = true;
    } else if (mStat == STAT_LEAVING) {
        if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_OFF);
        setShown(false);
        setStat(STAT_HIDDEN);
    }
    mBarAnimating = false;
}

// ---- Marks ----

void uSubPanelExamMultiGUI::showMarkAt(u32 slot, u32 sequence) {
    if (slot >= SLOT_NUM || mpMarks[slot] == nullptr) return;
    mpMarks[slot]->setChildSequenceId(sequence);
    mpMarks[slot]->setVisible(true);
}

void uSubPanelExamMultiGUI::hideMark(u32 slot) {
    if (slot >= SLOT_NUM || mpMarks[slot] == nullptr) return;
    mpMarks[slot]->setChildSequenceId(SEQ_OFF);
    mpMarks[slot]->setVisible(false);
}

void uSubPanelExamMultiGUI::raiseMark(s32 character) {
    const nQK::sScenario* scenario = multiScenario();
    mMarkIndex = scenario != nullptr ? scenario->findWitnessSlot(character) : -1;
    if (mMarkIndex == -1) return;
    mMarkActive = true;
    showMarkAt(u32(mMarkIndex), SEQ_APPEAR);
    setMarkState(MARK_APPEARING);
}

s32 uSubPanelExamMultiGUI::closeMark() {
    if (mMarkIndex == -1) return -1;
    showMarkAt(u32(mMarkIndex), SEQ_LEAVE);
    setMarkState(MARK_CLOSING);
    return 0;
}

void uSubPanelExamMultiGUI::clearMarks() {
    for (u32 i = 0; i < SLOT_NUM; ++i) hideMark(i);
    mMarkActive = false;
    setMarkState(MARK_IDLE);
    mMarkIndex = -1;
}

void uSubPanelExamMultiGUI::stepMarks() {
    if (!mMarkActive || mMarkIndex < 0 || mMarkIndex >= s32(SLOT_NUM)) return;
    cGUIObjChildAnimationRoot* mark = mpMarks[mMarkIndex];
    if (mark == nullptr || !mark->isChildAnimationFinished()) return;
    if (getMarkState() == MARK_APPEARING) {
        mark->setChildSequenceId(SEQ_IDLE);
        setMarkState(MARK_IDLE);
    } else if (getMarkState() == MARK_CLOSING) {
        hideMark(u32(mMarkIndex));
        mMarkIndex = -1;
        mMarkActive = false;
        setMarkState(MARK_IDLE);
    }
}

// ---- Queries ----

void uSubPanelExamMultiGUI::setScriptDisable(bool on) {
    if (!on) mChangeDrawForceFlag = true;
    mDisableFlag_script = on;
}

bool uSubPanelExamMultiGUI::isCursorOff() const { return multiSequenceOf(mpCursor) == SEQ_OFF || !isShown(); }

bool uSubPanelExamMultiGUI::isPursuing() const {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    return (ctrl != nullptr && ctrl->mState == uSubPanelCtrlGUI::STATE_MULTI_PURSUE) || mIsCursorMoving;
}

bool uSubPanelExamMultiGUI::isPointerOver() {
    if (!isShown() || isCursorOff()) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    const KxVector2 point{f32(input->getTouchX()), f32(input->getTouchY())};
    if ((mpBar != nullptr && hitTestInstance(mpBar, point)) || hitTestInstance(mpCursor, point)) return true;
    for (s32 i = mCursorPos < 0 ? 0 : mCursorPos; i < s32(mIconNum) && i < s32(SLOT_NUM); ++i)
        if (mpIcons[i] != nullptr && hitTestInstance(mpIcons[i], point)) return true;
    return false;
}

// ---- Per frame ----

void uSubPanelExamMultiGUI::move() {
    uSubPanelBaseGUI::move();
    if (mBarAnimating) stepBarAnimation();
    tellAutoPlayTheWitness();
    refresh();
    stepMarks();
    mCursorTouch.updateHit(false);
    for (cSubPanelButtonTouch& touch : mIconTouch) touch.updateHit(false);
    setDraw(!mIsIconDisable && isShown());
    updateCursor();
}

void uSubPanelExamMultiGUI::update() { uSubPanelBaseGUI::update(); }

// Auto clear decides on the witness the cursor of the shown panel rests
// on; a glide or the pursue it leads to leaves the last one.
void uSubPanelExamMultiGUI::tellAutoPlayTheWitness() const {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    if (autoPlay == nullptr || mIsCursorMoving || !isShown()) return;
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (ctrl != nullptr && ctrl->mState == uSubPanelCtrlGUI::STATE_MULTI_PURSUE) return;
    autoPlay->mChoiceTarget = u8(mCursorPos);
}

f32 uSubPanelExamMultiGUI::iconX(s32 slot) const {
    const s32 clamped = slot < 0 ? 0 : slot >= s32(SLOT_NUM) ? s32(SLOT_NUM) - 1 : slot;
    return mpIcons[clamped] != nullptr ? mpIcons[clamped]->getPosX() : 0.0f;
}

f32 uSubPanelExamMultiGUI::iconY(s32 slot) const {
    const s32 clamped = slot < 0 ? 0 : slot >= s32(SLOT_NUM) ? s32(SLOT_NUM) - 1 : slot;
    return mpIcons[clamped] != nullptr ? mpIcons[clamped]->getPosY() : 0.0f;
}

void uSubPanelExamMultiGUI::placeOnIcon(cGUIInstAnimation* part, s32 slot) {
    if (part == nullptr) return;
    part->setPosX(iconX(slot));
    part->setPosY(iconY(slot));
}

void uSubPanelExamMultiGUI::refreshJudges(bool disabled) {
    const nQK::sScenario* scenario = multiScenario();
    const bool stateLooks = scenario != nullptr && scenario->isLinkedStatements();
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (mpJudges[i] == nullptr) continue;
        u32 sequence = disabled ? SEQ_NO_WITNESS : SEQ_IDLE;
        if (stateLooks) {
            const s32 state = scenario->getWitnessState(i);
            if (state == 0) sequence = disabled ? SEQ_JUDGE_0_OFF : SEQ_JUDGE_0;
            if (state == 1) sequence = disabled ? SEQ_JUDGE_1_OFF : SEQ_JUDGE_1;
        }
        setInstanceSequence(mpJudges[i], sequence);
    }
}

void uSubPanelExamMultiGUI::refresh() {
    if (!isShown() || mBarAnimating) return;
    const bool covered = multiStageCovered();
    const s32 speakerSlot = multiSpeakerSlot();
    const cMultiCamera camera = multiCamera();
    if (speakerSlot == -2 || !camera.mValid) return;
    const nQK::sScenario* scenario = multiScenario();
    const s32 set = nSubPanel::episodeSet();
    s32 slot = -1;
    bool noView = true;
    bool changed = true;
    if (set != 1 && set != 2) {
        noView = false;
    } else if (camera.mHasLayout && !covered && !mDisableFlag_script && scenario != nullptr) {
        slot = scenario->findStandByCamera(camera.mPosition);
        if (camera.mSettled) {
            changed = mChangeDrawForceFlag || slot != mOldCameraPos || mOldWitnessNoView;
            mChangeDrawForceFlag = false;
            if (slot < 0) mWaitNoWitnessView = false;
            noView = slot < 0 || mWaitNoWitnessView;
            mOldCameraPos = slot;
        } else {
            noView = camera.mCut;
            changed = camera.mCut;
            if (mOldCameraPos != -1 && slot == -1) noView = changed = true;
        }
    }
    mOldWitnessNoView = covered;
    if (changed) applyRefresh(slot, noView);
}

void uSubPanelExamMultiGUI::applyRefresh(s32 slot, bool noView) {
    const nQK::sScenario* scenario = multiScenario();
    const s32 character = slot >= 0 && scenario != nullptr ? scenario->getStandCharacter(u32(slot)) : -1;
    const s32 set = nSubPanel::episodeSet();
    const bool raised = (set == 1 && character == kMultiRaisedCharacterVX) || (set == 2 && character == kMultiRaisedCharacterQK);
    if (mpNullSub != nullptr) {
        mpNullSub->setPosX(kMultiSubX);
        mpNullSub->setPosY(raised ? kMultiSubRaisedY : kMultiSubY);
    }
    const s32 talkSlot = mIsCursorMoving ? multiSpeakerSlot() : mOldCameraPos;
    if (noView || talkSlot < 0 || talkSlot >= s32(SLOT_NUM)) {
        if (mpTalk != nullptr) setInstanceSequence(mpTalk, SEQ_OFF);
    } else if (mpTalk != nullptr) {
        placeOnIcon(mpTalk, talkSlot);
        setInstanceSequence(mpTalk, SEQ_IDLE);
        mTalkSlot = u8(talkSlot);
    }
    if (mpBar != nullptr) setInstanceSequence(mpBar, noView || slot < 0 ? SEQ_NO_WITNESS : SEQ_IDLE);
    refreshJudges(noView);
    mIsIconDisable = noView;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (s32(i) == mMarkIndex && getMarkState() != MARK_CLOSING) {
            showMarkAt(i, SEQ_IDLE);
            mMarkActive = true;
            setMarkState(MARK_IDLE);
        } else {
            hideMark(i);
        }
    }
    if (!noView && slot >= 0 && slot < s32(mIconNum)) {
        mCursorPos = mCursorPosNext = slot;
        mCursorMoveRate = 0.0f;
        placeOnIcon(mpCursor, slot);
        if (multiSequenceOf(mpCursor) == SEQ_OFF) setInstanceSequence(mpCursor, SEQ_IDLE);
    } else if (mpCursor != nullptr) {
        setInstanceSequence(mpCursor, SEQ_OFF);
    }
}

// ---- The late step: the cursor ----

bool uSubPanelExamMultiGUI::lateStepAllowed(s32 speakerSlot) {
    if (!isShown() || nScriptPlayerServices::isOptionOpen() || nSubPanel::systemDialogShown()) return false;
    const s32 set = nSubPanel::episodeSet();
    if (set == 1 || set == 2) {
        if (speakerSlot == -2) return false;
        const bool pageEnd = (nSubPanel::runningScriptFlags() & uSubPanelPageClearGUI::PLAYER_PAGE_END) != 0;
        if (mTutorialMode != 2 && !pageEnd) return false;
    }
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    const uSubPanelButtonGUI* buttons = ctrl != nullptr ? ctrl->getButtonGUI() : nullptr;
    if (buttons != nullptr && buttons->isBusy()) return false;
    if (mDisableCursorMoveFlag || mIsIconDisable || mDisableFlag_script || mTutorialMode == 1) return false;
    if (ctrl != nullptr &&
        (ctrl->mState == uSubPanelCtrlGUI::STATE_MULTI_GET_ITEM || ctrl->mState == uSubPanelCtrlGUI::STATE_MULTI_UPDATE_ITEM))
        return false;
    return mIsCursorMoving || mCursorPos == speakerSlot;
}

void uSubPanelExamMultiGUI::updateCursor() {
    const s32 speakerSlot = multiSpeakerSlot();
    if (!lateStepAllowed(speakerSlot)) return;
    const bool wasStopped = mStopCursor;
    switch (mStat) {
    case STAT_REST: stepRest(speakerSlot); break;
    case STAT_GLIDE: stepGlide(GLIDE_STEP); break;
    case STAT_STICK: stepGlide((stickTilt() - kMultiStickDead) * kMultiStickScale); break;
    case STAT_DRAG: stepDrag(); break;
    default: break;
    }
    followCursor(speakerSlot);
    if (!wasStopped && mStopCursor && mpCursor != nullptr) setInstanceSequence(mpCursor, SEQ_IDLE);
}

void uSubPanelExamMultiGUI::startMove(u32 stat, s32 target) {
    mCursorPosNext = target;
    setStat(stat);
    mCursorMoveRate = 0.0f;
    if (mpCursor != nullptr) setInstanceSequence(mpCursor, SEQ_MOVING);
    mCursorTouchStartFlag = false;
    mStopCursor = false;
    mIsCursorMoving = true;
}

void uSubPanelExamMultiGUI::stepRest(s32 speakerSlot) {
    const uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    const uSubPanelPursueGUI* pursue = ctrl != nullptr ? ctrl->getPursueGUI() : nullptr;
    const uSubPanelMimawasuCancelGUI* cancel = ctrl != nullptr ? ctrl->getMimawasuCancelGUI() : nullptr;
    if ((pursue != nullptr && pursue->isTouched()) || (cancel != nullptr && cancel->isTouched())) return;
    sAppPad* pad = sAppPad::getInstance();
    if (pad != nullptr) pad->mReaders[0].mWheelEnabled = false;
    const sInputAction* input = sInputAction::getInstance();
    if (!mCursorTouch.isHeld()) {
        mCursorTouchStartFlag = true;
    } else if (mCursorTouchStartFlag && input != nullptr) {
        if (mCursorTouch.isPressedNow()) mCursorTouchStartX = input->getTouchX();
        const s32 distance = input->getTouchX() - mCursorTouchStartX;
        if (distance >= DRAG_START_PIXELS || distance <= -DRAG_START_PIXELS) {
            mCursorPosNext = mCursorPos;
            startMove(STAT_DRAG, mCursorPos);
            return;
        }
    }
    for (u32 i = 0; i < mIconNum && i < SLOT_NUM; ++i) {
        if (mIconTouch[i].isClicked()) return startMove(STAT_GLIDE, s32(i));
    }
    const sAutoPlay* autoPlay = sAutoPlay::getInstance();
    const sOption* option = sOption::getInstance();
    const bool wheelIgnored = autoPlay != nullptr && autoPlay->mActive && (option == nullptr || option->mAssist == 0);
    const bool wheelDown = !wheelIgnored && input != nullptr && input->isWheelDown();
    const bool wheelUp = !wheelIgnored && input != nullptr && input->isWheelUp();
    if (nSubPanel::trigger(BUTTON_RIGHT) || wheelDown) {
        if (canMoveRight()) return startMove(STAT_GLIDE, mCursorPos + 1);
    } else if (nSubPanel::trigger(BUTTON_LEFT) || wheelUp) {
        if (canMoveLeft()) return startMove(STAT_GLIDE, mCursorPos - 1);
    }
    const sAppPad::cPad* reader = sAppPad::getReader();
    const bool inputOpen = uSubPanelCtrlGUI::isInputAllowed() && reader != nullptr;
    if (inputOpen && reader->isPadOn(kMultiButtonStickRight)) {
        if (canMoveRight()) return startMove(STAT_STICK, mCursorPos + 1);
    } else if (inputOpen && reader->isPadOn(kMultiButtonStickLeft)) {
        if (canMoveLeft()) return startMove(STAT_STICK, mCursorPos - 1);
    }
    if (nSubPanel::trigger(kMultiButtonBack) && mIsCursorMoving && speakerSlot >= 0) {
        startMove(STAT_GLIDE, speakerSlot);
        nSubPanel::playSe(kMultiSeBack, this);
        return;
    }
    mStopCursor = true;
}

void uSubPanelExamMultiGUI::stepGlide(f32 step) {
    mCursorMoveRate += step;
    // Six steps of 1/6 reach 1 up to the float's rounding.
    if (mCursorMoveRate >= 1.0f - kMultiRateSlack) {
        mCursorMoveRate = 0.0f;
        placeOnIcon(mpCursor, mCursorPosNext);
        mCursorPos = mCursorPosNext;
        setStat(STAT_REST);
        return;
    }
    if (mpCursor != nullptr) {
        const f32 from = iconX(mCursorPos);
        mpCursor->setPosX(from + (iconX(mCursorPosNext) - from) * mCursorMoveRate);
    }
}

// The pointer in panel space: through the screen scale of the root's
// resolution mode and the root's place and scale (a zero divisor leaves the
// cursor where it is).
bool uSubPanelExamMultiGUI::pointerInPanel(s32* x) {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr || mpNull == nullptr) return false;
    const f32 scale = getResolutionAdjustFactor(mpNull->getResolutionAdjust()).x;
    const f32 sclX = mpNull->getSclX();
    if (scale == 0.0f || sclX == 0.0f || !std::isfinite(scale) || !std::isfinite(sclX)) return false;
    // The steps truncate as whole pixels do; a value beyond the screen's
    // integers (odd layout scales) is held at their ends.
    const auto multiWholePixel = [](f32 v) {
        if (!(v > -2147483520.0f)) return v != v ? 0 : -2147483520;
        return v < 2147483520.0f ? s32(v) : 2147483520;
    };
    s32 value = multiWholePixel(f32(input->getTouchX()) - scale * mpNull->getPosX());
    value = multiWholePixel(f32(value) / scale);
    value = multiWholePixel(f32(value) / sclX);
    *x = value;
    return true;
}

void uSubPanelExamMultiGUI::stepDrag() {
    const sAppPad::cPad* reader = sAppPad::getReader();
    const bool held = reader != nullptr && reader->isOn(sAppPad::BUTTON_POINTER);
    const s32 last = s32(mIconNum) - 1;
    f32 x = mpCursor != nullptr ? mpCursor->getPosX() : iconX(mCursorPos);
    if (held) {
        s32 pointer = 0;
        if (!pointerInPanel(&pointer)) return;
        x = f32(pointer);
        x = x < iconX(0) ? iconX(0) : x > iconX(last) ? iconX(last) : x;
    }
    // The icons on either side of x.
    s32 left = 0;
    while (left < last && iconX(left + 1) <= x) ++left;
    const s32 right = left < last ? left + 1 : left;
    if (held) {
        // The pointer came from mCursorPos's side.
        const bool fromRight = mCursorPos >= right && right != left;
        mCursorPos = fromRight ? right : left;
        mCursorPosNext = fromRight ? left : right;
    } else if (iconX(left) == x) {
        mCursorPos = mCursorPosNext = left;
    } else {
        // The nearer icon; a tie goes left.
        mCursorPosNext = x - iconX(left) <= iconX(right) - x ? left : right;
        mCursorPos = mCursorPosNext == left ? right : left;
    }
    const f32 span = iconX(mCursorPosNext) - iconX(mCursorPos);
    mCursorMoveRate = span != 0.0f ? (x - iconX(mCursorPos)) / span : 1.0f;
    if (mpCursor != nullptr) mpCursor->setPosX(x);
    if (held) return;
    if (x == iconX(mCursorPos) && mCursorPos == mCursorPosNext) {
        mCursorMoveRate = 0.0f;
        setStat(STAT_REST);
    } else {
        setStat(STAT_GLIDE);
    }
}

void uSubPanelExamMultiGUI::followCursor(s32 speakerSlot) {
    const f32 position = f32(mCursorPos) + f32(mCursorPosNext - mCursorPos) * mCursorMoveRate;
    const s32 floor = s32(std::floor(position));
    const f32 fraction = position - f32(floor);
    if (mpCursor != nullptr) mpCursor->setPosY(iconY(floor) + (iconY(floor + 1) - iconY(floor)) * fraction);
    const nQK::sScenario* scenario = multiScenario();
    const cMultiCamera camera = multiCamera();
    if (scenario != nullptr && camera.mValid && scenario->findStandByCamera(camera.mPosition) >= 0)
        turnMultiCamera(scenario->getStandCamera(u32(mCursorPosNext)), mCursorMoveRate);
    if (mStat == STAT_REST) {
        if (mCursorPos == speakerSlot) mIsCursorMoving = false;
        mReqChangePanel = mCursorPos == speakerSlot ? uSubPanelCtrlGUI::STATE_MULTI_EXAM : uSubPanelCtrlGUI::STATE_MULTI_PURSUE;
    }
    uSubPanelCtrlGUI* ctrl = uSubPanelCtrlGUI::ownerOf(this);
    if (mReqChangePanel == 0 || ctrl == nullptr || ctrl->isChangingState()) return;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* window = gui != nullptr ? gui->peekGUI(0) : nullptr;
    if (window != nullptr && window->isKindOf(&uMsgWndGUI::DTI) && static_cast<uMsgWndGUI*>(window)->isBusy()) return;
    if (ctrl->mState != mReqChangePanel) ctrl->setState(mReqChangePanel);
    mReqChangePanel = 0;
}

// ---- Record ----

void uSubPanelExamMultiGUI::storeState(u8* record) const {
    nSubPanel::writeWord(record, 0, &mIconNum);
    nSubPanel::writeWord(record, 4, &mCursorPos);
    nSubPanel::writeWord(record, 8, &mCursorPosNext);
    nSubPanel::writeWord(record, 12, &mMarkIndex);
    nSubPanel::writeWord(record, 16, &mTutorialMode);
    record[20] = isShown() ? 1 : 0;
    record[21] = mIsCursorMoving ? 1 : 0;
    record[22] = mDisableFlag_script ? 1 : 0;
    record[23] = mMarkActive ? 1 : 0;
}

// Slots outside the icons, marks outside -1..5 and tutorial modes outside
// 0-2 come from damaged records: they restore as slot 0, no mark and 0.
void uSubPanelExamMultiGUI::restoreState(const u8* record) {
    s32 count = 0, cursor = 0, next = 0, mark = -1, tutorial = 0;
    nSubPanel::readWord(record, 0, &count);
    nSubPanel::readWord(record, 4, &cursor);
    nSubPanel::readWord(record, 8, &next);
    nSubPanel::readWord(record, 12, &mark);
    nSubPanel::readWord(record, 16, &tutorial);
    setIconCount(count);
    if (record[20] != 0) {
        if (mpBar != nullptr) setInstanceSequence(mpBar, SEQ_IDLE);
        refreshJudges(true);
        if (mpCursor != nullptr) setInstanceSequence(mpCursor, SEQ_OFF);
        if (mpTalk != nullptr) setInstanceSequence(mpTalk, SEQ_OFF);
        setShown(true);
        mChangeDrawForceFlag = true;
        setStat(STAT_REST);
        mBarAnimating = false;
    }
    mCursorPos = cursor >= 0 && cursor < s32(mIconNum) ? cursor : 0;
    mCursorPosNext = next >= 0 && next < s32(mIconNum) ? next : 0;
    mIsCursorMoving = record[21] != 0;
    mMarkActive = record[23] != 0;
    mMarkIndex = mark >= -1 && mark < s32(SLOT_NUM) ? mark : -1;
    if (mMarkActive && mMarkIndex != -1) showMarkAt(u32(mMarkIndex), SEQ_IDLE);
    mTutorialMode = tutorial >= 0 && tutorial <= 2 ? tutorial : 0;
    mDisableFlag_script = record[22] != 0;
}
