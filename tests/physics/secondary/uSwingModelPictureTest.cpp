// A swaying cube drawn on the headless device: in one directional wind its
// top corners are drawn where the CPU twin of the swing program below puts
// them, and without wind it covers what the plain cube covers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/support/SkinPictureFixture.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/SceneTestWind.h"
#include "physics/secondary/rSwingData.h"
#include "physics/secondary/uSwingModel.h"

namespace {

// A wind as the swing program reads it from the wind block.
struct TwinWind {
    u32 type;  // cSceneWind::TYPE_DIRECTION, TYPE_POINT or TYPE_LINE
    f32 amplification;
    f32 frequency;
    f32 phase;
    KxVector3 base;     // direction, or centre (the line's tail)
    f32 radius;         // the point's, or the line's at its tail
    KxVector3 segment;  // the line's, from its tail
    f32 radiusChange;   // the line's head radius less its tail's
};

// The wind's vector at p: a times the direction; around a point (or the
// nearest point of a line's segment) d / r times clamp(1 - r / R, 0, 1) a
// (sin(r frequency + phase) + 1), with d the way from there to p.
KxVector3 windAt(const TwinWind& wind, const KxVector3& p) {
    if (wind.type == cSceneWind::TYPE_DIRECTION) return wind.base * wind.amplification;
    KxVector3 d = p - wind.base;
    f32 radius = wind.radius;
    if (wind.type == cSceneWind::TYPE_LINE) {
        const f32 length2 = wind.segment.dot(wind.segment);
        const f32 m = length2 > 0.0f ? std::clamp(d.dot(wind.segment) / length2, 0.0f, 1.0f) : 0.0f;
        d = d - wind.segment * m;
        radius += wind.radiusChange * m;
    }
    const f32 r = d.length();
    const f32 k = std::clamp(1.0f - r / radius, 0.0f, 1.0f) * wind.amplification * (std::sin(r * wind.frequency + wind.phase) + 1.0f);
    if (r < 1.1920929e-7f) return wind.type == cSceneWind::TYPE_LINE ? d * k : KxVector3{};
    return d * (k / r);
}

// The swing program's move of a world point p whose swing vertex has
// weight w and phase phi (the plain formats): the sum over the winds of
// w V0 * W + w sin(phase + frequency (p.x + p.z) + phi) |W| V1, with W the
// wind's vector at p (a d for a directional wind, |W| then a) and `*` the
// product by components.
KxVector3 swungPoint(const KxVector3& p, f32 w, f32 phi, const KxVector3& v0, const KxVector3& v1,
                     const std::vector<TwinWind>& winds) {
    KxVector3 moved = p;
    for (const TwinWind& wind : winds) {
        const KxVector3 at = windAt(wind, p);
        const f32 amount = wind.type == cSceneWind::TYPE_DIRECTION ? wind.amplification : at.length();
        const f32 s = std::sin(wind.phase + wind.frequency * (p.x + p.z) + phi);
        const KxVector3 along{v0.x * at.x, v0.y * at.y, v0.z * at.z, 0.0f};
        moved = moved + along * w + v1 * (w * s * amount);
    }
    return moved;
}

struct WindDelete {
    void operator()(uSoftTestWind* wind) const { kxDelete(wind); }
};

class SwingPictureTest : public SkinPictureTest {
protected:
    void TearDown() override {
        mWind.reset();
        if (mpSwing != nullptr) mpManager->release(mpSwing);
        SkinPictureTest::TearDown();
    }
    // The cube (corners at +-1) with swing weights 0 at its bottom and 1 at
    // its top, the second swing vector lifting it.
    uSwingModel* swayingCube(u32 flags = nModelFixture::SWING_SHADING) {
        const nModelFixture::Model cube = nModelFixture::cube();
        rModel* model = loadModel("swing\\picture_cube", cube);
        if (model == nullptr) return nullptr;
        if (!loadSwing("picture_cube", cube, -1.0f, 2.0f, flags)) return nullptr;
        auto* unit = kxNew<uSwingModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
        unit->setCacheMode(0);
        unit->mSwing.setSwing(mpSwing);
        unit->move();
        return unit;
    }
    // Swing data for `model`'s vertices, weight 0 at height `base` and 1 at
    // `base` + `height`, the second swing vector lifting by kLift.
    bool loadSwing(const char* name, const nModelFixture::Model& model, f32 base, f32 height, u32 flags) {
        nModelFixture::SwingFile file = nModelFixture::swayingPrimitive(model, base, height);
        file.records[0].vector1 = {0.0f, kLift, 0.0f};
        file.records[0].flags = flags;
        const std::vector<u8> bytes = nModelFixture::writeSwingData(file);
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\" + name;
        mpSwing = static_cast<rSwingData*>(mpManager->loadFromStream(stream, &rSwingData::DTI, path.c_str(), 2));
        return mpSwing != nullptr;
    }
    // The two-bone arm (its bar from y = -0.5 to 0.5 swaying by its height)
    // playing its elbow motion; `gpuServed`, with the extra vertex block and
    // the GPU skin update on.
    uSwingJointModel* swayingArm(bool gpuServed = false) {
        const nModelFixture::Model arm = nModelFixture::skinnedArm(gpuServed);
        rModel* model = loadModel(gpuServed ? "swing\\picture_arm_update" : "swing\\picture_arm", arm);
        if (model == nullptr) return nullptr;
        if (mpSwing == nullptr && !loadSwing("picture_arm", arm, -0.5f, 1.0f, nModelFixture::SWING_SHADING)) return nullptr;
        auto* unit = kxNew<uSwingJointModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMotionList(mpList, 0);
        unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
        unit->setCacheMode(0);
        unit->mPos = KxVector3{-1.0f, -0.25f, 0.0f, 0.0f};
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        unit->mSwing.setSwing(mpSwing);
        unit->mIsRCNEnable = gpuServed;
        return unit;
    }
    std::vector<u8> draw(uBaseModel* unit) {
        mpScene->update();
        beginFrame();
        setCamera(kCameraZ);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the swing program is found";
        return endFrame();
    }
    u32 redAt(const std::vector<u8>& picture, const KxVector3& world, f32 dx, f32 dy) {
        KxVector4 screen;
        mDraw.projectToScreen(screen, world);
        const u32 x = u32(std::clamp(screen.x + dx, 0.0f, f32(kSize - 1)));
        const u32 y = u32(std::clamp(screen.y + dy, 0.0f, f32(kSize - 1)));
        return pixel(picture, x, y, 0);
    }

