// What the painted-ground field's draws record over the package's grass
// programs: the runs of each setting in LOD batches, the blocks and
// options, which passes and render modes draw, the Z prepass, billboards,
// and the point map the receiver's pass fills; then the field drawn from
// above, still and swayed by the scene's winds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fx/filter/uFilter.h"
#include "fx/grass/rGrass2Setting.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "fx/grass/uGrass2.h"
#include "fx/grass/uGrassReceiver.h"
#include "fx/grass/uGrassWind.h"
#include "grass_fixture/Grass2Fixture.h"
#include "render/device/DrawCommand.h"
#include "render/objects/DrawScene.h"
#include "render/shader/sShader2.h"
#include "render/support/PrimitivePictureFixture.h"
#include "render/support/UniformTexture.h"

namespace {

// Straight down on the field's corner from 1,000 above; the projection
// keeps every box of the field inside the frustum.
const f32 kTopView[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -1000, 1};
const f32 kTopProjection[16] = {1e-6f, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0.5f, 1};
// The scene targets of the scene and the secondary (shadow) draws.
constexpr u32 kSceneTarget = 13;
constexpr u32 kShadowTarget = 6;

class Grass2DrawTest : public PrimitivePictureFixture {
protected:
    void SetUp() override {
        PrimitivePictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpSystem = kxNew<sGrass>();
        mpSystem->mFirstFrame = false;
        mpUnit = addUnit<uGrass2>();
        beginRecording();
    }
    void TearDown() override {
        if (mpUnit != nullptr) mpUnit->mpGrass = nullptr;
        mUnits.clear();
        for (rGrass2Setting*& setting : mField.mpSetting) setting = nullptr;
        if (render().isFrameBegun()) render().endFrame();
        mField.unload();
        if (mpSystem != nullptr) kxDelete(mpSystem);
        PrimitivePictureFixture::TearDown();
    }
    // A new frame recording into the fixture's target, seen from above.
    void beginRecording() {
        if (render().isFrameBegun()) render().endFrame();
        beginTargetFrame(8192);
        mDraw.setCamera(kTopView, kTopProjection, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 1.0f);
    }
    u32 collect() { return mpUnit->collectCells(mDraw, mCells, uGrass2::ITEM_MAX); }
    const nDraw::DrawCommand* commandOf(u32 item) const {
        return static_cast<const nDraw::DrawCommand*>(mDraw.getItem(item)->mpCommand);
    }
    // The identity word of `slot` bound to `source`.
    static u32 boundTo(u32 slot, u32 source) {
        const sShader2* shader = sShader2::getInstance();
        return shader->getIdentity(source) ^ (shader->getIdentity(slot) & ~0xFFFu);
    }
    // The generated field with one drawn setting (0) on every channel and a
    // second of width but no ratio; its cells ready to draw.
    void showDrawnField(const nGrassFixture::Gr2& file = nGrassFixture::paintedGround({})) {
        const std::vector<uint8_t> bytes = nGrassFixture::writeGr2(file);
        ASSERT_TRUE(mField.loadBytes(bytes.data(), bytes.size()));
        mpUnit->mpGrass = &mField;
        // Every cell draws its whole run.
        mpUnit->mPopping = false;
        mSetting.mSettingList[0].mRatio = 1.0f;
        mSetting.mSettingList[0].mWidth = 1.0f;
        mSetting.mSettingList[1].mRatio = 1.0e-8f;
        mSetting.mSettingList[1].mWidth = 1.0f;
        for (rGrass2Setting*& setting : mField.mpSetting) setting = &mSetting;
        for (int i = 0; i < 3; ++i) collect();
        ASSERT_GT(collect(), 0u);
    }
    // The draws the items' channel runs of setting 0 make, in recording
    // order: index count and base vertex.
    std::vector<std::pair<u32, u32>> expectedRuns(u32 indicesOverride = 0) {
        std::vector<std::pair<u32, u32>> runs;
        const u32 items = collect();
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            for (u32 i = 0; i < items; ++i) {
                const rGrass2::Cell& cell = *mCells[i].mpCell;
                if (cell.mCount[c] == 0) continue;
                const u32 perBlade = indicesOverride != 0 ? indicesOverride : 18 - 6 * (mCells[i].mFlags & 3);
                runs.push_back({cell.mCount[c] * perBlade, cell.mFirst[c] * 8});
            }
        }
        return runs;
    }
    void expectDraws(const std::vector<std::pair<u32, u32>>& runs, u32 target, const char* what) {
        ASSERT_EQ(mDraw.getItemCount(), runs.size()) << what;
        for (u32 i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(commandOf(i)->mArgs[0], runs[i].first) << what << " draw " << i;
            EXPECT_EQ(commandOf(i)->mArgs[2], runs[i].second) << what << " draw " << i;
            EXPECT_EQ(mDraw.getItem(i)->mKey >> 27, target) << what << " draw " << i;
        }
    }
    sGrass* mpSystem = nullptr;
    uGrass2* mpUnit = nullptr;
    rGrass2 mField;
    rGrass2Setting mSetting;
    uGrass2::Item mCells[uGrass2::ITEM_MAX];
};

