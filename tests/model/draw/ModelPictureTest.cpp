// A model unit on the headless device: a generated cube with one flat-colour
// material of the model technique, drawn in the scene pass of viewport 0,
// executed and read back, directly and from its draw-command cache over
// several frames; and the command stream of one draw as the GPU layer's
// call log shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "render/device/DrawCommandCache.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

namespace {

using namespace nModelFixture;

class ModelPictureTest : public ModelDrawFixture {
protected:
    std::vector<u8> drawOnce(uBaseModel* unit) {
        unit->maintainDrawCache();
        beginFrame();
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the model finds its program";
        return endFrame();
    }
    static size_t count(const std::vector<std::string>& calls, const std::string& prefix) {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace

TEST_F(ModelPictureTest, ACubeShowsItsMaterialColourDirectlyAndFromTheCache) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 0.5f, 0.25f)});
    unit->setCacheMode(0);
    const std::vector<u8> direct = drawOnce(unit);
    ASSERT_EQ(direct.size(), size_t(kSize) * kSize * 4);
    // The cube's side 2 at distance 4 covers the middle quarter of the picture.
    const u32 expected[3] = {255, 128, 64};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(pixel(direct, kSize / 2, kSize / 2, k), expected[k], 1) << "channel " << k;
        EXPECT_NEAR(pixel(direct, 1, 1, k), 64, 1) << "corner channel " << k;
    }

    unit->setCacheMode(1);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "cached frame " << frame);
        EXPECT_EQ(drawOnce(unit), direct);
        EXPECT_EQ(recordedEntries(unit), 1u) << "the draw was recorded once";
    }
}

// The water's reflection and refraction passes draw the scene clipped at the
// water: with slot 1570 bound to 2470 a pixel nearer than the depth packed
// into the mask's four bytes (texture parameter 1001, read under the pixel)
// is dropped. The mirage's refraction pass clips the same way at its near
// distance (2691, its section mask 1017). The cube's front face lies at
// distance 4: a mask at distance 10 drops it, one at 2 keeps it, and white,
// where no water lies, drops everything; each half of the picture reads
// its own half of the mask.
TEST_F(ModelPictureTest, TheClipVariantsDropWhatLiesNearerThanTheMask) {
    // Window depth of view distance d for the fixture's projection (near 0.1, far 100).
    auto packed = [](f64 distance) {
        f64 d = 100.0 / 99.9 * (1.0 - 0.1 / distance);
        u32 word = 0;
        for (u32 k = 0; k < 4; ++k) {
            d *= 255.0;
            const f64 whole = std::floor(d);
            word |= u32(whole) << (8 * k);
            d -= whole;
        }
        return word;
    };
    constexpr u32 kWhite = 0xFFFFFFFFu;
    const struct {
        u32 left, right;
        bool leftShown, rightShown;
    } cases[] = {{packed(2.0), packed(10.0), true, false}, {packed(10.0), packed(2.0), false, true},
                 {kWhite, packed(2.0), false, true}};
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 0.5f, 0.25f)});
    unit->setCacheMode(0);
    // Each mask of its own, held to the end: the device takes a texture's
    // words once.
    std::vector<nDraw::Texture*> masks;
    for (const auto& c : cases) {
        std::vector<u32> words(size_t(kSize) * kSize);
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) words[size_t(y) * kSize + x] = x < kSize / 2 ? c.left : c.right;
        masks.push_back(nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 7u, u32(nDraw::kUsageStatic), 0u,
                                                        static_cast<nDraw::Texture*>(nullptr),
                                                        static_cast<const void*>(words.data())));
        ASSERT_NE(masks.back(), nullptr);
    }
    struct Clip {
        const char* name;
        u32 value, mask;
    };
    for (const Clip& clip : {Clip{"water", 2470, 1001}, Clip{"mirage", 2691, 1017}}) {
        for (size_t i = 0; i < masks.size(); ++i) {
            const auto& c = cases[i];
            nDraw::Texture* mask = masks[i];
            SCOPED_TRACE(testing::Message() << clip.name << " " << std::hex << c.left << " | " << c.right);
            unit->maintainDrawCache();
            beginFrame();
            mDraw.setShaderOption(1570, clip.value);
            mDraw.setTexture(clip.mask, mask);
            unit->draw(mDraw);
            EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the clip variant has its program";
            mDraw.setShaderOption(1570, 1570);
            mDraw.setTexture(clip.mask, nullptr);
            const std::vector<u8> picture = endFrame();
            EXPECT_NEAR(pixel(picture, kSize / 2 - 4, kSize / 2, 0), c.leftShown ? 255 : 64, 1);
            EXPECT_NEAR(pixel(picture, kSize / 2 + 4, kSize / 2, 0), c.rightShown ? 255 : 64, 1);
        }
    }
    for (nDraw::Texture* mask : masks) mask->release();
}