    static constexpr f32 kLift = 0.25f;
    static constexpr u32 kCube = 255, kClearRed = 64;
    rSwingData* mpSwing = nullptr;
    std::unique_ptr<uSoftTestWind, WindDelete> mWind;
};

// One directional wind along x that moves a top corner by half a unit.
void blowAlongX(std::unique_ptr<uSoftTestWind, WindDelete>& wind) {
    wind.reset(kxNew<uSoftTestWind>());
    wind->mDir = {1.0f, 0.0f, 0.0f, 0.0f};
    wind->mAmplification = 0.5f;
    wind->mFrequency = 1.0f;
}

TEST_F(SwingPictureTest, ACubeInOneWindShowsItsTopCornersWhereTheTwinPutsThemAndWithoutWindThePlainCube) {
    uSwingModel* unit = swayingCube();
    ASSERT_NE(unit, nullptr);
    const KxVector3 frontTopRight{1.0f, 1.0f, 1.0f, 0.0f};
    const KxVector3 insideTopLeft{-0.9f, 0.9f, 1.0f, 0.0f};

    // Without a wind the top-left corner's inside is covered as the plain cube's.
    const std::vector<u8> calm = draw(unit);
    keep(calm, 0, "swing_cube_");
    EXPECT_NEAR(redAt(calm, insideTopLeft, 0.0f, 0.0f), kCube, 2);
    EXPECT_NEAR(redAt(calm, frontTopRight, -1.5f, 1.5f), kCube, 2);
    EXPECT_NEAR(redAt(calm, frontTopRight, 1.5f, -1.5f), kClearRed, 2);

    blowAlongX(mWind);
    const std::vector<TwinWind> winds = {{cSceneWind::TYPE_DIRECTION, 0.5f, 1.0f, 0.0f, mWind->mDir, 0.0f, {}, 0.0f}};
    const KxVector3 v0{1.0f, 0.0f, 0.0f, 0.0f}, v1{0.0f, kLift, 0.0f, 0.0f};
    const KxVector3 swung = swungPoint(frontTopRight, 1.0f, 0.0f, v0, v1, winds);
    // The twin moves the corner right by the amplification and up by
    // sin(2) of the lift.
    EXPECT_NEAR(swung.x, 1.5f, 1e-5f);
    EXPECT_NEAR(swung.y, 1.0f + kLift * 0.5f * std::sin(2.0f), 1e-5f);

    const std::vector<u8> windy = draw(unit);
    keep(windy, 1, "swing_cube_");
    // A pixel inside the drawn corner and a pixel outside it.
    EXPECT_NEAR(redAt(windy, swung, -1.0f, 1.0f), kCube, 2);
    EXPECT_NEAR(redAt(windy, swung, 1.0f, -1.0f), kClearRed, 2);
    // The top-left corner moved right with the top: the plain cube's inside is clear.
    EXPECT_NEAR(redAt(windy, insideTopLeft, 0.0f, 0.0f), kClearRed, 2);
    // The bottom (weight 0) stays.
    EXPECT_NEAR(redAt(windy, {-0.9f, -0.9f, 1.0f, 0.0f}, 0.0f, 0.0f), kCube, 2);
}

TEST_F(SwingPictureTest, ACubeWhoseRecordTakesNoWindDrawsAsThePlainCubeInAWind) {
    uSwingModel* unit = swayingCube(nModelFixture::SWING_SHADING | nModelFixture::SWING_NO_WIND);
    ASSERT_NE(unit, nullptr);
    blowAlongX(mWind);
    // The model-wide set-up gathered the wind into the wind block; the
    // primitive must not sway by it.
    const std::vector<u8> still = draw(unit);
    keep(still, 2, "swing_cube_");
    EXPECT_NEAR(redAt(still, {-0.9f, 0.9f, 1.0f, 0.0f}, 0.0f, 0.0f), kCube, 2);
    EXPECT_NEAR(redAt(still, {1.0f, 1.0f, 1.0f, 0.0f}, -1.5f, 1.5f), kCube, 2);
    EXPECT_NEAR(redAt(still, {1.0f, 1.0f, 1.0f, 0.0f}, 1.5f, -1.5f), kClearRed, 2);
}

TEST_F(SwingPictureTest, ASkinnedArmSwaysFromWhereItsJointsPutIt) {
    uSwingJointModel* unit = swayingArm();
    uSwingJointModel* served = swayingArm(true);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(served, nullptr);
    blowAlongX(mWind);
    const std::vector<TwinWind> winds = {{cSceneWind::TYPE_DIRECTION, 0.5f, 1.0f, 0.0f, mWind->mDir, 0.0f, {}, 0.0f}};
    const KxVector3 v0{1.0f, 0.0f, 0.0f, 0.0f}, v1{0.0f, kLift, 0.0f, 0.0f};
    // A point of the bar given in the forearm's joint space (the bind pose
    // puts the elbow at x = 1), skinned by the joint and swayed by its
    // bind height's weight.
    const auto forearmPoint = [&](f32 x, f32 y) {
        const KxMatrix44& m = unit->getJoint(1)->mWorldMatrix;
        const KxVector3 world{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
                              x * m.m[0][2] + y * m.m[1][2] + m.m[3][2], 0.0f};
        return swungPoint(world, y + 0.5f, 0.0f, v0, v1, winds);
    };
    for (u32 frame = 0; frame <= 15; ++frame) {
        unit->move();
        served->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> picture = draw(unit);
        keep(picture, frame, "swing_arm_");
        // The arm the GPU update serves sways the same from its palette.
        EXPECT_EQ(differingPixels(draw(served), picture, 2), 0u);
        // Just inside and just outside the hand's top corner, where the
        // twin puts them.
        EXPECT_NEAR(redAt(picture, forearmPoint(0.85f, 0.35f), 0.0f, 0.0f), kCube, 2);
        EXPECT_NEAR(redAt(picture, forearmPoint(1.15f, 0.65f), 0.0f, 0.0f), kClearRed, 2);
        // The bar's bottom (weight 0) stays where the joints put it; above
        // its unswayed top-left corner the sway moved the bar away.
        EXPECT_NEAR(redAt(picture, forearmPoint(0.5f, -0.4f), 0.0f, 0.0f), kCube, 2);
        EXPECT_NEAR(redAt(picture, {-0.9f, 0.15f, 0.0f, 0.0f}, 0.0f, 0.0f), kClearRed, 2);
    }
}

TEST_F(SwingPictureTest, PointAndLineWindsMoveTheCubesTopWhereTheTwinPutsIt) {
    uSwingModel* unit = swayingCube();
    ASSERT_NE(unit, nullptr);
    struct Case {
        const char* what;
        TwinWind wind;
    };
    // Left of the cube: the nearer the top corner, the harder it is pushed
    // right (the line's radius grows towards its head above).
    const Case cases[] = {
        {"point", {cSceneWind::TYPE_POINT, 1.5f, 0.5f, 0.0f, {-2.0f, 1.0f, 1.0f, 0.0f}, 4.0f, {}, 0.0f}},
        {"line", {cSceneWind::TYPE_LINE, 1.2f, 0.5f, 0.0f, {-2.0f, -3.0f, 1.0f, 0.0f}, 3.0f, {0.0f, 6.0f, 0.0f, 0.0f}, 2.0f}},
    };
    const KxVector3 v0{1.0f, 0.0f, 0.0f, 0.0f}, v1{0.0f, kLift, 0.0f, 0.0f};
    const KxVector3 frontTopRight{1.0f, 1.0f, 1.0f, 0.0f};
    u32 frame = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mWind.reset(kxNew<uSoftTestWind>());
        mWind->mType = c.wind.type;
        mWind->mAmplification = c.wind.amplification;
        mWind->mFrequency = c.wind.frequency;
        mWind->mCentre = c.wind.base;
        mWind->mRadius = c.wind.radius;
        mWind->mExtent = {c.wind.segment.x, c.wind.segment.y, c.wind.segment.z, c.wind.radiusChange};
        const KxVector3 swung = swungPoint(frontTopRight, 1.0f, 0.0f, v0, v1, {c.wind});
        EXPECT_GT(swung.x, 1.5f) << "the twin moves the corner well right";
        const std::vector<u8> picture = draw(unit);
        keep(picture, frame++, "swing_cube_");
        EXPECT_NEAR(redAt(picture, swung, -1.0f, 1.0f), kCube, 2);
        EXPECT_NEAR(redAt(picture, swung, 1.0f, -1.0f), kClearRed, 2);
        // The bottom (weight 0) stays.
        EXPECT_NEAR(redAt(picture, {-0.9f, -0.9f, 1.0f, 0.0f}, 0.0f, 0.0f), kCube, 2);
    }
}

