#pragma once
// nQK::uFSMCharacter: the state-machine character, the form in which the
// scene puts every character on stage. Least form: without a state machine
// both readiness checks answer true; each frame it runs the talking-blend
// step, which keeps the lower-face blend on the talking entry while the
// character talks and on the requested entry otherwise.
#include "game/setqk/character/uCharacter.h"

namespace nQK {

class uFSMCharacter : public uCharacter {
    KX_DECLARE_CLASS(uFSMCharacter)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The talking-blend step, then the character's frame.
    void move() override;
    void setFsm(cResource* fsm) override;
    // The stage's action for a character it puts on: taken twice, so the
    // current and the previous action agree and no change is seen.
    void setInitialAction(s32 action) override;

    // The state machine's state exists and is not busy; true without one.
    bool isStateSettled() const { return mpFsm == nullptr; }
    // The action controller's end; true without a state machine.
    bool isActionReady() const { return mpFsm == nullptr || mActionCtrl.isActionFinished(); }
    bool passesReadinessChecks() const override { return isStateSettled() && isActionReady(); }
    // Starts the state machine again (none yet): the restart and latch bits
    // clear and the constraint orders follow the model's.
    void restartFsm();
    void stepTalkingBlend();

    s32 mCharacterNo = 0;
    s32 mBlendNo1Request = -1;
    s32 mBlendNo2Request = -1;
    s32 mTalkingBlendNo = -1;
    u32 mRestartCount = 0;

private:
    // Held for the call only: the machine comes with the AI subsystem.
    const cResource* mpFsm = nullptr;
};

}  // namespace nQK
