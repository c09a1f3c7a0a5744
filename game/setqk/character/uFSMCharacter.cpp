#include "game/setqk/character/uFSMCharacter.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/FSMCharacterMachine.h"
#include "game/app/area/AreaServices.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "render/material/DrawMaterial.h"
#include "world/ai/rAIFSM.h"

KX_DEFINE_CLASS(nQK::uFSMCharacter, nQK::uCharacter, 0);

namespace nQK {

namespace {

using nFSMCharacter::READ_ONLY_VARIABLE;
constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;

// Motion numbers a bust-up figure plays unchanged (as actions 100 + n).
bool isKeptBustUpMotion(u32 n) {
    static constexpr u8 kept[] = {1,  4,  8,  15, 24, 27, 31, 38, 39, 42, 50, 54, 55, 56, 57, 58, 59, 60,
                                  62, 72, 75, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 90, 91, 92, 94, 95};
    for (u8 k : kept) {
        if (k == n) return true;
    }
    return false;
}

bool isLoadingSave() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    return scenario != nullptr && scenario->isLoadedFromSave();
}

}  // namespace

u32 mapBustUpActionBack(u32 v) {
    if (v < 100 || v > 197) return v;
    if (v >= 143 && v <= 149) return v - 80;
    const u32 n = v - 100;
    return isKeptBustUpMotion(n) || (n >= 63 && n <= 69) ? v : n;
}

s32 mapBustUpMotion(s32 n) {
    if (n < 0 || n > 97) return n;
    if (isKeptBustUpMotion(u32(n)) || (n >= 43 && n <= 49)) return n;
    return n >= 63 && n <= 69 ? n + 80 : n + 100;
}

uFSMCharacter::uFSMCharacter(s32 number) : uCharacter(number) {
    // The action controller keeps its own start (no action, its speeds):
    // values set before the resource comes would change how the first
    // action starts.
    mFsm.setOwner(this);
}

uFSMCharacter::~uFSMCharacter() {
    if (sResource* resources = sResource::getInstance()) resources->release(mpFsmResource);
}

