#pragma once
// nVX::uFSMCharacter: the VX set's state-machine character, the form in
// which the VX stage puts every character on screen. The machine named by
// the character resource's mpFSM reads the character's variables
// ("EndMotion", "IsTalking", "MotionNo" ...) and runs the VX character
// commands ("SetMotion", "PlaySe" ...), whose classes and handlers are in
// VXFSMCharacterCommands.h and VXFSMCharacterHandlers.cpp.
#include "game/setvx/character/uCharacter.h"
#include "world/ai/cAIFSM.h"

class cAISvUserProcess;
class rAIFSM;

namespace nFSMCharacter {
struct Variables;
}

namespace nVX {

class uFSMCharacter : public uCharacter {
    KX_DECLARE_CLASS(uFSMCharacter)

public:
    class cAssert;
    class cPlaySe;
    class cSetFace;
    class cSetFlag;
    class cSetInterpolation;
    class cSetMatAnim;
    class cSetMotion;
    class cSetParentID;
    class cSetParentNo;
    class cSetPos;
    class cSetUsingFlag;
    class cSetVisibility;
    class cSpecifyChildAction;
    class cStopBgm;
    class cStopLoopSe;
    class cSyncParent;
    class cUseParentJoint;

    // The pad button whose press ends a loop ("EndLoop").
    static constexpr u32 END_LOOP_BUTTON = 3;

    explicit uFSMCharacter(s32 number = 0);
    ~uFSMCharacter() override;
    uFSMCharacter(const uFSMCharacter&) = delete;
    uFSMCharacter& operator=(const uFSMCharacter&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void update() override { moveLate(); }
    void postMove() override { moveFinal(); }
    // The pass after the move: closes a settled start.
    void moveLate();
    // The last pass: the action change of the frame is acknowledged.
    void moveFinal();
    bool isStateMachine() const override { return true; }
    // Takes the machine resource and starts the machine at its first
    // states; anything but a machine resource changes nothing.
    void setFsm(cResource* fsm) override;
    // Taken twice, so the current and the previous action agree.
    void setInitialAction(s32 action) override;
    // The machine back at its first states; the current action counts as new.
    void restartFsm();

    // One container per command with the user-process service (the running
    // AI system's when none is given).
    static void registerCommands();
    static void registerCommands(cAISvUserProcess& service);

    // ---- The machine's variables ----
    bool isEndMotion() const;
    bool isEndLoop() const;
    bool isEndAction() const;
    bool isFlagOn() const;
    bool passesReadinessChecks() const override { return isEndAction() && isEndMotion(); }
    // Layer 0 of the model plays a motion.
    bool isMotionPlaying() { return getMotionLayer(0).mFrameMax > 0.0f; }
    rAIFSM* getFsmResource() const { return mpFsmResource; }
    void stepTalkingBlend();

    cAIFSM mFsm;
    s32 mParentId = 0;
    s32 mVisibleRequest = 0;
    s32 mLoopCount = 0;
    KxVector3 mSubOffsetPos{0.0f, 0.0f, 0.0f, 0.0f};
    s16 FlagType = -1;
    s16 FlagNo = -1;
    s32 mBlendNo1Request = -1;
    s32 mBlendNo2Request = -1;
    s32 mTalkingBlendNo = -1;
    // Set by "SyncParent": the talking state follows the controller's.
    u8 mFollowControllerTalking = 0;
    // Filled by the unit factory.
    s32 mCharacterNo = 0;

private:
    void stepLookDownAction();
    void stepController();
    void stepMachine();
    void stepBaseMove();
    void stepLoopCount(f32 loopStart);
    void stepVisibility();
    void stepControllerAppearance();

    bool getEndMotion() const { return isEndMotion(); }
    void setEndMotion(bool) {}
    bool getEndLoop() const { return isEndLoop(); }
    bool getEndAction() const { return isEndAction(); }
    bool getIsTalking() const { return isTalking(); }
    void setIsTalking(bool on) { mState = on ? mState | STATE_TALKING : mState & ~STATE_TALKING; }
    bool getIsForcedTalking() const { return (mState & STATE_NO_START) != 0; }
    void setIsForcedTalking(bool on) { setNoStart(on); }
    u32 getSpecifyAction() const { return u32(mAction); }
    void setSpecifyAction(u32 action) { setAction(s32(action)); }
    u32 getPrevAction() const { return u32(mPreviousAction); }
    // The action controller's action as it stands, for every character.
    u32 getMotionNoValue() const { return u32(mActionCtrl.mActionNo); }
    u32 getLoops() const { return u32(mLoopCount); }
    bool getEndBlend1() const;
    bool getEndBlend2() const;
    bool getIsFlagOn() const { return isFlagOn(); }
    u32 getFace() const { return mActionCtrl.mLowerFacialIndex; }

    rAIFSM* mpFsmResource = nullptr;

    // Builds the variables both sets have from the accessors above.
    friend struct nFSMCharacter::Variables;
};

}  // namespace nVX
