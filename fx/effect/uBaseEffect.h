#pragma once
// uBaseEffect: the base of the effect units. Over the placed unit it keeps
// a frame clock that turns real frames into whole effect frames and a
// sub-frame fraction at the bound resource's frame rate; a mode word and a
// second flag word with the modes, the end type, the boundary rules and the
// volume levels; the placement on a parent unit or joint with an offset, a
// direction and a relation type, rebuilt every frame, with a rule for a
// parent that dies; the boundary test against the camera viewports and the
// draw view; and eight per-view transparency factors.
#include "app/unit/uCoord.h"

class cDraw;
class cEffectBlock;
class cResource;

class uBaseEffect : public uCoord {
    KX_DECLARE_CLASS(uBaseEffect)

public:
    // Mode word bits.
    enum Mode : u32 {
        MODE_FIRST_UPDATE = 1u << 0,
        MODE_SLEEP = 1u << 1,
        MODE_SCHEDULER = 1u << 2,
        MODE_EVENT = 1u << 3,
        MODE_RESTART = 1u << 4,
        MODE_END_REQUEST = 1u << 5,
        MODE_TIMER_CONTROL = 1u << 6,
        MODE_TEXTURE_OMIT = 1u << 7,
        MODE_VB_INVALID = 1u << 8,
        MODE_NO_FOG = 1u << 9,
        MODE_JOINT_FIX = 1u << 14,
        MODE_JOINT_UPDATE = 1u << 15,
        MODE_CHAIN_RESET = 1u << 16,
        MODE_UG_INVALID = 1u << 17,
        MODE_CONST_UPDATE = 1u << 18,
        MODE_SE_STOP = 1u << 22,
        MODE_PARENT_SYMMETRY = 1u << 23,
        MODE_NO_RESOURCE = 1u << 26,
        // Cleared by a time reset with the first-update bit's neighbours.
        MODE_RESET_MASK = MODE_SLEEP | MODE_RESTART | MODE_END_REQUEST | 0x1F000000u,
    };
    // Flag word 2 bits beyond its nibble fields.
    enum Flag2 : u32 {
        FLAG2_GENERATORS_SET_UP = 1u << 24,
        FLAG2_PARENT_LOST = 1u << 25,
        FLAG2_PARENT_MODEL = 1u << 26,
        FLAG2_BOUNDARY_TESTS = 1u << 27,
    };
    enum EndType : u32 { END_FINISH = 0, END_AT_ONCE = 1, END_KEEP_HOLD_OFF = 2 };
    enum Relation : u32 { RELATION_FOLLOW = 0, RELATION_FOLLOW2 = 1, RELATION_POSITION = 2, RELATION_NONE = 3 };
    enum Boundary : u32 { BOUNDARY_NONE = 0, BOUNDARY_RECORD = 1, BOUNDARY_FINISH = 2, BOUNDARY_END = 3 };
    static constexpr u32 BOUNDARY_INSIDE = 4;
    static constexpr u32 AXIS_NONE = 6;
    static constexpr u32 VOLUME_KEEP = 3;
    static constexpr u16 LOOP_FRAME_MAX = 600;
    static constexpr u32 VIEW_NUM = 8;

    uBaseEffect();
    // Releases the bound resource.
    ~uBaseEffect() override;

    // Unit-group bit 4: the effects' group; no default group bits.
    u64 getDefaultUnitGroup() override { return 0; }
    u64 getClassUnitGroup() override { return 16; }
    bool getBoundingSphere(f32 sphere[4]) override;
    // The bound resource's file name (after the last backslash), else the class name.
    const char* getName() override;
    // Moves mPos and the translations of the world and effect matrices.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void setParent(uCoord* parent, s32 joint) override;
    // The placement of this frame; see the parent rules in the source.
    void updateWorldMatrix() override;
    virtual void setParentUnit(uCoord* unit);
    virtual bool isSleep() { return (mMode & MODE_SLEEP) != 0; }
    virtual void setSleep(bool on) { setMode(MODE_SLEEP, on); }
    virtual bool getRestartFlag() { return (mMode & MODE_RESTART) != 0; }
    virtual void setRestartFlag(bool on) { setMode(MODE_RESTART, on); }
    // Binds the resource (null: none) with one reference and applies an
    // effect list's extra block.
    virtual void setResource(cResource* resource);
    // The commands; finish and keepHoldOff are the derived classes'.
    virtual void finish() {}
    virtual void restart() { resetTime(); }
    virtual void clear();
    virtual void keepHoldOff() {}
    virtual void resetTime();
    virtual void updateDeltaTimeRate();
    virtual bool checkPlacement() { return true; }

