// The QK character's appearance and leaving, its talking bit and the
// operations the scripts call between frames on its action and fades.
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

namespace nQK {

namespace {

// Frames a new character with a number counts before it becomes active.
constexpr u32 APPEAR_FRAMES = 3;
// The BGM a leaving character of the effect mode asks for.
constexpr s32 LEAVE_BGM_TYPE = 3;
constexpr s32 LEAVE_BGM_NO = 70;
// Layout visibility bits 1-2: the character shows in one of the two views.
constexpr u32 LAYOUT_VIEWS = 0x6;
// The shadow model stands this far above the character's feet.
constexpr f32 SHADOW_LIFT = 0.1f;
// The stage event's ornament and demo.
constexpr u32 STAGE_EVENT_ORNAMENT = 30;
constexpr s32 STAGE_EVENT_DEMO = 9;
// Character 42 never talks while system flag 29 is set.
constexpr s32 SILENT_UNDER_FLAG = 42;
constexpr s32 SILENCING_FLAG = 29;

// The joint whose facing picks the side parts, and the smallest length a
// direction is normalised from.
constexpr u32 SIDE_JOINT = 4;
constexpr f32 MIN_LENGTH = 1.1920929e-7f;

void normalise2(f32& x, f32& z) {
    const f32 length = std::sqrt(x * x + z * z);
    if (length <= MIN_LENGTH) return;
    x /= length;
    z /= length;
}

bool flagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

}  // namespace

void uCharacter::stepAppearance() {
    const u32 routine = getRoutine();
    if (routine != ROUTINE_APPEARING) {
        if (routine == ROUTINE_LEAVING && !mAlphaFadeCtrl.isFading()) requestDelete();
        return;
    }
    const u32 count = (mRno >> 8) & 0xFFu;
    mRno = mId != 0 && count < APPEAR_FRAMES ? (count + 1) << 8 : ROUTINE_ACTIVE;
}

// Forced talking wins over forced silence; otherwise the running script
// player decides once a speaker command has named the speaker, and without
// a running player the bit keeps its value.
void uCharacter::stepTalking() {
    if ((mState & STATE_FORCED_TALKING) != 0) {
        mState |= STATE_TALKING;
        return;
    }
    if ((mState & STATE_FORCED_SILENT) != 0) {
        mState &= ~STATE_TALKING;
        return;
    }
    const ::sScenario* current = ::sScenario::getCurrent();
    const bool qk = current != nullptr && current->isKindOf(&sScenario::DTI);
    uScriptPlayer* player = qk ? static_cast<const sScenario*>(current)->getRunningScriptPlayer() : nullptr;
    if (player == nullptr) return;
    const bool talking = player->testBit(nScriptBits::OVERLAY_ACCEPTS) && player->isCharacterTalking(mId) &&
                         !(mId == SILENT_UNDER_FLAG && flagSet(0, SILENCING_FLAG));
    setStateBit(STATE_TALKING, talking);
}

void uCharacter::stepEyeBlend() {
    if (mEyeBlendLength <= 0.0f) return;
    mEyeBlendTime += mDeltaTime;
    if (mEyeBlendTime > mEyeBlendLength) mEyeBlendTime = mEyeBlendLength = 0.0f;
}

void uCharacter::fadeOutAndKill(f32 frames) {
    if (frames <= 0.0f) {
        requestDelete();
        return;
    }
    mAlphaFadeCtrl.start(cFadeCtrl::FADE_OUT, frames);
    mRno = (mRno & ~0xFFu) | ROUTINE_LEAVING;
    if ((mState & STATE_EFFECT_MODE) == 0) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestBgmQK(LEAVE_BGM_TYPE, LEAVE_BGM_NO, 1.0f, false);
}

void uCharacter::setActionAndWait(s32 action, bool wait) {
    setAction(action);
    setStateBit(STATE_WAIT_CONTROLLER, wait);
    mState &= ~STATE_NO_RETURN_MOTION;
}

bool uCharacter::isActionEventReached() const {
    return mMotionCtrl.mEventEnable && isActionAcknowledged() && mMotionCtrl.mEvent != 0;
}

void uCharacter::resetScriptState() {
    stopScriptMoves();
    mNeckConstraint.stop();
    mAlphaFadeCtrl.start(cFadeCtrl::FADE_IN, 0.0f);
}

void uCharacter::applyEyeState(s32 controlId, f32 pair[2], bool mark) {
    const rCharacter* resource = getResource();
    if (resource == nullptr || controlId < 0) return;
    f32 weight = 1.0f;
    if (mEyeBlendLength > 0.0f) {
        if (flagSet(0, 11)) {
            weight = mEyeBlendTime / mEyeBlendLength;
        } else {
            weight = 2.0f * mEyeBlendTime > mEyeBlendLength ? 1.0f : 0.0f;
        }
    }
    const bool mirrored = mScale.x < 0.0f;
    const bool eye = u32(controlId) == resource->getLeftEyeControlId() || u32(controlId) == resource->getRightEyeControlId();
    if (mId == 162 && mirrored && mPositionNo == 16 && eye) pair[0] = 0.0f;
    const s8 side = mirrored ? s8(-mEyeSideState) : mEyeSideState;
    const s32 which = resource->applyEyeOffset(u32(controlId), pair, side, mEyeUpDownState, weight);
    if (!mark) return;
    if (which == 1) mState |= STATE_LEFT_EYE_SET;
    if (which == 2) mState |= STATE_RIGHT_EYE_SET;
}

void uCharacter::stepEyes() {
    const rCharacter* resource = getResource();
    if (resource == nullptr) return;
    const struct {
        u32 skipBit;
        u32 controlId;
    } eyes[] = {{STATE_LEFT_EYE_SET, resource->getLeftEyeControlId()}, {STATE_RIGHT_EYE_SET, resource->getRightEyeControlId()}};
    for (const auto& eye : eyes) {
        if ((mState & eye.skipBit) != 0 || eye.controlId == 0xFFFFFFFFu) continue;
        f32 offset[2] = {0.0f, 0.0f};
        applyEyeState(s32(eye.controlId), offset, false);
        addMaterialOverride(OVERRIDE_UV_OFFSET, s32(eye.controlId), KxVector4{offset[0], offset[1], 0.0f, 0.0f});
    }
}

void uCharacter::updateVisibility() {
    setShown(true);
    s32 position = mPositionNo;
    if (position < 0) {
        cUnit* parent = getParent();
        if (const uCharacter* controller = getController()) {
            position = controller->mPositionNo;
        } else if (parent != nullptr && parent->isKindOf(&uCharacter::DTI)) {
            position = static_cast<const uCharacter*>(parent)->mPositionNo;
        }
    }
    if (const uAppLayout* layout = findLayout()) mLayoutVisibility = layout->getCharacterViewMask(position);
    if ((mLayoutVisibility & LAYOUT_VIEWS) == 0) setShown(false);
    uAppModel* box = getBoxModel();
    if (box != nullptr) {
        box->setShown(cUnit::isShown() && flagSet(0, 5));
        box->mTransparency = mTransparency;
    }
    if (uAppModel* shadow = getShadowModel()) {
        const bool hidden = (mState & (STATE_EFFECT_MODE | STATE_SHADOW_HIDDEN)) != 0;
        shadow->setShown(cUnit::isShown() && !hidden && !getCancelCamera() && (box == nullptr || !box->isShown()));
    }
}

void uCharacter::stepShadowModel() {
    uAppModel* shadow = getShadowModel();
    if (shadow == nullptr) return;
    shadow->mCheckBgFader = mCheckBgFader;
    if (shadow->mParentNo < 0) {
        const uModel::Joint* root = findJoint(0);
        shadow->mPos = root != nullptr
                           ? KxVector3{root->mWorldMatrix.m[3][0], mPos.y + SHADOW_LIFT, root->mWorldMatrix.m[3][2], 0.0f}
                           : KxVector3{mPos.x, mPos.y, mPos.z, 0.0f};
    }
    if (mId == 3 && mActionNo == 106) shadow->setShown(false);
}

void uCharacter::updateLeftRightParts() {
    const rCharacter* resource = getResource();
    const u32 view = getDrawView();
    if (resource == nullptr || (view != 2 && view != 4)) return;
    const sCamera* cameras = sCamera::getInstance();
    uCamera* camera = cameras != nullptr ? cameras->getViewportCamera(view == 2 ? 1 : 2) : nullptr;
    const uModel::Joint* joint = findJoint(SIDE_JOINT);
    if (camera == nullptr || joint == nullptr) return;
    f32 jx = joint->mWorldMatrix.m[2][0];
    f32 jz = joint->mWorldMatrix.m[2][2];
    const KxMatrix44 viewMatrix = camera->getViewMatrix();
    f32 cx = viewMatrix.m[0][2];
    f32 cz = viewMatrix.m[2][2];
    normalise2(jx, jz);
    normalise2(cx, cz);
    const f32 side = jz * cx - jx * cz;
    const f32 threshold = resource->mPartsSideThreshold;
    if (resource->getLeftPartsNo() >= 0) setPartsDisp(mUseLeftRightParts && threshold <= side, u32(resource->getLeftPartsNo()));
    if (resource->getRightPartsNo() >= 0) setPartsDisp(mUseLeftRightParts && threshold > side, u32(resource->getRightPartsNo()));
}

bool uCharacter::isVisibleInView() {
    const u32 view = getDrawView();
    const u32 viewport = (view & 2u) != 0 ? 1 : (view & 4u) != 0 ? 2 : 0;
    if (viewport == 0) return true;
    f32 sphere[4];
    if (!getBoundingSphere(sphere)) return false;
    sphere[3] *= mViewSphereFactor;
    const sCamera* cameras = sCamera::getInstance();
    return cameras != nullptr && cameras->isSphereVisible(viewport, sphere);
}

void uCharacter::updateFlagParts() {
    if (!isKindOf(&uFSMCharacter::DTI)) return;
    sAppFlag* flags = sAppFlag::getInstance();
    const rCharacter* resource = getResource();
    if (flags == nullptr) return;
    if (resource != nullptr && resource->mReverseFlagType >= 0 && resource->mReverseFlagNo >= 0) {
        flags->setFlag(u32(resource->mReverseFlagType), resource->mReverseFlagNo, mScale.x < 0.0f);
    }
    if (resource != nullptr) applyScriptPartsRules(*resource, *flags);
    if ((mId == 19 || mId == 142) && (flags->getFlag(4, 246) || flags->getFlag(4, 247))) {
        setPartsDisp(true, 14);
        constexpr u32 FROM[] = {50, 51, 52, 53, 54, 55, 57};
        constexpr u32 TO[] = {80, 81, 82, 83, 84, 85, 87};
        for (u32 i = 0; i < 7; ++i) setPartsDisp(getPartsDisp(FROM[i]), TO[i]);
    }
    if ((mId == 6 || mId == 16 || mId == 164 || mId == 165) && flags->getFlag(0, 69)) {
        if (getPartsDisp(14)) {
            flags->clearFlag(0, 69);
        } else {
            setPartsDisp(true, 18);
        }
    }
    if (mId == 61 && flags->getFlag(0, 5)) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
        const bool cut29 = stage != nullptr && stage->isKindOf(&uAppMotionCamera::DTI) &&
                           static_cast<const uAppMotionCamera*>(stage)->mCut == 29;
        if (cut29) setPartsDisp(true, 4);
    }
}