TEST_F(ModelPictureTest, AMovedCubeReplaysWithItsNewWorldMatrix) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(0.0f, 1.0f, 0.0f)});
    drawOnce(unit);
    ASSERT_EQ(recordedEntries(unit), 1u);
    const nDraw::CommandCache* recorded = nullptr;
    for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) {
        if (unit->getCacheEntry(i).mpCommands != nullptr) recorded = unit->getCacheEntry(i).mpCommands;
    }
    // Moved left out of the middle: the replayed commands read the new block 381.
    unit->mPos = KxVector3{-2.5f, 0.0f, 0.0f, 0.0f};
    unit->move();
    const std::vector<u8> moved = drawOnce(unit);
    EXPECT_NEAR(pixel(moved, kSize / 2, kSize / 2, 1), 64, 1);
    EXPECT_NEAR(pixel(moved, kSize / 2 - 20, kSize / 2, 1), 255, 1);
    EXPECT_EQ(unit->getCacheEntry(0).mpCommands, recorded) << "replayed, not recorded again";
}

TEST_F(ModelPictureTest, OneDrawOpensEachRunOfAMaterialOnceAndBindsStreamsOnChange) {
    // Four primitives of the cube's index range: materials 0, 0, 1, 0; the
    // third also starts at another vertex offset.
    Model model = cube();
    model.materials = {"a", "b"};
    Primitive first = model.primitives[0];
    first.indexCount = 6;
    model.primitives = {first, first, first, first};
    for (u32 i = 0; i < 4; ++i) model.primitives[i].firstIndex = 6 * i;
    for (u32 i = 1; i < 4; ++i) model.primitives[i].boundCount = 0;
    model.primitives[2].material = 1;
    model.primitives[2].vertexOffset = kStrideRigid;
    appendRigidVertex(model.vertices, 0, 0, 0, 0, 0);
    model.vertexCount = 9;
    rModel* loaded = loadModel("model\\runs", model);
    ASSERT_NE(loaded, nullptr);
    ModelTestMaterial* a = makeMaterial(1, 0, 0);
    ModelTestMaterial* b = makeMaterial(0, 0, 1);
    uBaseModel* unit = makeUnit(loaded, {a, b});
    unit->setCacheMode(0);
    unit->setDissolveEnable(true);
    beginFrame();
    const u32 before = mDraw.getItemCount();
    unit->draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount() - before, 4u) << "one indexed draw per primitive";
    EXPECT_EQ(a->mOpenedIn.size(), 2u) << "runs 0-1 and 3";
    EXPECT_EQ(b->mOpenedIn.size(), 1u);
    // The state the per-draw set-up changed is back at the frame's objects.
    using namespace nModelDraw;
    EXPECT_EQ(mDraw.getSlot(SLOT_RESET_A).mpValue, mDraw.getDefault(SLOT_RESET_A));
    EXPECT_EQ(mDraw.getSlot(SLOT_AMBIENT_TEXTURE).mpValue, nullptr);
    EXPECT_EQ(mDraw.getSlot(SLOT_DISSOLVE_VARIANT).mpValue, mDraw.getDefault(SLOT_DISSOLVE_VARIANT));
    device().callLog().clear();
    endFrame();
    const std::vector<std::string> calls = device().callLog().entries();
    EXPECT_EQ(count(calls, "DrawIndexed"), 4u);
    // The offsets change at the third primitive and back at the fourth.
    EXPECT_EQ(count(calls, "IASetVertexBuffers"), 3u);
    EXPECT_EQ(count(calls, "IASetIndexBuffer"), 1u);
}

