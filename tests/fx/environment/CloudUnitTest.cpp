// The cloud layer and its clouds: placement on the ring and the rectangle,
// puffs built from a resource's seed, their timing through a cloud's life,
// spawning, and the quads and constant block a draw records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/math/KxRandom.h"
#include "fx/environment/rCloud.h"
#include "fx/environment/uCloud.h"
#include "fx/environment/uCloudControl.h"
#include "fx/support/EffectFileFixture.h"
#include "texture/CloudWriter.h"

namespace {

class CloudUnitTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpUnits = kxNew<sUnit>();
    }
    void TearDown() override {
        for (uCloud* cloud : mClouds) kxDelete(cloud);
        kxDelete(mpUnits);
        EffectFileTest::TearDown();
    }
    // The cloud written as cloud\<name>.cld and got through the manager.
    rCloud* cloudResource(const char* name, const nTextureFixture::Cloud& cloud) {
        const std::string path = std::string("cloud\\") + name;
        writeData(path + ".cld", nTextureFixture::writeCloud(cloud));
        auto* resource = static_cast<rCloud*>(mpManager->getResource(&rCloud::DTI, path.c_str(), 1));
        EXPECT_NE(resource, nullptr);
        return resource;
    }
    // A cloud owned by the test, moving on its own.
    uCloud& cloudOf(rCloud* resource, uCloudControl* controller = nullptr) {
        uCloud* cloud = kxNew<uCloud>();
        cloud->setController(controller);
        cloud->setResource(resource);
        cloud->createPuffs();
        cloud->mStandBy = false;
        mClouds.push_back(cloud);
        return *cloud;
    }
    static nTextureFixture::Cloud threePuffs() {
        nTextureFixture::Cloud cloud;
        cloud.is30Fps = 1;
        cloud.seed = 5;
        cloud.puffs.resize(3);
        for (int i = 0; i < 3; ++i) {
            cloud.puffs[i].startTime = uint16_t(10 * i);
            cloud.puffs[i].size = 4;
            cloud.puffs[i].position[0] = float(i);
        }
        cloud.shownTime = 100;
        cloud.growthRate = 0;
        return cloud;
    }

    sUnit* mpUnits = nullptr;
    std::vector<uCloud*> mClouds;
};

TEST_F(CloudUnitTest, CloudsLieOnTheRingOrTheTurnedRectangle) {
    struct Case {
        u32 mode;
        f32 inner, outer, axis0, axis1, angle;
    };
    const Case cases[] = {
        {0, 500, 500, 0, 0, 0},        // on the circle
        {0, 0, 2000000, 0, 0, 0},      // anywhere in the disc
        {1, 0, 0, 100, 0, 90},         // on the line along z
        {0, 0, 0, 0, 0, 0},            // no radius: the centre, not a division by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.outer);
        uCloudControl layer;
        layer.mMode = c.mode;
        layer.mCenter = {10, 1000, -20, 0};
        layer.mInnerRadius = c.inner, layer.mOuterRadius = c.outer;
        layer.mAxis0 = c.axis0, layer.mAxis1 = c.axis1, layer.mAxisAngle = c.angle;
        layer.mThickness = 40;
        f32 farthest = 0;
        for (int i = 0; i < 200; ++i) {
            uCloud cloud;
            layer.placeCloud(&cloud);
            const f32 dx = cloud.mPos.x - 10, dz = cloud.mPos.z + 20, d = std::hypot(dx, dz);
            ASSERT_TRUE(std::isfinite(d));
            EXPECT_LE(std::fabs(cloud.mPos.y - 1000), 20.0f);
            farthest = std::max(farthest, d);
            if (c.mode == 0 && c.inner == c.outer) EXPECT_NEAR(d, c.outer, 0.01f);
            if (c.mode == 0) EXPECT_LE(d, c.outer * 1.0001f);
            if (c.mode == 1) {
                EXPECT_NEAR(dx, 0.0f, 1e-3f);
                EXPECT_LE(std::fabs(dz), 50.0f);
            }
            EXPECT_EQ(cloud.getPuffNum(), 0u) << "no candidate resource";
        }
        if (c.outer == 2000000) EXPECT_GT(farthest, 1800000.0f);
    }
}

TEST_F(CloudUnitTest, AFixedSeedRepeatsThePuffsAndANegativeOneDoesNot) {
    nTextureFixture::Cloud spread = threePuffs();
    spread.positionSpread = 50, spread.velocitySpread = 2, spread.sizeSpread = 3, spread.startTimeSpread = 40;
    rCloud* fixed = cloudResource("fixed", spread);
    spread.seed = -1;
    rCloud* fresh = cloudResource("fresh", spread);
    auto same = [](const uCloud& a, const uCloud& b) {
        for (u32 i = 0; i < a.getPuffNum(); ++i) {
            const uCloud::cPuff &p = a.getPuffs()[i], &q = b.getPuffs()[i];
            if (std::memcmp(&p.mPosition, &q.mPosition, 12) != 0 || std::memcmp(&p.mVelocity, &q.mVelocity, 12) != 0 ||
                p.mStartTime != q.mStartTime || p.mSize != q.mSize)
                return false;
        }
        return true;
    };
    uCloud &a = cloudOf(fixed), &b = cloudOf(fixed);
    kxGlobalRandom.next();
    uCloud& c = cloudOf(fixed);
    ASSERT_EQ(a.getPuffNum(), 3u);
    EXPECT_TRUE(same(a, b));
    EXPECT_TRUE(same(a, c));
    EXPECT_NE(a.getPuffs()[0].mPosition.x, 0.0f) << "the spread applies";
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs(a.getPuffs()[i].mSize - 4.0f), 3.0f);
        EXPECT_LE(std::abs(s32(a.getPuffs()[i].mStartTime) - s32(10 * i)), 20);
    }
    EXPECT_FALSE(same(cloudOf(fresh), cloudOf(fresh)));
    mpManager->release(fixed);
    mpManager->release(fresh);
}

