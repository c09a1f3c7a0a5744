#pragma once
// nVX::uBalanceDemoCtrl: the balance scene of court place 7. Six witnesses
// throw weights onto the pans of a large pair of scales by their states, the
// beam tilts one step per weight with a screen quake, and a closing effect
// bursts on a pan that holds all six. One controller at most, on unit line
// 9; it works on the ornaments of the place layout (0 the lamp board, 12 the
// scales, 16-21 the witness seats, 22-24 the balance indicators). Its state
// is a 14-byte record of the game save.
#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/setqk/stage/BalanceDemoBeam.h"
#include "game/setqk/stage/BalanceDemoRecord.h"
#include "game/unit/uAppUnit.h"

class cResource;
class uAppEffect;

namespace nVX {

class uAppLayout;
class uCharacter;
class uOrnament;

class uBalanceDemoCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uBalanceDemoCtrl)

public:
    static constexpr u32 RECORD_BYTES = nQK::nBalanceDemo::RECORD_BYTES;
    static constexpr u32 SLOT_NUM = nQK::nBalanceDemo::THROWER_NUM;
    static constexpr u32 WITNESS_ROWS = 18;
    static constexpr s32 NO_WEIGHT = nQK::nBalanceDemo::NO_VOTE;
    static constexpr s32 TILT_LIMIT = nQK::nBalanceDemo::TILT_LIMIT;
    static constexpr u8 SCALES_PLACE = 7;
    static constexpr u32 LAMP_ORNAMENT = 0;
    static constexpr u32 SCALES_ORNAMENT = 12;
    static constexpr u32 SEAT_ORNAMENT_BASE = 16;  // slot i's seat is 16 + i
    static constexpr u32 INDICATOR_LEVEL = 22;
    static constexpr u32 INDICATOR_LEFT = 23;
    static constexpr u32 INDICATOR_RIGHT = 24;
    // Flag bits of a slot in the record.
    static constexpr u8 RECORD_PLACED = nQK::nBalanceDemo::RECORD_PLACED;
    static constexpr u8 RECORD_FLYING = nQK::nBalanceDemo::RECORD_FLYING;
    static constexpr u8 RECORD_LANDED = nQK::nBalanceDemo::RECORD_LANDED;
    static constexpr u8 RECORD_ALTERNATIVE = nQK::nBalanceDemo::RECORD_ALTERNATIVE;

    struct WitnessRow {
        s32 mCharacter;
        s32 mWindUpAction;
        s32 mThrowAction;
        f32 mHeight;
    };
    static const WitnessRow WITNESS_TABLE[WITNESS_ROWS];
    static const KxVector3 REST_POSITIONS[SLOT_NUM];
    static const KxVector3 ALT_REST_POSITIONS[SLOT_NUM];
    static constexpr const char* REST_LIST = "effect\\efc009\\ef009_000";
    static constexpr const char* FLIGHT_LIST = "effect\\efc009\\ef009_001";
    static constexpr const char* PAN_LIST = "effect\\efc009\\ef009_002";
    static constexpr const char* CLOSING_LIST = "effect\\efc010\\efc010_000";

    struct Slot {
        cUnitRef mWeight;
        cUnitRef mWitness;
        s32 mCharacterId = 0;
        KxVector3 mRest{};
        f32 mTimer = 0.0f;
        f32 mDuration = 0.0f;
        f32 mArcHeight = 0.0f;
        s32 mState = NO_WEIGHT;
        bool mPlaced = false;
        bool mFlying = false;
        bool mLanded = false;
        bool mWindUp = false;
        bool mThrown = false;
        bool mResetPending = false;
        bool mAlternative = false;
    };

    uBalanceDemoCtrl();
    ~uBalanceDemoCtrl() override;
    // Makes the controller once and files it on line 9; true when it exists.
    static bool createInstance();
    static uBalanceDemoCtrl* getInstance() { return mpInstance; }
    // The witness table's row of a character, -1 when it has none.
    static s32 findWitnessRow(s32 character);
    // The stage unit's current place is 7.
    static bool isScalesPlace();

    void init() override;
    virtual void setup();
    void move() override;
    void requestDelete() override;

    // ---- Operations (n = 0: all six slots, 1-6: one) ----
    void setShown(bool show);
    void resetWitnesses();
    void initWitnesses(s32 n);
    void updateWitnesses(s32 n);
    void resetWeights(s32 n, bool show);
    void startThrow(s32 n, bool immediate);
    void releaseWeight(s32 n);
    void startTilt(s32 selector);
    void setSeatsShown(bool show);

    // ---- Queries for the script player's waits ----
    bool isTilting() const { return mBeam.isMoving(); }
    bool isBusy() const { return mBusy; }
    bool isWeightFlying(s32 n) const;
    bool isSeatMoving() const;

    // ---- The script player's names of the same operations ----
    void initScales(bool show) { setShown(show); }
    void initFromWitnesses() { resetWitnesses(); }
    void resetJurors(s32 n, bool show) { resetWeights(n, show); }
    void setCharacterGroupLod(bool on) { setSeatsShown(on); }
    void startVoteSequence(s32 n, bool quick) { startThrow(n, quick); }
    void updateVotes(s32 n) { updateWitnesses(n); }
    void refreshVotes(s32 n) { initWitnesses(n); }
    bool isVoteFlying(s32 n) const { return isWeightFlying(n); }
    bool isPanelMotionPending() const { return isSeatMoving(); }

    // ---- Saved state: only while the current place is 7 ----
    void storeToSave(u8* record) const;
    void loadFromSave(const u8* record);
    void storeState(u8* record) const { storeToSave(record); }
    void restoreState(const u8* record) { loadFromSave(record); }

    // ---- State seen by the tests ----
    s32 getTilt() const { return mBeam.mTilt; }
    s32 getTargetTilt() const { return mBeam.mTarget; }
    s32 getStep() const { return mStep; }
    bool isHolding() const { return mBeam.mHolding; }
    bool isShown() const { return mShown; }
    bool isAlternativeLayout() const { return mAlternative; }
    bool arePanEffectsAllowed() const { return mPanEffects; }
    f32 getTiltDuration() const { return mBeam.mDuration; }
    f32 getBeamAngle() const { return mBeam.mAngle; }
    const Slot& getSlot(u32 index) const { return mSlots[index % SLOT_NUM]; }
    cUnit* getPanEffect(u32 pan) const { return mPans[pan & 1].get(); }
    cUnit* getClosingEffect() const { return mClosing.get(); }
    uOrnament* getScales() const;

    // ---- Frame steps (public for the tests of each) ----
    void updateLayoutMode();
    bool bindScales();
    void updateTilt();
    void updateStep();
    void updateSlot(u32 index);
    void placePanEffect(u32 pan, bool forced);
    // The landing point of slot `index`'s weight by its state.
    KxVector3 getLandingPoint(u32 index) const;
    // Pan joint `joint`'s world position minus (0, 108, 5).
    KxVector3 getPanPoint(u32 joint) const;