// A rule whose flag is set flips its part from the default (and shows its
// other part as the default); without the flag the other part, unless it
// was the last one applied, flips back before the motion's last frame.
void uCharacter::applyScriptPartsRules(const rCharacter& resource, sAppFlag& flags) {
    for (u32 i = 0; i < resource.mScriptPartsDisp.getLength(); ++i) {
        KxObject* object = resource.mScriptPartsDisp.get(i);
        if (object == nullptr || !object->isKindOf(&rCharacter::ScriptPartsDisp::DTI)) continue;
        const auto& rule = *static_cast<const rCharacter::ScriptPartsDisp*>(object);
        const s32 part = rule.getPartsNo();
        const s32 another = rule.getAnotherPartsNo();
        if (rule.isInert() || part < 0) continue;
        const bool shownDefault = rule.mDefaultVisibility;
        if (flags.getFlag(u32(rule.mFlagType), rule.mFlagNo)) {
            if (getPartsDisp(u32(part)) == shownDefault) {
                setPartsDisp(!shownDefault, u32(part));
                if (another >= 0) setPartsDisp(shownDefault, u32(another));
            }
            mLastAnotherPart = another;
        } else if (another >= 0 && another != mLastAnotherPart && mMotionCtrl.getFrame() < mMotionCtrl.getFrameMax() - 1.0f &&
                   getPartsDisp(u32(another)) == shownDefault) {
            setPartsDisp(!shownDefault, u32(another));
        }
    }
}

