#pragma once
// uEffect: the effect unit that plays an effect list. It turns the list's
// enabled entries into generators (the factory), carves one work block into
// the joint records the generators hang on, their particle buffers and a
// follower record, and keeps the joints placed every frame on the effect,
// its parent unit or a joint of it. Every frame it runs its clock, steps the
// joints and generators by whole effect frames, obeys the commands Finish,
// Restart, Clear and KeepHoldOff, starts the child effect its list names and
// plays the generators' sounds. A child effect started by another effect
// checks in with that parent every frame and ends with it.
#include "app/unit/cUnitRef.h"
#include "fx/effect/uBaseEffect.h"

class cEffectJoint;
class cParticleGenerator;
class cParticleManager;
class cParticleSpawnInfo;
class cResource;
class rEffectList;
struct cEffectHitRecord;
struct cEffectWorldServices;
struct cEffectAdhesionServices;
struct cEffectModelServices;
struct cParticleMotionRecord;
struct cParticleNodeBase;

class uEffect : public uBaseEffect {
    KX_DECLARE_CLASS(uEffect)

public:
    // Mode word bits of the effect unit.
    enum EffectMode : u32 {
        MODE_UNIT_GENERATOR = 1u << 19,
        MODE_FOLLOWER_PENDING = 1u << 20,
        MODE_FOLLOWER_STARTED = 1u << 21,
        MODE_NO_GENERATOR = 1u << 24,
        MODE_SETUP_ALLOC = 1u << 25,
        MODE_SETUP_REFUSED = 1u << 26,
        MODE_TEMP_BUFFER = 1u << 28,
    };
    // Spawn modes of the child-spawn word.
    enum SpawnMode : u32 { SPAWN_NONE = 0, SPAWN_AT_FINISH = 1, SPAWN_AT_KEEP_HOLD_OFF = 2, SPAWN_AFTER_FRAMES = 3 };
    static constexpr f32 DEFAULT_BOUNDING_RADIUS = 50.0f;
    // The matrix of the model joint that mirrors joint `jointNo` of a model
    // parent, or null; set at start-up by the layer that knows models.
    using SymmetricJointHook = const KxMatrix44* (*)(uCoord* model, s32 jointNo);
    static SymmetricJointHook sSymmetricJointHook;
    // The collision, sound and decal services; the game fills them at start-up.
    static cEffectWorldServices sWorldServices;
    static cEffectAdhesionServices sAdhesionServices;
    static cEffectModelServices sModelServices;

    uEffect();
    ~uEffect() override;