    // ---- Frame clock ----
    // The whole frames of this update and the new fraction.
    void stepFrameClock();
    // After the frame's work: mTimer += frame step unless timer-controlled.
    void advanceTimer();
    u16 getFrameStep() const { return mFrameStep; }
    f32 getTimeInterpolationRate() const { return mTimeInterpolationRate; }
    s32 getFraction256() const { return mFraction256; }
    u16 getLoopFrame() const { return mLoopFrame; }
    // 1-600; other values are ignored.
    void setLoopFrame(u32 frames);
    u32 getTimer() const { return mTimer; }
    // Only in timer-control mode.
    void setTimer(u32 timer);

    // ---- Ending ----
    // False (asleep) under scheduler mode, else asks for deletion.
    bool endEffect();
    // By the end type: runs Finish or KeepHoldOff (false), or answers true
    // when the caller is to end the effect.
    bool runEndAction();

    // ---- Placement ----
    void placeAt(const KxQuaternion& rotation, const KxVector3& position, u16 rotationOrder);
    void placeOnParent(const KxQuaternion& rotation, uCoord* parent, s32 joint, const KxVector3& offset,
                       u16 rotationOrder);
    void placeByMatrix(const KxMatrix44& matrix, const KxVector3& offset, u16 rotationOrder);
    void placeAtAlongDir(const KxVector3& direction, const KxVector3& position, u16 rotationOrder, u32 axisType);
    void placeOnParentAlongDir(const KxVector3& direction, uCoord* parent, s32 joint, const KxVector3& offset,
                               u16 rotationOrder, u32 axisType);
    // Turns the axis of the axis type onto the direction.
    void setDir(const KxVector3& direction);
    void setAxisType(u32 type);
    u32 getAxisType() const { return mAxisRelation & 0xFu; }
    u32 getRelationType() const { return mAxisRelation >> 4; }
    void setRelationType(u32 type) { mAxisRelation = u8((mAxisRelation & 0xFu) | (type & 0xFu) << 4); }
    const KxMatrix44& getEffectMatrix() const { return mEffectMatrix; }
    // The matrix's rotation as a quaternion (trace method).
    static KxQuaternion matrixRotation(const KxMatrix44& m);

    // ---- Flag word 2 ----
    u32 getEndType() const { return field2(0); }
    void setEndType(u32 type) { setField2(0, type); }
    u32 getCullingGroup() const { return field2(4); }
    void setCullingGroup(u32 group) { setField2(4, group); }
    u32 getParticleVolume() const { return field2(8); }
    // Level 3 as it is; any other no higher than the system's level.
    void setParticleVolume(u32 level);
    u32 getFilterVolume() const { return field2(12); }
    void setFilterVolume(u32 level) { setField2(12, level); }
    u32 getLifeFrameVolume() const { return field2(16); }
    void setLifeFrameVolume(u32 level) { setField2(16, level); }
    u32 getBoundaryType() const { return field2(20); }
    void setBoundaryType(u32 type) { setField2(20, type); }
    u32 getBoundaryState() const { return mFlags2 >> 28; }
    u32 getFlags2() const { return mFlags2; }

    // ---- Boundary ----
    // At draw time against the current draw view.
    bool isCulled(const cDraw& draw) const;
    // The same tests against one camera viewport.
    bool isOutsideView(u32 viewport) const;
    // 4 inside; 1-3 the boundary type when every enabled viewport sees the
    // effect outside; 0 for types above 3.
    u32 updateBoundaryState();

    // ---- Linked unit ----
    // A unit whose death ends the effect (null: none).
    void setLinkedUnit(cUnit* unit) {
        mLinkedUnit.set(unit);
        mUnitLinked = unit != nullptr;
    }
    cUnit* getLinkedUnit() const { return mLinkedUnit.get(); }
    // True when a linked unit was set and is no longer alive; the reference
    // list may already have cleared it.
    bool isLinkedUnitLost() const {
        return mUnitLinked && (mLinkedUnit.get() == nullptr || !mLinkedUnit.get()->isAlive());
    }
    void dropLinkedUnit() { setLinkedUnit(nullptr); }

