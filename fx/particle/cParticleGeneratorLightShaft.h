#pragma once
// cParticleGeneratorLightShaft: particles that are shafts of light, a
// segment from a near to a far distance along one axis of the particle's
// frame. In unit mode every particle keeps one synchronised light-shaft
// volume unit and writes its placement, colour, texture region and culling
// each frame, and the generator draws nothing; in geometry mode it draws
// each shaft as a stack of camera-facing textured slices, sized and faded
// from the near to the far end.
#include "fx/particle/cParticleGenerator.h"

class cPrim;
class uSynchroLightShaft;

// The light-shaft particle: rotation and direction pairs, texture pattern
// state, colour pair, colour source and its curve blend.
struct alignas(16) cLightShaftRecord : cParticleNodeBase {
    KxVector3 mRotation[2];
    KxVector3 mRotationSpeed;
    KxVector3 mDirection[2];
    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    u32 mColor[2];
    u32 mColorSource;
    u16 mColorBlend;
    u16 mSpare;
    u32 mSpare2[2];
};
static_assert(sizeof(cLightShaftRecord) == 256);

// What every slice of one shaft shares.
struct cLightShaftSlices {
    KxMatrix44 mMatrix;  // the particle's frame, its translation the position
    f32 mScale = 1.0f;
    u32 mColor = 0;      // the particle's colour, its alpha that of the near end
    u32 mFactor = 0;     // 8.8
    u16 mCorners[4] = {};  // texel rectangle: u, v, width, height
    s32 mDepth = 32767;    // the frame's key, or 32767: each slice's own
};

class cParticleGeneratorLightShaft : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorLightShaft)

public:
    // The type block's fields.
    static constexpr u32 SHAFT_VERTEX_WORD = 0x0C;
    static constexpr u32 SHAFT_HOOKS = 0x18;  // bit 16: unit mode
    static constexpr u32 SHAFT_ROTATION = 0x270;
    static constexpr u32 SHAFT_ROTATION_SPEED = 0x288;
    static constexpr u32 SHAFT_ORIENTATION = 0x2A0;
    static constexpr u32 SHAFT_SLICES = 0x2A2;
    static constexpr u32 SHAFT_DAMPING = 0x2A4;
    static constexpr u32 SHAFT_FAR_ALPHA = 0x2AC;
    static constexpr u32 SHAFT_NEAR = 0x2B0;
    static constexpr u32 SHAFT_FAR = 0x2B4;
    static constexpr u32 SHAFT_NEAR_SIZE = 0x2B8;  // unit mode: the field of view
    static constexpr u32 SHAFT_FAR_SIZE = 0x2BC;
    static constexpr u32 SHAFT_EASE = 0x2C0;  // a, b
    static constexpr u32 SHAFT_BLOCK_BYTES = 0x2C8;
    static constexpr u32 UNIT_MODE_BIT = 1u << 16;
    static constexpr u8 DRAW_PLAIN = 14;
    static constexpr u8 DRAW_FADED = 38;
    static constexpr u8 DRAW_UNITS = 55;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void translate(const KxVector3& v) override;
    void refreshParticles() override;
    void postUpdate() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    bool isUnitMode() const { return (mDrawParam.u32At(SHAFT_HOOKS) & UNIT_MODE_BIT) != 0; }
    u32 getSliceCount() const { return mDrawParam.u8At(SHAFT_SLICES); }
    // The slices of one shaft into the batch; the count emitted. One slice
    // lies at the near end.
    u32 emitShaft(cPrim& prim, const cLightShaftRecord& p, const cLightShaftSlices& shaft);
    // Where slice i of n lies between the near (0) and the far end (1).
    f32 slicePlace(u32 i, u32 n) const;
    // False ends the particle.
    bool updateParticle(cLightShaftRecord& p);

private:
    KxVector3 motionDirection(const cParticleNodeBase& node) const;
    KxVector3 axisVector() const;
    // The particle's fade record (direction, then the reference of each slot)
    // in the buffer's 48-byte items; only while the generator keeps them.
    KxVector4* fadeItems(const cParticleNodeBase& node) const;
    // The particle's frame blended to `t`, its translation the position.
    KxMatrix44 particleMatrix(const cLightShaftRecord& p, f32 t, f32 scale) const;
    // The animation frame the particle shows at the sub-frame; false without one.
    bool particleFrame(const cLightShaftRecord& p, f32 (&region)[4], u16 (&texels)[4]) const;
    uSynchroLightShaft* shaftOf(cLightShaftRecord& p);
    void writeShaft(cLightShaftRecord& p, uSynchroLightShaft& shaft);
    void drawSlices(cDraw& draw, s32 viewFactor, bool faded);
};
