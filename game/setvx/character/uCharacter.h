#pragma once
// nVX::uCharacter: one person on the stage of the VX set. A model unit
// over its character resource (model, motion list, action timelines,
// facial motions, positions) with eleven embedded controllers that its
// action timelines drive by property name, placement at numbered positions
// of numbered places, scripted moves and turns, the neck and band turns,
// the talking state while it speaks, one-frame material overrides,
// expression patterns and parts display, and two companion units: a box
// model and an optional shadow character.
//
// The placement operations are in CharacterPlacement.cpp, the appearance
// (material overrides, patterns, parts, drawing) in CharacterAppearance.cpp.
#include "app/unit/cUnitRef.h"
#include "game/setvx/character/CharacterActionCtrl.h"
#include "game/setvx/character/CharacterControllers.h"
#include "game/setvx/character/CharacterJointConstraint.h"
#include "game/setvx/model/uAppModel.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/unit/AppCharacterParts.h"
#include "game/util/cInterpolator.h"

struct CharacterUnitParts;

namespace nVX {

class sAppTable;
class uAppLayout;
class uShadowCharacter;
struct cCharacterStateRecord;

class uCharacter : public uAppModel, public AppCharacterParts {
    KX_DECLARE_CLASS(uCharacter)
    friend struct ::CharacterUnitParts;

public:
    using cActionCtrl = cCharacterActionCtrl;
    using cMotionCtrl = cCharacterMotionCtrl;
    using cFadeCtrl = cCharacterFadeCtrl;
    using cAlphaFadeCtrl = cCharacterAlphaFadeCtrl;
    using cColorFadeCtrl = cCharacterColorFadeCtrl;
    using cMaterialCtrl = cCharacterMaterialCtrl;
    using cSeCtrl = cCharacterSeCtrl;
    using cBgmCtrl = cCharacterBgmCtrl;
    using cQuakeCtrl = cCharacterQuakeCtrl;
    using cFlashCtrl = cCharacterFlashCtrl;
    using cFaceCtrl = cCharacterFaceCtrl;
    using cJointConstraint = cCharacterJointConstraint;

    // State word bits.
    static constexpr u32 STATE_TALKING = 1u << 0;
    static constexpr u32 STATE_NO_START = 1u << 1;
    static constexpr u32 STATE_START_PENDING = 1u << 2;
    static constexpr u32 STATE_FORCED_TALKING = 1u << 4;
    static constexpr u32 STATE_FORCED_SILENCE = 1u << 5;
    static constexpr u32 STATE_REPLACE = 1u << 7;
    static constexpr u32 STATE_FSM = 1u << 8;
    static constexpr u32 STATE_KEEP_SOUNDS = 1u << 10;
    static constexpr u32 STATE_SHADOW = 1u << 11;

    // Placement flag bit 0: the character stands at a bust-up position.
    static constexpr u32 PLACEMENT_BUST_UP = 1u << 0;

    // Routine byte 0 of mRno: set up and waiting, active, leaving.
    enum Routine : u32 { ROUTINE_WAITING = 0, ROUTINE_ACTIVE = 1, ROUTINE_LEAVING = 2 };
    static constexpr u32 WAIT_FRAMES = 3;

    static constexpr u32 MATERIAL_PARAM_NUM = 16;
    enum MaterialParamKind : s32 { PARAM_UV_OFFSET = 1, PARAM_UV_SCALE = 2, PARAM_COLOR = 3 };
    static constexpr s32 DEFAULT_PLACE = 32;
    static constexpr u32 COMPANION_LINE = 9;
    static constexpr u8 NO_JOINT = 255;

    struct MaterialParam {
        s32 mKind = 0;
        s32 mControlId = 0;
        KxVector4 mValue{};
    };

