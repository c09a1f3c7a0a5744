#pragma once
// nQK::uFSMCharacter: the state-machine character, the form in which the
// stage and the extras put every character on screen. The machine named by
// the character resource's mpFSM reads the character's variables (its
// properties "EndMotion", "IsTalking", "MotionNo" ...) and runs the
// character commands ("SetMotion", "PlaySe" ...) every frame, so the
// machine chooses the motions, the faces and the talking blend.
//
// The command classes and their handlers are in FSMCharacterCommands.h and
// FSMCharacterHandlers.cpp.
#include "game/setqk/character/uCharacter.h"
#include "world/ai/cAIFSM.h"

class cAISvUserProcess;
class rAIFSM;

namespace nFSMCharacter {
struct Variables;
}

namespace nQK {

class uFSMCharacter : public uCharacter {
    KX_DECLARE_CLASS(uFSMCharacter)

public:
    // The command classes (parameters of the machine's processes).
    class cAssert;
    class cPlayCamera;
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
    // The draw bit of the unit flag word.
    static constexpr u32 DRAW_BIT = 0x4000;
    // The character whose materials of one type keep the animation of one
    // slot through the frame's action changes (which rebuild the materials).
    static constexpr s32 KEPT_ANIMATION_CHARACTER = 124;
    static constexpr u32 KEPT_ANIMATION_MATERIAL_TYPE = 2;  // the material's ID
    static constexpr u32 KEPT_ANIMATION_SLOT = 2;

    explicit uFSMCharacter(s32 number = 0);
    ~uFSMCharacter() override;
    uFSMCharacter(const uFSMCharacter&) = delete;
    uFSMCharacter& operator=(const uFSMCharacter&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    // The pass after the move: closes ended actions.
    void update() override;
    // The last pass: the action change of the frame is acknowledged.
    void postMove() override;
    // Takes the machine resource and starts the machine at its first states;
    // a null resource changes nothing.
    void setFsm(cResource* fsm) override;
    // The stage's action for a character it puts on: taken twice, so the
    // current and the previous action agree and no change is seen.
    void setInitialAction(s32 action) override;
    // The machine back at its first states; the current action counts as new.
    void restartFsm();
    // Nothing left for the machine to run: no machine, no state, or every
    // level entered and in a state with no way out.
    bool isFsmIdle() const;
    bool passesReadinessChecks() const override;

    // Registers one container per command with the user-process service
    // (the running AI system's when none is given).
    static void registerCommands();
    static void registerCommands(cAISvUserProcess& service);

    // ---- The machine's variables ----
    bool isEndMotion() const;
    bool isEndLoop() const;
    bool isEndAction() const;
    bool isBustupVariable() const { return getCancelCamera(); }
    // The action controller's action, mapped back for character 112 while
    // it stands as a bust-up.
    u32 getMotionNoVariable() const;
    bool isFlagOn() const;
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
    cInterpolator<f32> mAngleInterpolator;
    bool mAngleInterpolatorHold = false;
    // Filled by the unit factory.
    s32 mCharacterNo = 0;

private:
    // The animation of the kept slot of the first material of the kept type
    // that plays one (clip -1: none).
    struct KeptAnimation {
        s16 mClip = -1;
        f32 mTime = 0.0f;
    };
    KeptAnimation keepMaterialAnimation() const;
    // Gives the kept animation back to the materials of the kept type up to
    // the first that plays one of its own.
    void restoreMaterialAnimation(const KeptAnimation& kept);
    void stepLookDownAction();
    void stepController();
    void stepMachine();
    void stepAngle();
    void stepOffsetAngle();
    void stepBaseMove();
    void stepLoopCount(f32 loopStart);
    void stepVisibility();
    void stepControllerAppearance();

    // Property access of the variables.
    bool getEndMotion() const { return isEndMotion(); }
    void setEndMotion(bool) {}
    bool getEndLoop() const { return isEndLoop(); }
    bool getEndAction() const { return isEndAction(); }
    bool getIsTalking() const { return isTalking(); }
    void setIsTalking(bool on);
    bool getIsForcedTalking() const { return (mState & STATE_NO_START) != 0; }
    void setIsForcedTalking(bool on) { setNoStart(on); }
    u32 getSpecifyAction() const { return u32(mActionNo); }
    void setSpecifyAction(u32 action) { setAction(s32(action)); }
    u32 getPrevAction() const { return u32(mPreviousActionNo); }
    u32 getMotionNoValue() const { return getMotionNoVariable(); }
    u32 getLoops() const { return u32(mLoopCount); }
    bool getEndBlend1() const { return mActionCtrl.isBlend1Ended(); }
    bool getEndBlend2() const { return mActionCtrl.isBlend2Ended(); }
    bool getEndBlend3() const { return mActionCtrl.isBlend3Ended(); }
    bool getIsFlagOn() const { return isFlagOn(); }
    u32 getFace() const { return getLowerFacial(); }
    bool getNoReturnMotion() const { return (mState & STATE_NO_RETURN_MOTION) != 0; }
    bool getDirectTransition() const { return (mState & (STATE_NO_START | STATE_NO_RETURN_MOTION)) != 0; }
    bool getIsBustup() const { return isBustupVariable(); }

    rAIFSM* mpFsmResource = nullptr;

    // Builds the variables both sets have from the accessors above.
    friend struct nFSMCharacter::Variables;
};

// The raw action v of character 112 standing as a bust-up, mapped back to
// the number its machine asks for; other values unchanged.
u32 mapBustUpActionBack(u32 v);
// The action a machine's motion number n (0-97) starts for a bust-up
// character 112 or a character 103 in its late actions.
s32 mapBustUpMotion(s32 n);

}  // namespace nQK
