#include "game/setvx/character/uFSMCharacter.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/FSMCharacterMachine.h"
#include "game/app/area/AreaServices.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "world/ai/rAIFSM.h"

KX_DEFINE_CLASS(nVX::uFSMCharacter, nVX::uCharacter, 0);

namespace nVX {

namespace {

// State bit 6 holds the machine; bit 10 lets a controller's start pass on.
constexpr u32 STATE_MACHINE_HELD = 1u << 6;

bool isLoadingSave() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    return scenario != nullptr && scenario->isLoadedFromSave();
}

bool isMasterFaderActive() {
    const sAppFade* fade = sAppFade::getInstance();
    const uMasterFader* fader = fade != nullptr ? fade->getMasterFader() : nullptr;
    return fader != nullptr && fader->isActive();
}

// The blend layer reaches its last frame with the next step.
bool blendEnded(const uScheduler& scheduler, bool inclusive) {
    const u32 next = u32(s64(scheduler.mSpeed * scheduler.mDeltaTime + scheduler.getFrameF()));
    const u32 count = scheduler.getFrameNum();
    return inclusive ? next >= count - 1u : next + 1u >= count;
}

}  // namespace

uFSMCharacter::uFSMCharacter(s32 number) : uCharacter(number) {
    // The action controller keeps its own speeds: a speed set before the
    // resource comes would advance the first action's binding step. Without
    // a resource action 0 and motion 0 bind nothing yet.
    mFsm.setOwner(this);
    mActionCtrl.setAction(0);
    mMotionCtrl.setMotionNo(0);
}

uFSMCharacter::~uFSMCharacter() {
    if (sResource* resources = sResource::getInstance()) resources->release(mpFsmResource);
}

void uFSMCharacter::buildPropertyList(KxPropertyList& list) {
    nFSMCharacter::Variables::addAction(list, *this);
    nFSMCharacter::Variables::addFlag(list, *this);
    uCharacter::buildPropertyList(list);
}

// ---- Variables ----

// The main action's end by frame: a looping action counts the next step,
// so it reads ended on the frame it wraps.
bool uFSMCharacter::isEndMotion() const {
    const uScheduler& main = mActionCtrl.mScheduler;
    if (mpFsmResource == nullptr || mActionCtrl.mScriptStartFrame >= 0.0f || main.mSpeed == 0.0f) return true;
    f32 f = main.getFrameF();
    if (mActionCtrl.isLooping()) f += main.mSpeed * mDeltaTime;
    return main.mSpeed >= 0.0f ? f >= f32(main.getFrameNum()) : f <= 0.0f;
}

bool uFSMCharacter::isEndLoop() const { return nAreaService::isTrigger(END_LOOP_BUTTON); }

bool uFSMCharacter::isEndAction() const { return nFSMCharacter::isEndAction(mpFsmResource, mFsm); }

bool uFSMCharacter::isFlagOn() const { return nFSMCharacter::isFlagOn(FlagType, FlagNo); }

bool uFSMCharacter::getEndBlend1() const { return blendEnded(mActionCtrl.mBlendScheduler1, true); }
bool uFSMCharacter::getEndBlend2() const { return blendEnded(mActionCtrl.mBlendScheduler2, false); }

// ---- Machine ----

void uFSMCharacter::setFsm(cResource* fsm) { nFSMCharacter::takeFsm(this, mFsm, mpFsmResource, fsm); }

void uFSMCharacter::setInitialAction(s32 action) {
    setAction(action);
    setAction(action);
}

void uFSMCharacter::restartFsm() {
    mFsm.restart();
    mPreviousAction = ~mAction;
    mState |= STATE_FSM;
    setNoStart(false);
    mState &= ~STATE_START_PENDING;
}

// ---- Frame ----

