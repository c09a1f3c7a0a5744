#pragma once
// uSimpleEffect: a light effect unit that shows one entry of an effect list
// (billboard, polygon or size billboard) as fixed particles, one at each
// vertex of a vertex resource, relative to mPos. It has no generators and
// emits nothing: the particles are made when the vertices are set, draw
// their looks once from the entry's type block and the effect random
// tables, and only their texture pattern animates. Every frame each visible
// particle becomes one quad in the primitive renderer through one of twelve
// draw routines (three shapes, centred or pivoted, with or without a
// distance fade). Data creates it by class name.
#include "fx/effect/cEffectBlock.h"
#include "fx/effect/uBaseEffect.h"

class cPrim;
class rEffectAnim;
class rEffectList;
class rVertices;

class uSimpleEffect : public uBaseEffect {
    KX_DECLARE_CLASS(uSimpleEffect)

public:
    static constexpr u32 PARTICLE_BYTES = 128;
    static constexpr u8 ENTRY_NONE = 27;
    // flags bits.
    static constexpr u8 FLAG_INIT_PENDING = 1u << 4;
    static constexpr u8 FLAG_OFS_INVALID = 1u << 5;
    // Particle pattern-mode bits.
    static constexpr u16 PATTERN_ANIMATE = 1u << 0;
    static constexpr u16 PATTERN_LOOP = 1u << 1;
    static constexpr u16 PATTERN_REVERSE = 1u << 2;
    static constexpr u16 PATTERN_FLIP_U = 1u << 8;
    static constexpr u16 PATTERN_FLIP_V = 1u << 9;
    static constexpr u16 PATTERN_TURN = 1u << 12;
    // Draw routines.
    enum Routine : u8 {
        DRAW_BILLBOARD = 0,
        DRAW_BILLBOARD_PIVOT = 1,
        DRAW_POLYGON = 2,
        DRAW_POLYGON_VIEW = 3,
        DRAW_SIZE_BILLBOARD = 4,
        DRAW_SIZE_BILLBOARD_PIVOT = 5,
        DRAW_FADE = 6,  // added to routines 0-5
    };

    struct Particle {
        virtual ~Particle() = default;
        KxVector3 mPosition{};
        Particle* mpPrev = nullptr;
        Particle* mpNext = nullptr;
        u32 mSerial = 0;
        u16 mFactor = 0;
        u8 mVbValue = 0;
        u8 mState = 0;  // bit 0: initialised
        u16 mPatternMode = 0;
        u16 mPattern = 0;
        u16 mFrameNum = 1;
        u16 mLastFrame = 0;
        f32 mFramePosition = 0.0f;
        f32 mFrameStep = 0.0f;
        u32 mPrimitiveState[2] = {0, 0};
        f32 mShownFrame = 0.0f;
        u32 mColor = 0;
        // X, Y, angle, width, height.
        f32 mShape[5] = {};
    };
    enum ShapeValue : u32 { SHAPE_X, SHAPE_Y, SHAPE_ANGLE, SHAPE_WIDTH, SHAPE_HEIGHT };

    uSimpleEffect();
    ~uSimpleEffect() override;
    static uSimpleEffect* create();

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw& draw) override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    virtual void setEffectList(cResource* list);
    virtual void updateParticle(Particle& particle);

    Particle* addParticle();
    void initParticle(Particle& particle);
    bool bindEntry();
    void setupDrawState();
    void setListNo(u32 n);
    void setVertices(cResource* vertices);
    bool isOfsInvalid() const { return (mFlags & FLAG_OFS_INVALID) != 0; }
    void setOfsInvalid(bool on) { mFlags = on ? u8(mFlags | FLAG_OFS_INVALID) : u8(mFlags & ~FLAG_OFS_INVALID); }

    const rEffectList* getList() const;
    Particle* getParticles() const { return mpParticles; }
    u16 getListNo() const { return mListNo; }
    u8 getEntryType() const { return mEntryType; }
    u8 getPrimitiveKind() const { return mPrimitiveKind; }
    u8 getDrawRoutine() const { return mDrawRoutine; }
    u32 getDrawFlags() const { return mDrawFlags; }
    u32 getLightValue() const { return mLightValue; }
    u16 getRandomStart() const { return mRandomStart; }
    bool isSetUp() const { return areGeneratorsSetUp(); }
    // The particles' origin: mPos, plus the joint offset unless turned off.
    KxVector3 getBasePosition() const;
    // The fade of routines 6-11 at distance d from the camera: the alpha of
    // `alpha`, 0 when hidden.
    u32 fadeAlpha(f32 distance, u32 alpha) const;

    u32 mParticleNum = 0;
    u32 mParticleCreateNum = 0;
    u32 mParticleBuffSize = 0;

private:
    void deleteParticles();
    void clearEntry();
    void initPendingParticles();
    const rEffectAnim* patternResource() const;
    f32 nextFraction() { return effectRandomFloatOf(mRandomCounter); }
    static f32 effectRandomFloatOf(u32& counter);
    void drawParticles(cDraw& draw, cPrim& prim);
    template <u32 Shape, bool Pivot, bool Fade>
    void drawBillboards(cDraw& draw, cPrim& prim);
    template <bool View, bool Fade>
    void drawPolygons(cDraw& draw, cPrim& prim);
    // The squared culling distance of the effect's group, fetched once a
    // draw; infinite when the group makes no distance test.
    f32 cullDistanceSq() const;
    // A particle's place and colour when it is drawn at all: initialised,
    // not culled, and not transparent (after the fade).
    template <bool Fade>
    bool shownAt(const Particle& p, const KxVector3& base, const KxVector3& eye, f32 cullSq, KxVector3& at,
                 u32& colour) const;
    // ---- Property accessors ----
    bool getOfsInvalidValue() { return isOfsInvalid(); }
    void setOfsInvalidValue(bool on) { setOfsInvalid(on); }
    cResource* getEffectListValue() { return getResource(); }
    void setEffectListValue(cResource* list) { setEffectList(list); }
    u32 getListNoValue() { return mListNo; }
    void setListNoValue(u32 n) { setListNo(n); }
    cResource* getVerticesValue();
    u32 getParticleNumValue() { return mParticleNum; }
    u32 getParticleCreateNumValue() { return mParticleCreateNum; }
    u32 getParticleBuffSizeValue() { return mParticleBuffSize; }
    void ignoreCount(u32) {}
    void setVerticesValue(cResource* vertices) { setVertices(vertices); }

    Particle* mpParticles = nullptr;
    rVertices* mpVertices = nullptr;
    const void* mpEntryState = nullptr;
    cEffectBlock mCommon;
    cEffectBlock mType;
    cEffectBlock mJoint;
    u16 mListNo = 0;
    u16 mRandomStart = 0;
    u8 mEntryType = ENTRY_NONE;
    u8 mPrimitiveKind = 17;
    u8 mDrawRoutine = 0;
    u8 mFlags = 0;
    f32 mStepFactor = 1.0f;
    u32 mDrawFlags = 0;
    u32 mLightValue = 0;
    u32 mRandomCounter = 0;
};