// With brute-force lighting the material binds the lighting function to the
// scene system's brute-force or approximate function; the cube still finds a
// model program and shows its colour lit as without it.
TEST_F(ModelPictureTest, BruteForceLightingFindsTheModelProgramInBothForms) {
    rModel* model = loadModel("model\\cube", cube());
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 0.5f, 0.25f)});
    unit->setCacheMode(0);
    sScene* scenes = kxNew<sScene>();
    const std::vector<u8> plain = drawOnce(unit);
    scenes->mUseBruteForceLighting = true;
    for (const bool approximate : {false, true}) {
        SCOPED_TRACE(approximate ? "approximate" : "brute force");
        scenes->setUseApproximateLighting(approximate);
        EXPECT_TRUE(drawOnce(unit) == plain) << "the picture is the one without brute-force lighting";
    }
    kxDelete(scenes);
}

// The velocity pass into a 10-bit velocity map under a still camera: the
// cube's front face moved 0.4 to the right since the last frame, so (4
// from the camera, a quarter turn of view) moved 0.1 in clip space, 0.05
// in texture coordinates; the map holds that where the cube is drawn now
// and no motion elsewhere. Once the cube stands still it draws nothing.
TEST_F(ModelPictureTest, AMovedCubeDrawsItsMotionIntoTheVelocityMap) {
    // The cube's front face (indices 6-11) alone, wound to face the camera,
    // in the scene and velocity passes.
    Model moving = cube();
    moving.primitives[0].firstIndex = 6;
    std::swap(moving.indices[7], moving.indices[8]);
    std::swap(moving.indices[10], moving.indices[11]);
    moving.primitives[0].indexCount = 6;
    moving.primitives[0].passMask = nModelDraw::PASS_SCENE | nModelDraw::PASS_VELOCITY;
    rModel* model = loadModel("model\\moving", moving);
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(1.0f, 1.0f, 1.0f)});
    unit->setCacheMode(0);
    nDraw::Texture* map = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 6u, 2u, 0u,
                                                          static_cast<nDraw::Texture*>(nullptr),
                                                          static_cast<const void*>(nullptr));
    ASSERT_NE(map, nullptr);
    auto velocityPass = [&](bool reconstruct) {
        beginVelocityFrame(map);
        const u32 flags = mDraw.getPassFlags();
        if (reconstruct) mDraw.setPassFlags(flags | cDraw::PASS_VELOCITY_RECONSTRUCT);
        const void* camera = mDraw.getSlot(nModelDraw::BLOCK_PREVIOUS_CAMERA).mpValue;
        const u32 before = mDraw.getItemCount();
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the velocity program is found";
        EXPECT_EQ(mDraw.getSlot(nModelDraw::BLOCK_PREVIOUS_CAMERA).mpValue, camera) << "the camera's block is bound again";
        const u32 drawn = mDraw.getItemCount() - before;
        mDraw.setPassFlags(flags);
        endFrame();
        return drawn;
    };
    unit->mPos = KxVector3{0.4f, 0.0f, 0.0f, 0.0f};
    unit->move();
    EXPECT_TRUE(unit->hasMovedSinceLastFrame());
    // Both variants: for the feedback blur and for the tile reconstruction.
    for (const bool reconstruct : {false, true}) {
        SCOPED_TRACE(reconstruct ? "reconstruction" : "feedback");
        EXPECT_EQ(velocityPass(reconstruct), 1u);
        const std::vector<u8> moved = readBack(map->getHandle(), 0, kSize * 4, kSize);
        ASSERT_EQ(moved.size(), size_t(kSize) * kSize * 4);
        // The face now covers x 27.2 to 43.2: its left edge moved 3.2 pixels.
        for (const u32 x : {29u, 32u, 41u}) {
            EXPECT_NEAR(velocityAt(moved, x, kSize / 2, 0), 0.05f, 1e-3f) << x;
            EXPECT_NEAR(velocityAt(moved, x, kSize / 2, 1), 0.0f, 1e-3f) << x;
        }
        for (const auto& [x, y] : {std::pair{25u, 32u}, std::pair{2u, 2u}, std::pair{32u, 60u}}) {
            EXPECT_NEAR(velocityAt(moved, x, y, 0), 0.0f, 1e-3f) << x << "," << y;
            EXPECT_NEAR(velocityAt(moved, x, y, 1), 0.0f, 1e-3f) << x << "," << y;
        }
    }
    unit->move();
    EXPECT_FALSE(unit->hasMovedSinceLastFrame());
    EXPECT_EQ(velocityPass(false), 0u) << "a still unit leaves its motion to the camera's pass";
    map->release();
}

