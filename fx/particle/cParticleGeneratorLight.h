#pragma once
// cParticleGeneratorLight: particles that are lights. Every live particle
// keeps one synchronised point or spot light, made again when it died, and
// writes it after the particles move: place, colour by the particle's
// colour, alpha and factor, the start and end of its range and, for spots,
// the direction along one axis of the particle's frame and the cone and
// spread. Nothing is drawn.
#include "fx/particle/cParticleGenerator.h"


// The light particle: the base node (its unit the light) and the light's values.
struct alignas(16) cLightRecord : cParticleNodeBase {
    u8 mLightKind;
    u8 mLightMode;
    u16 mColorBlend;
    f32 mBalance;
    u32 mAttr;
    u32 mColor;  // RGBA8 before the light's scaling
    f32 mLightColor[2][3];
    f32 mStartBase, mEndBase, mStartRate, mEndRate;
    f32 mStart[2];
    f32 mEnd[2];
    u32 mSpare[2];
};
static_assert(sizeof(cLightRecord) == 208);

// The spot kind's block: direction and rotation pairs, rotation speed, cone
// and spread pairs with their rates.
struct alignas(16) cLightSpotBlock {
    KxVector3 mDirection[2];
    KxVector3 mRotation[2];
    KxVector3 mRotationSpeed;
    f32 mCone[2];
    f32 mConeRate;
    f32 mSpread[2];
    f32 mSpreadRate;
    u32 mSpare[2];
};
static_assert(sizeof(cLightSpotBlock) == 112);

class cParticleGeneratorLight : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorLight)

public:
    enum LightKind : u8 { KIND_POINT = 0, KIND_SPOT = 1 };
    // The type block's fields.
    static constexpr u32 LIGHT_FLAGS = 64;
    static constexpr u32 LIGHT_COLOR_MODE = 68;
    static constexpr u32 LIGHT_KIND = 69;
    static constexpr u32 LIGHT_COLOR_CURVE = 70;
    static constexpr u32 LIGHT_COLOR_PAIR = 72;
    static constexpr u32 LIGHT_START = 80;  // base, range, rate base, rate range
    static constexpr u32 LIGHT_END = 96;
    static constexpr u32 LIGHT_SHADOW_GROUPS = 112;
    static constexpr u32 LIGHT_AXIS_WORD = 124;
    static constexpr u32 LIGHT_ROTATION = 128;
    static constexpr u32 LIGHT_ROTATION_SPEED = 152;
    static constexpr u32 LIGHT_CONE = 176;  // base, range, rate base, rate range
    static constexpr u32 LIGHT_SPREAD = 192;
    static constexpr u32 LIGHT_BLOCK_BYTES = 208;
    // Light flags: the balanced mode, and the attribute of the plain one.
    static constexpr u32 FLAG_BALANCED = 0x10;
    static constexpr u32 FLAG_ATTR_42 = 0x2;
    // Particle mode bits: the range moves, the cone and spread move.
    static constexpr u32 MODE_RANGE_RATE = 1u << 0;
    static constexpr u32 MODE_CONE_RATE = 1u << 1;
    static constexpr u8 DRAW_NONE = 53;
    static constexpr f32 CONE_MAX = 180.0f;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw&) override {}
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    void refreshParticles() override;
    void postUpdate() override;

    u8 getLightKind() const { return mDrawParam.u8At(LIGHT_KIND) & 0xFu; }
    bool isSpot() const { return getLightKind() == KIND_SPOT; }
    cLightSpotBlock& spotBlock(cParticleNodeBase& node) const;
    // RGB of an RGBA8 colour times its alpha and `intensity`, 1.0 at 255 x 255.
    static void lightColor(f32 (&out)[3], u32 rgba, f32 intensity);

private:
    bool stepParticle(cLightRecord& p);
    KxVector3 motionDirection(const cParticleNodeBase& node) const;
    // A live light for the particle, made and filed when it has none; null
    // when none could be made.
    cUnit* lightOf(cLightRecord& p);
    void writeLight(cLightRecord& p, cUnit* unit);
    f32 randomValue(u32 at);
};