    // ---- The virtual operations, in slot order after the base's ----
    void buildPropertyList(KxPropertyList& list) override;
    // Kill check and deferred set-up.
    void move() override;
    // The frame.
    void update() override;
    // Parent and child bookkeeping.
    void postMove() override { checkParent(); }
    void draw(cDraw& draw) override;
    // (mPos, bounding radius).
    bool getBoundingSphere(f32 sphere[4]) override;
    // Moves the effect, its joints, its follower record and its generators.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // The matrix of generator n's joint record; the effect's world matrix
    // for any other n.
    const KxMatrix44* getWorldMatrix(s32 joint) override;
    const KxMatrix44* getJointMatrix(s32 generatorNo) { return getWorldMatrix(generatorNo); }
    void setParentUnit(uCoord* unit) override;
    // Binds the list (null: none) and, unless SchedulerMode defers it, sets
    // up its generators; the set-up's result, false when deferred.
    virtual bool setEffectList(cResource* list);
    void finish() override;
    void restart() override;
    void clear() override;
    void keepHoldOff() override;
    void resetTime() override;
    // Hooks of the generator kinds; the plain effect answers neutrally.
    virtual void ownerHook() {}
    virtual f32 modelValueHook(cParticleGenerator*, u32, f32 value) { return value; }
    virtual void filterVectorHook(cParticleGenerator*, u32, const KxVector4& in, KxVector4& out) { out = in; }
    virtual void lightVectorHook(cParticleGenerator*, u32, const KxVector4& in, KxVector4& out);
    virtual u32 getFilterDrawView() { return getDrawView(); }
    virtual u32 getLightDrawView() { return getDrawView(); }
    virtual u32 customExtraBytes(cParticleGenerator*) { return 0; }
    virtual u32 kindValueHook(cParticleGenerator*, u32) { return 0; }
    virtual void kindStepHook(cParticleGenerator*, u32) {}
    virtual bool kindTestHook(cParticleGenerator*, u32) { return false; }
    virtual void pathInitHook(cParticleGenerator*, cParticleNodeBase*, const cParticleSpawnInfo*) {}
    virtual void pathStepHook(cParticleGenerator*, cParticleNodeBase*) {}
    virtual void customInitHook(cParticleGenerator*, cParticleNodeBase*, cParticleMotionRecord*,
                                const cParticleSpawnInfo*, f32) {}
    // Moves a particle of the custom motion kind; true keeps it.
    virtual bool customMoveHook(cParticleGenerator*, cParticleNodeBase*, cParticleMotionRecord*, bool) {
        return true;
    }
    // The owner's colour hook on a particle's current colours (1, or 2 for
    // a strip) and factor, in place; generators whose kind flags ask for it
    // call it at birth and after each update. Every effect class leaves
    // them as they are.
    virtual void adjustParticleColors(cParticleGenerator*, u32* /*colors*/, u32 /*count*/, u32* /*factor*/) {}
    // The shading of a model particle at `position`; owners that light
    // their particles answer their own, the plain effect the default.
    virtual f32 getParticleShading(cParticleGenerator*, const KxVector3& /*position*/, f32 defaultShading) {
        return defaultShading;
    }
    virtual void kindBeginHook(cParticleGenerator*) {}
    virtual void kindEndHook(cParticleGenerator*) {}
    // The custom particle kind's hooks, over its entry's kind block. An
    // effect class that overrides them defines the kind; the defaults
    // reserve nothing, draw nothing and end every particle at its first
    // update.
    virtual u32 getCustomParticleBytes(const u8* /*kindBlock*/) { return 0; }
    virtual u32 getCustomTempBufferSize(const u8* /*kindBlock*/) { return 0; }
    virtual void initCustomParticle(cParticleGenerator*, cParticleNodeBase*, f32 /*intensity*/) {}
    virtual bool updateCustomParticle(cParticleGenerator*, cParticleNodeBase*) { return false; }
    virtual void postUpdateCustom(cParticleGenerator*) {}
    virtual void drawCustom(cParticleGenerator*, cDraw&) {}
    // A plain effect for a child effect; null when it cannot be made.
    virtual uEffect* newEffect();
    virtual bool setupGenerators();
    // Deletes the generators and frees the joints' extras and the work block.
    virtual void releaseGenerators();
    // Drops the parent unit, the linked unit and the parent effect once they
    // are no longer alive; false when any was dropped.
    virtual bool checkLinks();
    virtual bool isEntryEnabled(u32 n) const;
    virtual void beginUnitGeneratorFrame();
    virtual void beginFrame();
    virtual void updateJointMatrix(cEffectJoint& joint);
    virtual KxMatrix44 getParentJointMatrix(s32 jointNo, bool symmetric) const;
    virtual KxMatrix44 getParentJointMatrix2(s32 jointNo, bool symmetric) const {
        return getParentJointMatrix(jointNo, symmetric);
    }
    virtual void generatorFrameHook(cParticleGenerator*) {}
    virtual void nodeFrameHook(cParticleManager*) {}
    virtual void generatorTransformHook(cParticleGenerator*) {}
    virtual void nodeTransformHook(cParticleManager*) {}
    // Kind 1 adds factor x vector to the accumulator (w 0); answers 0.
    virtual u32 forceHook(u32 kind, f32 factor, const KxVector4& vector, KxVector4& accumulator);
    // The segment (two points) against the static collision; 0 for a
    // segment shorter than the normalising threshold.
    virtual u32 hitTest(cEffectHitRecord& hit, u32& resultWord, const KxVector3 segment[2], const void* collision);
    // A sphere swept from the start to the end point, which a hit may move.
    virtual u32 sweepTest(cEffectHitRecord& hit, u32& resultWord, KxVector3& endPoint, const KxVector3& startPoint,
                          f32 radius, const void* collision);
    virtual u32 onParticleBounce(const void*, const cEffectHitRecord&, u32) { return 0; }
    virtual u32 onParticleFinalHit(const void*, const cEffectHitRecord&, u32) { return 0; }
    virtual u32 bounceMaterialMask(const cEffectHitRecord&, const KxVector3&, const KxVector3&) {
        return mMaterialFlag;
    }
    virtual u32 finalHitMaterialMask(const cEffectHitRecord&) { return mMaterialFlag; }
    // The entry sound of a generator that begins or ends emitting.
    virtual void playGeneratorSound(cParticleManager* generator);
    virtual void stopGeneratorSound(cParticleManager* generator);
    // Makes a generator of the named class; null when the class is not
    // built, cannot create or makes no particle generator.
    virtual cParticleManager* newGenerator(const char* className);