TEST_F(Grass2DrawTest, RunsTakeTheirShareInsideTheBufferAndBatchWithinSixteenBitIndices) {
    rGrass2::Cell cell;
    cell.mFirst[1] = 10;
    cell.mCount[1] = 100;
    rGrass::cSetting setting;
    setting.mBegin = 0.25f;
    setting.mWidth = 0.5f;
    struct Case {
        f32 fraction, begin;
        u32 bufferBlades, firstVertex, blades;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 1000, (10 + 25) * 8, 25},
        {0.5f, 0.25f, 50, (10 + 25) * 8, 15},  // fewer generated than reserved
        {0.5f, 0.25f, 20, 20 * 8, 0},          // the run starts past the buffer
        {0.5f, 2.0f, 1000, 110 * 8, 0},        // a begin past the run's end
        {std::nanf(""), 0.25f, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        uGrass2::Item item;
        item.mpCell = &cell;
        item.mFraction = c.fraction;
        item.mBufferBlades = c.bufferBlades;
        setting.mBegin = c.begin;
        const uGrass2::BladeRun run = uGrass2::bladeRun(item, 1, setting);
        EXPECT_EQ(run.mBlades, c.blades) << c.bufferBlades << " " << c.begin;
        if (c.blades != 0) EXPECT_EQ(run.mFirstVertex, c.firstVertex) << c.bufferBlades;
    }

    // {LOD, billboard}: the pattern, indices per blade, blades per batch.
    struct Level {
        u32 lod;
        bool billboard;
        u32 pattern, indices, batch;
    };
    for (const Level& l : {Level{0, false, 0, 18, 3640}, Level{1, false, 1, 12, 5460}, Level{2, false, 2, 6, 8192},
                           Level{0, true, 2, 6, 8192}, Level{3, false, 2, 6, 8192}}) {
        const uGrass2::Batching b = uGrass2::batching(l.lod, l.billboard);
        EXPECT_EQ(b.mpIndices, mpSystem->getBladeIndices(l.pattern)) << l.lod << l.billboard;
        EXPECT_EQ(b.mIndicesPerBlade, l.indices) << l.lod;
        EXPECT_EQ(b.mBatchBlades, l.batch) << l.lod;
        EXPECT_EQ(b.mAdvance, l.batch * 8) << l.lod;
    }
    // 3,641 LOD-0 blades: one full batch and one of a blade; 10,000 LOD-2
    // blades: the first batch's indices end at vertex 65,535.
    showDrawnField();
    mpUnit->setupDraw(mDraw);
    mDraw.setSceneTarget(kSceneTarget, false);
    mDraw.setVertexBuffer(mCells[0].mpVertexBuffer, 8, 0);
    mDraw.beginDraw();
    uGrass2::drawBatches(mDraw, 3641, 18, 3640, 80, 29120);
    uGrass2::drawBatches(mDraw, 10000, 6, 8192, 0, 65536);
    mDraw.endDraw();
    expectDraws({{65520, 80}, {18, 80 + 29120}, {49152, 0}, {1808 * 6, 65536}}, kSceneTarget, "batches");
}

