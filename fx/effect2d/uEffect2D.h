#pragma once
// uEffect2D: plays one rEffect2D as a screen-space effect. Binding the
// resource (mpEffect2D) runs the set-up: one cEffect2DEmitter and particle
// pool per playable entry, all in one block, each bound to its entry's
// records and started from its seed. Each update runs the steps its time
// line gives; the unit ends itself once its emitters are done.
#include "app/unit/uCoord.h"
#include "core/math/KxVector.h"

namespace nDraw {
class Texture;
}
class cDraw;
class cResource;
class rEffect2D;
class cEffect2DEmitter;
struct cEffect2DParticle;
struct cEffect2DHookKeys;

class uEffect2D : public uCoord {
    KX_DECLARE_CLASS(uEffect2D)

public:
    // mFlags bits.
    static constexpr u16 FIRST_UPDATE = 0x1;
    static constexpr u16 SLEEP = 0x2;
    static constexpr u16 SCHEDULER = 0x4;
    static constexpr u16 EVENT = 0x8;
    static constexpr u16 RESTART = 0x10;
    static constexpr u16 END_REQUESTED = 0x20;
    static constexpr u16 TIMER_CONTROL = 0x100;
    static constexpr u16 WORLD_POS = 0x200;
    static constexpr u16 BIND_FAILED = 0x1000;
    static constexpr u16 ALLOC_FAILED = 0x2000;
    static constexpr u16 NO_ENTRY = 0x4000;
    static constexpr u16 FAILURES = BIND_FAILED | ALLOC_FAILED | NO_ENTRY;
    // mStateWord bits.
    static constexpr u32 PASS_SHIFT = 16;
    static constexpr u32 SIZE_ADJUST_SHIFT = 24;
    static constexpr u32 PLAYING = 1u << 28;
    static constexpr u32 RENDER_TARGET_MODE = 1u << 29;
    // Emitter storage above this is refused as a failed allocation.
    static constexpr u64 STORAGE_LIMIT = 64u << 20;
    static constexpr u32 CAPACITY_LIMIT = 0xFFFF;

    uEffect2D();
    ~uEffect2D() override;
    // A unit made through the class record with the draw views, bound to
    // the effect at `path` (the caller's own reference on the resource let
    // go once bound); null without the resource manager, the effect or
    // memory.
    static uEffect2D* createPlaying(const char* path, u32 drawView = DEFAULT_DRAW_VIEW);
    // The effect's design screen size, or the effect system's reference
    // screen size where the effect gives none.
    KxVector2 getDesignSize() const;
    void buildPropertyList(KxPropertyList& list) override;
    // Ends the unit whose parent died or whose set-up fails, or whose kill
    // number lies in the effect system's kill range.
    void move() override;
    // On the screen with the distance fade, or into the render targets.
    void draw(cDraw& draw) override;
    // Runs the steps the time line gives: life, end type, every emitter;
    // ends the unit once no emitter is left.
    void update() override;
    // The unit position with radius 100.
    bool getBoundingSphere(f32 sphere[4]) override;
    // Adds to the world translation, mPos and every emitter's world position.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // With a parent: its world (or joint) matrix, and its translation as mPos.
    void updateWorldMatrix() override;
    // A parent puts the emitters in world-position mode.
    void setParent(uCoord* parent, s32 joint) override;
    virtual bool isSleep() { return (mFlags & SLEEP) != 0; }
    virtual void setSleep(bool on) { setModeBit(SLEEP, on); }
    virtual bool getRestartFlag() { return (mFlags & RESTART) != 0; }
    virtual void setRestartFlag(bool on) { setModeBit(RESTART, on); }
    // Deletion requested, or sleep in scheduler mode.
    void endUnit();
    // The end type's answer to a life run out or a dead parent; true when
    // the unit is to end at once.
    bool applyEndType();
    u32 getEndType() const { return mStateWord >> 20 & 0xF; }
    u32 getKillNo() const { return mStateWord & 0xFFFF; }
    // The file part of the bound resource's path, else the class name.
    const char* getName() override;

