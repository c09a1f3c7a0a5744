#pragma once
// The scales-demo controllers of both episode sets, one at a time each, on
// unit line 9. The QK one is the stage's; the VX one is still its least
// form: the 14-byte record it keeps in the game block (bit 0 of its first
// byte: a demo is present), the state its operations set, and timed work
// (the tilt, a flight, a sequence, a panel flip) that ends after
// `mWorkFrames` frames.
#include "game/gui/framework/cStateRecord.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/unit/uAppUnit.h"

namespace nVX {

class uBalanceDemoCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uBalanceDemoCtrl)

public:
    static constexpr u32 RECORD_BYTES = 14;
    static constexpr u32 JUROR_NUM = 6;
    // The operations the least form records, in their last call.
    enum Call : s32 {
        CALL_NONE,
        CALL_INIT_SCALES,
        CALL_INIT_FROM_WITNESSES,
        CALL_START_TILT,
        CALL_RESET_JURORS,
        CALL_SET_LOD,
        CALL_START_SEQUENCE,
        CALL_UPDATE_VOTES,
        CALL_REFRESH_VOTES
    };

    uBalanceDemoCtrl();
    ~uBalanceDemoCtrl() override;
    // Makes the controller once and files it on line 9; false when that fails.
    static bool createInstance();
    static uBalanceDemoCtrl* getInstance() { return mpInstance; }
    void move() override;
    void requestDelete() override;

    void initScales(bool show);
    void initFromWitnesses();
    void startTilt(s32 selector);
    void resetJurors(s32 n, bool show);
    void setCharacterGroupLod(bool on);
    void startVoteSequence(s32 n, bool quick);
    void updateVotes(s32 n);
    void refreshVotes(s32 n);
    bool isTilting() const { return mTiltFrames > 0; }
    bool isVoteFlying(s32 n) const { return n >= 0 && n <= s32(JUROR_NUM) && mFlightFrames > 0; }
    bool isBusy() const { return mBusyFrames > 0; }
    bool isPanelMotionPending() const { return mPanelFrames > 0; }

    void storeState(u8* record) const;
    void restoreState(const u8* record);
    cStateRecord<RECORD_BYTES> mRecord;

    s32 mLastCall = CALL_NONE;
    s32 mLastArgs[2] = {};
    u32 mCallCount = 0;
    u32 mWorkFrames = 1;
    u32 mTiltFrames = 0;
    u32 mFlightFrames = 0;
    u32 mBusyFrames = 0;
    u32 mPanelFrames = 0;

private:
    void record(s32 call, s32 a, s32 b);
    static uBalanceDemoCtrl* mpInstance;
};

}  // namespace nVX
