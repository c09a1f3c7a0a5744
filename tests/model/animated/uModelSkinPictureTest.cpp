// The generated two-bone arm on the headless device, skinned through the
// scene's joint palette while its looping motion turns the elbow: frames 0,
// 15 and 30 are read back (and kept as PNG files beside the test data) and
// checked where the evaluated joint matrices put the arm; the same arm
// drawn from the GPU skin update's textures gives the same pictures. The
// scene holds a white global light whose harmonics are the constant term
// alone, as a white hemisphere light's are, so the flat material shows its
// own colour. The frames are written into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include "model/support/SkinPictureFixture.h"
#include "render/support/LightHarmonics.h"

TEST_F(SkinPictureTest, TheArmBendsItsElbowWithTheMotion) {
    rModel* model = loadModel("model\\arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    // The flat material under the white light shows its red (255); the
    // clear colour's red is 64.
    constexpr u32 kArm = 255, kClearRed = 64;
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> picture = drawFrame(unit);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, frame);
        // The upper arm and the forearm where their joints put them.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        EXPECT_NEAR(pixelAt(picture, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        // Beyond the hand, and above the unbent elbow: clear.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {2.6f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        if (frame == 30) {
            // The forearm stands up now: where it lay is clear.
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        } else {
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.0f, 0.9f, 0.0f, 0.0f}, 0), kClearRed, 2);
        }
    }
}

TEST_F(SkinPictureTest, PaletteAndGpuUpdatePathsDrawTheSamePicture) {
    // One resource with the extra vertex block: with the update off the
    // arm is skinned through the palette, with it on it is drawn from the
    // update's textures.
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mpExtraOffsets, nullptr);
    uModel* palette = armUnit(model);
    uModel* updated = armUnit(model);
    updated->mIsRCNEnable = true;
    ASSERT_NE(updated->getSkinTexture(uModel::SKIN_POSITION), nullptr);
    // The palette path with the update's normals, and with the joint
    // attribute texture: their own programs, the same picture.
    uModel* tangents = armUnit(model);
    tangents->mIsRCNEnable = true;
    tangents->mIsFromTextureCalcTangent = true;
    uModel* attributed = armUnit(model);
    attributed->setShaderAttributes(true);
    for (u32 frame = 0; frame <= 30; ++frame) {
        for (uModel* unit : {palette, updated, tangents, attributed}) unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> expected = drawFrame(palette);
        const std::vector<u8> picture = drawUpdatedFrame(updated);
        EXPECT_EQ(differingPixels(drawUpdatedFrame(tangents), expected, 2), 0u) << "texture normals";
        EXPECT_EQ(differingPixels(drawFrame(attributed), expected, 2), 0u) << "joint attributes";
        ASSERT_EQ(picture.size(), expected.size());
        // The arm is there (255, 64, 64 over a 64 grey clear), in both.
        const u32 armPixels = pixelsOf(expected, 255, 64);
        EXPECT_GT(armPixels, kSize * kSize / 25) << "the palette path shows the arm";
        EXPECT_NEAR(f32(pixelsOf(picture, 255, 64)), f32(armPixels), 2.0f);
        EXPECT_EQ(differingPixels(picture, expected, 2), 0u);
        EXPECT_NEAR(pixelAt(picture, updated, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), 255u, 2);
        keep(picture, frame, "skinned_arm_gpu_frame_");
    }
}

