#include "game/setqk/character/uFSMCharacter.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nQK::uFSMCharacter, nQK::uCharacter, 0);

namespace nQK {

void uFSMCharacter::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mBlendNo1Request", KX_PROP_TYPE_S32, &mBlendNo1Request));
    list.add(KxProperty::field(this, "mBlendNo2Request", KX_PROP_TYPE_S32, &mBlendNo2Request));
    list.add(KxProperty::field(this, "mTalkingBlendNo", KX_PROP_TYPE_S32, &mTalkingBlendNo));
    uCharacter::buildPropertyList(list);
}

void uFSMCharacter::setFsm(cResource* fsm) { mpFsm = fsm; }

void uFSMCharacter::restartFsm() {
    mState &= ~(STATE_FSM_RESTART | STATE_NO_START_LATCH);
    resetConstraintOrders();
    ++mRestartCount;
}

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

void uFSMCharacter::setInitialAction(s32 action) {
    setAction(action);
    setAction(action);
}

void uFSMCharacter::move() {
    stepTalkingBlend();
    uCharacter::move();
}

}  // namespace nQK
