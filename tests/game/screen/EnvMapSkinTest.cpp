// Skinned models in the environment maps: the generated two-bone arm, filed
// with the unit manager and skinned through the joint palette while its
// motion turns the elbow, drawn into the dual-paraboloid halves through the
// skinned programs' paraboloid placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/math/KxMatrix44.h"
#include "fx/environment/uDPEnvMap.h"
#include "fx/environment/uEnvMapCommon.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/support/SkinPictureFixture.h"
#include "render/texture/rRenderTargetTexture.h"
#include "render/device/DrawCommand.h"

namespace {

class EnvMapSkinTest : public SkinPictureTest {
protected:
    static constexpr u32 kHalfSide = 128;
    // The arm lies this far above the map's centre, beyond its near distance.
    static constexpr f32 kHeight = 1.5f;
    static constexpr u32 kCubeSide = 32;

    void SetUp() override {
        SkinPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpUnits.reset(kxNew<sUnit>());
        mpUnits->getMoveLine(0).setDraw(true);
        // While the manager lives the scene lights only with units it
        // draws: the fixture's light is filed on the drawn line.
        ASSERT_TRUE(mpUnits->addUnit(0, mpLight, 0));
        // The map draws only with a cube to convert its halves into.
        mpCube.reset(kxNew<rRenderTargetTexture>());
        ASSERT_TRUE(mpCube->createTexture(rRenderTargetTexture::KIND_CUBE, kCubeSide, kCubeSide, 1, 7, false));
    }
    void TearDown() override {
        // The fixture deletes its units; the manager only lends them a line.
        for (uBaseModel* unit : mUnits) {
            if (mpUnits != nullptr) mpUnits->removeUnit(unit);
        }
        if (mpUnits != nullptr && mpLight != nullptr) mpUnits->removeUnit(mpLight);
        mpCube.reset();
        mpUnits.reset();
        SkinPictureTest::TearDown();
    }
    // The arm above the map's centre, turned so that it lies level with
    // its elbow bending in the horizontal plane and its front looking down
    // at the centre, drawn in the lit passes (the environment maps' among
    // them). The arm is one-sided: turned the other way the upper half
    // would see its back, which the halves cull as every view does.
    uModel* addArmAbove() {
        Model arm = skinnedArm();
        for (Primitive& primitive : arm.primitives) primitive.passMask |= uint32_t(nEnvMap::ENV_DRAW_MASK);
        rModel* model = loadModel("model\\env_arm", arm);
        if (model == nullptr) return nullptr;
        uModel* unit = armUnit(model);
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawView(1);
        unit->setDrawMode(nModelDraw::PASS_LIT);
        unit->setVFCullLevel(0);
        unit->mPos = KxVector3{-1.0f, kHeight, 0.0f, 0.0f};
        const f32 half = std::sqrt(0.5f);
        unit->mQuat = KxQuaternion{half, 0.0f, 0.0f, half};
        EXPECT_TRUE(mpUnits->addUnit(0, unit, 0));
        return unit;
    }
    // The world point at `local` in joint `index`'s space.
    static KxVector3 worldOf(const uModel* unit, u32 index, const KxVector3& local) {
        const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
        KxVector3 world{};
        for (u32 c = 0; c < 3; ++c) (&world.x)[c] = local.x * m.m[0][c] + local.y * m.m[1][c] + m.m[3][c];
        return world;
    }
    // The texel of the upper half (its camera at the origin looking up +y,
    // its up +z) where `world` lands: (v.x, v.y) / (|v| + v.z) in the view,
    // row 0 at the top.
    static void upperTexel(const KxVector3& world, u32& x, u32& y) {
        KxMatrix44 view;
        view.setLookAtLH({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
        f32 v[3];
        for (u32 c = 0; c < 3; ++c) {
            v[c] = world.x * view.m[0][c] + world.y * view.m[1][c] + world.z * view.m[2][c] + view.m[3][c];
        }
        const f32 length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const f32 u = v[0] / (length + v[2]), w = v[1] / (length + v[2]);
        x = u32((u * 0.5f + 0.5f) * f32(kHalfSide));
        y = u32((0.5f - w * 0.5f) * f32(kHalfSide));
    }
    static u32 texel(const std::vector<u8>& rgba, u32 x, u32 y, u32 channel) {
        return rgba[(size_t(y) * kHalfSide + x) * 4 + channel];
    }
    u32 redAt(const std::vector<u8>& half, const uModel* unit, u32 joint, const KxVector3& local) {
        u32 x = 0, y = 0;
        upperTexel(worldOf(unit, joint, local), x, y);
        EXPECT_LT(x, kHalfSide);
        EXPECT_LT(y, kHalfSide);
        return x < kHalfSide && y < kHalfSide ? texel(half, x, y, 0) : 0;
    }
    static void writeHalf(const std::vector<u8>& rgba, const std::string& name) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string path = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/" + name;
        EXPECT_TRUE(nGpu::writePng(path, nGpu::Image{kHalfSide, kHalfSide, rgba})) << path;
    }

    static constexpr u32 kMainPassIndex = 12, kPrepassIndex = 3;
    // The draws a branch holds at scene-target index `index`.
    static u32 drawsAt(const nDraw::BranchCommand& branch, u32 index) {
        u32 count = 0;
        for (u32 k = 0; k < branch.mItemCount; ++k) {
            const nDraw::SortItem& item = branch.mpItems[k];
            const u32 kind = nDraw::commandKindOf(*static_cast<const u32*>(item.mpCommand));
            count += nDraw::isDrawCommandKind(kind) && item.mKey >> 27 == index;
        }
        return count;
    }

    struct UnitsDelete {
        void operator()(sUnit* units) const { kxDelete(units); }
    };
    std::unique_ptr<sUnit, UnitsDelete> mpUnits;
    Owned<rRenderTargetTexture> mpCube;
};

// The arm above the map, at frames 0 and 30 of the elbow's motion, through
// the map's own lit scene: the skinned vertices find a program of the
// paraboloid placement in both halves, and their main-pass draws come with
// their copy into the scene's depth prepass.
TEST_F(EnvMapSkinTest, TheSkinnedArmDrawsInBothHalvesThroughItsParaboloidPrograms) {
    uModel* unit = addArmAbove();
    ASSERT_NE(unit, nullptr);
    uDPEnvMap map;
    map.setParaboloidMapSize(kHalfSide);
    map.setSceneEnable(true);
    ASSERT_NE(map.getScene(), nullptr);
    map.setCubeMap(mpCube.get());
    map.setBeFlag(cUnit::BE_ALIVE);
    map.move();
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 30 != 0) continue;
        SCOPED_TRACE(frame);
        beginFrame();
        map.draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned paraboloid programs are found";
        // Each half's scene branch holds the arm's draws.
        u32 halvesWithTheArm = 0;
        for (u32 b = 0; const nDraw::BranchCommand* branch = mDraw.getBranch(b); ++b) {
            const u32 main = drawsAt(*branch, kMainPassIndex);
            if (main == 0) continue;
            ++halvesWithTheArm;
            EXPECT_EQ(drawsAt(*branch, kPrepassIndex), main) << "the main pass's draws copied into the depth prepass";
        }
        EXPECT_EQ(halvesWithTheArm, 2u);
        mDraw.sortItems();
        endFrame();
    }
    map.setCubeMap(nullptr);
}