TEST_F(Grass2DrawTest, TheSceneDrawRecordsEverySettingRunWithItsBlocks) {
    showDrawnField();
    uGrass2& u = *mpUnit;
    u.AmbientOcclusionScale = 0.5f;
    u.mNearClipDistance = 7.0f;
    mpSystem->mLightMaskBlendFactor = 0.75f;
    mpSystem->mLOD = 1;
    u.mTextureQuality = 9;
    const std::vector<std::pair<u32, u32>> runs = expectedRuns();
    mDraw.setPassMask(0x1);
    u.draw(mDraw);
    expectDraws(runs, kSceneTarget, "scene");
    EXPECT_EQ(mDraw.getStackDepth(), 0u) << "the draw's state is popped";

    // The blocks and options a second draw leaves set (the state is kept).
    beginRecording();
    u.setupDraw(mDraw);
    const f32* grass = static_cast<const f32*>(mDraw.getSlot(799).mpValue);
    ASSERT_NE(grass, nullptr);
    const f32 words[9] = {0.5f, 1.0f, 0.0f, 0.25f, u.mFadeParam[0], u.mFadeParam[1], 1000.0f, 40000.0f, 7.0f};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(grass[i], words[i]) << "word " << i;
    EXPECT_EQ(grass[28], 0.75f);
    f32 map[24];
    mpSystem->writePointMapConstants(map, mDraw.getViewportNumber());
    EXPECT_EQ(std::memcmp(mDraw.getSlot(806).mpValue, map, sizeof map), 0);
    EXPECT_EQ(mDraw.getSlot(uGrass2::OPTION_SAMPLER).mWord, boundTo(uGrass2::OPTION_SAMPLER, uGrass2::OPTION_SAMPLER + 4))
        << "qualities past 4 take the last sampler";
    EXPECT_EQ(mDraw.getSlot(2601).mWord, boundTo(2601, uGrass2::BLADE_KIND));
    EXPECT_EQ(mDraw.getSlot(2607).mWord, boundTo(2607, 2608)) << "render mode 9's variant";
    u.mRenderMode = 1;
    u.setupDraw(mDraw);
    EXPECT_EQ(mDraw.getSlot(2607).mWord, boundTo(2607, 2607));

    // The last cell drawn (the draw pops its state: the scene draw alone
    // leaves it): its box dequantises the roots.
    beginRecording();
    u.mRenderMode = 9;
    u.drawScene(mDraw, false);
    const u32 items = collect();
    const rGrass2::Cell* last = nullptr;
    for (u32 c = rGrass2::CHANNELS; c-- > 0 && last == nullptr;) {
        for (u32 i = 0; i < items; ++i) {
            if (mCells[i].mpCell->mCount[c] != 0) last = mCells[i].mpCell;
        }
    }
    ASSERT_NE(last, nullptr);
    const f32* box = static_cast<const f32*>(mDraw.getSlot(805).mpValue);
    EXPECT_EQ(box[0], last->mMax.x - last->mMin.x);
    EXPECT_EQ(box[3], 0.0f);
    EXPECT_EQ(box[4], last->mMin.x);
    EXPECT_EQ(box[6], last->mMin.z);
}

