#pragma once
// nQK::uBalanceDemoCtrl: the jury's scales in the court places 7 and 23. Six
// jurors throw markers onto the two plates, the beam tilts by the vote with
// a screen quake, lamps show the heavier side and effects burst on the
// plates. One controller at most, on unit line 9; it works on the ornaments
// of the scene's layout (0 the vote board, 12 the scales, 16-21 the juror
// panels, 22-24 the lamps). Its state is a 14-byte record of the game save.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/setqk/stage/BalanceDemoBeam.h"
#include "game/setqk/stage/BalanceDemoRecord.h"
#include "game/unit/uAppUnit.h"

class cResource;
class uAppEffect;

namespace nQK {

class uAppLayout;
class uCharacter;
class uOrnament;
class uScene;

class uBalanceDemoCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uBalanceDemoCtrl)

public:
    static constexpr u32 RECORD_BYTES = nBalanceDemo::RECORD_BYTES;
    static constexpr u32 JUROR_NUM = nBalanceDemo::THROWER_NUM;
    static constexpr u32 JUROR_ROWS = 12;
    static constexpr s32 NO_VOTE = nBalanceDemo::NO_VOTE;
    static constexpr s32 TILT_LIMIT = nBalanceDemo::TILT_LIMIT;
    // Ornaments of the layout.
    static constexpr u32 BOARD_ORNAMENT = 0;
    static constexpr u32 SCALES_ORNAMENT = 12;
    static constexpr u32 PANEL_ORNAMENT_BASE = 15;  // juror n's panel is 15 + n
    static constexpr u32 LAMP_BALANCED = 22;
    static constexpr u32 LAMP_POSITIVE = 23;
    static constexpr u32 LAMP_NEGATIVE = 24;
    // Flag bits of a juror in the record.
    static constexpr u8 RECORD_ACTIVE = nBalanceDemo::RECORD_PLACED;
    static constexpr u8 RECORD_FLYING = nBalanceDemo::RECORD_FLYING;
    static constexpr u8 RECORD_LANDED = nBalanceDemo::RECORD_LANDED;
    static constexpr u8 RECORD_NEAR = nBalanceDemo::RECORD_ALTERNATIVE;

    struct JurorRow {
        s32 mCharacter;
        s32 mFirstAction;
        s32 mSecondAction;
        f32 mHeight;
    };
    static const JurorRow JUROR_TABLE[JUROR_ROWS];
    static const KxVector3 REST_POSITIONS[JUROR_NUM];
    static const KxVector3 NEAR_REST_POSITIONS[JUROR_NUM];
    static constexpr const char* IDLE_LIST = "effect\\efc009\\ef009_000";
    static constexpr const char* FLIGHT_LIST = "effect\\efc009\\ef009_001";
    static constexpr const char* LANDING_LIST = "effect\\efc009\\ef009_002";
    static constexpr const char* TILT_LIST = "effect\\efc010\\efc010_000";

    struct Juror {
        cUnitRef mMarker;
        cUnitRef mCharacter;
        s32 mCharacterNo = 0;
        KxVector3 mRest{};
        f32 mTimer = 0.0f;
        f32 mLength = 0.0f;
        f32 mArcHeight = 0.0f;
        s32 mVote = NO_VOTE;
        bool mActive = false;
        bool mFlying = false;
        bool mLanded = false;
        bool mActing = false;
        bool mThrowing = false;
        bool mDelayed = false;
        bool mNearPlaced = false;
    };

    uBalanceDemoCtrl();
    ~uBalanceDemoCtrl() override;
    // Makes the controller once and files it on line 9; false when that fails.
    static bool createInstance();
    static uBalanceDemoCtrl* getInstance() { return mpInstance; }
    // The juror table's row of a character, -1 when it has none.
    static s32 findJurorRow(s32 character);
    // The scene's place is 7 or 23.
    static bool isScalesPlace();

    void init() override;
    virtual void setup();
    void move() override;
    void requestDelete() override;

    // ---- Commands ----
    void initScales(bool show);
    void initFromWitnesses();
    // The scene's first fill when it has loaded place 7: with a layout the
    // panels and the tilt come from the witness states; false without one.
    bool start();
    void resetJurors(s32 n, bool show);
    void startTilt(s32 selector);
    void setCharacterGroupLod(bool on);
    void updateVotes(s32 n);
    void refreshVotes(s32 n);
    void startVoteSequence(s32 n, bool quick);
    void throwVote(s32 n);

    // ---- Queries ----
    bool isTilting() const { return mBeam.isMoving(); }
    bool isVoteFlying(s32 n) const;
    bool isBusy() const { return mBusy; }
    bool isPanelMotionPending() const;
    s32 getTilt() const { return mBeam.mTilt; }
    s32 getTargetTilt() const { return mBeam.mTarget; }
    s32 getSequenceState() const { return mSequenceState; }
    bool isNearView() const { return mNearView; }
    const Juror& getJuror(u32 index) const { return mJurors[index % JUROR_NUM]; }
    cUnit* getPlateEffect(u32 plate) const { return mPlates[plate & 1].get(); }
    cUnit* getTiltEffect() const { return mTiltEffect.get(); }
    uOrnament* getScales() const;
    // The beam's angle in degrees this frame (T x -3 at rest).
    f32 getBeamAngle() const { return mBeam.mAngle; }

    // ---- Saved state ----
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // ---- Frame steps (public for the tests of each) ----
    void updateViewMode();
    bool findScales();
    void resetJuror(s32 n, bool show);
    void updateTilt();
    void updateSequence();
    void updateJurorEffect(u32 index);
    void updatePlateEffect(u32 plate, bool restart);
    void refreshPanel(s32 n);

    // The target of juror `index`'s marker: the plate joint of its vote.
    KxVector3 getVoteTarget(u32 index) const;
    // The joint's world position with y - 108 and z - 5.
    KxVector3 getPlatePoint(u32 joint) const;

