#pragma once
// uColorFog: the distance fog of the stages. Fog of one colour, or of a
// colour that follows three curves over distance, whose amount grows with
// the distance from the camera by one of seven laws (or a free curve),
// joined with the base's height fog and volume. With render type 0 it
// draws nothing itself and fogs the scene's draws through the scene; the
// curves are baked into a 256 x 1 fog table on the GPU.
#include "core/math/KxHermiteCurve.h"
#include "fx/environment/uFog.h"

class uColorFog : public uFog {
    KX_DECLARE_CLASS(uColorFog)

public:
    static constexpr u32 TABLE_WIDTH = 256;
    static constexpr u32 SLOT_DISTANCE = 1315;
    // The colour table's textures and the lent-fog colour of the plain law.
    static constexpr u32 SLOT_FOG_TABLE = 872;
    static constexpr u32 SLOT_FOG_TABLE2 = 873;
    static constexpr u32 PLAIN_COLOUR = 555;
    // Package objects of the draws: the table's work and the full-screen
    // pass's works over the frame copy (1339) or blended onto it (1338).
    static constexpr u32 WORK_TABLE = 1340;
    static constexpr u32 WORK_PASS_COPY = 1339;
    static constexpr u32 WORK_PASS_BLEND = 1338;
    static constexpr u32 BLEND_FOG = 555;
    static constexpr u32 TABLE_PRIORITY = 1000;

    uColorFog();
    ~uColorFog() override;
    // The allocator the stage layouts construct the fog in.
    static void* allocate(size_t size, size_t alignment);
    void buildPropertyList(KxPropertyList& list) override;
    // The base's rows, then the colour, density, distance start and factor,
    // the diffuse-blend factor and the interface variants.
    void update() override;
    // The volume, the fog table when a curve needs it, the full-screen pass.
    void draw(cDraw& draw) override;
    void apply(cDraw& context) override;

    // The distance factor of the fog block: 1 / (end - start) for the
    // linear laws (0 when they are equal), 1 / density^4 for the others.
    f32 distanceFactor() const;
    u32 getDistanceVariant() const { return mDistanceVariant; }
    nDraw::Texture* getFogTable() const { return mpFogTable; }
    // Whether the table is drawn, and which of its channels.
    bool usesColourCurves() const { return mFogColorType == 1; }
    bool usesDistanceCurve() const { return mDistanceType == 4; }

    s32 mDistanceType = 0;
    s32 mFogColorType = 0;
    f32 mStart = 1000.0f;
    f32 mEnd = 30000.0f;
    f32 mExponentDensity = 15.0f;
    f32 mDensity = 1.0f;
    KxVector3 mColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool mRangeBase = false;
    bool mDiffuseBlend = false;
    f32 mDiffuseBlendFactor = 1.0f;
    KxHermiteCurve mCurve;
    KxHermiteCurve mRCurve;
    KxHermiteCurve mGCurve;
    KxHermiteCurve mBCurve;

private:
    // The fog block the full-screen pass reads: the lent block with, in
    // row 4, whether the colour comes from the table, the distance law and
    // whether distance is measured along the ray.
    void passBlock(f32 (&block)[FOG_BLOCK_WORDS]) const;
    void drawFullScreen(cDraw& draw);

    nDraw::Texture* mpFogTable = nullptr;
    u32 mDistanceVariant = SLOT_DISTANCE;
};