TEST_F(Grass2DrawTest, PassesRenderModesAndTheFirstFrameChooseWhatDraws) {
    showDrawnField();
    uGrass2& u = *mpUnit;
    // {draw mode, pass mask, render mode, first frame}: the target drawn
    // into, or none (32).
    struct Case {
        u32 drawMode, passes, renderMode;
        bool firstFrame;
        u32 target;
    };
    const Case cases[] = {
        {0x1, 0x1, 9, false, kSceneTarget},
        {0x1, 0x1, 9, true, 32},
        {0x1, 0x1, 9 | uGrass2::RENDER_NO_SCENE, false, 32},
        {0x105, 0x104, 9 | uGrass2::RENDER_NO_SCENE | uGrass2::RENDER_SCENE_SHADOW, false, kShadowTarget},
        {0x105, 0x104, 9, false, 32},  // shadows come from the point map
        {0x1, 0x104, 9 | uGrass2::RENDER_SCENE_SHADOW, false, 32},
    };
    for (const Case& c : cases) {
        beginRecording();
        u.setDrawMode(c.drawMode);
        u.mRenderMode = c.renderMode;
        mpSystem->mFirstFrame = c.firstFrame;
        mDraw.setPassMask(u16(c.passes));
        u.draw(mDraw);
        const std::string what = "mode " + std::to_string(c.drawMode) + " passes " + std::to_string(c.passes) +
                                 " render " + std::to_string(c.renderMode);
        if (c.target == 32) {
            EXPECT_EQ(mDraw.getItemCount(), 0u) << what;
            continue;
        }
        mpSystem->mFirstFrame = false;
        expectDraws(expectedRuns(), c.target, what.c_str());
    }
    mpSystem->mFirstFrame = false;
    // A setting below 2^-23 draws nothing whatever its width.
    mSetting.mSettingList[0].mRatio = 1.0e-8f;
    beginRecording();
    u.setDrawMode(1);
    u.mRenderMode = 9;
    mDraw.setPassMask(0x1);
    u.draw(mDraw);
    EXPECT_EQ(mDraw.getItemCount(), 0u);
}

TEST_F(Grass2DrawTest, APrepassCopiesEveryRunIntoTheDepthTargetAheadOfATestOnlySceneDraw) {
    showDrawnField();
    uGrass2& u = *mpUnit;
    rTexture prepassTarget;
    nPictureTest::loadUniformTexture(prepassTarget, 0);
    // The target is the texture's: the scene must not release it.
    struct PrepassScene : nDraw::Scene {
        ~PrepassScene() override { mpZPrepassDummy = nullptr; }
    } scene;
    const auto depthState = [&](u32 id) { return uFilter::currentState<nDraw::DepthStencilState>(mDraw, id); };
    // {mZPrepassEnable, the scene has a prepass target}: only both copy.
    for (const auto& [enabled, withTarget] : {std::pair{true, true}, {true, false}, {false, true}}) {
        const std::string what = std::string(enabled ? "enabled" : "disabled") + (withTarget ? ", target" : "");
        scene.mpZPrepassDummy = withTarget ? prepassTarget.getTexture() : nullptr;
        beginRecording();
        mDraw.setScene(&scene);
        u.mZPrepassEnable = enabled;
        mDraw.setPassMask(0x1);
        const std::vector<std::pair<u32, u32>> runs = expectedRuns();
        // Each run's cell: its sort key and the height of its centre.
        std::vector<const uGrass2::Item*> cells;
        const u32 items = collect();
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            for (u32 i = 0; i < items; ++i) {
                if (mCells[i].mpCell->mCount[c] != 0) cells.push_back(&mCells[i]);
            }
        }
        u.draw(mDraw);
        mDraw.setScene(nullptr);
        const bool prepass = enabled && withTarget;
        ASSERT_EQ(mDraw.getItemCount(), runs.size() * (prepass ? 2 : 1)) << what;
        for (u32 r = 0; r < runs.size(); ++r) {
            const u32 at = prepass ? 2 * r : r;
            const auto* scened = commandOf(prepass ? at + 1 : at);
            EXPECT_EQ(mDraw.getItem(prepass ? at + 1 : at)->mKey, kSceneTarget << 27 | cells[r]->mSortKey) << what;
            EXPECT_EQ(scened->mArgs[0], runs[r].first) << what;
            EXPECT_EQ(scened->mpFixed->mpDepthStencil, depthState(prepass ? 452 : 2982)) << what << " run " << r;
            if (!prepass) continue;
            // Seen from 1,000 above, a centre at height y is at view depth
            // y - 1000: the copy's priority is key + 0x3400000 + 1000 - y.
            const rGrass2::Cell& cell = *cells[r]->mpCell;
            const f64 y = (f64(cell.mMin.y) + f64(cell.mMax.y)) / 2.0 + f64(u.mOffset.y);
            const u32 priority = u32(std::trunc(f64(cells[r]->mSortKey) + f64(0x3400000) + 1000.0 - y));
            const auto* copy = commandOf(at);
            EXPECT_EQ(mDraw.getItem(at)->mKey, 3u << 27 | priority) << what << " run " << r;
            EXPECT_EQ(copy->mArgs[0], runs[r].first);
            EXPECT_EQ(copy->mArgs[2], runs[r].second);
            EXPECT_EQ(copy->mpFixed->mpDepthStencil, depthState(2982)) << "the copy writes depth";
        }
    }
    // Keys one apart stay one apart near 0x3400000.
    EXPECT_EQ(uGrass2::prepassPriority(17, -995.0f) - uGrass2::prepassPriority(16, -995.0f), 1u);
    EXPECT_EQ(uGrass2::prepassPriority(16, 0.5f), 0x3400000u + 15u) << "truncated";
    EXPECT_EQ(uGrass2::prepassPriority(16, 1.0e9f), 0u);
    EXPECT_EQ(uGrass2::prepassPriority(16, -1.0e9f), uGrass2::PRIORITY_MAX);
    scene.mpZPrepassDummy = nullptr;
    prepassTarget.releaseTexture();
}