// Frames 0 and 30 of the elbow's motion, drawn straight into the halves
// and through the map's own lit scene: the upper arm and the forearm show
// in the upper half where their joints put them, beyond the hand the half
// keeps its clear colour, and once the forearm has turned a quarter, where
// it lay is clear too; the lower half sees nothing of the arm.
TEST_F(EnvMapSkinTest, TheSkinnedArmShowsInTheHalfFacingItWhereItsJointsPutIt) {
    uModel* unit = addArmAbove();
    ASSERT_NE(unit, nullptr);
    uDPEnvMap maps[2];
    for (const bool scenePath : {false, true}) {
        uDPEnvMap& map = maps[scenePath];
        map.setParaboloidMapSize(kHalfSide);
        map.setSceneEnable(scenePath);
        ASSERT_EQ(map.getScene() != nullptr, scenePath);
        map.setCubeMap(mpCube.get());
        map.setBeFlag(cUnit::BE_ALIVE);
        map.move();
    }
    // The material's red under the halves' lighting; the clear colours'
    // red 0.
    constexpr u32 kArm = 255, kClear = 0, kTolerance = 8;
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 30 != 0) continue;
        // Maps of one size share their halves' memory: each is read back
        // after its own frame.
        for (const bool scenePath : {false, true}) {
            SCOPED_TRACE(std::to_string(frame) + (scenePath ? " through the scene" : " straight"));
            uDPEnvMap& map = maps[scenePath];
            beginFrame();
            map.draw(mDraw);
            EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned paraboloid program is found";
            mDraw.sortItems();
            endFrame();
            const std::vector<u8> upper = readBack(map.getParaboloidMap(0)->getHandle(), 0, kHalfSide * 4, kHalfSide);
            const std::vector<u8> lower = readBack(map.getParaboloidMap(1)->getHandle(), 0, kHalfSide * 4, kHalfSide);
            writeHalf(upper, std::string("dp_env_arm_half0_") + (scenePath ? "scene_" : "") + "frame_" +
                                 std::to_string(frame) + ".png");
            EXPECT_NEAR(redAt(upper, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}), kArm, kTolerance) << "the upper arm";
            EXPECT_NEAR(redAt(upper, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}), kArm, kTolerance) << "the forearm";
            EXPECT_NEAR(redAt(upper, unit, 0, {2.6f, 0.0f, 0.0f, 0.0f}), kClear, kTolerance) << "beyond the hand";
            if (frame == 30) {
                EXPECT_NEAR(redAt(upper, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}), kClear, kTolerance) << "where it lay";
            } else {
                EXPECT_NEAR(redAt(upper, unit, 0, {1.0f, 0.9f, 0.0f, 0.0f}), kClear, kTolerance) << "beside the elbow";
            }
            EXPECT_EQ(texel(lower, kHalfSide / 2, kHalfSide / 2, 0), kClear) << "the lower half";
        }
    }
    for (uDPEnvMap& map : maps) map.setCubeMap(nullptr);
}
}  // namespace