void uFSMCharacter::buildPropertyList(KxPropertyList& list) {
    using T = uFSMCharacter;
    nFSMCharacter::Variables::addAction(list, *this);
    list.add(KxProperty::accessor<&T::getEndBlend3>(this, "EndBlend3Motion", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
    nFSMCharacter::Variables::addFlag(list, *this);
    list.add(KxProperty::accessor<&T::getNoReturnMotion>(this, "NoReturnMotion", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
    list.add(KxProperty::accessor<&T::getDirectTransition>(this, "DirectTransition", KX_PROP_TYPE_BOOL,
                                                           READ_ONLY_VARIABLE));
    list.add(KxProperty::accessor<&T::getIsBustup>(this, "IsBustup", KX_PROP_TYPE_BOOL, READ_ONLY_VARIABLE));
    uCharacter::buildPropertyList(list);
}

// ---- Variables ----

bool uFSMCharacter::isEndMotion() const { return mpFsmResource == nullptr || mActionCtrl.isActionFinished(); }

bool uFSMCharacter::isEndLoop() const { return nAreaService::isTrigger(END_LOOP_BUTTON); }

bool uFSMCharacter::isEndAction() const { return nFSMCharacter::isEndAction(mpFsmResource, mFsm); }

u32 uFSMCharacter::getMotionNoVariable() const {
    const u32 raw = u32(mActionCtrl.mActionNo);
    return mId == 112 && isBustupVariable() ? mapBustUpActionBack(raw) : raw;
}

bool uFSMCharacter::isFlagOn() const { return nFSMCharacter::isFlagOn(FlagType, FlagNo); }

void uFSMCharacter::setIsTalking(bool on) {
    if (on) {
        mState |= STATE_TALKING;
    } else {
        mState &= ~STATE_TALKING;
    }
}

bool uFSMCharacter::passesReadinessChecks() const { return isEndAction() && isEndMotion(); }

// ---- Machine ----

void uFSMCharacter::setFsm(cResource* fsm) { nFSMCharacter::takeFsm(this, mFsm, mpFsmResource, fsm); }

void uFSMCharacter::setInitialAction(s32 action) {
    setAction(action);
    setAction(action);
}

void uFSMCharacter::restartFsm() {
    mFsm.restart();
    mPreviousActionNo = ~mActionNo;
    mState |= STATE_FSM_RESTART;
    setNoStart(false);
    mState &= ~STATE_NO_START_LATCH;
}

bool uFSMCharacter::isFsmIdle() const {
    const cAIFSM::Core* core = mFsm.getCore(0);
    if (mpFsmResource == nullptr || core == nullptr) return true;
    for (u32 i = 0; i < core->getLevelNum(); ++i) {
        const cAIFSM::Core::ClusterDriveInfo* level = core->getLevel(i);
        const cAIFSMNode* state = level->mpCurrentNode;
        // A level whose first or next state is still to be entered runs it
        // at the next step.
        if (level->mForceEntry != 0 || level->mPending != 0 || level->mpNextNode != nullptr) return false;
        if (state != nullptr && state->getLinkNum() != 0) return false;
    }
    return true;
}

// ---- Frame ----

void uFSMCharacter::move() {
    stepLookDownAction();
    stepController();
    const KeptAnimation kept = keepMaterialAnimation();
    nFSMCharacter::retakeReloadedFsm(this, mFsm, mpFsmResource);
    stepMachine();
    stepTalkingBlend();
    restoreMaterialAnimation(kept);
    const f32 loopStart = mMotionCtrl.getFrameMax() > 0.0f ? mMotionCtrl.getFrame() : -1.0f;
    if (loopStart < 0.0f) mLoopCount = 0;
    resetConstraintOrders();
    stepAngle();
    stepOffsetAngle();
    stepBaseMove();
    stepLoopCount(loopStart);
    stepVisibility();
    stepControllerAppearance();
}

namespace {

bool isKeptAnimationMaterial(const nDraw::Material* material) {
    return material != nullptr && material->getID() == uFSMCharacter::KEPT_ANIMATION_MATERIAL_TYPE;
}

}  // namespace

uFSMCharacter::KeptAnimation uFSMCharacter::keepMaterialAnimation() const {
    KeptAnimation kept;
    if (mId != KEPT_ANIMATION_CHARACTER) return kept;
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        const nDraw::Material* material = getMaterial(m);
        if (isKeptAnimationMaterial(material) && material->getAnimation(KEPT_ANIMATION_SLOT) > 0) {
            kept.mClip = material->getAnimation(KEPT_ANIMATION_SLOT);
            kept.mTime = material->getAnimationTime(KEPT_ANIMATION_SLOT);
            break;
        }
    }
    return kept;
}

void uFSMCharacter::restoreMaterialAnimation(const KeptAnimation& kept) {
    if (mId != KEPT_ANIMATION_CHARACTER || kept.mClip <= 0) return;
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        nDraw::Material* material = getMaterial(m);
        if (!isKeptAnimationMaterial(material)) continue;
        if (material->getAnimation(KEPT_ANIMATION_SLOT) > 0) break;
        material->setAnimation(KEPT_ANIMATION_SLOT, kept.mClip);
        material->setAnimationTime(KEPT_ANIMATION_SLOT, kept.mTime);
    }
}

void uFSMCharacter::stepLookDownAction() {
    const cLookDownCutPosition* entry = mpLookDownCut;
    if (entry == nullptr || !isActionAcknowledged()) return;
    if (entry->mAlternativeAction >= 0 && entry->mAlternativeAction != mActionNo) {
        setAction(entry->mAlternativeAction);
        setNoStart(true);
    }
}

void uFSMCharacter::stepController() {
    const uCharacter* controller = getController();
    if (controller == nullptr) return;
    if (mFollowControllerTalking != 0) setIsTalking(controller->isTalking());
    if (!isActionAcknowledged() && (mState & STATE_WAIT_CONTROLLER) != 0) {
        setNoStart((controller->mState & STATE_NO_START_LATCH) != 0);
    }
}

void uFSMCharacter::stepMachine() { nFSMCharacter::stepMachine(*this, (mState & (1u << 6)) != 0); }

// While talking the talking entry, else the current entry again, whose
// facial remap turns it into the wait entry.
void uFSMCharacter::stepTalkingBlend() {
    cActionCtrl& action = mActionCtrl;
    const bool wait = action.mUseWaitFacial != 0;
    const bool talk = action.mUseTalkFacial != 0;
    bool set = false;
    if (isTalking()) {
        if (mBlendNo1Request < 0 && mTalkingBlendNo >= 0 && action.mBlendNo1 != mTalkingBlendNo) {
            action.setBlend1(mTalkingBlendNo, wait, talk);
            set = true;
        }
    } else if (action.mBlendNo1 != mBlendNo1Request) {
        action.setBlend1(action.mBlendNo1, wait, talk);
        set = true;
    }
    if (set && mBlendNo2Request >= 0) action.setBlend2(mBlendNo2Request, wait, talk);
}

void uFSMCharacter::stepAngle() {
    cInterpolator<f32>& angle = mAngleInterpolator;
    if (!mAngleInterpolatorHold) {
        angle.mTime += mDeltaTime;
        if (angle.mTime > angle.mDuration) angle.mTime = angle.mDuration;
    }
    if (angle.mDuration != 0.0f) mActionAngle = angle.getValue();
}

void uFSMCharacter::stepOffsetAngle() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    const bool cut3 = mId == 9 && stage != nullptr && stage->isKindOf(&uAppMotionCamera::DTI) &&
                      static_cast<const uAppMotionCamera*>(stage)->mCut == 3;
    mOffsetAngle = KxVector3{0.0f, cut3 ? mActionAngle * DEGREES_TO_RADIANS : 0.0f, 0.0f, 0.0f};
}

void uFSMCharacter::stepBaseMove() {
    const KxVector3 offset = mOffsetPos;
    mOffsetPos = KxVector3{offset.x + mSubOffsetPos.x, offset.y + mSubOffsetPos.y, offset.z + mSubOffsetPos.z, 0.0f};
    uCharacter::move();
    mOffsetPos = KxVector3{offset.x, offset.y, offset.z, 0.0f};
}

void uFSMCharacter::stepLoopCount(f32 loopStart) {
    if (!isDrawn() || !isInView() || isLoadingSave()) {
        mLoopCount = 0;
    } else if (loopStart >= 0.0f && mMotionCtrl.getFrame() < loopStart) {
        ++mLoopCount;
    }
}

void uFSMCharacter::stepVisibility() {
    if (mVisibleRequest < 0) setShown(false);
    if (mVisibleRequest > 0 && isLayoutVisible()) setShown(true);
}

void uFSMCharacter::stepControllerAppearance() {
    uCharacter* controller = getController();
    if (controller == nullptr) return;
    if (!controller->cUnit::isShown()) setShown(false);
    f32 alpha = mAlphaFadeCtrl.getAlpha();
    if (controller->mAlphaFadeCtrl.isFading()) {
        const f32 theirs = controller->mAlphaFadeCtrl.getAlpha();
        alpha = mAlphaFadeCtrl.isFading() && alpha < theirs ? alpha : theirs;
    }
    mAlphaFadeCtrl.applyValue(alpha);
    mAlphaFadeCtrl.mDelay = controller->mAlphaFadeCtrl.mDelay;
}

void uFSMCharacter::update() {
    uCharacter::update();
    if (isActionSettled() && (mpFsmResource == nullptr || mActionCtrl.isActionFinished()) &&
        (mState & STATE_NO_START) == 0) {
        mState &= ~STATE_NO_START_LATCH;
    }
}

void uFSMCharacter::postMove() {
    mPreviousActionNo = mActionNo;
    mState &= ~STATE_FSM_RESTART;
    uCharacter::postMove();
}

}  // namespace nQK