TEST_F(Grass2DrawTest, ABillboardFacesTheCameraWithTheTipRowsRaised) {
    rGrass::cSetting setting;
    setting.mScale = 10.0f;
    setting.mAspect = 2.0f;
    setting.mRootWeight = 0.25f;
    setting.mTipWeight = 1.0f;
    const uGrass2::BillboardBasis basis{{1, 0, 0, 0}, {0, 1, 0, 0}};
    KxVector4 rows[rGrass::cSetting::TABLE_ROWS];
    uGrass2::buildBillboardBlock(mDraw, basis, setting, rows);
    for (u32 form : {0u, 8u}) {
        const f32 expected[4][5] = {{0, 10, 0, 0.25f}, {1, -10, 0, 0.25f}, {6, 10, 40, 1}, {7, -10, 40, 1}};
        for (const auto& e : expected) {
            const KxVector4& row = rows[form + u32(e[0])];
            EXPECT_EQ(row.x, e[1]) << form + u32(e[0]);
            EXPECT_EQ(row.y, e[2]) << form + u32(e[0]);
            EXPECT_EQ(row.z, 0.0f);
            EXPECT_EQ(row.w, e[3]) << form + u32(e[0]);
        }
        for (u32 r : {2u, 3u, 4u, 5u}) EXPECT_EQ(rows[form + r].length(), 0.0f) << form + r;
    }
    // Looking straight down the up axis tilts by the 1.2 limit.
    const uGrass2::BillboardBasis down = mpUnit->billboardBasis(mDraw);
    const f32* world = mDraw.getInverseViewMatrix();
    const KxVector3 up{world[4], world[5], world[6], 0};
    EXPECT_NEAR(down.mUp.dot(up), std::cos(1.2f), 1e-5f);
    EXPECT_NEAR(down.mUp.length(), 1.0f, 1e-5f);

    // In billboard mode every LOD draws six indices a blade.
    showDrawnField();
    mpUnit->mBillboardMode = true;
    mpSystem->mLOD = 0;
    const std::vector<std::pair<u32, u32>> runs = expectedRuns(6);
    beginRecording();
    mDraw.setPassMask(0x1);
    mpUnit->drawScene(mDraw, false);
    expectDraws(runs, kSceneTarget, "billboards");
    EXPECT_EQ(mDraw.getSlot(2601).mWord, boundTo(2601, uGrass2::BLADE_KIND_BILLBOARD));
}

