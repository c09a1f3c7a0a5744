// Decals on a generated ground, drawn on the headless device with the
// shader package and programs the build writes: a grey ground quad of the
// primitive renderer and an adhesion unit whose two polygons are cut from
// the ground's two triangles, one inside the ground, one reaching past its
// edge (the part past the edge has no surface under it); and textured
// decals, as triangles and as patches, whose texture shows upright across
// their projector's square. The pictures are read back, written into the
// test folder and probed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/math/KxMatrix44.h"
#include "core/object/KxDefineClass.h"
#include "model/units/uAdhesion.h"
#include "platform/gpu/SwapChain.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/scene/sScene.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/QuadrantTexture.h"
#include "render/texture/rTexture.h"

namespace {

// The ground: a flat quad of half size 1 at z = 0, facing +z. Tags draw
// in descending key order; its batch kind, above the decals' 15, draws it
// first, as the scene's geometry is drawn before the primitives.
class uTestGround : public cUnit {
    KX_DECLARE_CLASS(uTestGround)

public:
    void draw(cDraw& draw) override;
    u32 mColour = 0xFF808080;
};

KX_DEFINE_CLASS(uTestGround, cUnit, 0);

constexpr u32 kGroundKind = 30;

void uTestGround::draw(cDraw& draw) {
    cPrim* prim = sPrimitive::getInstance()->beginPrimitive(draw, kGroundKind, this);
    if (prim == nullptr) return;
    struct Vertex {
        f32 x, y, z;
        u32 colour;
        f32 u, v, second[2];
    };
    const Vertex strip[4] = {{-1, 1, 0, mColour, 0, 0, {}}, {-1, -1, 0, mColour, 0, 1, {}},
                             {1, 1, 0, mColour, 1, 0, {}},  {1, -1, 0, mColour, 1, 1, {}}};
    u8* vertices = primitiveBufferAlloc(*prim->mpBuffer, sizeof(strip));
    if (vertices == nullptr) return;
    std::memcpy(vertices, strip, sizeof(strip));
    prim->mpBuffer->commit();
    const u64 state = primitiveStateWord(*prim, 3, 0, 0);
    primitiveAddTag(*prim, state, primitiveSortKey(*prim, primitiveDepthKey(*prim, KxVector3{})), vertices, 4);
}

// An orthographic projector onto the square of half size `half` about (cx, cy).
KxMatrix44 projectorAt(f32 cx, f32 cy, f32 half) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[0][0] = 1.0f / half;
    m.m[1][1] = 1.0f / half;
    m.m[3][0] = -cx / half;
    m.m[3][1] = -cy / half;
    return m;
}

const KxVector3 kUp{0.0f, 0.0f, 1.0f, 0.0f};
// The ground's two triangles.
const KxVector3 kGround[2][3] = {{{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}}, {{-1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}}};

class AdhesionPictureTest : public PrimitivePictureFixture {};

TEST_F(AdhesionPictureTest, DecalsCutFromTheGroundShowOnItAndEndAtItsEdge) {
    addUnit<uTestGround>();
    uAdhesion* decals = addUnit<uAdhesion>();
    ASSERT_TRUE(decals->allocBuffers(2, 16));
    struct Decal {
        f32 cx, cy, half;
        u32 colour;
    };
    for (const Decal& d : {Decal{0.0f, 0.0f, 0.5f, 0xFF0000FF}, Decal{0.75f, 0.75f, 0.5f, 0xFF00FF00}}) {
        const u32 index = decals->allocPolygon();
        const KxMatrix44 projector = projectorAt(d.cx, d.cy, d.half);
        decals->setProjection(index, projector, kUp);
        decals->setTextures(index, nullptr, nullptr, nullptr);
        decals->setColor(index, d.colour);
        for (const auto& t : kGround) ASSERT_TRUE(decals->addTriangle(index, projector, t[0], t[1], t[2], kUp, 0.01f));
    }
    mpScene->update();
    const std::vector<u8> picture = drawFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    keep(picture, "decals_on_ground.png");

    struct Probe {
        u32 x, y, colour;
        const char* what;
    } probes[] = {
        {32, 32, 0xFF0000FF, "the first decal's centre"},
        {26, 38, 0xFF0000FF, "inside the first decal, on the other ground triangle"},
        {44, 20, 0xFF00FF00, "the second decal"},
        {20, 44, 0xFF808080, "bare ground"},
        {50, 14, 0xFF404040, "past the ground's edge, inside the second projector"},
        {4, 4, 0xFF404040, "the background"},
    };
    for (const Probe& p : probes) EXPECT_EQ(pixel(picture, p.x, p.y), p.colour) << p.what;
}

// A textured decal over the middle of the ground, drawn as triangles
// (kind 3) and as patches (kind 19, the state word's bits 59 and 43): the
// projector's square (pixels 24-40) shows the 4 x 4 texture, its first
// row at the square's top, times the white vertex colour. Seen from the
// side of their normal the fans turn clockwise, the back face under the
// right-handed camera, so the patches (whose cull mode is the material's,
// slot 464) are drawn under a material that culls nothing.
TEST_F(AdhesionPictureTest, ATexturedDecalShowsItsTextureAsTrianglesAndAsPatches) {
    // Row 0 left and right, row 3 left and right.
    const u32 quadrants[4] = {0xFF2050E0, 0xFF30D040, 0xFFD02090, 0xFF10C0F0};
    rTexture texture;
    texture.setTexture(nPictureTest::makeQuadrantTexture(4, quadrants));
    ASSERT_NE(texture.getTexture(), nullptr);
    struct Case {
        const char* name;
        u64 patchBits;
    } cases[] = {{"textured_decal.png", 0}, {"textured_patch_decal.png", uAdhesion::STATE_PATCH_BITS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mMaterialCullsNothing = c.patchBits != 0;
        mUnits.clear();
        addUnit<uTestGround>();
        uAdhesion* decals = addUnit<uAdhesion>();
        ASSERT_TRUE(decals->allocBuffers(1, 8));
        const u32 index = decals->allocPolygon();
        const KxMatrix44 projector = projectorAt(0.0f, 0.0f, 0.5f);
        decals->setProjection(index, projector, kUp);
        decals->setTextures(index, &texture, nullptr, nullptr);
        // Blend mode 1, unlit (the scene has no lights).
        decals->setStateKey(index, 1ull << 5 | c.patchBits);
        for (const auto& t : kGround) ASSERT_TRUE(decals->addTriangle(index, projector, t[0], t[1], t[2], kUp, 0.01f));
        mpScene->update();
        const std::vector<u8> picture = drawFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, c.name);

        // Four pixels a texel: the inner pixels of a quadrant sample it alone.
        struct Probe {
            u32 x, y, quadrant;
        };
        for (Probe p : {Probe{27, 27, 0}, Probe{37, 27, 1}, Probe{27, 37, 2}, Probe{37, 37, 3}}) {
            EXPECT_EQ(pixel(picture, p.x, p.y), quadrants[p.quadrant]) << p.x << "," << p.y;
        }
        EXPECT_EQ(pixel(picture, 20, 32), 0xFF808080u) << "bare ground beside the decal";
        EXPECT_EQ(pixel(picture, 4, 4), 0xFF404040u) << "the background";
    }
}

}  // namespace