// Characters 6 and 164 in action 17, 16 and 165 in action 13: once their
// motion's event comes before the action settles, on a place whose layout
// has ornament 30, the scene plays demo 9 and the ornament its motion 0.
void uCharacter::stepStageEvent() {
    if ((mState & STATE_STAGE_EVENT) != 0) return;
    const bool eventAction = ((mId == 6 || mId == 164) && mActionNo == 17) || ((mId == 16 || mId == 165) && mActionNo == 13);
    if (!eventAction || mMotionCtrl.mEvent == 0 || isActionSettled()) return;
    uScene* scene = findScene();
    uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    uOrnament* ornament = layout != nullptr ? layout->getOrnament(STAGE_EVENT_ORNAMENT) : nullptr;
    if (ornament == nullptr) return;
    mState |= STATE_STAGE_EVENT;
    scene->playTimeline(STAGE_EVENT_DEMO, false, false, 0);
    ornament->playMotion(0, false);
}

// State-machine characters take their parts from the resource each frame
// and drop the overrides of an acknowledged action.
void uCharacter::stepFsmParts() {
    if (!isKindOf(&uFSMCharacter::DTI)) return;
    if (const rCharacter* resource = getResource()) {
        for (u32 part = 0; part < rCharacter::PARTS_NUM; ++part) setPartsDisp(resource->getPartsDisp(part), part);
    }
    if (isActionAcknowledged()) mOverrideNum = 0;
}

bool uCharacter::isShown() const {
    const u32 routine = getRoutine();
    if (routine != ROUTINE_ACTIVE && routine != ROUTINE_LEAVING) return false;
    if (!isLayoutVisible() || !cUnit::isShown() || !isAlive() || !getDraw()) return false;
    sAppUnit* units = sAppUnit::getInstance();
    for (u32 line : {MOVE_LINE, COMPANION_LINE}) {
        if (units == nullptr || line >= units->getMoveLineNum() || !units->getMoveLine(line).isDrawn()) return false;
    }
    auto& alpha = const_cast<cAlphaFadeCtrl&>(mAlphaFadeCtrl);
    return alpha.getAlpha() > 0.0f && mTransparency > 0.0f;
}

bool uCharacter::isActionSettled() {
    const u32 state = getBeFlag();
    if (state == BE_NEW || state == BE_DELETE_REQUESTED || !isActionAcknowledged()) return false;
    if (mActionCtrl.isLooping()) return getMotionLayer(0).mInterCount <= 0.0f;
    return passesReadinessChecks();
}

}  // namespace nQK
