// The draw-command cache of model units: which draws use it, the entry
// keys (viewport, material-animation phase), recycling within a frame, the
// upkeep's part-bit check, the fall-back to direct drawing, per-primitive
// visibility of replays, and eight job threads drawing one unit.
#include <gtest/gtest.h>

#include <thread>

#include "model/draw/ModelDrawSlots.h"
#include "model/support/ModelDrawFixture.h"
#include "render/device/DrawCommandCache.h"
#include "render/material/DrawMaterial.h"

namespace {

using namespace nModelFixture;

class ModelCacheTest : public ModelDrawFixture {
protected:
    // The screen copy technique, whose programs are all screen quads.
    static constexpr u32 kScreenCopyTechniqueSlot = 2925;
    uBaseModel* cubeUnit(const Model& model = cube()) {
        rModel* loaded = loadModel("model\\cube", model);
        return loaded != nullptr ? makeUnit(loaded, {makeMaterial(0.2f, 0.4f, 0.6f)}) : nullptr;
    }
    static const uBaseModel::CacheEntry* entryOf(const uBaseModel* unit, u32 key) {
        for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) {
            const uBaseModel::CacheEntry& entry = unit->getCacheEntry(i);
            if (entry.mpCommands != nullptr && entry.mKey.load() == key) return &entry;
        }
        return nullptr;
    }
    // One frame of draws of `unit` in `viewports`, after the upkeep; the items drawn.
    u32 frame(uBaseModel* unit, std::initializer_list<u32> viewports = {0}) {
        unit->maintainDrawCache();
        beginFrame();
        const u32 before = mDraw.getItemCount();
        for (u32 viewport : viewports) {
            mDraw.setViewportNumber(viewport);
            unit->draw(mDraw);
        }
        const u32 drawn = mDraw.getItemCount() - before;
        endFrame();
        return drawn;
    }
    // Key of a scene-pass draw of the cube at distance 5 (near LOD) in `viewport`.
    static u32 sceneKey(u32 viewport, u32 phase = 0) { return phase | ((viewport + 1) & 15) << 5 | 1u << 9; }
};

}  // namespace

TEST_F(ModelCacheTest, OnlyOpaqueUnitsWithACacheModeUseIt) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    unit->setCacheMode(0);
    EXPECT_EQ(frame(unit), 1u);
    EXPECT_EQ(recordedEntries(unit), 0u) << "mode 0 draws directly";
    unit->setCacheMode(1);
    unit->mTransparency = 0.5f;
    EXPECT_EQ(frame(unit), 1u);
    EXPECT_EQ(recordedEntries(unit), 0u) << "a translucent unit is never cached";
    unit->mTransparency = 1.0f;
    EXPECT_EQ(frame(unit), 1u);
    EXPECT_EQ(recordedEntries(unit), 1u);
    EXPECT_NE(entryOf(unit, sceneKey(0)), nullptr);
}

TEST_F(ModelCacheTest, ViewportsAndAnimationPhasesTakeTheirOwnEntries) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(frame(unit, {0, 1}), 2u);
    EXPECT_EQ(recordedEntries(unit), 2u);
    EXPECT_NE(entryOf(unit, sceneKey(0)), nullptr);
    EXPECT_NE(entryOf(unit, sceneKey(1)), nullptr);

    unit->clearDrawCache();
    static_cast<ModelTestMaterial*>(unit->getMaterial(0))->mAnimated = true;
    unit->updateMaterialAnimation();
    frame(unit);
    frame(unit);
    ASSERT_EQ(recordedEntries(unit), 2u) << "one entry per frame parity";
    const uBaseModel::CacheEntry* odd = entryOf(unit, sceneKey(0, 1));
    const uBaseModel::CacheEntry* even = entryOf(unit, sceneKey(0, 2));
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(even, nullptr);
    const nDraw::CommandCache* oddCommands = odd->mpCommands;
    const nDraw::CommandCache* evenCommands = even->mpCommands;
    frame(unit);
    frame(unit);
    EXPECT_EQ(recordedEntries(unit), 2u);
    EXPECT_EQ(entryOf(unit, sceneKey(0, 1))->mpCommands, oddCommands) << "replayed, not recorded again";
    EXPECT_EQ(entryOf(unit, sceneKey(0, 2))->mpCommands, evenCommands);
}

