// The scene's procedural meshes, read as vertex bytes in a test layout, and
// their buffers when slot 42 holds no input layout.
#include <cmath>
#include <cstring>

#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawInputLayout.h"
#include "render/scene/sScene.h"
#include "render/support/HeadlessRender.h"

namespace {

struct Vertex {
    f32 mPosition[3];
    f32 mColor[4];
    f32 mTangent[4];
    f32 mUv[2];
};
static_assert(sizeof(Vertex) == 52);

// Position, colour, tangent and a texture coordinate named in lower case.
nDraw::InputLayout testLayout() {
    static const nDraw::VertexElement elements[] = {
        {"Position", nDraw::VertexElement::pack(1, 3, 0)},
        {"COLOR", nDraw::VertexElement::pack(1, 4, 12)},
        {"Tangent", nDraw::VertexElement::pack(1, 4, 28)},
        {"uv_main", nDraw::VertexElement::pack(1, 2, 44)},
    };
    return nDraw::InputLayout(elements, 4);
}

std::vector<Vertex> vertices(const std::vector<u8>& bytes) {
    std::vector<Vertex> out(bytes.size() / sizeof(Vertex));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Vertex));
    return out;
}

const Vertex* find(const std::vector<Vertex>& all, f32 x, f32 y, f32 z) {
    for (const Vertex& v : all) {
        if (std::fabs(v.mPosition[0] - x) < 1e-5f && std::fabs(v.mPosition[1] - y) < 1e-5f &&
            std::fabs(v.mPosition[2] - z) < 1e-5f) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace

TEST(SceneMeshes, GeospheresFillEveryElementByName) {
    const nDraw::InputLayout layout = testLayout();
    ASSERT_EQ(layout.mStride, sizeof(Vertex));
    const std::vector<Vertex> base = vertices(sScene::geosphereVertices(0, layout));
    ASSERT_EQ(base.size(), 24u);
    const Vertex* pole = find(base, 0, 0, 1);
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(std::vector<f32>(pole->mColor, pole->mColor + 4), (std::vector<f32>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<f32>(pole->mTangent, pole->mTangent + 4), (std::vector<f32>{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(pole->mUv[1], 1.5f);
    const std::vector<Vertex> once = vertices(sScene::geosphereVertices(1, layout));
    ASSERT_EQ(once.size(), 96u);
    const Vertex* side = find(once, 0, 1, 0);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(std::vector<f32>(side->mTangent, side->mTangent + 4), (std::vector<f32>{0, 0, 0, 1}))
        << "too short to normalise";
    EXPECT_NEAR(side->mColor[0], 0.5f, 1e-6f);
    EXPECT_NEAR(side->mColor[2], 0.5f, 1e-6f);
    EXPECT_EQ(side->mColor[3], 1.0f);
    EXPECT_FLOAT_EQ(side->mUv[0], 0.5f) << "a lower-case UV_ name takes texture coordinates";
    EXPECT_FLOAT_EQ(side->mUv[1], 1.0f);
    for (const Vertex& v : vertices(sScene::geosphereVertices(2, layout))) {
        const f32 length = std::sqrt(v.mPosition[0] * v.mPosition[0] + v.mPosition[1] * v.mPosition[1] +
                                     v.mPosition[2] * v.mPosition[2]);
        ASSERT_NEAR(length, 1.0f, 1e-5f) << "every vertex on the unit sphere";
    }
}

TEST(SceneMeshes, TheHemisphereIsClosedByAFlatDisc) {
    const std::vector<Vertex> half = vertices(sScene::bisectedSphereVertices(2, testLayout()));
    ASSERT_EQ(half.size(), 96u);
    for (u32 i = 48; i < 96; ++i) EXPECT_EQ(half[i].mPosition[2], 0.0f) << i;
    for (u32 i = 0; i < 48; ++i) EXPECT_GE(half[i].mPosition[2], 0.0f) << i;
    EXPECT_EQ(half[0].mColor[0], 0.0f) << "only positions are filled";
}

TEST(SceneMeshes, TheUnitConeRunsFromItsApexToABaseAtMinusZ) {
    const std::vector<Vertex> cone = vertices(sScene::coneVertices(8, testLayout()));
    ASSERT_EQ(cone.size(), 48u) << "a side and a base triangle per side";
    EXPECT_NE(find(cone, 0, 0, 0), nullptr) << "the apex";
    EXPECT_NE(find(cone, 0, 0, -1), nullptr) << "the base's centre";
    EXPECT_NE(find(cone, 1, 0, -1), nullptr);
    for (const Vertex& v : cone) {
        const f32 z = v.mPosition[2];
        EXPECT_TRUE(z == 0.0f || z == -1.0f);
        EXPECT_LE(std::hypot(v.mPosition[0], v.mPosition[1]), -z + 1e-5f) << "inside the cone";
    }
    // The sides' middles lie at cos 22.5 degrees: scaled by its inverse, the
    // flat sides enclose the round cone.
    const f32 middle = std::hypot((cone[1].mPosition[0] + cone[2].mPosition[0]) / 2,
                                  (cone[1].mPosition[1] + cone[2].mPosition[1]) / 2);
    EXPECT_NEAR(middle * 1.0823922f, 1.0f, 1e-5f);
}

TEST(SceneMeshes, TheRoundedCubeRoundsItsCorners) {
    const std::vector<Vertex> cube = vertices(sScene::roundedCubeVertices(0, testLayout()));
    ASSERT_EQ(cube.size(), 36u);
    const Vertex* corner = nullptr;
    for (u32 i = 0; i < 6; ++i) {
        if (cube[i].mPosition[0] > 0.6f && cube[i].mPosition[1] > 0.6f) corner = &cube[i];
    }
    ASSERT_NE(corner, nullptr) << "face 0 holds the corner (1, 1, 1)";
    EXPECT_NEAR(corner->mPosition[0], 0.650f, 1e-3f);
    EXPECT_NEAR(corner->mPosition[1], 0.650f, 1e-3f);
    EXPECT_NEAR(corner->mPosition[2], 0.598f, 1e-3f);
    EXPECT_EQ(vertices(sScene::roundedCubeVertices(2, testLayout())).size(), 36u * 16);
}

class SceneMeshBuffers : public HeadlessRender {};

TEST_F(SceneMeshBuffers, WithoutALayoutInSlot42OnlyTheQuadAndNumbersExist) {
    sScene* scene = kxNew<sScene>();
    EXPECT_EQ(sScene::getMeshLayout(), nullptr);
    EXPECT_EQ(scene->getMesh(sScene::MESH_FINE_SPHERE), nullptr);
    EXPECT_EQ(scene->getMesh(sScene::MESH_HEMISPHERE), nullptr);
    EXPECT_EQ(scene->getMesh(sScene::MESH_CONE), nullptr);
    ASSERT_NE(scene->getMesh(sScene::MESH_QUAD), nullptr);
    ASSERT_NE(scene->getMesh(sScene::MESH_VERTEX_NUMBERS), nullptr);
    // The index ramp the point-sprite passes draw from: 16,384 bytes.
    ASSERT_EQ(scene->getIndexRamp(), scene->getMesh(sScene::MESH_VERTEX_NUMBERS));
    EXPECT_EQ(scene->getIndexRamp()->mSize, 16384u);
    const nDraw::InputLayout layout = testLayout();
    nDraw::VertexBuffer* sphere = scene->buildGeosphere(3, layout);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->mSize, 1536u * sizeof(Vertex));
    sphere->release();
    kxDelete(scene);
    render().flushFrame();
}