TEST_F(CloudUnitTest, PuffsFadeInInTurnAndOutInReverseAndTheCloudThenAsksForDeletion) {
    nTextureFixture::Cloud data = threePuffs();
    data.fadeRate = 0.25f;
    rCloud* resource = cloudResource("three", data);
    uCloud& cloud = cloudOf(resource);
    cloud.mDeltaTime = 1;
    // The move at which each puff starts to fade in, and to fade out.
    s32 fadeIn[3] = {-1, -1, -1}, fadeOut[3] = {-1, -1, -1};
    s32 deletedAt = -1;
    for (s32 frame = 1; frame <= 200 && deletedAt < 0; ++frame) {
        cloud.move();
        EXPECT_EQ(cloud.mTimer, f32(frame)) << "30-frame data at 30 frames a second";
        for (u32 i = 0; i < 3; ++i) {
            const u32 state = cloud.getPuffs()[i].mState;
            if (fadeIn[i] < 0 && state == uCloud::FADING_IN) fadeIn[i] = frame;
            if (fadeOut[i] < 0 && state == uCloud::FADING_OUT) fadeOut[i] = frame;
        }
        if (cloud.getBeFlag() == cUnit::BE_DELETE_REQUESTED) deletedAt = frame;
    }
    EXPECT_EQ(fadeIn[0], 1);
    EXPECT_EQ(fadeIn[1], 10);
    EXPECT_EQ(fadeIn[2], 20);
    EXPECT_EQ(fadeOut[0], 120);
    EXPECT_EQ(fadeOut[1], 110);
    EXPECT_EQ(fadeOut[2], 100);
    // The move at 120 turns it; four moves of 0.25 take its alpha to 0.
    EXPECT_EQ(deletedAt, 124);
    EXPECT_EQ(cloud.getFinishedNum(), 3u);

    data.is30Fps = 0;
    data.fadeRate = 0;
    rCloud* slow = cloudResource("slow", data);
    uCloud& still = cloudOf(slow);
    still.mDeltaTime = 1;
    for (int i = 0; i < 300; ++i) still.move();
    EXPECT_EQ(still.mTimer, 150.0f) << "60-frame data: half a frame a move";
    EXPECT_EQ(still.getPuffs()[0].mState, u32(uCloud::FADING_IN)) << "a fade rate of 0 never ends the fade-in";
    EXPECT_EQ(still.getPuffs()[0].mAlpha, 0.0f);

    data.puffs.clear();
    rCloud* empty = cloudResource("empty", data);
    uCloud& none = cloudOf(empty);
    for (int i = 0; i < 50; ++i) none.move();
    EXPECT_TRUE(none.isAlive()) << "no puffs never finish";
    for (rCloud* r : {resource, slow, empty}) mpManager->release(r);
}

TEST_F(CloudUnitTest, TheLayerSpawnsOnItsPeriodAtMostOneAMoveWithoutOneAndCloudsOutliveIt) {
    rCloud* resource = cloudResource("three", threePuffs());
    auto countOnLine = [&](u32 line) {
        u32 n = 0;
        for (cUnit* u = mpUnits->getMoveLine(line).mpHead; u != nullptr; u = u->getNext()) ++n;
        return n;
    };
    auto* layer = kxNew<uCloudControl>();
    layer->setResource(0, resource);
    layer->mCloudLine = 4;
    layer->mFreq = 2;  // seconds: 60 moves at 30 frames a second
    layer->move();
    EXPECT_EQ(countOnLine(4), 0u) << "stopped until Start";
    layer->start();
    for (int i = 0; i < 59; ++i) layer->move();
    EXPECT_EQ(countOnLine(4), 0u);
    layer->move();
    layer->move();
    EXPECT_EQ(countOnLine(4), 1u);
    layer->mFreq = 0;
    layer->start();
    for (int i = 0; i < 3; ++i) layer->move();
    EXPECT_EQ(countOnLine(4), 4u) << "one a move, not without end";
    layer->stop();
    layer->move();
    EXPECT_EQ(countOnLine(4), 4u);
    layer->mPresetNum = 5;
    layer->preset();
    EXPECT_EQ(countOnLine(4), 9u);

    auto* spawned = static_cast<uCloud*>(mpUnits->getMoveLine(4).mpHead);
    EXPECT_EQ(spawned->getController(), layer);
    EXPECT_FALSE(spawned->mStandBy);
    EXPECT_EQ(spawned->mpResource, resource);
    EXPECT_EQ(spawned->getPuffNum(), 3u);
    kxDelete(layer);
    EXPECT_EQ(spawned->getController(), nullptr) << "the reference is cleared with its controller";
    spawned->move();
    mpManager->release(resource);
}

}  // namespace