    // ---- Starting ----
    const rEffectList* getList() const;
    cResource* getEffectList() const { return getResource(); }
    // Plays `list` on its own with the group and material masks; the game's
    // characters pass 8 and every bit.
    void startWithList(cResource* list, s32 groupMask, s32 materialMask);
    // Plays `list` following particle `particleIndex` of `parent`'s unit
    // generator, from `startFraction` of its first frame.
    void startAsChild(cResource* list, u32 groupMask, u32 materialMask, uEffect* parent, s32 particleIndex,
                      f32 startFraction);
    void startByMatrix(cResource* list, u32 groupMask, u32 materialMask, const KxMatrix44& matrix,
                       const KxVector3& offset, u16 rotationOrder);
    void startAt(cResource* list, u32 groupMask, u32 materialMask, const KxQuaternion& rotation,
                 const KxVector3& position, u16 rotationOrder);
    void startOnParent(cResource* list, u32 groupMask, u32 materialMask, const KxQuaternion& rotation, uCoord* parent,
                       s32 joint, const KxVector3& offset, u16 rotationOrder);
    void startAtAlongDir(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& direction,
                         const KxVector3& position, u16 rotationOrder, u32 axisType);
    void startOnParentAlongDir(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& direction,
                               uCoord* parent, s32 joint, const KxVector3& offset, u16 rotationOrder, u32 axisType);
    // The chain of effect-started effects stops at the system's limit.
    bool canSpawnChild() const;
    // What every effect this one starts takes over: time coefficient,
    // scales, kill number, the three volumes and the texture omit mode.
    void passSettingsToChild(uEffect& child) const;
    void inheritGeneration(const uEffect& parent) { mChildGeneration = u8(parent.mChildGeneration + 1); }
    u8 getChildGeneration() const { return mChildGeneration; }
    // The group mask the effect was last started with.
    s32 getStartGroupMask() const { return s32(mGroupFlag); }
    // The spawn settings of the list's child block.
    void readListChildSettings();
    u32 getSpawnMode() const { return mChildSpawn >> 12 & 0xFu; }
    u32 getSpawnFrames() const { return mChildSpawn >> 16; }
    f32 getStartFraction() const { return f32(mChildSpawn & 0xFFFu) / 256.0f; }
    // Starts the list's child effect (the spawn mode is cleared).
    void spawnChild(u32 loopFrames);