    // The transparency of a draw view (views past 7 use the first).
    f32 getTransparency(u32 view) const { return mTransparency[view < VIEW_NUM ? view : 0]; }

    u32 mMode = MODE_FIRST_UPDATE;
    f32 mBaseFps = 60.0f;
    f32 mDeltaTimeRate = 1.0f;
    f32 mDeltaTimeCoef = 1.0f;
    u16 mKillNo = 0;
    u8 mExclusionTrait = 0;
    KxVector3 mOfs{};
    KxVector3 mDir{};
    f32 mTransparency[VIEW_NUM] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

protected:
    cResource* getResource() const { return mpResource; }
    void setMode(u32 bits, bool on) { mMode = on ? mMode | bits : mMode & ~bits; }
    // Accessors of mode-word bits and the common values, for property lists.
    template <u32 Bit>
    bool getModeBit() {
        return (mMode & Bit) != 0;
    }
    template <u32 Bit>
    void setModeBit(bool on) {
        setMode(Bit, on);
    }
    bool getSleepValue() { return isSleep(); }
    void setSleepValue(bool on) { setSleep(on); }
    f32 getDeltaTimeCoefValue() { return mDeltaTimeCoef; }
    void setDeltaTimeCoefValue(f32 coef) { mDeltaTimeCoef = coef; }
    u32 getTimerValue() { return getTimer(); }
    void setTimerValue(u32 timer) { setTimer(timer); }
    u32 getLoopFrameValue() { return getLoopFrame(); }
    void setLoopFrameValue(u32 frames) { setLoopFrame(frames); }
    u32 getKillNoValue() { return mKillNo; }
    void setKillNoValue(u32 n) { mKillNo = u16(n); }
    u32 getCullingGroupValue() { return getCullingGroup(); }
    void setCullingGroupValue(u32 group) { setCullingGroup(group); }
    void clearGeneratorsSetUp() { mFlags2 &= ~FLAG2_GENERATORS_SET_UP; }
    // The sub-frame fraction's field, for property lists.
    f32* timeInterpolationRateField() { return &mTimeInterpolationRate; }
    void markGeneratorsSetUp() { mFlags2 |= FLAG2_GENERATORS_SET_UP; }
    bool areGeneratorsSetUp() const { return (mFlags2 & FLAG2_GENERATORS_SET_UP) != 0; }
    // Flag word 2 bit 26: the parent unit is a model.
    void setParentModel(bool on) { mFlags2 = on ? mFlags2 | FLAG2_PARENT_MODEL : mFlags2 & ~FLAG2_PARENT_MODEL; }
    // Detaches a parent that is linked and no longer alive; true when it did.
    bool dropLostParent();
    // The world matrix from the effect matrix, rows scaled by mScale.
    void applyEffectMatrix();

private:
    u32 field2(u32 shift) const { return mFlags2 >> shift & 0xFu; }
    void setField2(u32 shift, u32 value) { mFlags2 = (mFlags2 & ~(0xFu << shift)) | (value & 0xFu) << shift; }
    void setBoundaryState(u32 state) { mFlags2 = (mFlags2 & 0x0FFFFFFFu) | state << 28; }
    void placeOnLiveParent(uCoord* parent);
    void onParentLost();
    const KxMatrix44* parentMatrix(uCoord* parent) const;
    bool isParentAlive(uCoord** parent) const;
    // The list's extra block and its boundary block (40 bytes), when both exist.
    bool boundaryBlocks(cEffectBlock& extra, cEffectBlock& boundary) const;
    f32 boundarySize(const cEffectBlock& extra) const;
    // The boundary tests seen from `eye` with the two frustum tests given.
    template <class SphereTest, class BoxTest>
    bool failsBoundary(const KxVector3& eye, SphereTest sphereInside, BoxTest boxInside) const;

    cResource* mpResource = nullptr;
    f32 mTimeInterpolationRate = 1.0f;
    s32 mFraction256 = 256;
    u32 mTimer = 0;
    u16 mFrameStep = 0;
    u16 mLoopFrame = 1;
    u8 mAxisRelation = AXIS_NONE;
    u32 mFlags2;
    bool mParentLinked = false;
    cUnitRef mLinkedUnit;
    bool mUnitLinked = false;
    KxMatrix44 mEffectMatrix = KxMatrix44::identity();
};