void uFSMCharacter::move() {
    stepLookDownAction();
    stepController();
    nFSMCharacter::retakeReloadedFsm(this, mFsm, mpFsmResource);
    stepMachine();
    stepTalkingBlend();
    const f32 loopStart = isMotionPlaying() ? mMotionCtrl.getFrame() : -1.0f;
    if (loopStart < 0.0f) mLoopCount = 0;
    resetConstraintOrders();
    stepBaseMove();
    stepLoopCount(loopStart);
    stepVisibility();
    stepControllerAppearance();
}

void uFSMCharacter::stepLookDownAction() {
    const cLookDownCutPosition* entry = mpLookDownCut;
    if (entry == nullptr || !isActionUnchanged()) return;
    if (entry->mAlternativeAction >= 0 && entry->mAlternativeAction != mAction) {
        setAction(entry->mAlternativeAction);
        setNoStart(true);
    }
}

void uFSMCharacter::stepController() {
    const uCharacter* controller = getController();
    if (controller == nullptr) return;
    if (mFollowControllerTalking != 0) setIsTalking(controller->isTalking());
    if (!isActionUnchanged() && (mState & STATE_KEEP_SOUNDS) != 0) {
        setNoStart((controller->mState & STATE_START_PENDING) != 0);
    }
}

void uFSMCharacter::stepMachine() { nFSMCharacter::stepMachine(*this, (mState & STATE_MACHINE_HELD) != 0); }

// While talking the talking entry, else the current entry again, whose
// facial remap turns it into the wait entry.
void uFSMCharacter::stepTalkingBlend() {
    cActionCtrl& action = mActionCtrl;
    const bool wait = action.mWaitAllowed;
    const bool talk = action.mTalkAllowed;
    bool set = false;
    if (isTalking()) {
        if (mBlendNo1Request < 0 && mTalkingBlendNo >= 0 && action.mBlendNo1 != mTalkingBlendNo) {
            action.setLowerFacial(mTalkingBlendNo, wait, talk);
            set = true;
        }
    } else if (action.mBlendNo1 != mBlendNo1Request) {
        action.setLowerFacial(action.mBlendNo1, wait, talk);
        set = true;
    }
    if (set && mBlendNo2Request >= 0) action.setUpperFacial(mBlendNo2Request, wait, talk);
}

void uFSMCharacter::stepBaseMove() {
    const KxVector3 offset = mOffsetPos;
    mOffsetPos = KxVector3{offset.x + mSubOffsetPos.x, offset.y + mSubOffsetPos.y, offset.z + mSubOffsetPos.z, 0.0f};
    uCharacter::move();
    mOffsetPos = KxVector3{mOffsetPos.x - mSubOffsetPos.x, mOffsetPos.y - mSubOffsetPos.y,
                           mOffsetPos.z - mSubOffsetPos.z, 0.0f};
}

void uFSMCharacter::stepLoopCount(f32 loopStart) {
    if (!isDrawn() || !isInView() || isLoadingSave() || isMasterFaderActive()) {
        mLoopCount = 0;
    } else if (loopStart >= 0.0f && mMotionCtrl.getFrame() < loopStart) {
        ++mLoopCount;
    }
}

void uFSMCharacter::stepVisibility() {
    if (mVisibleRequest < 0) setShown(false);
    if (mVisibleRequest > 0 && (u32(getViewLimit()) & (VIEW_MOTION | VIEW_STAGE)) != 0) setShown(true);
}

void uFSMCharacter::stepControllerAppearance() {
    uCharacter* controller = getController();
    if (controller == nullptr) return;
    if (!controller->isShown()) setShown(false);
    mAlphaFadeCtrl.setAlpha(controller->mAlphaFadeCtrl.getAlpha());
    mAlphaFadeCtrl.mDelay = controller->mAlphaFadeCtrl.mDelay;
}

void uFSMCharacter::moveLate() {
    uCharacter::moveLate();
    if (isActionSettled() && isEndMotion() && (mState & STATE_NO_START) == 0) mState &= ~STATE_START_PENDING;
}

void uFSMCharacter::moveFinal() {
    mPreviousAction = mAction;
    mState &= ~STATE_FSM;
    uCharacter::moveFinal();
}

}  // namespace nVX
