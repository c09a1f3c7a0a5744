// The segment query's walk over skin meshes: the skinned strip is met where
// its joints place it, unless option byte 9 is off or its part is switched off.
#include <gtest/gtest.h>

#include "SkinMeshTestSupport.h"
#include "model_fixture/SkinCollisionWriter.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/SbcScene.h"
#include "physics/static/sCollisionSbcInfo.h"

namespace {

class sCollisionWalkSkinMesh : public SkinMeshTest {};

TEST_F(sCollisionWalkSkinMesh, TheSegmentMeetsTheSkinnedStripUnlessItsSetOrPartIsOff) {
    struct Case {
        const char* name;
        u8 skinOption;
        u8 partActive;
        bool hit;
    };
    const Case cases[] = {
        {"skin meshes searched", 1, 1, true},
        {"option byte 9 off", 0, 1, false},
        {"part switched off", 1, 0, false},
    };
    for (const Case& c : cases) {
        SbcOwned<sCollision> collision(sCollision::create());
        placeJoint(0, 0, 3, 0);
        placeJoint(1, 0, 3, 0);
        uDynamicSbc* unit = skinOf(meshOf(nModelFixture::dscStrip(2)));
        unit->mFlgPartsActive[0] = c.partActive;
        collision->update();
        sCollision::Param param;
        param.mOptionFlags[9] = c.skinOption;
        sCollision::TriangleInfo hit;
        const KxLineSegment down{{0.5f, 8, 0.5f, 0}, {0.5f, -2, 0.5f, 0}};
        const u32 code = collision->querySegment(down, true, &hit, param);
        EXPECT_EQ(code != 0, c.hit) << c.name;
        if (c.hit) {
            EXPECT_NEAR(hit.mHitRate, 0.5f, 1e-5f) << c.name;
            EXPECT_NEAR(hit.mHitPos.y, 3.0f, 1e-5f) << c.name;
            EXPECT_EQ(hit.mpSkinMesh, unit) << c.name;
        }
        unit->unregistCollision();
        collision->update();
    }
}

}  // namespace
