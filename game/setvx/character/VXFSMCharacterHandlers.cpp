// The handlers of the VX set's character commands and their registration:
// one state-machine container per command, whose "state" process runs the
// handler on every pass in which its state is current. The set has no
// camera command, and "StopLoopSe" and "Assert" do nothing.
#include "core/object/KxDefineClass.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/character/FSMCommandHandlers.h"
#include "game/setvx/character/VXFSMCharacterCommands.h"
#include "game/unit/AppStageUnits.h"

namespace nVX {

using C = uFSMCharacter;

namespace {

// SE types of the VX set's banks.
constexpr s32 VX_SE_TYPE_NUM = 142;
constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;
// Character 94 stands in for character 95 wherever 94 is absent.
constexpr u32 STAND_IN_ID = 94;
constexpr u32 STAND_IN_FOR = 95;
constexpr s32 JUMPS_TO_FRAME = 45;

template <class Command, void (*Handle)(C&, const Command&)>
constexpr cAIUserProcessCallback::Function run = &nFSMCommand::run<C, Command, Handle>;

const uScene* runningScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    const cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<const uScene*>(scene) : nullptr;
}

// The stage's character of an id from data, or null.
cUnit* stageCharacter(const uScene& scene, u32 id) {
    return id <= 0x7FFFFFFFu ? scene.getCharacter(s32(id)) : nullptr;
}

// ---- SetMotion ----

// The action, restarted or jumped to "mFrame" when it plays already; false
// when the action does not exist.
bool applyMotionAction(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    const s32 n = p.mMotionNo;
    if (action.mActionNo == n) {
        if (p.mFrame < 0.0f) return true;
        if (c.mId == JUMPS_TO_FRAME) {
            action.mScheduler.setFrameF(p.mFrame);
        } else if (action.getFrame() < p.mFrame) {
            action.setAction(action.mActionNo);
            action.mScheduler.setFrameF(p.mFrame);
        }
        return true;
    }
    action.setAction(n);
    action.setSpeed(p.mSpeed);
    if (p.mSpeed < 0.0f) action.mScheduler.setFrameF(f32(action.mScheduler.getFrameNum()) - 1.0f);
    if (action.mActionNo != n) {
        action.mStartFrame = -1.0f;
        return false;
    }
    if (p.mFrame >= 0.0f) action.mScheduler.setFrameF(p.mFrame);
    return true;
}

// The blend layers, the turn and the flags, applied on every pass.
void applyMotionLayers(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (action.mStartFrame >= 0.0f) {
        action.mScheduler.setFrameF(action.mStartFrame);
        action.mStartFrame = -1.0f;
        c.setNoStart(false);
    }
    c.mLoopCount = 0;
    if ((c.mState & uCharacter::STATE_FSM) != 0) {
        action.setLowerFacial(-1, false, false);
        action.setUpperFacial(-1, false, false);
        action.setBlend3(-1);
    }
    c.mBlendNo1Request = p.mBlendMotionNo;
    nFSMCommand::setTalkingBlend(c, p, action.mActionNo);
    s32 b1 = p.mBlendMotionNo;
    if (b1 < 0 && c.isTalking()) b1 = c.mTalkingBlendNo;
    c.setBlendInterpFrames(p.mBlend1InterpolationFrame > 0 ? f32(p.mBlend1InterpolationFrame) : 0.0f);
    action.setLowerFacial(b1, p.mUseWaitFacial, p.mUseTalkFacial);
    c.mBlendNo2Request = p.mBlendMotionNo2;
    action.setUpperFacial(p.mBlendMotionNo2, p.mUseWaitFacial, p.mUseTalkFacial);
    action.setBlend3(p.mBlendMotionNo3);
    // The set turns the model at once; nothing eases the angle.
    c.mActionAngle = p.mAngle;
    c.mOffsetAngle = KxVector3{0.0f, p.mAngle * DEGREES_TO_RADIANS, 0.0f, 0.0f};
    c.mSubOffsetPos = KxVector3{p.mSubOffset.x, p.mSubOffset.y, p.mSubOffset.z, 0.0f};
    if (c.isMotionPlaying() || action.isLooping() || c.isEndAction()) c.setNoStart(false);
    c.setMainInterpFrames(0.0f);
    action.mBlend1Sync = p.mBlend1Sync;
    action.mBlend2Sync = p.mBlend2Sync;
    action.mBlend3Sync = p.mBlend3Sync;
    c.mUseConstraint = p.mUseConstraint;
}

void setMotion(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (p.mAllowScriptFrame) {
        if (action.mStartFrame < 0.0f) {
            action.mStartFrame = action.mScriptStartFrame;
            action.mScriptStartFrame = -1.0f;
        }
    } else if (action.mScriptStartFrame >= 0.0f) {
        return;
    }
    if (!applyMotionAction(c, p)) return;
    applyMotionLayers(c, p);
}

// ---- The other commands ----

void setInterpolation(C& c, const C::cSetInterpolation& p) { c.setMainInterpFrames(f32(p.mInterpolationFrame)); }

void playSe(C& c, const C::cPlaySe& p) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr && s32(p.mSeType) >= 0 && s32(p.mSeType) < VX_SE_TYPE_NUM) {
        sound->requestSeVX(s32(p.mSeType), s32(p.mSeNo), &c, true);
    }
}