TEST_F(Grass2DrawTest, AHeldPointMapGetsOneIndexPerBladeFromTheReceiversPass) {
    showDrawnField();
    uGrass2& u = *mpUnit;
    u.setDrawMode(0x105);
    u.setDraw(true);
    u.setShown(true);
    u.init();
    u.updateTargets();
    ASSERT_TRUE(u.mTargetsHeld);
    uGrassReceiver* receiver = addUnit<uGrassReceiver>();
    receiver->checkActive();
    ASSERT_TRUE(receiver->isActive());
    const std::vector<std::pair<u32, u32>> runs = expectedRuns(1);
    beginRecording();
    receiver->drawPointMap(mDraw);
    ASSERT_GT(runs.size(), 0u);
    // The receiver's branch: its clear, then the runs (one shadow kind:
    // draw-mode bit 4).
    ASSERT_EQ(mDraw.getItemCount(), 1u);
    const nDraw::BranchCommand* branch = static_cast<const nDraw::BranchCommand*>(mDraw.getItem(0)->mpCommand);
    ASSERT_GE(branch->mItemCount, runs.size());
    const u32 first = branch->mItemCount - u32(runs.size());
    for (u32 i = 0; i < runs.size(); ++i) {
        const auto* command = static_cast<const nDraw::DrawCommand*>(branch->mpItems[first + i].mpCommand);
        EXPECT_EQ(command->mArgs[0], runs[i].first) << i;
        EXPECT_EQ(command->mArgs[2], runs[i].second) << i;
    }
    u.mPCFType = 2;
    u.drawPointMap(mDraw);
    EXPECT_EQ(mDraw.getSlot(uGrass::SHADOW_FILTER_OPTION).mWord, boundTo(uGrass::SHADOW_FILTER_OPTION, 1702));
    u.setDrawMode(0);
    u.updateTargets();
}

// Flat square blades: the rungs of every corner row span a square of
// kSquareHalf around the root at ground height, so from above a blade
// covers that square turned by its rotation byte and scaled by its scale
// byte, whatever the LOD's rungs. Every corner has wind weight 1, so the
// square moves by the winds' value at the root / 100.
constexpr f32 kSquareHalf = 40.0f;
constexpr f32 kTurn = 6.2831855f;
// The view straight down on the cluster's centre: 1,100 wide, a bare rim
// around the 1,000 x 1,000 cluster. Row 0 is the smallest z.
constexpr f32 kWidth = 1100.0f;

struct SquareBlade {
    f32 x, z, half, c, s;
};

// The blades the collected cells draw, read from the vertex buffers the
// draws bind: the CPU twin of the vertex program's root, turn, scale and
// sway by `wind` (none when null).
std::vector<SquareBlade> drawnSquares(const uGrass2::Item* items, u32 count, const KxVector4& offset,
                                      const uGrassWind* wind) {
    std::vector<SquareBlade> blades;
    for (u32 i = 0; i < count; ++i) {
        const rGrass2::Cell& cell = *items[i].mpCell;
        const u8* bytes = static_cast<const u8*>(items[i].mpVertexBuffer->lock(0));
        EXPECT_NE(bytes, nullptr);
        if (bytes == nullptr) continue;
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            for (u32 b = cell.mFirst[c]; b < cell.mFirst[c] + cell.mCount[c] && b < items[i].mBufferBlades; ++b) {
                const u8* v = bytes + u64(b) * rGrass2::BLADE_BYTES;
                const f32 turn = f32(v[4]) / 256.0f * kTurn;
                const auto at = [&](u32 k, f32 lo, f32 hi, f32 shift) { return f32(v[k]) / 255.0f * (hi - lo) + lo + shift; };
                const KxVector3 root{at(0, cell.mMin.x, cell.mMax.x, offset.x), at(1, cell.mMin.y, cell.mMax.y, offset.y),
                                     at(2, cell.mMin.z, cell.mMax.z, offset.z), 0.0f};
                const KxVector4 sway = wind != nullptr ? wind->getWind(root) * 0.01f : KxVector4{};
                blades.push_back({root.x + sway.x, root.z + sway.z, kSquareHalf * f32(v[6]) / 255.0f, std::cos(turn),
                                  std::sin(turn)});
            }
        }
        items[i].mpVertexBuffer->unlock();
    }
    return blades;
}

// 1 where a blade covers (x, z) by more than `margin`, 0 where none comes
// within it, -1 near an edge.
int squareModelAt(const std::vector<SquareBlade>& blades, f32 x, f32 z, f32 margin) {
    int result = 0;
    for (const SquareBlade& b : blades) {
        // The turned offset o' = (o.x c + o.z s, o.z c - o.x s): undone.
        const f32 dx = x - b.x, dz = z - b.z;
        const f32 ox = std::fabs(dx * b.c - dz * b.s), oz = std::fabs(dx * b.s + dz * b.c);
        if (ox < b.half - margin && oz < b.half - margin) return 1;
        if (ox < b.half + margin && oz < b.half + margin) result = -1;
    }
    return result;
}