private:
    uAppLayout* getLayout() const;
    uOrnament* getOrnament(u32 index) const;
    uCharacter* findJurorCharacter(u32 index);
    bool isJurorThrowable(u32 index);
    bool isJurorSettled(u32 index) const;
    void giveAction(u32 index, bool second);
    void startThrowing(u32 index);
    bool countDownThrow(u32 index, f32 dt);
    void placeRest(u32 index);
    void setPanelVote(u32 n, u32 part, s32 vote, bool flip);
    void showVoteOnBoard(u32 n, s32 vote);
    void recountTarget();
    s32 countTilt() const;
    void applyTilt();
    void updateLamps();
    void landMarker(u32 index, const KxVector3& target);
    void clearJurorOffsets();
    void stopWork();
    void deleteEffects();
    void releaseLists();
    void enterSequence(s32 state, f32 timer);
    void runSequenceStep(f32 dt);
    void runThrowStep(f32 dt);
    f32 drawUnit() const;

    Juror mJurors[JUROR_NUM];
    cUnitRef mPlates[2];
    cUnitRef mTiltEffect;
    cUnitRef mScales;
    cResource* mpIdleList = nullptr;
    cResource* mpFlightList = nullptr;
    cResource* mpLandingList = nullptr;
    cResource* mpTiltList = nullptr;
    s32 mRepositionCount = 0;
    bool mReposition = false;
    s32 mSequenceState = 0;
    s32 mSequenceJuror = 0;
    u32 mCounter = 0;
    u32 mGiven = 0;
    u32 mThrown = 0;
    f32 mSequenceTimer = 0.0f;
    nBalanceDemo::cScalesBeam mBeam;
    bool mShown = true;
    bool mNearView = false;
    bool mLamps = true;
    bool mBusy = false;
    bool mWideView = false;

    static uBalanceDemoCtrl* mpInstance;
};

}  // namespace nQK