    // The bound resource's path ("" without one).
    const char* getPath() const;
    // Binds the resource: an rEffect2D runs the set-up (unless in scheduler
    // mode); any other resource is only held.
    void setEffect(cResource* effect);
    cResource* getEffect() const { return mpEffect; }
    // The mpEffect2D setter.
    void setEffect2D(rEffect2D* effect);
    rEffect2D* getEffect2D() const;

    // Sizes, allocates, binds and starts the emitters; false with a failure
    // bit in mFlags.
    virtual bool setupEmitters();
    virtual void freeEmitters();
    // The hook of particle records whose custom-hook nibble is set.
    virtual void customParticle(cEffect2DEmitter& emitter, cEffect2DParticle& particle, const cEffect2DHookKeys& keys) {
        (void)emitter;
        (void)particle;
        (void)keys;
    }
    // Motion type 3: places the particle at the emitter's screen position
    // plus the spawn offset and keeps the direction in its motion block.
    virtual void customSpawn(cEffect2DEmitter& emitter, cEffect2DParticle& particle, u8* motionBlock,
                             const KxVector2& offset, const KxVector2& direction);
    // Motion type 3's step: keeps the particle at the emitter's screen
    // position plus the spawn offset; false ends the particle.
    virtual bool customMotion(cEffect2DEmitter& emitter, cEffect2DParticle& particle, u8* motionBlock);
    // Every emitter freed of its particles and started again from its seed.
    void restart();
    // Every emitter stops spawning and lets go of held particles.
    void finish();
    // Held particles go on to their fade-out.
    void keepHoldOff();
    // Unbinds the resource: storage and targets released, all groups on.
    void clear();

    cEffect2DEmitter* getEmitter(u32 n) const;
    // Colour targets 0-2 (the work surfaces of the resource targets' mip
    // levels) and 3 (the drawing surface of the second target), and depth
    // targets 0-2 (models only); null where none.
    nDraw::Texture* getColorTarget(u32 i) const { return i < 4 ? mpColorTarget[i] : nullptr; }
    nDraw::Texture* getDepthTarget(u32 i) const { return i < 4 ? mpDepthTarget[i] : nullptr; }
    void releaseTargets();
    u32 getPassNum() const { return mStateWord >> PASS_SHIFT & 0xF; }
    bool isPlaying() const { return (mStateWord & PLAYING) != 0; }
    bool isRenderTargetMode() const { return (mStateWord & RENDER_TARGET_MODE) != 0; }

    // ---- Drawing ----
    // The opacity (8.8) the screen draw hands the emitters for a camera at
    // `camera`: mAlphaRate with the setting's distance fade.
    u32 screenAlpha(const KxVector4& camera) const;
    // Every emitter drawn with pass `pass` into a batch of kind `kind`.
    void drawEmitters(cDraw& draw, u32 kind, u32 alpha, u32 pass);
    // The branches of the render targets: clear, copy, draw, composite, mips.
    void drawRenderTargets(cDraw& draw, u32 alpha);
    // Whether `draw` allows the off-screen passes of render-target mode.
    virtual bool isRenderTargetPassAllowed(const cDraw& draw) const;
    // The clear colour of render target i (0-2) and the constants of its mip pass.
    void targetClearColor(u32 i, f32 (&out)[4]) const;
    void mipConstants(u32 i, f32 (&out)[4]) const;
    // The technique that composites the drawing surface of target 1 by mode.
    static u32 compositeTechnique(u32 mode);
    static constexpr u32 MIP_TECHNIQUE = 0xE8A1443A;


