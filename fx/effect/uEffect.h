#pragma once
// uEffect: the effect unit that plays an effect list (still a least form
// beside what is built here). It turns the list's enabled entries into
// generators (the factory), carves one work block into the joint records
// the generators hang on, their particle buffers and a follower record, and
// keeps the joints placed every frame on the effect, its parent unit or a
// joint of it.
#include "app/unit/cUnitRef.h"
#include "fx/effect/uBaseEffect.h"

class cEffectJoint;
class cParticleManager;
class cResource;
class rEffectList;

class uEffect : public uBaseEffect {
    KX_DECLARE_CLASS(uEffect)

public:
    // Mode word bits of the effect unit.
    enum EffectMode : u32 {
        MODE_UNIT_GENERATOR = 1u << 19,
        MODE_FOLLOWER_PENDING = 1u << 20,
        MODE_NO_GENERATOR = 1u << 24,
        MODE_SETUP_ALLOC = 1u << 25,
        MODE_SETUP_REFUSED = 1u << 26,
    };
    // The matrix of the model joint that mirrors joint `jointNo` of a model
    // parent, or null; set at start-up by the layer that knows models.
    using SymmetricJointHook = const KxMatrix44* (*)(uCoord* model, s32 jointNo);
    static SymmetricJointHook sSymmetricJointHook;

    uEffect();
    ~uEffect() override;

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    void draw(cDraw& draw) override;
    // The effect's own world matrix once set, else the placed unit's.
    const KxMatrix44* getWorldMatrix(s32 joint) override;
    void setParentUnit(uCoord* unit) override;

    // Sets or clears ConstUpdateMode, which rebuilds every joint every frame.
    void setConstUpdateMode(bool on);
    // Drops the parent unit and the linked unit once they are no longer
    // alive; false when either was dropped.
    bool checkLinks();

    // Binds the effect list (null: none), holding one reference; the
    // generators of the previous list are released.
    virtual void setEffectList(cResource* list);
    cResource* getEffectList() const { return getResource(); }
    const rEffectList* getList() const;
    // Plays `list` on its own (the parent link cleared) with the groups of
    // `groupMask` (-1 every group); the mask is kept so that callers can
    // tell which groups already play.
    void startWithList(cResource* list, s32 groupMask, s32 second);
    s32 getStartGroupMask() const { return mStartParams[0]; }
    s32 getStartSecond() const { return mStartParams[1]; }
    // The entry sound of a generator that begins or ends emitting; the
    // effect unit's sound handling fills these in.
    virtual void playGeneratorSound(cParticleManager*) {}
    virtual void stopGeneratorSound(cParticleManager*) {}
    // "mTransparency": the first colour-scale vector's value; a write sets
    // all four components of both vectors.
    f32 getTransparency() const { return mColorScale[0].x; }
    void setTransparency(f32 value);

    // ---- Generators and the work block ----
    virtual bool isEntryEnabled(u32 n) const;
    // The generator class of a type code and variant byte; null past code 26.
    static const char* getGeneratorClassName(u32 code, u32 variant);
    // One generator per enabled entry (or the unit generator); false with
    // mode bit 24, 25 or 26, the generators made so far left in the list.
    bool createGenerators();
    // The work block: joint records, particle buffers, follower record.
    bool allocateJoints();
    // Deletes the generators and frees the joints' extras and the work block.
    void releaseGenerators();
    cParticleManager* getGeneratorList() const { return mpGenerators; }
    u16 getGeneratorNum() const { return mGeneratorNum; }
    u16 getJointNum() const { return mJointNum; }
    u16 getJointMoveNum() const { return mJointMoveNum; }
    cEffectJoint* getJoint(u32 slot) const;
    u32 getGeneratorBuffSize() const { return mGeneratorBuffSize; }
    u8* getWorkBlock() const { return mpWorkBlock; }
    u8* getFollowerRecord() const { return mpFollower; }
    u32 getUnitGeneratorId() const { return mUnitGeneratorId; }
    uEffect* getParentEffect() const;
    void setParentEffect(uEffect* parent) { mParentEffect.set(parent); }

    // ---- Joint placement ----
    void updateJointFlags();
    bool isJointMatrixUpdatable() const;
    void beginJointStep();
    void endJointStep();
    void updateJointMatrix(cEffectJoint& joint);
    void alignJointToCamera(cEffectJoint& joint);
    KxMatrix44 getParentJointMatrix(s32 jointNo, bool symmetric) const;

    KxVector4 mColorScale[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    KxMatrix44 mPlacement = KxMatrix44::identity();
    u16 mWaitFrame = 0;
    u32 mGroupFlag = 0xFFFFFFFFu;
    u32 mMaterialFlag = 0xFFFFFFFFu;
    f32 mWaitFrameCoef = 1.0f;

protected:
    // For effects that place themselves their own way.
    void setEffectWorldMatrix(const KxMatrix44& world) {
        mEffectWorld = world;
        mHasEffectWorld = true;
    }

private:
    bool failSetup(u32 modeBit);
    bool createUnitGenerator();
    bool allocateUnitJoint();
    // Appends a generator of the entry's class; false (with the mode bit)
    // when the class cannot create or the generator refuses its entry.
    bool addEntryGenerator(const rEffectList& list, u32 entry);
    void appendGenerator(cParticleManager* generator);
    bool parentIsModel() const;
    // One matrix of a joint: the local transform placed on its parent.
    void placeJointMatrix(KxMatrix44& out, const KxMatrix44& rotation, KxVector3 position, s32 parentNo,
                          u32 rotationMode, u32 scaleMode, bool symmetric, f32 mirror, cEffectJoint& joint,
                          bool second);

    cParticleManager* mpGenerators = nullptr;
    u8* mpWorkBlock = nullptr;
    u8* mpFollower = nullptr;
    cUnitRef mParentEffect;
    u32 mUnitGeneratorId = 0;
    u32 mGeneratorBuffSize = 0;
    u16 mGeneratorNum = 0;
    u16 mJointNum = 0;
    u16 mJointMoveNum = 0;
    s32 mStartParams[2] = {0, 0};
    KxMatrix44 mEffectWorld = KxMatrix44::identity();
    bool mHasEffectWorld = false;
};
