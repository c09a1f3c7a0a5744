// The handlers of the VX set's character commands and their registration:
// one state-machine container per command, whose "state" process runs the
// handler on every pass in which its state is current. The handlers and the
// table both sets share are in FSMCharacterHandlers.inc; the set has no
// camera command.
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

const uScene* stageScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    const cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

// The stage's character of an id from data, or null.
cUnit* stageCharacter(const uScene& scene, u32 id) {
    return id <= 0x7FFFFFFFu ? scene.getCharacter(s32(id)) : nullptr;
}

// The parent "SetParentID" names; for character 94, when it is absent,
// character 95.
cUnit* parentCharacter(const uScene& scene, u32 id) {
    cUnit* parent = stageCharacter(scene, id);
    return parent == nullptr && id == STAND_IN_ID ? stageCharacter(scene, STAND_IN_FOR) : parent;
}

// ---- SetMotion ----

// The action, restarted or jumped to "mFrame" when it plays already; false
// when the action does not exist.
bool applyMotionAction(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    if (action.mActionNo != p.mMotionNo) return nFSMCommand::startAction(action, p, p.mMotionNo);
    nFSMCommand::replayAction(action, p, c.mId == JUMPS_TO_FRAME);
    return true;
}

// The blend layers, the turn and the flags, applied on every pass.
void applyMotionLayers(C& c, const C::cSetMotion& p) {
    uCharacter::cActionCtrl& action = c.mActionCtrl;
    nFSMCommand::applyStartFrame(c);
    if ((c.mState & uCharacter::STATE_FSM) != 0) {
        action.setLowerFacial(-1, false, false);
        action.setUpperFacial(-1, false, false);
        action.setBlend3(-1);
    }
    const s32 b1 = nFSMCommand::requestBlend1(c, p, action.mActionNo);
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
    nFSMCommand::applySyncs(c, p);
}

void setMotion(C& c, const C::cSetMotion& p) {
    if (!nFSMCommand::takeScriptStartFrame(c.mActionCtrl, p) || !applyMotionAction(c, p)) return;
    applyMotionLayers(c, p);
}

// ---- The other commands ----

void setInterpolation(C& c, const C::cSetInterpolation& p) { c.setMainInterpFrames(f32(p.mInterpolationFrame)); }

void playSe(C& c, const C::cPlaySe& p) { nFSMCommand::playSe(c, p, VX_SE_TYPE_NUM, &sAppSound::requestSeVX); }

void setFace(C& c, const C::cSetFace& p) {
    c.mActionCtrl.mUpperFacialIndex = p.mFace;
    c.mActionCtrl.mLowerFacialIndex = p.mFace;
}

void useParentJoint(C& c, const C::cUseParentJoint& p) {
    if (!p.mUseParentJoint) {
        c.setParent(nullptr, c.mParentNo);
        if (c.getPosition() >= 0) c.setPosition(c.getPosition(), c.getPlace());
        return;
    }
    nFSMCommand::joinController(c, c.getController());
}

void specifyChildAction(C& c, const C::cSpecifyChildAction& p) {
    const uScene* scene = stageScene();
    cUnit* unit = scene != nullptr ? stageCharacter(*scene, p.mChild) : nullptr;
    if (unit == nullptr || !unit->isKindOf(&uCharacter::DTI)) return;
    auto* child = static_cast<uCharacter*>(unit);
    if (!child->isActionUnchanged()) return;
    child->setActionKeepSound(s32(p.mAction), true);
    if ((c.mState & uCharacter::STATE_FSM) != 0 && child->isKindOf(&C::DTI)) static_cast<C*>(child)->restartFsm();
    if ((c.mState & uCharacter::STATE_NO_START) != 0) child->setNoStart(true);
}

#include "game/setqk/character/FSMCharacterHandlers.inc"

}  // namespace

void uFSMCharacter::registerCommands() {
    if (cAISvUserProcess* service = cAISvUserProcess::find()) registerCommands(*service);
}

void uFSMCharacter::registerCommands(cAISvUserProcess& service) { nFSMCommand::registerAll(service, &DTI, kCommands); }

}  // namespace nVX
