#pragma once
// nQK::uCharacter: one story character standing on a stage of the QK set. A
// model unit that owns its character resource (model, motion list, action
// timelines, facial motions), ten controllers that the action timelines
// drive through their properties, a face controller, the neck and band
// constraints, the box and shadow models and an optional shadow character.
// Its state record (272 bytes) is part of the save image.
//
// nQK::uCharacter::cFaceCtrl sets both facial expressions at once from a
// timeline. The placement operations are in CharacterPlacement.cpp, the
// neck and band turns in CharacterTurns.cpp.
#include "app/unit/cUnitRef.h"
#include "game/setqk/character/CharacterActionCtrl.h"
#include "game/setqk/character/CharacterEventCtrl.h"
#include "game/setqk/character/CharacterFadeCtrl.h"
#include "game/setqk/character/CharacterJointConstraint.h"
#include "game/setqk/character/CharacterMaterialCtrl.h"
#include "game/setqk/character/CharacterMotionCtrl.h"
#include "game/setqk/model/uAppModel.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/unit/AppCharacterParts.h"
#include "game/util/cInterpolator.h"

class sAppFlag;
struct CharacterUnitParts;

namespace nQK {

class cLookDownCutPosition;
class uAppLayout;
class uScene;
class uShadowCharacter;
class uCharacter;

class cCharacterFaceCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFaceCtrl)

public:
    // The value of "set" that applies the expression.
    static constexpr u32 APPLY = 1;

    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }
    void set(u32 value);

    uCharacter* mpOwner = nullptr;
    u32 mFacialIndex = 0;

private:
    u32 getSet() const { return 0; }
};

