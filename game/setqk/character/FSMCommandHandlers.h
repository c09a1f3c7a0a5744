#pragma once
// What the two sets' state-machine characters' command handlers have in
// common: the checked entry of every handler, the handlers and the steps of
// SetMotion that only touch fields both characters have, and the
// registration of one container per command. FSMCharacterHandlers.inc adds
// the handlers that look up the set's stage, and the command table.
#include "core/math/KxVector.h"
#include "game/app/sAppFlag.h"
#include "game/sound/sAppSound.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/cAIUserProcess.h"

namespace nFSMCommand {

// The handler runs only for a parameter of exactly its command class and an
// owner that is the set's state-machine character C: a machine of the other
// set, or a broken file, would have it read another layout.
template <class C, class Command, void (*Handle)(C&, const Command&)>
s64 run(KxObject* object, KxObject* parameter, KxObject*) {
    if (object == nullptr || parameter == nullptr || parameter->getDTI() != &Command::DTI ||
        !object->isKindOf(&C::DTI)) {
        return 0;
    }
    Handle(*static_cast<C*>(object), *static_cast<const Command*>(parameter));
    return 0;
}

template <class C, class Command>
void nothing(C&, const Command&) {}

template <class C, class Command>
void stopBgm(C&, const Command& p) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr && p.mBgmNo >= 0) sound->stopStreams(u64(p.mBgmNo));
}

template <class C, class Command>
void setFlag(C& c, const Command& p) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && c.FlagType >= 0 && c.FlagNo >= 0) flags->setFlag(u32(c.FlagType), c.FlagNo, p.mFlag);
}

template <class C, class Command>
void setUsingFlag(C& c, const Command& p) {
    c.FlagType = p.mFlagType;
    c.FlagNo = p.mFlagNo;
}

template <class C, class Command>
void setVisibility(C& c, const Command& p) {
    c.mVisibleRequest = p.mFlag ? 1 : -1;
}

template <class C, class Command>
void setParentNo(C& c, const Command& p) {
    c.mParentNo = p.mParentNo;
}

template <class C, class Command>
void setPos(C& c, const Command& p) {
    if (p.mPosNo >= 0) c.setPosition(p.mPosNo, 1);
}

// ---- SetMotion's steps ----

// A start frame the script set is taken as the action's start where the
// command allows it and none is pending; false where the command does not
// allow it and the script has set one, so the command leaves the action.
template <class Action, class Command>
bool takeScriptStartFrame(Action& action, const Command& p) {
    if (!p.mAllowScriptFrame) return action.mScriptStartFrame < 0.0f;
    if (action.mStartFrame < 0.0f) {
        action.mStartFrame = action.mScriptStartFrame;
        action.mScriptStartFrame = -1.0f;
    }
    return true;
}

// The action that plays already, restarted at "mFrame" when it has not
// reached it yet, or put there at once with `jumps`.
template <class Action, class Command>
void replayAction(Action& action, const Command& p, bool jumps) {
    if (p.mFrame < 0.0f) return;
    if (jumps) {
        action.mScheduler.setFrameF(p.mFrame);
    } else if (action.getFrame() < p.mFrame) {
        action.setAction(action.mActionNo);
        action.mScheduler.setFrameF(p.mFrame);
    }
}

// Action n started at "mSpeed" (from its last frame when backwards) and
// "mFrame"; false, and no start frame, when the action does not exist.
template <class Action, class Command>
bool startAction(Action& action, const Command& p, s32 n) {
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

// The pending start frame applied once, which ends a forced start; the
// loops count anew.
template <class C>
void applyStartFrame(C& c) {
    auto& action = c.mActionCtrl;
    if (action.mStartFrame >= 0.0f) {
        action.mScheduler.setFrameF(action.mStartFrame);
        action.mStartFrame = -1.0f;
        c.setNoStart(false);
    }
    c.mLoopCount = 0;
}

// The talking blend a SetMotion leaves: character 1 picks its own by the
// action (and keeps it when talking motions are not allowed), the others
// take "mTalkingMotion" or the common one.
template <class C, class Command>
void setTalkingBlend(C& c, const Command& p, s32 action) {
    if (c.mId == 1) {
        if (p.mAllowTalkingMotion) c.mTalkingBlendNo = action >= 64 && action <= 99 ? 181 : 183;
    } else {
        c.mTalkingBlendNo = p.mAllowTalkingMotion ? (p.mTalkingMotion < 0 ? 180 : p.mTalkingMotion) : -1;
    }
}

// The first blend a SetMotion asks for, noted with the talking blend (by
// `action` for character 1); the talking blend while the character talks
// and the command names none.
template <class C, class Command>
s32 requestBlend1(C& c, const Command& p, s32 action) {
    c.mBlendNo1Request = p.mBlendMotionNo;
    setTalkingBlend(c, p, action);
    return p.mBlendMotionNo < 0 && c.isTalking() ? c.mTalkingBlendNo : p.mBlendMotionNo;
}

// The blends' sync switches and the constraint switch of a SetMotion.
template <class C, class Command>
void applySyncs(C& c, const Command& p) {
    auto& action = c.mActionCtrl;
    action.mBlend1Sync = p.mBlend1Sync;
    action.mBlend2Sync = p.mBlend2Sync;
    action.mBlend3Sync = p.mBlend3Sync;
    c.mUseConstraint = p.mUseConstraint;
}

// ---- The other commands ----

// "UseParentJoint" on: the character hangs on joint "mParentNo" of its
// controller with no offsets and no turn of its own, and takes the
// controller's bust-up placement and camera cancel.
template <class C, class Controller>
void joinController(C& c, Controller* controller) {
    c.setParent(controller, c.mParentNo);
    c.mOffsetPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.mOffsetAngle = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    c.setAngle(KxVector3{0.0f, 0.0f, 0.0f, 0.0f});
    const bool bustUp = controller != nullptr && controller->isBustUp();
    c.mPlacement = (c.mPlacement & ~C::PLACEMENT_BUST_UP) | (bustUp ? C::PLACEMENT_BUST_UP : 0u);
    c.setCancelCamera(controller != nullptr && controller->getCancelCamera());
}

// "PlaySe": SE "mSeNo" of bank "mSeType" (of the set's `typeCount`) from
// the character, through the set's `request`.
template <class C, class Command>
void playSe(C& c, const Command& p, s32 typeCount, void (sAppSound::*request)(s32, s32, cUnit*, bool)) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr && s32(p.mSeType) >= 0 && s32(p.mSeType) < typeCount) {
        (sound->*request)(s32(p.mSeType), s32(p.mSeNo), &c, true);
    }
}

struct Command {
    const char* name;
    const KxDTI* parameterClass;
    cAIUserProcessCallback::Function handler;
};

// One container per command, owned by the character class `owner`.
template <u32 N>
void registerAll(cAISvUserProcess& service, const KxDTI* owner, const Command (&commands)[N]) {
    for (const Command& command : commands) {
        auto* container = kxNew<cAIFSMProcessContainer>();
        if (container == nullptr) continue;
        container->setup(command.name, owner, nullptr, command.handler, command.parameterClass);
        service.addContainer(container);
    }
}

}  // namespace nFSMCommand
