// Decals on a generated ground, drawn on the headless device with the
// shader package and programs the build writes: a grey ground quad of the
// primitive renderer and an adhesion unit whose two polygons are cut from
// the ground's two triangles, one inside the ground, one reaching past its
// edge (the part past the edge has no surface under it). The picture is
// read back, written as "decals_on_ground.png" into the test folder and
// probed.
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

class AdhesionPictureTest : public PrimitivePictureFixture {
protected:
    static u32 pixel(const std::vector<u8>& rgba, u32 x, u32 y) {
        u32 value;
        std::memcpy(&value, &rgba[(size_t(y) * kSize + x) * 4], 4);
        return value;
    }
};

TEST_F(AdhesionPictureTest, DecalsCutFromTheGroundShowOnItAndEndAtItsEdge) {
    addUnit<uTestGround>();
    uAdhesion* decals = addUnit<uAdhesion>();
    ASSERT_TRUE(decals->allocBuffers(2, 16));
    const KxVector3 up{0.0f, 0.0f, 1.0f, 0.0f};
    const KxVector3 ground[2][3] = {{{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}}, {{-1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}}};
    struct Decal {
        f32 cx, cy, half;
        u32 colour;
    };
    for (const Decal& d : {Decal{0.0f, 0.0f, 0.5f, 0xFF0000FF}, Decal{0.75f, 0.75f, 0.5f, 0xFF00FF00}}) {
        const u32 index = decals->allocPolygon();
        const KxMatrix44 projector = projectorAt(d.cx, d.cy, d.half);
        decals->setProjection(index, projector, up);
        decals->setTextures(index, nullptr, nullptr, nullptr);
        decals->setColor(index, d.colour);
        for (const auto& t : ground) ASSERT_TRUE(decals->addTriangle(index, projector, t[0], t[1], t[2], up, 0.01f));
    }
    mpScene->update();
    const std::vector<u8> picture = drawFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);

    const char* folder = std::getenv("KX_TEST_TMP");
    const std::string written = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/decals_on_ground.png";
    EXPECT_TRUE(nGpu::writePng(written, nGpu::Image{kSize, kSize, picture}));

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

}  // namespace