TEST_F(ModelCacheTest, ASeventeenthKeyInOneFrameDrawsDirectly) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    unit->maintainDrawCache();
    beginFrame();
    for (u32 viewport = 0; viewport < 16; ++viewport) {
        mDraw.setViewportNumber(viewport);
        unit->draw(mDraw);
    }
    EXPECT_EQ(recordedEntries(unit), 16u);
    mDraw.setViewportNumber(0);
    mDraw.setPassMask(nModelDraw::PASS_SHADOW_CAST);
    KxVector4 position;
    unit->getDrawPosition(&position);
    EXPECT_FALSE(unit->drawCached(2, mDraw, unit->getModel(), nullptr, &position, 63, -1));
    endFrame();
}

TEST_F(ModelCacheTest, HidingAPartClearsTheCacheAtTheNextUpkeep) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    frame(unit);
    frame(unit);
    ASSERT_EQ(recordedEntries(unit), 1u);
    unit->setPartsDisp(false, 0);
    unit->maintainDrawCache();
    EXPECT_EQ(recordedEntries(unit), 0u);
    unit->setPartsDisp(true, 0);
    EXPECT_EQ(frame(unit), 1u);
    EXPECT_EQ(recordedEntries(unit), 1u) << "recorded again";
}

TEST_F(ModelCacheTest, ARecordingWithAMissingProgramFallsBackToDirectDrawing) {
    // The second primitive's material is of the screen copy's technique,
    // which has no program over the model vertex format.
    Model model = cube();
    model.materials = {"a", "b"};
    model.primitives.push_back(model.primitives[0]);
    model.primitives[1].material = 1;
    model.primitives[1].boundCount = 0;
    uBaseModel* unit = cubeUnit(model);
    ASSERT_NE(unit, nullptr);
    ModelTestMaterial* screenCopy = nDraw::allocate<ModelTestMaterial>(mpShader->getIdentity(kScreenCopyTechniqueSlot));
    mMaterials.push_back(screenCopy);
    unit->setMaterial(screenCopy, 1);
    EXPECT_EQ(frame(unit), 1u) << "the primitive with a program is drawn directly";
    EXPECT_EQ(recordedEntries(unit), 0u);
    EXPECT_EQ(frame(unit), 1u);
}

TEST_F(ModelCacheTest, ReplaysCullEachRecordedPrimitive) {
    uBaseModel* unit = cubeUnit(cubeWithFarPrimitive());
    ASSERT_NE(unit, nullptr);
    unit->setVFCullLevel(3);
    unit->mPos = KxVector3{4.5f, 0.0f, 0.0f, 0.0f};  // straddling the right plane
    unit->move();
    EXPECT_EQ(frame(unit), 1u) << "recorded whole, replayed with the far primitive culled";
    unit->mPos = KxVector3{0.0f, 0.0f, 0.0f, 0.0f};
    unit->move();
    EXPECT_EQ(frame(unit), 2u) << "inside: every recorded primitive";
}

TEST_F(ModelCacheTest, EightThreadsDrawOneUnitWithoutWaiting) {
    uBaseModel* unit = cubeUnit();
    ASSERT_NE(unit, nullptr);
    constexpr u32 kThreads = 8;
    unit->maintainDrawCache();
    beginFrame();
    const u32 refreshes = unit->getMaterialRefreshes();
    std::vector<cDraw> contexts(kThreads);
    mDraw.forkContexts(contexts.data(), kThreads);
    std::vector<std::thread> threads;
    for (u32 i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { unit->draw(contexts[i]); });
    for (std::thread& thread : threads) thread.join();
    u32 drawn = 0;
    for (const cDraw& context : contexts) drawn += context.getItemCount();
    EXPECT_EQ(drawn, kThreads) << "every draw drew, from an entry of its own or directly";
    EXPECT_EQ(unit->getMaterialRefreshes(), refreshes + 1) << "one refresh in the frame";
    EXPECT_GE(recordedEntries(unit), 1u);
    EXPECT_LE(recordedEntries(unit), kThreads);
    for (u32 i = 0; i < uBaseModel::CACHE_ENTRIES; ++i) EXPECT_EQ(unit->getCacheEntry(i).mLock.load(), uBaseModel::CACHE_FREE);
    mDraw.joinContexts(contexts.data(), kThreads);
    endFrame();
}