    u16 mFlags = FIRST_UPDATE;
    u8 mDrawPass = 17;
    u8 mSteps = 0;
    f32 mBaseFps;
    f32 mDeltaTimeCoef = 1.0f;
    u32 mTimer = 0;
    f32 mTimeInterpolationRate = 1.0f;
    u32 mStepFraction = 256;
    u32 mTempBuffSize = 0;
    u32 mDrawPriority = 0;
    u16 mRemainingLife = 0;
    u16 mLoopFrame = 1;
    u16 mLifeFrame = 0;
    u16 mWaitFrame = 0;
    u16 mGeneratorNum = 0;
    u16 mGeneratorMoveNum = 0;
    u32 mGeneratorBuffSize = 0;
    u32 mGroupFlag = 0xFFFFFFFF;
    u32 mMaterialFlag = 0xFFFFFFFF;
    KxVector2 mScreenPos{};
    u32 mStateWord;
    f32 mEffectScale = 1.0f;
    u32 mRTBaseMapColor = 0xFF000000;
    u32 mRTNormalMapColor = 0xFFFFFFFF;
    u32 mRTMaskMapAlpha = 0;
    f32 mAlphaRate = 1.0f;

private:
    u32 takeSteps();
    bool spendLife(u32 steps);
    bool parentDied();
    // The mode properties go through the virtual accessors.
    bool getSleepValue() { return isSleep(); }
    void setSleepValue(bool on) { setSleep(on); }
    bool getRestartValue() { return getRestartFlag(); }
    void setRestartValue(bool on) { setRestartFlag(on); }
    KxObject* getParentValue() { return getParent(); }
    void setParentValue(KxObject* unit);
    bool failSetup(u16 bit);
    bool createTargets();
    bool bindEmitters(u32 playable);
    bool isPlayable(u32 entry) const;
    void applySetting();
    bool getModeBit(u16 bit) const { return (mFlags & bit) != 0; }
    void setModeBit(u16 bit, bool on) { mFlags = u16(on ? mFlags | bit : mFlags & ~bit); }
    template <u16 Bit>
    bool getFlagValue() { return getModeBit(Bit); }
    template <u16 Bit>
    void setFlagValue(bool on) { setModeBit(Bit, on); }
    cResource* getEffect2DValue() { return mpEffect; }
    void setEffect2DValue(cResource* effect) { setEffect(effect); }
    u32 getGeneratorNumValue() { return mGeneratorNum; }
    u32 getGeneratorMoveNumValue() { return mGeneratorMoveNum; }
    u32 getGeneratorBuffSizeValue() { return mGeneratorBuffSize; }
    void ignoreValue(u32) {}
    u32 getTimerValue() { return mTimer; }
    // Only a timer controlled from outside takes writes.
    void setTimerValue(u32 timer) {
        if ((mFlags & TIMER_CONTROL) != 0) mTimer = timer;
    }
    u32 getLoopFrameValue() { return mLoopFrame; }
    void setLoopFrameValue(u32 frames) { mLoopFrame = u16(frames); }
    u32 getWaitFrameValue() { return mWaitFrame; }
    void setWaitFrameValue(u32 frames) { mWaitFrame = u16(frames); }
    template <u32 Shift, u32 Mask>
    u32 getStateValue() { return mStateWord >> Shift & Mask; }
    template <u32 Shift, u32 Mask>
    void setStateValue(u32 value) { mStateWord = (mStateWord & ~(Mask << Shift)) | (value & Mask) << Shift; }
    u32 getLifeFrameValue() { return mLifeFrame; }
    void setLifeFrameValue(u32 frames) { mLifeFrame = mRemainingLife = u16(frames); }
    void setGroupBit(bool on, u32 bit);
    bool getGroupBit(u32 bit) { return bit < 32 && (mGroupFlag >> bit & 1) != 0; }
    void setMaterialBit(bool on, u32 bit);
    bool getMaterialBit(u32 bit) { return bit < 32 && (mMaterialFlag >> bit & 1) != 0; }
    u32 getMaskBitCount() { return 32; }

    cResource* mpEffect = nullptr;
    u8* mpEmitterStorage = nullptr;
    nDraw::Texture* mpColorTarget[4] = {};
    nDraw::Texture* mpDepthTarget[4] = {};
    // A parent was set: its loss applies the end type.
    bool mParentBound = false;
};