namespace {

// The cube of side 2 with a normal of its own at each face (the outline
// pass pushes vertices along it), wound so that the faces towards the
// camera are the front faces.
Model facetedCube() {
    Model model = cube();
    model.vertices.clear();
    model.indices.clear();
    auto putWord = [&](u32 word) {
        for (u32 i = 0; i < 4; ++i) model.vertices.push_back(u8(word >> (8 * i)));
    };
    auto putFloat = [&](f32 value) {
        u32 word;
        std::memcpy(&word, &value, 4);
        putWord(word);
    };
    for (u32 axis = 0; axis < 3; ++axis) {
        for (const f32 side : {-1.0f, 1.0f}) {
            const u32 u = (axis + 1) % 3, v = (axis + 2) % 3;
            const u16 first = u16(model.vertices.size() / kStrideRigid);
            const f32 corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners) {
                f32 p[3];
                p[axis] = side;
                p[u] = corner[0];
                p[v] = corner[1];
                for (const f32 c : p) putFloat(c);
                putWord(u32(u8(s8(side * 127.0f))) << (8 * axis));
                putWord(0x0000007F);
                putFloat(0.0f);
                putFloat(0.0f);
            }
            // (u, v) turns towards +axis: counter-clockwise seen from outside on the + side.
            const u16 order[6] = {0, 1, 2, 0, 2, 3};
            const u16 reversed[6] = {0, 2, 1, 0, 3, 2};
            for (u32 i = 0; i < 6; ++i) model.indices.push_back(u16(first + (side > 0 ? order[i] : reversed[i])));
        }
    }
    model.vertexCount = 24;
    model.polygonCount = 12;
    model.primitives[0].indexCount = 36;
    return model;
}

}  // namespace