TEST_F(SkinPictureTest, GpuUpdateWritesSkinnedPositionsAndFaceNormalsAtTheVerticesTexels) {
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    unit->mIsRCNEnable = true;
    for (u32 frame = 0; frame <= 30; ++frame) unit->move();
    beginFrame(VIEWPORT_SKIN_UPDATE);
    unit->draw(mDraw);
    endFrame();
    // Vertex i of the arm at texel (i, 0): corners of the forearm's quad
    // (vertices 4-7) are skinned by the elbow, turned a quarter about z.
    const std::vector<u8> raw = readBack(unit->getSkinTexture(uModel::SKIN_POSITION)->getHandle(), 0, 8 * 16, 1);
    const std::vector<u8> rawNormals = readBack(unit->getSkinTexture(uModel::SKIN_NORMAL)->getHandle(), 0, 8 * 16, 1);
    ASSERT_EQ(raw.size(), 8u * 16);
    ASSERT_EQ(rawNormals.size(), 8u * 16);
    const f32* texels = reinterpret_cast<const f32*>(raw.data());
    const f32* normals = reinterpret_cast<const f32*>(rawNormals.data());
    for (u32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The bind position of vertex i, through its joint's skin matrix.
        const u32 joint = i / 4;
        const f32 x = f32(joint + (i & 1)), y = (i & 2) != 0 ? 0.5f : -0.5f;
        const KxMatrix44 skin = model->mpInverseMatrix[joint] * unit->getJoint(joint)->mWorldMatrix;
        EXPECT_NEAR(texels[i * 4 + 0], x * skin.m[0][0] + y * skin.m[1][0] + skin.m[3][0], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 1], x * skin.m[0][1] + y * skin.m[1][1] + skin.m[3][1], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 2], skin.m[3][2], 1e-4f);
        EXPECT_FLOAT_EQ(texels[i * 4 + 3], 1.0f);
        // The flat arm's faces all look along +z; each vertex sums the
        // normals of its faces (area-weighted, half a unit quad each).
        EXPECT_NEAR(normals[i * 4 + 0], 0.0f, 1e-3f);
        EXPECT_NEAR(normals[i * 4 + 1], 0.0f, 1e-3f);
        EXPECT_GT(normals[i * 4 + 2], 0.9f);
    }
}

TEST_F(SkinPictureTest, TheFigureWalksWithItsRootMotion) {
    // Seen from the side (+x): the walk carries the figure along +z while
    // its legs swing. Frames 0, 15 and 30 are kept.
    constexpr u32 kGreen = 0xFF40FF40;
    uModel* unit = figureUnit("model\\walker", listOf(legsWalk(), "walk"), makeMaterial(0.25f, 1.0f, 0.25f));
    ASSERT_NE(unit, nullptr);
    const KxVector3 eye{3.0f, 0.6f, 0.6f, 0.0f}, at{0.0f, 0.6f, 0.6f, 0.0f};
    Window window;
    openWindow(window, "Kx walking figure");
    KxVector3 start{};
    f32 firstSwing = 0.0f;
    for (u32 frame = 0; frame <= 30; ++frame) {
        SCOPED_TRACE(frame);
        unit->move();
        const std::vector<u8> picture = drawFrom(eye, at, {unit});
        // In a real window (under Xvfb) every walked frame is shown; the
        // window, four times the picture's size, shows as much of the
        // figure's colour.
        if (window.mpChain != nullptr) {
            const nGpu::Image shown = show(window);
            ASSERT_EQ(shown.mWidth, 4 * kSize);
            EXPECT_NEAR(f32(greenPixels(shown.mPixels)) / f32(greenPixels(picture)), 16.0f, 5.0f);
        }
        if (frame % 15 != 0) continue;
        keep(picture, frame, "walking_figure_frame_");
        const KxVector3 hips = jointAt(unit, 0);
        if (frame == 0) start = hips;
        // The hips' box and both feet where the joints put them.
        EXPECT_TRUE(sameColour(colourAt(picture, hips + KxVector3{0.0f, 0.1f, 0.0f, 0.0f}), kGreen));
        for (u32 sole : {4u, 8u}) {
            EXPECT_TRUE(sameColour(colourAt(picture, jointAt(unit, sole) + jointAxis(unit, sole, 1) * 0.04f), kGreen)) << sole;
        }
        // The legs swing: the left foot's lead over the hips changes sign
        // from the first to the last frame.
        const f32 swing = jointAt(unit, 4).z - hips.z;
        if (frame == 0) firstSwing = swing;
        if (frame == 30) {
            EXPECT_LT(swing * firstSwing, 0.0f);
        }
    }
    // Half the walk's 1.2 along z: where the hips stood is clear now.
    const KxVector3 hips = jointAt(unit, 0);
    EXPECT_NEAR(hips.z - start.z, 0.6f, 0.05f);
    const std::vector<u8> last = drawFrom(eye, at, {unit});
    EXPECT_TRUE(sameColour(colourAt(last, start + KxVector3{0.0f, 0.1f, 0.0f, 0.0f}), kClearColour));
}

