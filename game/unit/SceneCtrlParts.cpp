#include "game/unit/SceneCtrlParts.h"

#include "app/unit/cUnit.h"
#include "game/app/sAppFlag.h"

void SceneCtrlParts::setEventReceiver(cUnit* receiver, EventCallback callback) {
    mEventReceiver.set(receiver);
    mpEventCallback = callback;
}

void SceneCtrlParts::fireEvent(u32 event, u64 arguments) {
    cUnit* receiver = mEventReceiver.get();
    if (mpEventCallback == nullptr || receiver == nullptr || !receiver->isAlive()) return;
    mpEventCallback(receiver, event, u32(arguments), u32(arguments >> 32));
}

void SceneCtrlParts::flagSet(u32 argument) {
    sAppFlag* flags = sAppFlag::getInstance();
    // Flag types and indexes come from the timeline: negative ones reach nothing.
    if (argument == 0 || flags == nullptr || s32(mFlagNo) < 0 || s32(mFlagType) < 0) return;
    if (mFlagState) flags->setFlag(mFlagType, s32(mFlagNo));
    else flags->clearFlag(mFlagType, s32(mFlagNo));
}