// The saved state of one character.
struct cCharacterStateRecord {
    static constexpr u32 SIZE = 272;
    u8 mBytes[SIZE] = {};
};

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
    using cStateRecord = cCharacterStateRecord;

    // State word bits.
    static constexpr u32 STATE_TALKING = 1u << 0;
    static constexpr u32 STATE_NO_START = 1u << 1;
    static constexpr u32 STATE_NO_START_LATCH = 1u << 2;
    static constexpr u32 STATE_FORCED_TALKING = 1u << 4;
    static constexpr u32 STATE_FORCED_SILENT = 1u << 5;
    static constexpr u32 STATE_REPLACE = 1u << 7;
    static constexpr u32 STATE_FSM_RESTART = 1u << 8;
    static constexpr u32 STATE_WAIT_CONTROLLER = 1u << 10;
    static constexpr u32 STATE_SHADOW_CHARACTER = 1u << 11;
    static constexpr u32 STATE_NO_RETURN_MOTION = 1u << 12;
    static constexpr u32 STATE_LEFT_EYE_SET = 1u << 13;
    static constexpr u32 STATE_RIGHT_EYE_SET = 1u << 14;
    static constexpr u32 STATE_EFFECT_MODE = 1u << 15;
    static constexpr u32 STATE_ACTION_CHANGED = 1u << 16;
    static constexpr u32 STATE_STAGE_EVENT = 1u << 17;
    static constexpr u32 STATE_FADE_ENDED = 1u << 18;
    static constexpr u32 STATE_SHADOW_HIDDEN = 1u << 19;
    static constexpr u32 STATE_RESET_SCALE_ON_END = 1u << 20;

    static constexpr u32 OVERRIDE_NUM = 16;
    enum OverrideKind : s32 { OVERRIDE_UV_OFFSET = 1, OVERRIDE_UV_SCALE = 2, OVERRIDE_COLOR = 3 };
    // The part of an override that names every material.
    static constexpr s32 EVERY_PART = -1;
    static constexpr s32 PART_MAX = 255;
    static constexpr s32 DEFAULT_PLACE = 61;
    static constexpr u32 MOVE_LINE = 8;
    static constexpr u32 COMPANION_LINE = 9;
    // Words of the parts-display bitmap the shadow character reads.
    static constexpr u32 PARTS_DISP_WORDS = 16;
    // The class id of the materials updateSpecialMaterials serves.
    static constexpr u32 SPECIAL_MATERIAL_TYPE = 550251449;

    struct MaterialOverride {
        s32 mKind = 0;
        s32 mPart = 0;
        KxVector4 mValue{};
    };

    explicit uCharacter(s32 number = 0);
    // Stops the character's sounds and lets its references go.
    ~uCharacter() override;
    uCharacter(const uCharacter&) = delete;
    uCharacter& operator=(const uCharacter&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // The set-up: the resource of the character table's row, the pattern of
    // the story flags.
    void init() override;
    // The frame step of the controllers and the model.
    void move() override;
    void postMove() override;
    void draw(cDraw& ctx) override;
    void requestDelete() override;
    bool hasMaterialPattern() override { return mPatternByte >= 0 || mRequestedPattern >= 0; }
    // Empty here; the state-machine character fills them.
    virtual void setInitialAction(s32) {}
    virtual void setFsm(cResource*) {}

    rCharacter* getResource() const;
    // Applies a resource (null removes the current one).
    void setResource(rCharacter* resource);

    // ---- Actions and faces ----
    // The character's action: state bits, the disarming of the event
    // controllers, then the action controller.
    void setAction(s32 action);
    s32 getAction() const { return mActionNo; }
    // The action change has been seen by the per-frame step.
    bool isActionAcknowledged() const { return mPreviousActionNo == mActionNo; }
    bool isTalking() const { return (mState & STATE_TALKING) != 0; }
    u32 setNoStart(bool on);
    u32 getUpperFacial() const { return mActionCtrl.mUpperFacialIndex; }
    u32 getLowerFacial() const { return mActionCtrl.mLowerFacialIndex; }
    void setUpperFacial(u32 index);
    void setLowerFacial(u32 index);
    // The blend frames of the next body motion: a forced script value, else
    // the action blend frames unless a start frame is pending.
    f32 getActionBlendFrames() const;
    f32 getBlend1Frames() const { return mBlend1Frames; }
    void setBlend1Frames(f32 frames) { mBlend1Frames = mBlendFramesAccepted != 0 ? frames : 0.0f; }
    void setActionBlendFrames(f32 frames) { mActionBlendFrames = mBlendFramesAccepted != 0 ? frames : 0.0f; }
    // Parts display from the resource; the material controls lose their parts.
    void applyPartsDisp(bool fromResource);
    void clearEyeOverrideBits() { mState &= ~(STATE_LEFT_EYE_SET | STATE_RIGHT_EYE_SET); }
    // Adds the eye offset, weighted by the eye blend, to a UV pair of an eye
    // control; with `mark` (a call from outside the frame step) that eye
    // counts as set by another controller this frame.
    void applyEyeState(s32 controlId, f32 pair[2], bool mark);

    // ---- Material overrides of one drawn frame ----
    void setMaterialOverrideParam1(s32 part, const KxVector4& value) { addMaterialOverride(OVERRIDE_UV_OFFSET, part, value); }
    void setMaterialOverrideParam2(s32 part, const KxVector4& value) { addMaterialOverride(OVERRIDE_UV_SCALE, part, value); }
    void setMaterialOverrideColor(s32 part, const KxVector4& value) { addMaterialOverride(OVERRIDE_COLOR, part, value); }
    // Dropped past the sixteenth of a frame, and for parts beyond 255.
    void addMaterialOverride(s32 kind, s32 part, const KxVector4& value);
    u32 getMaterialOverrideNum() const { return mOverrideNum; }
    const MaterialOverride& getMaterialOverride(u32 index) const { return mOverrides[index % OVERRIDE_NUM]; }
    void applyMaterialOverrides();

    // ---- Saved state ----
    void storeState(cStateRecord* record);
    void restoreState(const cStateRecord* record);
    void restoreScriptPos(const cStateRecord* record);
    void restoreScriptRotY(const cStateRecord* record);
    void restoreScriptSpeed(const cStateRecord* record);
    void restoreScriptScale(const cStateRecord* record);
    void restoreNeck(const cStateRecord* record);
    void restoreTransform(const cStateRecord* record);
    bool isSaveable() const;

    // ---- Placement and scripted moves ----
    // Placement flag bit 0: the character stands as a bust-up figure.
    static constexpr u32 PLACEMENT_BUST_UP = 1u << 0;
    // Places on a position of a place: its coordinate entry for the layout's
    // camera position, else the POSITION table row; on a court place the
    // bust-up flag and the mirror sign from the row and the position.
    void setPosition(s32 position, s32 place);
    // Place 1 at once, or (deferred) at the start of the next move.
    void requestPosition(s32 position, bool deferred);
    // A bust-up placement; the point, scale and angle stand in for a missing
    // coordinate entry.
    void setBustUpPosition(const KxVector3& point, f32 scale, f32 angle, s32 position, s32 place);
    void placeAt(f32 x, f32 y, f32 z, f32 angle);
    // The same at a uniform scale: the extras' preview stands scale their
    // figures from the position table. Place and mode name no table entry
    // here, the point stands in for it.
    void placeAt(const KxVector3& point, f32 scale, f32 ignored, f32 angle, s32 place, s32 mode);
    // Yaw and pitch in degrees; a bust-up figure only turns about Y.
    virtual void setTransform(const KxVector3& point, f32 yaw, f32 pitch);
    // The current position's coordinate; false when neither a coordinate
    // entry nor a POSITION row gives one (the outputs stay untouched).
    bool getCoordinate(KxVector3& point, f32& rotation, f32& scale) const;
    void resetFacing();
    bool getCameraOffset(s32 position, KxVector3& cameraOffset, KxVector3& targetOffset, f32& frames) const;
    void updateLookDownCut();
    void applyLookDownCut();
    void updateShadowTransform();
    void startScriptMove(const KxVector3& point, f32 frames, s32 kind, bool immediate);
    void startScriptMoveBy(const KxVector3& offset, f32 frames, s32 kind, bool immediate);
    void startScriptRotateBy(f32 delta, f32 frames, s32 kind, bool immediate);
    void startScriptRotateTo(f32 angle, f32 frames, s32 kind, bool immediate);
    void startScriptScale(f32 scale, f32 frames, s32 kind, bool immediate);
    void startScriptSpeed(f32 speed, f32 frames, s32 kind, bool immediate);
    bool moveToCoordinate(u32 cameraPosition, f32 frames, s32 kind, bool hold, bool immediate, s32 position);
    bool isScriptMoving() const;
    // The scene's layout, else the first layout on the layout line.
    uAppLayout* findLayout() const;
    // The running scenario's scene, or null.
    static uScene* findScene();
    f32 getNeckLeftOffset() const;
    f32 getNeckRightOffset() const;
    f32 getBodyLeftOffset() const;
    f32 getBodyRightOffset() const;
    bool isBustUp() const { return (mPlacement & PLACEMENT_BUST_UP) != 0; }
    s32 getPositionNo() const { return mPositionNo; }
    s32 getPlaceNo() const { return mPlaceNo; }
    // A deferred requestPosition, run first in the frame step.
    void applyRequestedPosition();

    // ---- Appearance and leaving ----
    // Routine byte 0 of mRno: appearing (byte 1 counts frames), active,
    // leaving (deleted once the alpha fade has ended).
    enum Routine : u32 { ROUTINE_APPEARING = 0, ROUTINE_ACTIVE = 1, ROUTINE_LEAVING = 2 };
    u32 getRoutine() const { return mRno & 0xFFu; }
    bool isActive() const { return getRoutine() == ROUTINE_ACTIVE; }
    // A fade of 0 frames or less deletes the character at once.
    void fadeOutAndKill(f32 frames);
    void fadeIn(f32 frames) { mAlphaFadeCtrl.start(cFadeCtrl::FADE_IN, frames); }
    void fadeOut(f32 frames) { mAlphaFadeCtrl.start(cFadeCtrl::FADE_OUT, frames); }
    void setActionAndWait(s32 action, bool wait);
    bool isActionEventReached() const;
    // Not while new, being deleted or unacknowledged; a looping action once
    // layer 0 has blended in, another once the readiness checks pass.
    bool isActionSettled();
    // The state machine's checks; a character without one always passes.
    virtual bool passesReadinessChecks() const { return true; }
    void startEyeBlend(f32 frames) {
        mEyeBlendLength = frames;
        mEyeBlendTime = 0.0f;
    }
    // Scripted moves and the neck stopped, the alpha shown at once.
    void resetScriptState();
    // The parts and flags state-machine characters keep in step each frame:
    // the resource's reverse flag follows the mirror, and the parts some
    // characters show by story flags.
    void updateFlagParts();
    // The model's sphere, its radius times the view sphere factor, in the
    // frustum of viewport 1 (draw view bit 1) or 2 (bit 2); other draw views
    // count as visible.
    bool isVisibleInView();
    // The resource's left and right parts by the side the camera of the
    // character's view sees joint 4 from (draw views 2 and 4 only); both
    // hidden while mUseLeftRightParts is off.
    void updateLeftRightParts();
    // The display bits of the character, its box and its shadow model: the
    // layout's view mask for the character's position decides.
    void updateVisibility();
    // On stage (active or leaving), in a layout view, alive with its Draw
    // and display bits, its unit lines drawn and not fully transparent. The
    // unit's own display bit alone is cUnit::isShown.
    bool isShown() const;
    bool isLayoutVisible() const { return (mLayoutVisibility & 0x6u) != 0; }
    // The motion motion layer 0 of the model plays.
    u16 getMotionNo() { return getMotionLayer(0).mMotionNo; }

    // ---- Material pattern ----
    // The material part (-1 every material) and animation of pattern p: a
    // row of the character's material table, or part -1 and animation p for
    // characters without one; false for a row outside the table.
    bool findMaterialPattern(s32 pattern, s32& part, s32& animation) const;
    // Plays the pattern's animation on slot 1 of the matching materials:
    // forward over positive pattern frames, backward from the end over
    // negative ones, its last frame at once for 0.
    void updateMaterialPattern(s32 pattern);

    // ---- Neck and band turns ----
    void turnNeckAndBody(f32 neckAngle, f32 bodyOffset, f32 frames, s32 kind, bool immediate, s32 position);
    void turnToPosition(s32 position, f32 frames, s32 kind);
    void startBandRotation(f32 angle, f32 frames, s32 kind, bool immediate);
    void returnBandRotation(f32 frames, s32 kind);

    // ---- Companions ----
    void attachShadowCharacter(uShadowCharacter* shadow);
    void removeShadowCharacter();
    uShadowCharacter* getShadowCharacter() const;
    uAppModel* getShadowModel() const;
    uAppModel* getBoxModel() const;
    // The model's 128 part bits in words 0-3, 0 in the others.
    void getPartsDispBits(u32 out[PARTS_DISP_WORDS]) const;
    // The scenario manager's frame step for characters 4 and 110: unless the
    // character line draws this character, its special materials update.
    void updateSpecialMaterials();
    uCharacter* getController() const;

    // ---- What the sound front, effects and scenario read ----
    // Alive, drawn, shown and not fully transparent.
    bool isDrawn() const { return isAlive() && getDraw() && cUnit::isShown() && mTransparency > 0.0f; }
    bool isInView() const { return isSphereInView(mPos); }

    f32 mActionBlendFrames = 0.0f;
    f32 mBlend1Frames = 0.0f;
    f32 mScriptInterpolationFrame = 0.0f;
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
    s32 mActionNo = 0;
    s32 mPreviousActionNo = 0;
    s32 mPositionNo = -1;
    s32 mPlaceNo = DEFAULT_PLACE;
    cUnitRef mShadowCharacter;
    cUnitRef mShadowModel;
    cUnitRef mBoxModel;
    MaterialOverride mOverrides[OVERRIDE_NUM];
    u32 mOverrideNum = 0;
    f32 mEyeBlendLength = 0.0f;
    f32 mEyeBlendTime = 0.0f;
    f32 mActionAngle = 0.0f;
    cInterpolator<f32> mScriptRotY;
    cInterpolator<KxVector3> mScriptPos;
    cInterpolator<f32> mScriptScale;
    cInterpolator<f32> mScriptSpeed;
    bool mScriptPosHold = false;
    bool mScriptRotYHold = false;
    bool mScriptScaleHold = false;
    bool mScriptSpeedHold = false;
    s8 mPatternByte = -1;
    s8 mAppliedPattern = -1;
    s8 mRequestedPattern = -1;
    s32 mPatternFrames = 0;
    f32 mPatternRate = 0.0f;
    f32 mPatternTime = 0.0f;
    u8 mFollowControllerTalking = 0;
    // The other part of the parts rule applied last, -1 for none.
    s32 mLastAnotherPart = -1;
    u8 mBlendFramesAccepted = 1;
    bool mUseLeftRightParts = true;
    f32 mDeltaTimeScale = 1.0f;
    cJointConstraint mNeckConstraint;
    cJointConstraint mBandConstraint;
    s8 mEyeSideState = 0;
    s8 mEyeUpDownState = 0;
    const cLookDownCutPosition* mpLookDownCut = nullptr;
    f32 mUnscaledDeltaTime = 1.0f;
    f32 mViewSphereFactor = 1.2f;
    // Character 23's kept point (with its fourth component) and kept value,
    // carried through the stage's save block.
    KxVector3 mKeptPoint{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mKeptValue = 0.0f;

private:
    // The coordinate of (place, position) for the layout's camera position,
    // else the POSITION row.
    bool findCoordinate(s32 place, s32 position, KxVector3& point, f32& rotation, f32& scale) const;
    const rCharacter::cCoordinateByPosition* findCoordinateEntry(s32 place, s32 position) const;
    // A conditional position of the resource replaces the pair.
    void applyConditionalPosition(s32& position, s32& place) const;
    void stopScriptMoves();
    // The frame's advance of the four scripted changes, then their values
    // applied.
    void advanceScriptChanges();
    // The frame steps before the controllers: appearance, talking.
    void stepAppearance();
    void stepTalking();
    void stepEyeBlend();
    void stepEyes();
    void stepShadowModel();
    // The state-machine character's parts from the resource each frame.
    void stepFsmParts();
    // The one-shot stage event of some characters' actions.
    void stepStageEvent();
    // The resource's parts rules of the story flags.
    void applyScriptPartsRules(const rCharacter& resource, sAppFlag& flags);
    void setUniformScale(f32 x, f32 yz);
    void dropCompanions();
    void createBoxModel(const rCharacter& resource);
    void createShadowModel(const rCharacter& resource);
    void copyRotConstraints(const rCharacter& resource);
    void applyPartsRules();
    void requestPatternFromFlags();
    void forEachMaterial(void (*visit)(nDraw::Material&, void*), void* user);

    // Property access.
    bool getMirror() const { return (mMotionCtrl.mMotionAttr & cMotionCtrl::MIRROR_BIT) != 0; }
    void setMirror(bool on);
    KxObject* getControllerValue() const { return mpController.get(); }
    void setControllerValue(KxObject* const& unit);
    cResource* getResourceValue() const;
    void setResourceValue(cResource* resource);
    bool getPlayable() const { return mSeCtrl.mPlayFlag; }
    void setPlayable(bool on) { mSeCtrl.mPlayFlag = on; }
    bool getBgmEnable() const { return mBgmCtrl.mEnable; }
    void setBgmEnable(bool on) { mBgmCtrl.mEnable = on; }
    f32 getOutlineThickness() const;
    void setOutlineThickness(f32 value);
    f32 getOutlineEmphasis() const;
    void setOutlineEmphasis(f32 value);
    f32 getOutlineDepth() const { return 0.0f; }
    void setOutlineDepth(f32) {}
    KxVector4 getOutlineColor() const;
    void setOutlineColor(KxVector4 colour);
    u32 getUpperFacialValue() const { return getUpperFacial(); }
    void setUpperFacialValue(u32 index) { setUpperFacial(index); }
    u32 getLowerFacialValue() const { return getLowerFacial(); }
    void setLowerFacialValue(u32 index) { setLowerFacial(index); }
    bool getResetScaleOnEnd() const { return (mState & STATE_RESET_SCALE_ON_END) != 0; }
    void setResetScaleOnEnd(bool on) { setStateBit(STATE_RESET_SCALE_ON_END, on); }
    bool getNoReturnMotion() const { return (mState & STATE_NO_RETURN_MOTION) != 0; }
    void setNoReturnMotion(bool on) { setStateBit(STATE_NO_RETURN_MOTION, on); }
    KxVector3 getShadowOffset() const;
    void setShadowOffset(KxVector3 offset);
    f32 getShadowScale() const;
    void setShadowScale(f32 scale);
    void setStateBit(u32 bit, bool on) { mState = on ? mState | bit : mState & ~bit; }
};

}  // namespace nQK
