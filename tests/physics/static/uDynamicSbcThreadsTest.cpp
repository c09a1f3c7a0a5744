// Skinned units sharing the main system's workers: several units skin by
// vertex quarters and refit by tree entry as parallel jobs in one frame
// step, frame after frame, while their owners move.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "model/animated/uModel.h"
#include "model_fixture/SkinCollisionWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/rDynamicSbc.h"
#include "physics/static/uDynamicSbc.h"

namespace {

struct SkinThreadsDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using SkinThreadsOwned = std::unique_ptr<T, SkinThreadsDeleter>;

constexpr u32 kSkinThreadsUnits = 6;
constexpr u32 kSkinThreadsFrames = 4;

}  // namespace

// Owners without a model resource have no joints: every palette entry follows
// the owner, so each unit's box is the strip's moved by its owner.
TEST(uDynamicSbcThreads, UnitsSkinAndRefitOnTheWorkersInOneFrameStep) {
    FakeMachine machine(6);
    TestedMainPtr main = makeTestedMain();
    ASSERT_GT(main->getCurrentJobThreadNum(), 1u);
    SkinThreadsOwned<sCollision> collision(sCollision::create());
    nModelFixture::DscMesh strip = nModelFixture::dscStrip(40);
    strip.parts.push_back({1, std::vector<u32>(1200, 7)});
    const std::vector<uint8_t> bytes = nModelFixture::dscFile(strip);
    SkinThreadsOwned<rDynamicSbc> mesh(kxNew<rDynamicSbc>());
    nCollisionBlockTest::Input input(bytes);
    ASSERT_TRUE(mesh->read(input.bounded));

    std::vector<SkinThreadsOwned<uModel>> owners;
    std::vector<SkinThreadsOwned<uDynamicSbc>> units;
    for (u32 i = 0; i < kSkinThreadsUnits; ++i) {
        owners.emplace_back(kxNew<uModel>());
        units.emplace_back(kxNew<uDynamicSbc>());
        units.back()->setBeFlag(cUnit::BE_ALIVE);
        units.back()->setMove(true);
        units.back()->setOwner(owners.back().get(), mesh.get());
        ASSERT_EQ(units.back()->getOwner(), owners.back().get());
    }
    for (u32 frame = 0; frame < kSkinThreadsFrames; ++frame) {
        for (u32 i = 0; i < kSkinThreadsUnits; ++i) {
            owners[i]->mPos = {f32(i), f32(frame), 0, 0};
            owners[i]->uCoord::updateLocalMatrix();
            owners[i]->uCoord::updateWorldMatrix();
        }
        collision->update();
        for (u32 i = 0; i < kSkinThreadsUnits; ++i) {
            SCOPED_TRACE(i);
            const KxAABB& box = units[i]->getBounds();
            EXPECT_EQ(box.minpos.x, f32(i) - 1.0f);
            EXPECT_EQ(box.maxpos.x, f32(i) + 41.0f);
            EXPECT_EQ(box.minpos.y, f32(frame) - 1.0f);
        }
    }
    // Four skinning jobs and one refit job for the strip's part and four for
    // the large one, every frame.
    for (const auto& unit : units) EXPECT_EQ(unit->getJobWork(), kSkinThreadsFrames * (4u + 1u + 4u));
    EXPECT_EQ(collision->getSkinMeshTable().getTree().getLeafCount(), kSkinThreadsUnits);
    units.clear();
    collision->update();
    EXPECT_EQ(collision->getSkinMeshTable().getActiveArray().getLength(), 0u);
}
