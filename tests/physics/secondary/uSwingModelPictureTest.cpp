// A swaying cube drawn on the headless device: in one directional wind its
// top corners are drawn where the CPU twin of the swing program below puts
// them, and without wind it covers what the plain cube covers.
#include <gtest/gtest.h>

#include <cmath>

#include "model/support/SkinPictureFixture.h"
#include "model_fixture/SwingDataWriter.h"
#include "physics/secondary/SceneTestWind.h"
#include "physics/secondary/rSwingData.h"
#include "physics/secondary/uSwingModel.h"

namespace {

struct TwinWind {
    f32 amplification;
    f32 frequency;
    f32 phase;
    KxVector3 direction;
};

// The swing program's move of a world point p whose swing vertex has
// weight w and phase phi (the plain formats): the sum over the directional
// winds of amplification (w V0 * d + w sin(phase + frequency (p.x + p.z) +
// phi) V1), with `*` the product by components.
KxVector3 swungPoint(const KxVector3& p, f32 w, f32 phi, const KxVector3& v0, const KxVector3& v1,
                     const std::vector<TwinWind>& winds) {
    KxVector3 moved = p;
    for (const TwinWind& wind : winds) {
        const f32 s = std::sin(wind.phase + wind.frequency * (p.x + p.z) + phi);
        const KxVector3 along{v0.x * wind.direction.x, v0.y * wind.direction.y, v0.z * wind.direction.z, 0.0f};
        moved = moved + (along * w + v1 * (w * s)) * wind.amplification;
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
    uSwingModel* swayingCube() {
        const nModelFixture::Model cube = nModelFixture::cube();
        rModel* model = loadModel("swing\\picture_cube", cube);
        if (model == nullptr) return nullptr;
        nModelFixture::SwingFile file = nModelFixture::swayingPrimitive(cube, -1.0f, 2.0f);
        file.records[0].vector1 = {0.0f, kLift, 0.0f};
        const std::vector<u8> bytes = nModelFixture::writeSwingData(file);
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\picture_cube";
        mpSwing = static_cast<rSwingData*>(mpManager->loadFromStream(stream, &rSwingData::DTI, path.c_str(), 2));
        if (mpSwing == nullptr) return nullptr;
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
    std::vector<u8> draw(uSwingModel* unit) {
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

    mWind.reset(kxNew<uSoftTestWind>());
    mWind->mDir = {1.0f, 0.0f, 0.0f, 0.0f};
    mWind->mAmplification = 0.5f;
    mWind->mFrequency = 1.0f;
    const std::vector<TwinWind> winds = {{0.5f, 1.0f, 0.0f, mWind->mDir}};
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

}  // namespace
