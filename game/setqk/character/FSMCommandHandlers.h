#pragma once
// What the two sets' state-machine characters' command handlers have in
// common: the checked entry of every handler, the handlers that only touch
// fields both characters have, and the registration of one container per
// command.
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
