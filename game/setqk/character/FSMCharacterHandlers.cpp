// The handlers of the QK set's character commands and their registration:
// one state-machine container per command, whose "state" process runs the
// handler on every pass in which its state is current.
#include "core/object/KxDefineClass.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/character/FSMCharacterCommands.h"
#include "game/setqk/character/FSMCommandHandlers.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "world/ai/cAISvUserProcess.h"

namespace nQK {

using C = uFSMCharacter;

namespace {

constexpr s32 QK_SE_TYPE_NUM = 216;

template <class Command, void (*Handle)(C&, const Command&)>
constexpr cAIUserProcessCallback::Function run = &nFSMCommand::run<C, Command, Handle>;

// The stage's character of an id from data, or null.
cUnit* stageCharacter(u32 id) {
    const uScene* scene = uCharacter::findScene();
    return scene != nullptr && id <= 0x7FFFFFFFu ? scene->getCharacter(s32(id)) : nullptr;
}

// ---- SetMotion ----

// Steps 4-5: the action, restarted or jumped to "mFrame" when it plays
// already; false when the action does not exist.
bool applyMotionAction(C& c, const C::cSetMotion& p, s32 n) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (action.mActionNo == n) {
        if (p.mFrame < 0.0f) return true;
        if (c.mId == 57) {
            action.mScheduler.setFrameF(p.mFrame);
        } else if (action.getFrame() < p.mFrame) {
            action.setAction(action.mActionNo);
            action.mScheduler.setFrameF(p.mFrame);
        }
        return true;
    }
    action.setAction(n);
    action.setSpeed(p.mSpeed);
    if (p.mSpeed < 0.0f) action.mScheduler.setFrameF(action.getFrameCount() - 1.0f);
    if (action.mActionNo != n) {
        action.mStartFrame = -1.0f;
        return false;
    }
    if (p.mFrame >= 0.0f) action.mScheduler.setFrameF(p.mFrame);
    cInterpolator<f32>& angle = c.mAngleInterpolator;
    const f32 d = c.getActionBlendFrames();
    angle.mStart = angle.mDuration != 0.0f ? angle.getValue() : c.mActionAngle;
    angle.mEnd = p.mAngle;
    c.mActionAngle = p.mAngle;
    if (d >= 0.0f) {
        angle.mDuration = d;
        angle.mTime = 0.0f;
    }
    c.mActionAngle = angle.mDuration != 0.0f ? angle.getValue() : p.mAngle;
    return true;
}

// Steps 6-13: the blend layers and flags, applied on every pass.
void applyMotionLayers(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (action.mStartFrame >= 0.0f) {
        action.mScheduler.setFrameF(action.mStartFrame);
        action.mStartFrame = -1.0f;
        c.setNoStart(false);
    }
    c.mLoopCount = 0;
    if ((c.mState & uCharacter::STATE_FSM_RESTART) != 0) {
        action.setBlend1(-1, false, false);
        action.setBlend2(-1, false, false);
        action.setBlend3(-1);
    }
    c.mBlendNo1Request = p.mBlendMotionNo;
    nFSMCommand::setTalkingBlend(c, p, c.mActionNo);
    s32 b1 = p.mBlendMotionNo;
    if (b1 < 0 && c.isTalking()) b1 = c.mTalkingBlendNo;
    c.setBlend1Frames(p.mBlend1InterpolationFrame > 0 ? f32(p.mBlend1InterpolationFrame) : 0.0f);
    action.setBlend1(b1, p.mUseWaitFacial, p.mUseTalkFacial);
    c.mBlendNo2Request = p.mBlendMotionNo2;
    action.setBlend2(p.mBlendMotionNo2, p.mUseWaitFacial, p.mUseTalkFacial);
    action.setBlend3(p.mBlendMotionNo3);
    c.mSubOffsetPos = KxVector3{p.mSubOffset.x, p.mSubOffset.y, p.mSubOffset.z, 0.0f};
    if (c.mMotionCtrl.getFrameMax() > 0.0f || action.isLooping() || c.isEndAction()) c.setNoStart(false);
    c.setActionBlendFrames(0.0f);
    action.mBlend1Sync = p.mBlend1Sync;
    action.mBlend2Sync = p.mBlend2Sync;
    action.mBlend3Sync = p.mBlend3Sync;
    c.mUseConstraint = p.mUseConstraint;
}

void setMotion(C& c, const C::cSetMotion& p) {
    s32 n = p.mMotionNo;
    if ((c.mId == 112 && c.isBustupVariable()) || (c.mId == 103 && u32(c.mActionNo) > 65)) n = mapBustUpMotion(n);
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (p.mAllowScriptFrame) {
        if (action.mStartFrame < 0.0f) {
            action.mStartFrame = action.mScriptStartFrame;
            action.mScriptStartFrame = -1.0f;
        }
    } else if (action.mScriptStartFrame >= 0.0f) {
        return;
    }
    if (!applyMotionAction(c, p, n)) return;
    applyMotionLayers(c, p);
}

// ---- The other commands ----

void setInterpolation(C& c, const C::cSetInterpolation& p) {
    f32 x = f32(p.mInterpolationFrame);
    const u32 motion = c.getMotionNo();
    const bool held = ((c.mId == 15 || c.mId == 166) && (motion == 11 || motion == 12)) ||
                      ((c.mId == 24 || c.mId == 159) && (motion == 10 || motion == 11)) ||
                      (c.mId == 61 && (motion == 61 || motion == 62));
    if (held) x = 0.0f;
    c.setActionBlendFrames(x);
}

// The camera's play type for "mPlayType"; -1 ends the command.
s32 cameraPlayType(const C& c, u32 type) {
    switch (type) {
        case 0: return (c.mState & (uCharacter::STATE_NO_START | uCharacter::STATE_NO_START_LATCH)) != 0 ? 3 : 0;
        case 1: return 2;
        case 2: return 3;
        case 3: return 1;
        case 4: return 0;
        default: return -1;
    }
}

void playCamera(C& c, const C::cPlayCamera& p) {
    if ((c.mState & uCharacter::STATE_ACTION_CHANGED) == 0) return;
    const sAppArea* areas = sAppArea::getInstance();
    const cArea* top = areas != nullptr ? areas->getTopArea() : nullptr;
    uScene* scene = uCharacter::findScene();
    uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    if (top == nullptr || !top->isKindOf(&aScenario::DTI) || layout == nullptr) return;
    if (layout->getCameraCut() == s32(p.mCutNo)) return;
    const s32 type = cameraPlayType(c, p.mPlayType);
    if (type < 0) return;
    layout->playCameraMotion(s32(p.mCutNo), type);
    scene->applyCharacterCutPositions();
    const sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    if (stage == nullptr || !stage->isKindOf(&uMotionCamera::DTI)) return;
    auto* camera = static_cast<uMotionCamera*>(stage);
    camera->mRepeat = false;
    camera->mCutRepeat = false;
    camera->move();
}

void playSe(C& c, const C::cPlaySe& p) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr && s32(p.mSeType) >= 0 && s32(p.mSeType) < QK_SE_TYPE_NUM) {
        sound->requestSeQK(s32(p.mSeType), s32(p.mSeNo), &c, true);
    }
}