// The swaying arm's programs also come with the joint attribute texture and
// in the water's and the mirage's clip variants (slot 1570 bound to 2470
// against texture parameter 1001, to 2691 against 1017): each such draw
// finds its program, and a mask at depth 0 keeps the whole arm.
TEST_F(SwingPictureTest, ASkinnedArmSwaysWithJointAttributesAndInTheClipPasses) {
    uSwingJointModel* unit = swayingArm();
    ASSERT_NE(unit, nullptr);
    blowAlongX(mWind);
    const std::vector<u32> depthZero(size_t(kSize) * kSize, 0u);
    nDraw::Texture* mask = nDraw::allocate<nDraw::Texture>(kSize, kSize, 1u, 1u, 7u, u32(nDraw::kUsageStatic), 0u,
                                                           static_cast<nDraw::Texture*>(nullptr),
                                                           static_cast<const void*>(depthZero.data()));
    ASSERT_NE(mask, nullptr);
    struct Clip {
        const char* name;
        u32 value, mask;
    };
    const Clip clips[] = {{"no clip", 1570, 0}, {"water", 2470, 1001}, {"mirage", 2691, 1017}};
    for (bool attributes : {false, true}) {
        unit->setShaderAttributes(attributes);
        for (const Clip& clip : clips) {
            SCOPED_TRACE(std::string(clip.name) + (attributes ? " with joint attributes" : ""));
            mpScene->update();
            beginFrame();
            unit->move();
            ASSERT_EQ(unit->getJointAttributeTexture(render().getParity()) != nullptr, attributes);
            setCamera(kCameraZ);
            mDraw.setShaderOption(1570, clip.value);
            if (clip.mask != 0) mDraw.setTexture(clip.mask, mask);
            unit->draw(mDraw);
            EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the swaying arm's program is found";
            mDraw.setShaderOption(1570, 1570);
            if (clip.mask != 0) mDraw.setTexture(clip.mask, nullptr);
            EXPECT_GT(pixelsOf(endFrame(), kCube, kClearRed), kSize * kSize / 25);
        }
    }
    mask->release();
}

}  // namespace