// The water's planar passes and the mirage's refraction pass draw skinned
// models in their clip variants too (slot 1570 bound to 2470 against the
// water's mask, texture parameter 1001; to 2691 against the mirage's
// section mask, 1017): a mask at depth 0 keeps the whole arm, a white one
// (nothing to clip against) drops it all.
TEST_F(SkinPictureTest, TheArmHasItsWaterAndMirageClipVariants) {
    rModel* model = loadModel("model\\arm_clip", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    unit->move();
    struct Clip {
        const char* name;
        u32 value, mask;
    };
    for (const Clip& clip : {Clip{"water", 2470, 1001}, Clip{"mirage", 2691, 1017}}) {
        SCOPED_TRACE(clip.name);
        u32 armPixels[2] = {};
        const u32 words[2] = {0u, 0xFFFFFFFFu};
        for (u32 i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "depth 0" : "white");
            const std::vector<u32> texels(size_t(kSize) * kSize, words[i]);
            nDraw::Texture* mask = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 7u, u32(nDraw::kUsageStatic),
                                                                   0u, static_cast<nDraw::Texture*>(nullptr),
                                                                   static_cast<const void*>(texels.data()));
            ASSERT_NE(mask, nullptr);
            beginFrame();
            setCamera(kCameraZ);
            mDraw.setShaderOption(1570, clip.value);
            mDraw.setTexture(clip.mask, mask);
            unit->draw(mDraw);
            EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned clip program is found";
            mDraw.setShaderOption(1570, 1570);
            mDraw.setTexture(clip.mask, nullptr);
            armPixels[i] = pixelsOf(endFrame(), 255, 64);
            mask->release();
        }
        EXPECT_GT(armPixels[0], kSize * kSize / 25);
        EXPECT_EQ(armPixels[1], 0u);
    }
}