// The outline pass after the scene pass, as the outline filter sets it up
// (blocks 652 and 653, the outline draw mode, faces swapped, the plain
// blend for the edge texture): the cube's far faces, pushed 3 pixels
// outwards, draw a rim round the cube where no nearer face hides them.
// Over the frame (block 652 word 41 set) the rim takes the detector's line
// colour; into an edge texture it takes the detector's channel. The cube
// keeps its colour, the frame beyond the rim stays as it was.
TEST_F(ModelPictureTest, TheOutlinePassDrawsARimRoundTheCube) {
    constexpr u32 kOutlineMode = 0x1000;
    constexpr u32 kPlainBlend = 399;
    constexpr u32 kEdgeBlendSlot = 412;
    Model outlined = facetedCube();
    outlined.primitives[0].passMask = nModelDraw::PASS_SCENE | kOutlineMode;
    rModel* model = loadModel("model\\outlined", outlined);
    ASSERT_NE(model, nullptr);
    uBaseModel* unit = makeUnit(model, {makeMaterial(0.0f, 0.0f, 1.0f)});
    unit->setCacheMode(0);
    struct Case {
        const char* what;
        s32 overFrame;  // block 652 word 41
        u32 rim[3];
    };
    // Line colour (1, 1, 0); detector channels (1, 0, 0, 0).
    const Case cases[] = {{"over the frame", 1, {255, 255, 0}}, {"into the edges", 0, {255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginFrame();
        unit->draw(mDraw);
        f32 outline[48] = {};
        outline[1] = 1.0f;                               // detector 0 takes stencil values 0-255
        outline[20] = outline[21] = outline[23] = 1.0f;  // line colour (1, 1, 0, 1)
        // 3 pixels: 2 x 3 / (viewport height x P[1][1]).
        outline[39] = 2.0f * 3.0f / (f32(kSize) * mDraw.getProjectionMatrix()[5]);
        std::memcpy(&outline[41], &c.overFrame, 4);
        mDraw.setConstants(652, outline, 48);
        const f32 switches[8] = {1, 0, 0, 0, 1, 0, 0, 0};  // detector 0 of the geometry kind
        mDraw.setConstants(653, switches, 8);
        mDraw.pushState(true);
        mDraw.setPriorityOffset(1);
        mDraw.setPassMask(kOutlineMode);
        mDraw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(mDraw.getDefault(kPlainBlend))));
        mDraw.setShaderObject(kEdgeBlendSlot, kPlainBlend);
        mDraw.invertWinding();
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the outline program is found";
        mDraw.invertWinding();
        mDraw.popState(true);
        mDraw.setShaderObject(kEdgeBlendSlot, kEdgeBlendSlot);
        const std::vector<u8> picture = endFrame();
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        // The cube covers pixels 24-39; the rim 21-23 and 40-42.
        const u32 blue[3] = {0, 0, 255};
        const u32 clear = u32(kClear * 255.0f + 0.5f);
        for (u32 k = 0; k < 3; ++k) {
            EXPECT_NEAR(pixel(picture, 32, 32, k), blue[k], 1) << "inside, channel " << k;
            for (const auto& [x, y] : {std::pair{22u, 32u}, std::pair{41u, 32u}, std::pair{32u, 22u}, std::pair{32u, 41u}}) {
                EXPECT_NEAR(pixel(picture, x, y, k), c.rim[k], 1) << "rim (" << x << ", " << y << ") channel " << k;
            }
            for (const auto& [x, y] : {std::pair{18u, 32u}, std::pair{45u, 32u}, std::pair{2u, 2u}}) {
                EXPECT_NEAR(pixel(picture, x, y, k), clear, 1) << "beyond (" << x << ", " << y << ") channel " << k;
            }
        }
    }
}

// A model whose material name no material file holds takes the default
// material, which draws it plain white over the model's own vertex format,
// placed by the unit's world matrix, or by the frame's fixed transform when
// the unit asks for it.
TEST_F(ModelPictureTest, AModelWithoutAMaterialFileDrawsInTheDefaultMaterialWhereItsTransformPutsIt) {
    rModel* model = loadModel("model\\plain", cube());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->getMaterial(0)->isKindOf(&nDraw::MaterialNull::DTI));
    uBaseModel* unit = makeUnit(model, {});
    unit->setCacheMode(0);
    const auto expectGrey = [&](const std::vector<u8>& picture, u32 x, u32 level, const char* what) {
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(pixel(picture, x, kSize / 2, k), level, 1) << what << " channel " << k;
    };
    const std::vector<u8> plain = drawOnce(unit);
    ASSERT_EQ(plain.size(), size_t(kSize) * kSize * 4);
    expectGrey(plain, kSize / 2, 255, "the cube in the middle");
    expectGrey(plain, 1, 64, "the clear colour beside it");

    unit->mPos = KxVector3{-2.5f, 0.0f, 0.0f, 0.0f};
    unit->move();
    const std::vector<u8> moved = drawOnce(unit);
    expectGrey(moved, kSize / 2, 64, "moved left out of the middle");
    expectGrey(moved, kSize / 2 - 20, 255, "moved left");

    unit->setFixPosition(true);
    const std::vector<u8> fixed = drawOnce(unit);
    expectGrey(fixed, kSize / 2, 255, "the fixed transform keeps the file's positions");
}