    explicit uCharacter(s32 number = 0);
    // Stops the character's streams and effects and clears the flags some
    // characters keep while they stand.
    ~uCharacter() override;
    uCharacter(const uCharacter&) = delete;
    uCharacter& operator=(const uCharacter&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // The resource of the character table's row, then routine 0.
    void init() override;
    void move() override;
    // The second and third move passes.
    void update() override { moveLate(); }
    void postMove() override { moveFinal(); }
    void moveLate();
    void moveFinal();
    void draw(cDraw& ctx) override;
    void requestDelete() override;
    bool isBgFaderTintSkipped() override { return mExpressionBase >= 0 || mRequestedPattern >= 0; }
    bool isDepthFromRadius() override { return mId == 8; }

    // The operations the character declares; the state-machine character
    // fills the last two.
    virtual void setPlacement(const KxVector3& point, f32 angleY, f32 angleX);
    virtual void setInitialAction(s32) {}
    virtual void setFsm(cResource*) {}
    // The state-machine character answers true.
    virtual bool isStateMachine() const { return false; }
    // Whether a settled action that does not loop is also done for the
    // character's machine; the state-machine character asks "EndAction"
    // and "EndMotion".
    virtual bool passesReadinessChecks() const { return true; }

    // The set's tables: those given to useTables, else the main system's.
    static const sAppTable* getTables();
    static void useTables(const sAppTable* tables) { mpTables = tables; }

    rCharacter* getResource() const;
    // Applies a resource (null removes the current one and the box model).
    void setResource(rCharacter* resource);

    // ---- Lifetime ----
    u32 getRoutine() const { return mRno & 0xFFu; }
    // 0 frames or less deletes at once; otherwise after the fade-out.
    void fadeOutAndKill(f32 frames);
    void fadeIn(f32 frames) { mAlphaFadeCtrl.start(cFadeCtrl::FADE_IN, frames); }
    void fadeOut(f32 frames) { mAlphaFadeCtrl.start(cFadeCtrl::FADE_OUT, frames); }

    // ---- Actions and state ----
    // The action number; a new one stops the character's effects.
    u32 setAction(s32 action);
    void setActionKeepSound(s32 action, bool keep);
    // setAction, and the controllers disarmed as for a new scene.
    void setActionFresh(s32 action);
    // Returns the previous word with bit 1 cleared.
    u32 setNoStart(bool on);
    void setMainInterpFrames(f32 frames) { mMainInterpFrames = mInterpSwitch != 0 ? frames : 0.0f; }
    void setBlendInterpFrames(f32 frames) { mBlendInterpFrames = mInterpSwitch != 0 ? frames : 0.0f; }
    s32 getAction() const { return mAction; }
    bool isTalking() const { return (mState & STATE_TALKING) != 0; }

    // ---- Companions ----
    void attachShadowCharacter(uShadowCharacter* shadow);
    void detachShadowCharacter();
    uShadowCharacter* getShadowCharacter() const;
    uAppModel* getBoxModel() const;
    uCharacter* getController() const;
    // The stage that put the character on (its owner field).
    cUnit* getOwnerScene() const { return mpOwnerScene.get(); }
    void setOwnerScene(cUnit* scene) { mpOwnerScene.set(scene); }

    // ---- Queries ----
    bool isMoving() const;
    bool isActionUnchanged() const { return mAction == mPreviousAction; }
    bool isActionSettled();
    bool isMotionEventReached() const;
    // The model's world sphere, its radius times mBoundaryScale, in
    // viewport 1 or 2.
    bool isInView() const;
    bool isDrawn() const;

    // ---- Placement, scripted moves and turns (CharacterPlacement.cpp) ----
    void setPosition(s32 position, s32 place);
    void requestPosition(s32 position, bool deferred);
    void setPlacementDirect(f32 x, f32 y, f32 z, f32 angleY);
    // The coordinate record of the current place and position for the
    // layout's camera position, else the position table's row; false when
    // neither exists (the outputs stay as they are).
    bool getPositionPlacement(KxVector3& point, f32& angle, f32& scale) const;
    void resetFacing();
    void startScriptMove(const KxVector3& point, f32 frames, s32 kind, bool resume);
    void startScriptRotY(f32 angle, f32 frames, s32 kind, bool resume);
    bool moveToCoordinate(u32 cameraPosition, f32 frames, s32 kind, bool paused, bool resume, s32 position);
    void turnTowardPosition(f32 neckAngle, f32 bodyOffset, f32 frames, s32 kind, bool resume, s32 position);
    void turnNeckBack(s32 position, f32 frames, s32 kind);
    void startBandTurn(f32 angle, f32 frames, s32 kind, bool resume);
    void returnBandTurn(f32 frames, s32 kind);
    void updateLookDownCut();
    void applyLookDownCut();
    // The frame's advance of the scripted move and turn, then their values.
    void advanceScript();
    bool isBustUp() const { return (mPlacement & PLACEMENT_BUST_UP) != 0; }
    s32 getPosition() const { return mPosition; }
    s32 getPlace() const { return mPlace; }
    // The scene's layout, else the first layout on the layout line.
    uAppLayout* findLayout() const;

    // ---- Appearance (CharacterAppearance.cpp) ----
    // Kept for one frame; a 17th distinct (kind, control id) is dropped.
    void setMaterialParam(s32 kind, s32 controlId, const KxVector4& value);
    void setMaterialUVOffset(s32 controlId, const KxVector4& value) { setMaterialParam(PARAM_UV_OFFSET, controlId, value); }
    void setMaterialUVScale(s32 controlId, const KxVector4& value) { setMaterialParam(PARAM_UV_SCALE, controlId, value); }
    void setMaterialColor(s32 controlId, const KxVector4& value) { setMaterialParam(PARAM_COLOR, controlId, value); }
    void applyMaterialParams();
    u32 getMaterialParamCount() const { return mMaterialParamNum; }
    void addEyeOffset(s32 controlId, f32 value[2]) const;
    void playExpressionPattern(s32 pattern);
    // The pattern table's control id and animation of pattern n; false
    // when the character has no table or n is past its limit.
    bool findExpressionPattern(s32 n, s32& controlId, s32& animation) const;
    void resetPartsDisp(bool resetControls);
    void updateSideParts();
    void updateFlagParts();
    bool getFlip() const { return (mMotionCtrl.mMotionAttr & cMotionCtrl::FLIP_BIT) != 0; }
    void setFlip(bool on);

    // ---- State record of the save block (uCharacterState.cpp) ----
    using cStateRecord = cCharacterStateRecord;
    // Brings the shadow bit up to date, then writes the record's listed
    // bytes; the others stay as the caller cleared them.
    void storeState(cStateRecord* record);
    void restoreState(const cStateRecord* record);
    void restoreScriptPos(const cStateRecord* record);
    void restoreScriptRotY(const cStateRecord* record);
    // The parts the stage applies itself: the neck turn, and mPos, mQuat
    // and mScale.
    void restoreNeck(const cStateRecord* record);
    void restoreTransform(const cStateRecord* record);

    // The frame refresh of the attached parts the scenario manager asks
    // for; counted.
    void refreshAttachedParts() { ++mPartRefreshes; }
    u32 mPartRefreshes = 0;

    f32 mMainInterpFrames = 0.0f;
    f32 mBlendInterpFrames = 0.0f;
    cMotionCtrl mMotionCtrl;
    cActionCtrl mActionCtrl;
    cMaterialCtrl mMaterialCtrl;
    cAlphaFadeCtrl mAlphaFadeCtrl;
    cColorFadeCtrl mColorFadeCtrl;
    cSeCtrl mSeCtrl;
    cBgmCtrl mBgmCtrl;
    cQuakeCtrl mQuakeCtrl;
    cFlashCtrl mFlashCtrl;
    cFaceCtrl mFaceCtrl;
    cUnitRef mpController;
    cUnitRef mpOwnerScene;
    s32 mAction = 0;
    s32 mPreviousAction = 0;
    s32 mPosition = -1;
    s32 mPlace = DEFAULT_PLACE;
    cUnitRef mShadowCharacter;
    cUnitRef mBoxModel;
    MaterialParam mMaterialParams[MATERIAL_PARAM_NUM];
    u32 mMaterialParamNum = 0;
    f32 mActionAngle = 0.0f;
    cInterpolator<f32> mScriptRotY;
    cInterpolator<KxVector3> mScriptPos;
    bool mScriptRotYStop = false;
    bool mScriptPosStop = false;
    s8 mExpressionBase = -1;
    s8 mCurrentPattern = -1;
    s8 mRequestedPattern = -1;
    s32 mExpressionLength = 0;
    f32 mExpressionRate = 0.0f;
    f32 mExpressionFrame = 0.0f;
    u8 mInterpSwitch = 1;
    cJointConstraint mNeckConstraint;
    cJointConstraint mBandConstraint;
    s8 mEyeSideState = 0;
    s8 mEyeUpDownState = 0;
    const cLookDownCutPosition* mpLookDownCut = nullptr;
    f32 mBoundaryScale = 1.2f;

private:
    static const sAppTable* mpTables;

    void stepRoutine();
    void stepTalking();
    // The layout's view mask for the character's position (its own, its
    // controller's or its parent character's).
    void stepLayoutView();
    void stepBoxModel();
    void dropCompanions();
    void createBoxModel(const rCharacter& resource);
    void copyRotConstraints(const rCharacter& resource);
    bool isSettledAfterChange();
    void cancelScript();
    void setScaleSigned(f32 s, f32 sign);
    // The coordinate record or position-table row of (place, position).
    bool findPlacement(s32 place, s32 position, KxVector3& point, f32& angle, f32& scale) const;
    void forEachMaterial(void (*visit)(nDraw::Material&, void*), void* user);
    // The restored record's shadow character (uCharacterState.cpp).
    void restoreShadow(const KxVector3& viewOffset);

    // Property access.
    KxObject* getControllerValue() const { return mpController.get(); }
    void setControllerValue(KxObject* const& unit);
    cResource* getResourceValue() const { return getResource(); }
    void setResourceValue(cResource* resource);
    bool getPlayable() const { return mSeCtrl.mPlayFlag; }
    void setPlayable(bool on) { mSeCtrl.mPlayFlag = on; }
    bool getBgmEnable() const { return mBgmCtrl.mEnable; }
    void setBgmEnable(bool on) { mBgmCtrl.mEnable = on; }
    f32 getOutlineThickness() const { return getOutlineWord(3); }
    void setOutlineThickness(f32 value) { setOutlineWord(3, value); }
    f32 getOutlineEmphasis() const { return getOutlineWord(4); }
    void setOutlineEmphasis(f32 value) { setOutlineWord(4, value); }
    f32 getOutlineWord(u32 word) const;
    void setOutlineWord(u32 word, f32 value);
    KxVector4 getOutlineColor() const;
    void setOutlineColor(KxVector4 colour);
    u32 getUpperFacialValue() const { return mActionCtrl.mUpperFacialIndex; }
    void setUpperFacialValue(u32 index) { mActionCtrl.mUpperFacialIndex = index; }
    u32 getLowerFacialValue() const { return mActionCtrl.mLowerFacialIndex; }
    void setLowerFacialValue(u32 index) { mActionCtrl.mLowerFacialIndex = index; }
};

}  // namespace nVX