    // ---- Frame ----
    // The pass after the move lines: the parent effect's check-in.
    virtual void checkParent();
    bool isParentEffectValid() const;
    // Raises the required temporary buffer size; false (mode bit 28) when
    // the system's slice is smaller.
    bool requireTempBuffer(u32 bytes);
    u32 getRequiredTempBuffer() const { return mTempBufferNeed; }
    // Starts the follower record once, steps it `frames` times and takes
    // the effect's place from it.
    void followParentUnitGenerator(u32 frames);
    void setConstUpdateMode(bool on);
    // "mTransparency": view 0's factor; a write sets all eight.
    f32 getTransparency() const { return mTransparency[0]; }
    f32 getTransparency(u32 view) const { return uBaseEffect::getTransparency(view); }
    void setTransparency(f32 value);
    u16 getLifeCounter() const { return mLifeCounter; }
    u16 getLifeFrame() const { return mLifeFrame; }
    // A new value restarts the life counter.
    void setLifeFrame(u32 frames);
    u16 getGeneratorMoveNum() const { return mGeneratorMoveNum; }
    // What the current draw hands the generators: alpha (0-256) and the
    // drawing thread's temporary buffer (null when none fits).
    u32 getDrawAlpha() const { return mDrawAlpha; }
    // Every generator's draw with an 8.8 view factor and a temporary-buffer
    // slice (null: none); the generators read both from the effect.
    void drawGenerators(cDraw& draw, u32 alpha, u8* slice, bool visibleOnly);
    u8* getDrawTempBuffer() const { return mpDrawTempBuffer; }
    u16 getChildCount() const { return mChildCount; }

    // ---- Sounds ----
    // The completion of a sound that only partly loops: a looping voice
    // leaves the generator a stop to owe.
    static void seEndCallback(const void* voice, cParticleManager* generator);

    // ---- Generators and the work block ----
    // The generator class of a type code and variant byte; null past code 26.
    static const char* getGeneratorClassName(u32 code, u32 variant);
    // One generator per enabled entry (or the unit generator); false with
    // mode bit 24, 25 or 26, the generators made so far left in the list.
    bool createGenerators();
    // The work block: joint records, particle buffers, follower record.
    bool allocateJoints();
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
    // The effect whose check-ins this one joins (startAsChild sets it).
    void setParentEffect(uEffect* parent) {
        mParentEffect.set(parent);
        mParentEffectLinked = parent != nullptr;
    }
    s32 getParentParticleIndex() const { return mParentParticle; }
    u32 getSerial() const { return mSerial; }

    // ---- Joint placement ----
    void updateJointFlags();
    bool isJointMatrixUpdatable() const;
    void beginJointStep();
    void endJointStep();
    void alignJointToCamera(cEffectJoint& joint);

