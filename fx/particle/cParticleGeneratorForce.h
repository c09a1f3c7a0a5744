#pragma once
// cParticleGeneratorForce: particles that are sources of grass wind. Each
// particle owns one synchronised wind (point, direction or line) made at its
// birth with the entry's grass-wind resource, and writes the wind's place,
// direction or segment and its group every frame; the wind's strength and
// swing come from its own properties and the resource. Nothing is drawn.
#include "fx/particle/cParticleGenerator.h"

// The force particle: the base node (its unit the wind), the entry's shape
// kind, point count and wind group.
struct alignas(16) cForceRecord : cParticleNodeBase {
    u8 mShapeKind;
    u8 mPointCount;
    u16 mSpare;
    u32 mWindGroup;
    u32 mSpare2[2];
};
static_assert(sizeof(cForceRecord) == 144);

// The direction kind's block: direction and rotation pairs, rotation speed.
struct alignas(16) cForceDirectionBlock {
    KxVector3 mDirection[2];
    KxVector3 mRotation[2];
    KxVector3 mRotationSpeed;
};
static_assert(sizeof(cForceDirectionBlock) == 80);

class cParticleGeneratorForce : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorForce)

public:
    enum ShapeKind : u8 { SHAPE_POINT = 0, SHAPE_DIRECTION = 1, SHAPE_LINE = 2 };
    // The type block's fields.
    static constexpr u32 KIND_SHAPE = 192;
    static constexpr u32 KIND_POINT_COUNT = 193;
    static constexpr u32 KIND_WIND_GROUP = 196;
    static constexpr u32 KIND_AXIS_WORD = 200;
    static constexpr u32 KIND_ROTATION = 208;
    static constexpr u32 KIND_ROTATION_SPEED = 232;
    static constexpr u32 KIND_BLOCK_BYTES = 256;
    static constexpr u8 DRAW_NONE = 55;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw&) override {}
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    void refreshParticles() override;
    void postUpdate() override;

    u8 getShapeKind() const { return mDrawParam.u8At(KIND_SHAPE); }
    u8 getPointCount() const { return mDrawParam.u8At(KIND_POINT_COUNT); }
    // The direction kind's block, and the line kind's 3 x n points (offsets
    // of slot 0, of slot 1, then the history, newest first).
    cForceDirectionBlock& directionBlock(cParticleNodeBase& node) const;
    KxVector3* linePoints(cParticleNodeBase& node) const;

private:
    cUnit* createWind(const cForceRecord& p) const;
    bool stepParticle(cForceRecord& p);
    KxVector3 motionDirection(const cParticleNodeBase& node) const;
    void writeWind(cForceRecord& p);
};
