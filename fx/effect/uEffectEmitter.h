#pragma once
// uEffectEmitter: a unit that starts effects on request and, in control
// mode, keeps steering the effect it started. Setting mEmitFlag makes the
// next move start one uEffect playing mpEffectList, placed at mPos, on a
// parent unit or joint, or in a frame tied to a camera; with mControlFlag 0
// the effect is left to itself, with any control bit set the emitter keeps
// it and copies the chosen settings into it every move. Parents, cameras
// and effects that die are dropped at the next move. Data creates it by
// class name; it draws nothing.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"

class cResource;
class uCamera;
class uCoord;
class uEffect;

class uEffectEmitter : public cUnit {
    KX_DECLARE_CLASS(uEffectEmitter)

public:
    // mControlFlag bits.
    enum Control : u32 {
        CONTROL_END = 1u << 0,
        CONTROL_CHAIN_RESET = 1u << 1,
        CONTROL_TRANS = 1u << 2,
        CONTROL_DRAW_MODE = 1u << 3,
        CONTROL_PARENT_NO = 1u << 4,
        CONTROL_CHILD_LOOP = 1u << 5,
        CONTROL_CHILD_LIFE = 1u << 6,
        CONTROL_CHILD_WAIT = 1u << 7,
        CONTROL_PLAY_SPEED = 1u << 8,
        CONTROL_TIMER = 1u << 9,
        CONTROL_PARTICLE_SCALE = 1u << 10,
        CONTROL_GENERATOR_SCALE = 1u << 11,
        CONTROL_PLACE = 1u << 12,
    };

    uEffectEmitter();
    ~uEffectEmitter() override;
    static uEffectEmitter* create();

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void requestDelete() override;

    // Ends the controlled effect by mEndType and forgets it.
    void endEffect();
    KxMatrix44 getCameraMatrix() const;
    KxMatrix44 getParentMatrix(s32 joint) const;
    void setEffectList(cResource* list);
    cResource* getEffectList() const { return mpEffectList; }
    void setEffectMoveLine(u32 line);
    u32 getEffectMoveLine() const { return mEffectMoveLine; }
    KxVector3 getAngle() const;
    void setAngle(const KxVector3& angles);
    uEffect* getControlledEffect() const;
    void setParentUnit(uCoord* parent);
    void setCamera(uCamera* camera);
    uCoord* getParentUnit() const;

    bool mEmitFlag = false;
    bool mEventMode = true;
    bool mSyncUpdateMode = false;
    bool mTimerControlMode = false;
    bool mUGInvalidMode = false;
    bool mEffectTrans = true;
    bool mChainResetFlag = false;
    bool mShowMatrix = false;
    u32 mControlFlag = 0;
    u16 mKillNo = 0;
    u32 mGroupMask = 0xFFFFFFFFu;
    u32 mMaterialMask = 0xFFFFFFFFu;
    u8 mParentConstType = 0;
    u8 mCameraConstType = 0;
    u8 mEffectDrawMode = 1;
    f32 mShowSize = 20.0f;
    s32 mParentNo = -1;
    u8 mOrder = 4;
    u8 mAxisType = 6;
    u8 mRelationType = 0;
    u8 mEndType = 0;
    u16 mLoopFrame = 1;
    u16 mLifeFrame = 0;
    u16 mWaitFrame = 0;
    u16 mChildLoopFrame = 1;
    u16 mChildLifeFrame = 0;
    u16 mChildWaitFrame = 0;
    f32 mPlaySpeed = 1.0f;
    u32 mTimer = 0;
    f32 mParticleScale = 1.0f;
    KxVector3 mParticle3DScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mGeneratorScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mPos{};
    KxVector3 mOfs{};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mDir{0.0f, 0.0f, 1.0f, 0.0f};

private:
    bool isControlMode() const { return mControlFlag != 0; }
    void startEffect();
    void placeNewEffect(uEffect& effect);
    void controlEffect(uEffect& effect);
    void placeEffect(uEffect& effect);
    void orientEffect(uEffect& effect);
    void forgetDead();
    u32 correctedMoveLine(u32 line) const;
    void releaseList();
    // ---- Property accessors ----
    bool getGroupBit(u32 bit) { return bit < 32 && (mGroupMask >> bit & 1u) != 0; }
    void setGroupBit(bool on, u32 bit);
    bool getMaterialBit(u32 bit) { return bit < 32 && (mMaterialMask >> bit & 1u) != 0; }
    void setMaterialBit(bool on, u32 bit);
    u32 getMaskBitCount() { return 32; }
    cResource* getEffectListValue() { return mpEffectList; }
    void setEffectListValue(cResource* list) { setEffectList(list); }
    u32 getEffectMoveLineValue() { return mEffectMoveLine; }
    void setEffectMoveLineValue(u32 line) { setEffectMoveLine(line); }
    u32 getKillNoValue() { return mKillNo; }
    void setKillNoValue(u32 n) { mKillNo = u16(n); }
    KxVector3 getAngleValue() { return getAngle(); }
    void setAngleValue(KxVector3 angles) { setAngle(angles); }
    template <u8 uEffectEmitter::*Member>
    u32 getByte() {
        return this->*Member;
    }
    template <u8 uEffectEmitter::*Member>
    void setByte(u32 value) {
        this->*Member = u8(value);
    }
    template <u16 uEffectEmitter::*Member>
    u32 getHalf() {
        return this->*Member;
    }
    template <u16 uEffectEmitter::*Member>
    void setHalf(u32 value) {
        this->*Member = u16(value);
    }

    u16 mEffectMoveLine = 8;
    cResource* mpEffectList = nullptr;
    cUnitRef mParent;
    cUnitRef mCamera;
    cUnitRef mEffect;
    // Set while an effect is controlled, so that its death is noticed after
    // the reference has forgotten it.
    bool mControlling = false;
};