// The reflective shadow map's scene pass (mask 0x4000) draws the skinned
// arm from its palette too: seen along -z, the way to the light is +z, the
// arm's normal, so every texel the arm covers holds its base colour
// (255, 64, 64) and the high byte of its 16-bit depth, and the arm covers
// what the colour pass covers in each frame of the bending elbow.
TEST_F(SkinPictureTest, TheReflectiveMapPassDrawsTheArmWhereItsJointsPutIt) {
    // Its primitives take part in the map's pass as well as the colour pass.
    Model arm = skinnedArm();
    for (auto& primitive : arm.primitives) primitive.passMask |= 0x4000;
    rModel* model = loadModel("model\\arm_map", arm);
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    // The arm lies in the plane z = 0, kCameraZ in front of the camera.
    KxMatrix44 projection;
    projection.setPerspectiveFovRH(0.1f, 100.0f, 3.14159265f / 2.0f, 1.0f);
    const f32 clipZ = -kCameraZ * projection.m[2][2] + projection.m[3][2];
    const f32 clipW = -kCameraZ * projection.m[2][3] + projection.m[3][3];
    const u32 depthHigh = u32(std::floor((clipZ / clipW) * 65535.0f + 0.5f)) / 256;
    constexpr u32 kArm = 255, kClearRed = 64;
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> colour = drawFrame(unit);
        beginFrame(0, 0x4000);
        setCamera(kCameraZ);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned map program is found";
        const std::vector<u8> map = endFrame();
        ASSERT_EQ(map.size(), colour.size());
        u32 armTexels = 0, wrongAlpha = 0, differing = 0;
        for (size_t i = 0; i < map.size(); i += 4) {
            const bool arm = map[i] > 128;
            for (size_t k = 0; k < 3; ++k) differing += std::abs(int(map[i + k]) - int(colour[i + k])) > 2;
            armTexels += arm;
            wrongAlpha += arm ? std::abs(int(map[i + 3]) - int(depthHigh)) > 1 : map[i + 3] != 255;
        }
        EXPECT_GT(armTexels, kSize * kSize / 25);
        EXPECT_EQ(differing, 0u) << "the map's colour against the colour pass";
        EXPECT_EQ(wrongAlpha, 0u) << "depth high byte " << depthHigh;
        EXPECT_NEAR(pixelAt(map, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        EXPECT_NEAR(pixelAt(map, unit, 0, {2.6f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        if (frame == 30) EXPECT_NEAR(pixelAt(map, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
    }
}

// The arm turned on its own under a light from one side: its plane, facing
// +z in the model, is lit as it faces in the world, on the palette path and
// from the GPU update's normals alike.
TEST_F(SkinPictureTest, ATurnedArmIsLitByItsNormalInTheWorld) {
    const f32 light[3] = {0.9f, 0.8f, 0.7f};
    LightHarmonics lights;
    lights.addDirectional(light, KxVector3{0.6f, 0.3f, 0.7f, 0.0f}.normalized());
    for (u32 k = 0; k < 3; ++k) std::copy(std::begin(lights.L[k]), std::end(lights.L[k]), mpLight->mHarmonics + 12 * k);
    rModel* model = loadModel("model\\arm_turned", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    uModel* palette = armUnit(model);
    uModel* updated = armUnit(model);
    updated->mIsRCNEnable = true;
    // 50 degrees about +y: the plane's normal turns towards +x.
    const f32 angle = 50.0f * 3.14159265f / 180.0f;
    const KxVector3 normal{std::sin(angle), 0.0f, std::cos(angle), 0.0f};
    for (uModel* unit : {palette, updated}) {
        unit->mQuat = {0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f)};
        unit->move();
    }
    // The material's channels (1, 0.25, 0.25) times the light at the normal.
    const f32 material[3] = {1.0f, 0.25f, 0.25f};
    const auto expectLit = [&](const std::vector<u8>& picture, const uModel* unit) {
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        // The middle of the upper arm, in the world.
        const KxMatrix44& m = unit->getJoint(0)->mWorldMatrix;
        const KxVector3 middle{0.5f * m.m[0][0] + m.m[3][0], 0.5f * m.m[0][1] + m.m[3][1], 0.5f * m.m[0][2] + m.m[3][2], 0.0f};
        const u32 rgba = colourAt(picture, middle);
        for (u32 k = 0; k < 3; ++k) {
            const f32 expected = std::clamp(material[k] * lights.evaluate(k, normal), 0.0f, 1.0f) * 255.0f;
            EXPECT_NEAR(f32(rgba >> (8 * k) & 0xFFu), expected, 2.0f) << "channel " << k;
        }
    };
    {
        SCOPED_TRACE("palette");
        expectLit(drawFrame(palette), palette);
    }
    {
        SCOPED_TRACE("GPU update");
        expectLit(drawUpdatedFrame(updated), updated);
    }
}

// An arm whose material name no material file holds draws in the default
// material: plain white, skinned through the palette where its joints put it.
TEST_F(SkinPictureTest, TheArmInTheDefaultMaterialDrawsWhiteWhereItsJointsPutIt) {
    rModel* model = loadModel("model\\arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    nDraw::MaterialNull* plain = nDraw::allocate<nDraw::MaterialNull>();
    ASSERT_NE(plain, nullptr);
    unit->setMaterial(plain, 0);
    plain->release();
    for (u32 frame = 0; frame <= 30; ++frame) unit->move();
    const std::vector<u8> picture = drawFrame(unit);
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    for (u32 k = 0; k < 3; ++k) {
        // The forearm stands up at frame 30, where the palette puts it.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}, k), 255, 2) << "upper arm, channel " << k;
        EXPECT_NEAR(pixelAt(picture, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}, k), 255, 2) << "forearm, channel " << k;
        EXPECT_NEAR(pixelAt(picture, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}, k), 64, 2) << "where it lay, channel " << k;
    }
}