private:
    uAppLayout* getLayout() const;
    uOrnament* getOrnament(u32 index) const;
    uCharacter* findWitness(u32 index);
    bool isWitnessSettled(u32 index) const;
    void playAction(u32 index, bool throwing);
    void throwNow(u32 index);
    bool countDownRelease(u32 index, f32 dt);
    void resetWeight(u32 index, bool show);
    void placeRest(u32 index);
    void refreshWitness(u32 index);
    void showLampState(u32 index, s32 state);
    s32 countTilt() const;
    void applyTilt();
    void updateIndicators();
    void landWeight(u32 index, const KxVector3& target);
    void stopWork();
    void deleteEffects();
    void releaseLists();
    void enterStep(s32 step, f32 timer);
    void runThrowStep(f32 dt);

    Slot mSlots[SLOT_NUM];
    cUnitRef mPans[2];
    cUnitRef mScales;
    cUnitRef mClosing;
    cResource* mpRestList = nullptr;
    cResource* mpFlightList = nullptr;
    cResource* mpPanList = nullptr;
    cResource* mpClosingList = nullptr;
    s32 mRefreshCount = 0;
    bool mRefresh = false;
    s32 mStep = 0;
    s32 mStepSlot = 0;
    u32 mStarted = 0;
    u32 mThrownCount = 0;
    u32 mLanded = 0;
    f32 mStepTimer = 0.0f;
    nQK::nBalanceDemo::cScalesBeam mBeam;
    bool mShown = true;
    bool mAlternative = false;
    bool mPanEffects = true;
    bool mBusy = false;

    static uBalanceDemoCtrl* mpInstance;
};

}  // namespace nVX