void setFace(C& c, const C::cSetFace& p) {
    c.setUpperFacial(p.mFace);
    c.setLowerFacial(p.mFace);
}

void setParentId(C& c, const C::cSetParentID& p) {
    c.mParentId = s32(p.mParentID);
    const uCharacter* controller = c.getController();
    if (controller != nullptr && u32(controller->mId) == p.mParentID) return;
    if (uCharacter::findScene() != nullptr) c.mpController.set(stageCharacter(p.mParentID));
}

void syncParent(C& c, const C::cSyncParent& p) {
    c.mFollowControllerTalking = p.mFlag ? 1 : 0;
    if (uCharacter::findScene() != nullptr) c.mpController.set(stageCharacter(u32(c.mParentId)));
}

void useParentJoint(C& c, const C::cUseParentJoint& p) {
    if (!p.mUseParentJoint) {
        c.setParent(nullptr, c.mParentNo);
        if (c.getPositionNo() >= 0) c.setPosition(c.getPositionNo(), c.getPlaceNo());
        return;
    }
    uCharacter* controller = c.getController();
    c.setParent(controller, c.mParentNo);
    c.mOffsetPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.mOffsetAngle = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.setAngle(KxVector3{0.0f, 0.0f, 0.0f, 0.0f});
    const bool bustUp = controller != nullptr && (controller->mPlacement & uCharacter::PLACEMENT_BUST_UP) != 0;
    c.mPlacement = (c.mPlacement & ~uCharacter::PLACEMENT_BUST_UP) | (bustUp ? uCharacter::PLACEMENT_BUST_UP : 0u);
    c.setCancelCamera(controller != nullptr && controller->getCancelCamera());
    const u16 scale = uCoord::PARENT_SCALE;
    c.mParentFlags = p.mUseParentJointScale ? u16(c.mParentFlags | scale) : u16(c.mParentFlags & ~scale);
}

void specifyChildAction(C& c, const C::cSpecifyChildAction& p) {
    cUnit* unit = stageCharacter(p.mChild);
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    auto* child = static_cast<uCharacter*>(unit);
    if (!child->isActionAcknowledged()) return;
    child->setActionAndWait(s32(p.mAction), true);
    if ((c.mState & uCharacter::STATE_FSM_RESTART) != 0 && child->isKindOf(&C::DTI)) {
        static_cast<C*>(child)->restartFsm();
    }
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
    {"PlayCamera", &C::cPlayCamera::DTI, run<C::cPlayCamera, playCamera>},
};

}  // namespace

void uFSMCharacter::registerCommands() {
    if (cAISvUserProcess* service = cAISvUserProcess::find()) registerCommands(*service);
}

void uFSMCharacter::registerCommands(cAISvUserProcess& service) { nFSMCommand::registerAll(service, &DTI, kCommands); }

}  // namespace nQK
