// The handlers of the QK set's character commands and their registration:
// one state-machine container per command, whose "state" process runs the
// handler on every pass in which its state is current. The handlers and the
// table both sets share are in FSMCharacterHandlers.inc; the camera command
// is the set's own.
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
// The character that jumps to "mFrame" of the action it plays already.
constexpr s32 JUMPS_TO_FRAME = 57;

const uScene* stageScene() { return uCharacter::findScene(); }

// The stage's character of an id from data, or null.
cUnit* stageCharacter(const uScene& scene, u32 id) {
    return id <= 0x7FFFFFFFu ? scene.getCharacter(s32(id)) : nullptr;
}

cUnit* parentCharacter(const uScene& scene, u32 id) { return stageCharacter(scene, id); }

// ---- SetMotion ----

// Steps 4-5: the action, restarted or jumped to "mFrame" when it plays
// already; false when the action does not exist.
bool applyMotionAction(C& c, const C::cSetMotion& p, s32 n) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (action.mActionNo == n) {
        nFSMCommand::replayAction(action, p, c.mId == JUMPS_TO_FRAME);
        return true;
    }
    if (!nFSMCommand::startAction(action, p, n)) return false;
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
    nFSMCommand::applyStartFrame(c);
    if ((c.mState & uCharacter::STATE_FSM_RESTART) != 0) {
        action.setBlend1(-1, false, false);
        action.setBlend2(-1, false, false);
        action.setBlend3(-1);
    }
    const s32 b1 = nFSMCommand::requestBlend1(c, p, c.mActionNo);
    c.setBlend1Frames(p.mBlend1InterpolationFrame > 0 ? f32(p.mBlend1InterpolationFrame) : 0.0f);
    action.setBlend1(b1, p.mUseWaitFacial, p.mUseTalkFacial);
    c.mBlendNo2Request = p.mBlendMotionNo2;
    action.setBlend2(p.mBlendMotionNo2, p.mUseWaitFacial, p.mUseTalkFacial);
    action.setBlend3(p.mBlendMotionNo3);
    c.mSubOffsetPos = KxVector3{p.mSubOffset.x, p.mSubOffset.y, p.mSubOffset.z, 0.0f};
    if (c.mMotionCtrl.getFrameMax() > 0.0f || action.isLooping() || c.isEndAction()) c.setNoStart(false);
    c.setActionBlendFrames(0.0f);
    nFSMCommand::applySyncs(c, p);
}

void setMotion(C& c, const C::cSetMotion& p) {
    s32 n = p.mMotionNo;
    if ((c.mId == 112 && c.isBustupVariable()) || (c.mId == 103 && u32(c.mActionNo) > 65)) n = mapBustUpMotion(n);
    if (!nFSMCommand::takeScriptStartFrame(c.mActionCtrl, p) || !applyMotionAction(c, p, n)) return;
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

void playSe(C& c, const C::cPlaySe& p) { nFSMCommand::playSe(c, p, QK_SE_TYPE_NUM, &sAppSound::requestSeQK); }

void setFace(C& c, const C::cSetFace& p) {
    c.setUpperFacial(p.mFace);
    c.setLowerFacial(p.mFace);
}

void useParentJoint(C& c, const C::cUseParentJoint& p) {
    if (!p.mUseParentJoint) {
        c.setParent(nullptr, c.mParentNo);
        if (c.getPositionNo() >= 0) c.setPosition(c.getPositionNo(), c.getPlaceNo());
        return;
    }
    nFSMCommand::joinController(c, c.getController());
    const u16 scale = uCoord::PARENT_SCALE;
    c.mParentFlags = p.mUseParentJointScale ? u16(c.mParentFlags | scale) : u16(c.mParentFlags & ~scale);
}

void specifyChildAction(C& c, const C::cSpecifyChildAction& p) {
    const uScene* scene = stageScene();
    cUnit* unit = scene != nullptr ? stageCharacter(*scene, p.mChild) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    auto* child = static_cast<uCharacter*>(unit);
    if (!child->isActionAcknowledged()) return;
    child->setActionAndWait(s32(p.mAction), true);
    if ((c.mState & uCharacter::STATE_FSM_RESTART) != 0 && child->isKindOf(&C::DTI)) {
        static_cast<C*>(child)->restartFsm();
    }
    if ((c.mState & uCharacter::STATE_NO_START) != 0) child->setNoStart(true);
}

#include "game/setqk/character/FSMCharacterHandlers.inc"

const nFSMCommand::Command kCameraCommands[] = {
    {"PlayCamera", &C::cPlayCamera::DTI, run<C::cPlayCamera, playCamera>},
};

}  // namespace

void uFSMCharacter::registerCommands() {
    if (cAISvUserProcess* service = cAISvUserProcess::find()) registerCommands(*service);
}

void uFSMCharacter::registerCommands(cAISvUserProcess& service) {
    nFSMCommand::registerAll(service, &DTI, kCommands);
    nFSMCommand::registerAll(service, &DTI, kCameraCommands);
}

}  // namespace nQK