    KxVector3 mParticle3DScale{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mParticleScale = 1.0f;
    // The counter a unit generator's child draws its particle from.
    u16 mParticleRandomCounter = 0;
    u16 mWaitFrame = 0;
    u8 mLightPriority = 127;
    f32 mGravityCoef = 1.0f;
    u32 mGroupFlag = 0xFFFFFFFFu;
    u32 mMaterialFlag = 0xFFFFFFFFu;
    u16 mChildLoopFrame = 1;
    u16 mChildLifeFrame = 0;
    u16 mChildWaitFrame = 0;
    f32 mWaitFrameCoef = 1.0f;
    f32 mBoundingRadius = DEFAULT_BOUNDING_RADIUS;
    s32 mDrawDepthBias = 0;
    u16 mStepIndex = 0;
    f32 mTessEdgeDivision = 55.0f;
    f32 mTessInnerDivision = 55.0f;
    f32 mTessTextureLevel = 0.0f;
    u32 mTessEnable = 0;
    f32 mTessPositiveHeight = 60.0f;
    f32 mTessNegativeHeight = 100.0f;
    f32 mTessDepthMask = 0.95f;
    f32 mTessCenter = 0.38f;
    f32 mTessDisplaceRatio = 0.0f;
    f32 mTessSurfaceNormal = 0.0f;
    // The colour scales the draw multiplies by; the transparency writes both alphas.
    KxVector4 mColorScale[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    KxMatrix44 mPlacement = KxMatrix44::identity();

protected:
    // For effects that place themselves their own way.
    void setEffectWorldMatrix(const KxMatrix44& world) {
        mEffectWorld = world;
        mHasEffectWorld = true;
    }
    // The placement of a start: masks, no parent effect, generation 0.
    void resetStart(u32 groupMask, u32 materialMask);
    // The rest of a placed start; the first three keep no axis.
    void playPlaced(cResource* list, u32 groupMask, u32 materialMask, bool withoutAxis);

private:
    bool failSetup(u32 modeBit);
    bool failSetupAndRelease(u32 modeBit);
    bool startJoints();
    bool startGenerators();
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
    // The update's opening link checks; false when the update stops there.
    bool checkUpdateLinks();
    void copyFromParentEffect(const uEffect& parent);
    // The life count: false when the life's end ends the effect.
    bool runLife(u32 frames);
    void stepUnitGenerator(u32 frames);
    void stepGenerators(u32 frames);
    void refreshJoints();
    void spawnAfterFrames(u32 frames);
    cParticleManager* unitGeneratorOf(const uEffect& owner) const;
    void setSpawnMode(u32 mode) { mChildSpawn = (mChildSpawn & ~0xF000u) | (mode & 0xFu) << 12; }
    // Child placement and start.
    void placeChild(uEffect& child, u32 flags, const cEffectJoint* anchor) const;
    const cEffectJoint* anchorJoint(s32 entryNo) const;
    // Sound requests of a generator, through the services the game sets.
    void requestGeneratorSound(cParticleManager& generator, cResource* request, u32 kind);

    u16 mLifeCounter = 0;
    u16 mLifeFrame = 0;
    u8 mChildGeneration = 0;
    u32 mTempBufferNeed = 0;
    s32 mParentParticle = -1;
    cUnitRef mParentEffect;
    bool mParentEffectLinked = false;
    u32 mUnitGeneratorId = 0;
    u16 mChildCount = 0;
    u16 mGeneratorNum = 0;
    u16 mGeneratorMoveNum = 0;
    u16 mJointNum = 0;
    u16 mJointMoveNum = 0;
    u32 mSerial = 0;
    u32 mGeneratorBuffSize = 0;
    cParticleManager* mpGenerators = nullptr;
    u8* mpWorkBlock = nullptr;
    u8* mpFollower = nullptr;
    u32 mChildSpawn = 0;
    KxMatrix44 mEffectWorld = KxMatrix44::identity();
    bool mHasEffectWorld = false;
    u32 mDrawAlpha = 0;
    u8* mpDrawTempBuffer = nullptr;

    // ---- Property accessors ----
    bool getRestartValue() { return getRestartFlag(); }
    void setRestartValue(bool on) { setRestartFlag(on); }
    KxVector3 getAngleValue() { return getAngle(); }
    void setAngleValue(KxVector3 angles) { setAngle(angles); }
    u32 getOrderValue() { return mOrder; }
    void setOrderValue(u32 order) { mOrder = u16(order); }
    KxObject* getParentValue() { return getParent(); }
    void setParentValue(KxObject* unit);
    u32 getAxisTypeValue() { return getAxisType(); }
    void setAxisTypeValue(u32 type) { setAxisType(type); }
    u32 getRelationTypeValue() { return getRelationType(); }
    void setRelationTypeValue(u32 type) { setRelationType(type); }
    u32 getEndTypeValue() { return getEndType(); }
    void setEndTypeValue(u32 type) { setEndType(type); }
    f32 getParticleScaleValue() { return mParticleScale; }
    void setParticleScaleValue(f32 scale) { mParticleScale = scale; }
    KxVector3 getParticle3DScaleValue() { return mParticle3DScale; }
    void setParticle3DScaleValue(KxVector3 scale) { mParticle3DScale = {scale.x, scale.y, scale.z, 0.0f}; }
    u32 getLifeFrameValue() { return mLifeFrame; }
    void setLifeFrameValue(u32 frames) { setLifeFrame(frames); }
    u32 getWaitFrameValue() { return mWaitFrame; }
    void setWaitFrameValue(u32 frames) { mWaitFrame = u16(frames); }
    u32 getChildLoopFrameValue() { return mChildLoopFrame; }
    void setChildLoopFrameValue(u32 frames) { mChildLoopFrame = u16(frames); }
    u32 getChildLifeFrameValue() { return mChildLifeFrame; }
    void setChildLifeFrameValue(u32 frames) { mChildLifeFrame = u16(frames); }
    u32 getChildWaitFrameValue() { return mChildWaitFrame; }
    void setChildWaitFrameValue(u32 frames) { mChildWaitFrame = u16(frames); }
    KxVector3 getOfsValue() { return mOfs; }
    void setOfsValue(KxVector3 offset) { mOfs = {offset.x, offset.y, offset.z, 0.0f}; }
    KxVector3 getDirValue() { return mDir; }
    void setDirValue(KxVector3 direction) { setDir(direction); }
    u32 getExclusionTraitValue() { return mExclusionTrait; }
    void setExclusionTraitValue(u32 trait) { mExclusionTrait = u8(trait); }
    u32 getParticleVolumeValue() { return getParticleVolume(); }
    void setParticleVolumeValue(u32 level) { setParticleVolume(level); }
    u32 getFilterVolumeValue() { return getFilterVolume(); }
    void setFilterVolumeValue(u32 level) { setFilterVolume(level); }
    u32 getLifeFrameVolumeValue() { return getLifeFrameVolume(); }
    void setLifeFrameVolumeValue(u32 level) { setLifeFrameVolume(level); }
    u32 getLightPriorityValue() { return mLightPriority; }
    void setLightPriorityValue(u32 priority) { mLightPriority = u8(priority); }
    f32 getWaitFrameCoefValue() { return mWaitFrameCoef; }
    void setWaitFrameCoefValue(f32 coef) { mWaitFrameCoef = coef; }
    u32 getBoundaryTypeValue() { return getBoundaryType(); }
    void setBoundaryTypeValue(u32 type) { setBoundaryType(type); }
    f32 getTransparencyValue() { return getTransparency(); }
    void setTransparencyValue(f32 value) { setTransparency(value); }
    bool getGroupBit(u32 bit) { return bit < 32 && (mGroupFlag >> bit & 1u) != 0; }
    void setGroupBit(bool on, u32 bit);
    bool getMaterialBit(u32 bit) { return bit < 32 && (mMaterialFlag >> bit & 1u) != 0; }
    void setMaterialBit(bool on, u32 bit);
    u32 getMaskBitCount() { return 32; }
    cResource* getEffectListValue() { return getResource(); }
    void setEffectListValue(cResource* list) { setEffectList(list); }
    u32 getGeneratorNumValue() { return mGeneratorNum; }
    u32 getGeneratorMoveNumValue() { return mGeneratorMoveNum; }
    u32 getJointNumValue() { return mJointNum; }
    u32 getJointMoveNumValue() { return mJointMoveNum; }
    u32 getGeneratorBuffSizeValue() { return mGeneratorBuffSize; }
    void ignoreValue(u32) {}
    bool getTessEnableValue() { return (mTessEnable & 0xFFu) != 0; }
    void setTessEnableValue(bool on) { mTessEnable = on ? 1u : 0u; }
    f32 getTessTextureLevelValue() { return mTessTextureLevel; }
    void setTessTextureLevelValue(f32 v) { mTessTextureLevel = v; }
    f32 getTessEdgeDivisionValue() { return mTessEdgeDivision; }
    void setTessEdgeDivisionValue(f32 v) { mTessEdgeDivision = v; }
    f32 getTessInnerDivisionValue() { return mTessInnerDivision; }
    void setTessInnerDivisionValue(f32 v) { mTessInnerDivision = v; }
    f32 getTessPositiveHeightValue() { return mTessPositiveHeight; }
    void setTessPositiveHeightValue(f32 v) { mTessPositiveHeight = v; }
    f32 getTessNegativeHeightValue() { return mTessNegativeHeight; }
    void setTessNegativeHeightValue(f32 v) { mTessNegativeHeight = v; }
    void setConstUpdateValue(bool on) { setConstUpdateMode(on); }
};