// The painted field of green square blades (every scale byte between 0.5
// and 1, turned every way) drawn from above.
class Grass2PictureTest : public Grass2DrawTest {
protected:
    void SetUp() override {
        Grass2DrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        render().mSRGBEnable = false;
        nPictureTest::loadUniformTexture(mAlbedo, 0xFFFFFF);
        rGrass::cSetting& blade = mSetting.mSettingList[0];
        for (u32 corner = 0; corner < rGrass::cSetting::TABLE_ROWS; ++corner) {
            const f32 rung = f32((corner % 8) / 2);
            const f32 side = (corner & 1) != 0 ? kSquareHalf : -kSquareHalf;
            blade.mPositionTable[corner] = {side, 0.0f, kSquareHalf * (rung / 1.5f - 1.0f), 1.0f};
            blade.mTexCoordTable[corner] = {0.5f, 0.5f, 0.0f, 0.0f};
        }
        blade.mBaseColor = {0.2f, 0.8f, 0.4f, 1.0f};
        blade.mColorRange = {0.0f, 0.0f, 0.0f, 0.0f};
        blade.mpAlbedoMap = &mAlbedo;
        nGrassFixture::Gr2 file = nGrassFixture::paintedGround({});
        file.values[4] = 0.5f;
        showDrawnField(file);
        mpUnit->mpGrass = nullptr;
        mpUnit->setGrass(&mField);
        mpUnit->move();
        mpSystem->mLOD = 0;
    }
    void TearDown() override {
        if (mpUnit != nullptr) mpUnit->setGrass(nullptr);
        mSetting.mSettingList[0].mpAlbedoMap = nullptr;
        mAlbedo.releaseTexture();
        Grass2DrawTest::TearDown();
    }
    // One frame from above; `blades` gets where the twin puts the blades.
    std::vector<u8> drawFromAbove(std::vector<SquareBlade>& blades, const uGrassWind* wind) {
        if (render().isFrameBegun()) render().endFrame();
        beginTargetFrame(8192);
        KxMatrix44 view, projection;
        view.setLookAtRH({500.0f, 1000.0f, 500.0f}, {500.0f, 0.0f, 500.0f}, {0.0f, 0.0f, -1.0f});
        projection.setOrthoRH(kWidth, kWidth, 1.0f, 2000.0f);
        f32 viewWords[16], projectionWords[16];
        std::memcpy(viewWords, view.m, sizeof viewWords);
        std::memcpy(projectionWords, projection.m, sizeof projectionWords);
        mDraw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(kSize), s32(kSize)}, 1.0f);
        const f32 clear[4] = {kBackground, kBackground, kBackground, 1.0f};
        mDraw.clear(0x31, clear, 1.0f, 0);
        mDraw.setPassMask(0x1);
        mpUnit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the blades find their program";
        blades = drawnSquares(mCells, collect(), mpUnit->mOffset, wind);
        render().setFrameItems(render().getParity(), mDraw.getItems(), mDraw.getItemCount());
        render().endFrame();
        return readBack(mpTarget->getHandle(), 0, kSize * 4, kSize);
    }
    void expectSquares(const std::vector<u8>& picture, const std::vector<SquareBlade>& blades, const std::string& what) {
        const auto byte = [](f32 v) { return u32(std::lround(v * 255.0f)); };
        const u32 green = 0xFF000000u | byte(0.4f) << 16 | byte(0.8f) << 8 | byte(0.2f), bare = 0xFF404040u;
        const f32 pixelSize = kWidth / f32(kSize);
        u32 covered = 0, wrong = 0;
        for (u32 py = 0; py < kSize; ++py) {
            for (u32 px = 0; px < kSize; ++px) {
                const f32 x = 500.0f + (f32(px) + 0.5f - 32.0f) * pixelSize;
                const f32 z = 500.0f + (f32(py) + 0.5f - 32.0f) * pixelSize;
                const int expected = squareModelAt(blades, x, z, pixelSize);
                if (expected < 0) continue;
                const u32 word = pixel(picture, px, py), want = expected == 1 ? green : bare;
                bool close = true;
                for (u32 k = 0; k < 24; k += 8) close = close && std::abs(int((word >> k) & 0xFF) - int((want >> k) & 0xFF)) <= 2;
                if (expected == 1) ++covered;
                if (!close && wrong++ < 4) ADD_FAILURE() << what << ": pixel (" << px << ", " << py << ") " << std::hex << word << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0u) << what;
        EXPECT_GT(covered, 200u) << what << ": the painted half grows blades";
    }
    rTexture mAlbedo;
};