void setFace(C& c, const C::cSetFace& p) {
    c.mActionCtrl.mUpperFacialIndex = p.mFace;
    c.mActionCtrl.mLowerFacialIndex = p.mFace;
}

void setParentId(C& c, const C::cSetParentID& p) {
    c.mParentId = s32(p.mParentID);
    const uCharacter* controller = c.getController();
    if (controller != nullptr && u32(controller->mId) == p.mParentID) return;
    const uScene* scene = runningScene();
    if (scene == nullptr) return;
    cUnit* parent = stageCharacter(*scene, p.mParentID);
    if (parent == nullptr && p.mParentID == STAND_IN_ID) parent = stageCharacter(*scene, STAND_IN_FOR);
    c.mpController.set(parent);
}

void syncParent(C& c, const C::cSyncParent& p) {
    c.mFollowControllerTalking = p.mFlag ? 1 : 0;
    if (const uScene* scene = runningScene()) c.mpController.set(stageCharacter(*scene, u32(c.mParentId)));
}

void useParentJoint(C& c, const C::cUseParentJoint& p) {
    if (!p.mUseParentJoint) {
        c.setParent(nullptr, c.mParentNo);
        if (c.getPosition() >= 0) c.setPosition(c.getPosition(), c.getPlace());
        return;
    }
    uCharacter* controller = c.getController();
    c.setParent(controller, c.mParentNo);
    c.mOffsetPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.mOffsetAngle = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.setAngle(KxVector3{0.0f, 0.0f, 0.0f, 0.0f});
    const bool bustUp = controller != nullptr && controller->isBustUp();
    c.mPlacement = (c.mPlacement & ~uCharacter::PLACEMENT_BUST_UP) | (bustUp ? uCharacter::PLACEMENT_BUST_UP : 0u);
    c.setCancelCamera(controller != nullptr && controller->getCancelCamera());
}

void specifyChildAction(C& c, const C::cSpecifyChildAction& p) {
    const uScene* scene = runningScene();
    cUnit* unit = scene != nullptr ? stageCharacter(*scene, p.mChild) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    auto* child = static_cast<uCharacter*>(unit);
    if (!child->isActionUnchanged()) return;
    child->setActionKeepSound(s32(p.mAction), true);
    if ((c.mState & uCharacter::STATE_FSM) != 0 && child->isKindOf(&C::DTI)) static_cast<C*>(child)->restartFsm();
    if ((c.mState & uCharacter::STATE_NO_START) != 0) child->setNoStart(true);
}

// In the order of registration.
const nFSMCommand::Command kCommands[] = {
    {"SetMotion", &C::cSetMotion::DTI, run<C::cSetMotion, setMotion>},
    {"SetInterpolation", &C::cSetInterpolation::DTI, run<C::cSetInterpolation, setInterpolation>},
    {"SetParentID", &C::cSetParentID::DTI, run<C::cSetParentID, setParentId>},
    {"SetParentNo", &C::cSetParentNo::DTI, run<C::cSetParentNo, nFSMCommand::setParentNo<C, C::cSetParentNo>>},
    {"UseParentJoint", &C::cUseParentJoint::DTI, run<C::cUseParentJoint, useParentJoint>},
    {"SyncParent", &C::cSyncParent::DTI, run<C::cSyncParent, syncParent>},
    {"SpecifyChildAction", &C::cSpecifyChildAction::DTI, run<C::cSpecifyChildAction, specifyChildAction>},
    {"SetVisibility", &C::cSetVisibility::DTI, run<C::cSetVisibility, nFSMCommand::setVisibility<C, C::cSetVisibility>>},
    {"StopLoopSe", &C::cStopLoopSe::DTI, run<C::cStopLoopSe, nFSMCommand::nothing<C, C::cStopLoopSe>>},
    {"SetUsingFlag", &C::cSetUsingFlag::DTI, run<C::cSetUsingFlag, nFSMCommand::setUsingFlag<C, C::cSetUsingFlag>>},
    {"SetFlag", &C::cSetFlag::DTI, run<C::cSetFlag, nFSMCommand::setFlag<C, C::cSetFlag>>},
    {"SetPos", &C::cSetPos::DTI, run<C::cSetPos, nFSMCommand::setPos<C, C::cSetPos>>},
    {"StopBgm", &C::cStopBgm::DTI, run<C::cStopBgm, nFSMCommand::stopBgm<C, C::cStopBgm>>},
    {"SetFace", &C::cSetFace::DTI, run<C::cSetFace, setFace>},
    {"Assert", &C::cAssert::DTI, run<C::cAssert, nFSMCommand::nothing<C, C::cAssert>>},
    {"PlaySe", &C::cPlaySe::DTI, run<C::cPlaySe, playSe>},
};

}  // namespace

void uFSMCharacter::registerCommands() {
    if (cAISvUserProcess* service = cAISvUserProcess::find()) registerCommands(*service);
}

void uFSMCharacter::registerCommands(cAISvUserProcess& service) { nFSMCommand::registerAll(service, &DTI, kCommands); }

}  // namespace nVX
