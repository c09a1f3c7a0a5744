// The viewer area's lights, through the scene's per-draw lookup: its sun and
// hemisphere light reach a draw's harmonics block.
#include <cmath>

#include "game/program/aViewer.h"
#include "app/unit/sUnit.h"
#include "fx/support/SceneLookupFixture.h"
#include "render/camera/sCamera.h"

TEST_F(SceneLookupTest, TheViewersLightsReachADrawsHarmonicsBlock) {
    sUnit* units = kxNew<sUnit>();
    sCamera* cameras = kxNew<sCamera>();
    aViewer* viewer = kxNew<aViewer>();
    ASSERT_TRUE(viewer->prepare());
    viewer->start();
    for (u32 frame = 0; frame < 2; ++frame) units->update();
    mpScene->update();
    ASSERT_EQ(mpScene->getKindRange(sScene::KIND_GLOBAL_LIGHT).mCount, 2u) << "the infinite and hemisphere lights";
    mpScene->accumulateLights(mDraw, 1, 7, mSphere);
    EXPECT_TRUE(holdsDefault(1364));
    // The viewer's sun shines from (0.5, 1, 0.2), two thirds of white
    // facing it; the hemisphere adds white.
    const f32 length = std::sqrt(0.25f + 1.0f + 0.04f);
    const KxVector3 towards{0.5f / length, 1.0f / length, 0.2f / length};
    for (u32 channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(evaluate(channel, towards), 1.667f, 0.1f) << channel;
        EXPECT_NEAR(evaluate(channel, towards * -1.0f), 1.0f, 0.1f) << channel;
    }
    viewer->finish();
    units->update();
    kxDelete(viewer);
    kxDelete(units);
    kxDelete(cameras);
}