TEST_F(Grass2PictureTest, FromAboveTheBladesCoverWhatTheirVerticesPlaceAndTheRestStaysBare) {
    std::vector<SquareBlade> blades;
    const std::vector<u8> picture = drawFromAbove(blades, nullptr);
    keep(picture, "grass2_painted.png");
    expectSquares(picture, blades, "without winds");
    // Every blade stands on the paint (roots within a 255th of a cell).
    const nGrassFixture::Gr2PaintShape shape;
    for (const SquareBlade& b : blades) {
        EXPECT_TRUE(nGrassFixture::paintedAt(shape, b.x - 1.0f, b.z, nullptr)) << b.x << " " << b.z;
    }
}

TEST_F(Grass2PictureTest, TheScenesWindsSwayEveryBladeByTheirValueAtItsRoot) {
    // {kind (1 direction, 2 point, 4 line), phase}: a wave along +x that
    // crosses the field, at four phases; a point and a line wind pushing
    // out from the middle of the field.
    struct Case {
        u32 kind;
        f32 phase;
    };
    const f32 quarter = kTurn / 4.0f;
    const Case cases[] = {{1, 0.0f}, {1, quarter}, {1, 2.0f * quarter}, {1, 3.0f * quarter}, {2, 0.5f}, {4, 2.0f}};
    for (const Case& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + " phase " + std::to_string(c.phase);
        uGrassWind* wind = nullptr;
        if (c.kind == 1) {
            auto* direction = addUnit<uGrassWindDirection>();
            direction->mDirection = {1.0f, 0.0f, 0.0f};
            direction->mFrequency = 0.003f;
            wind = direction;
        } else if (c.kind == 2) {
            auto* point = addUnit<uGrassWindPoint>();
            point->mPoint = {500.0f, 0.0f, 500.0f, 0.0f};
            point->mAttenuation = 800.0f;
            point->mFrequency = 0.004f;
            point->update();
            wind = point;
        } else {
            auto* line = addUnit<uGrassWindLine>();
            line->mTailPoint = {200.0f, 0.0f, 500.0f, 0.0f};
            line->mHeadPoint = {800.0f, 0.0f, 500.0f, 0.0f};
            line->mTailAttenuation = 700.0f;
            line->mHeadAttenuation = 500.0f;
            line->mFrequency = 0.004f;
            line->update();
            wind = line;
        }
        wind->mAmplification = 4000.0f;
        wind->mElapsedPhase = c.phase;
        wind->setDraw(true);
        wind->setShown(true);
        mpScene->update();
        std::vector<SquareBlade> blades;
        const std::vector<u8> picture = drawFromAbove(blades, wind);
        if (c.kind == 2) keep(picture, "grass2_wind.png");
        expectSquares(picture, blades, what);
        // The twin moves blades by more than a pixel somewhere.
        const std::vector<SquareBlade> still = drawnSquares(mCells, collect(), mpUnit->mOffset, nullptr);
        f32 most = 0.0f;
        for (size_t i = 0; i < blades.size() && i < still.size(); ++i) {
            most = std::fmax(most, std::hypot(blades[i].x - still[i].x, blades[i].z - still[i].z));
        }
        EXPECT_GT(most, 2.0f * kWidth / f32(kSize)) << what;
        mUnits.pop_back();
        mpScene->update();
    }
}

}  // namespace
