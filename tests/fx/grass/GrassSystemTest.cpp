// The grass system: the shared index patterns and corner vertices, the LOD
// by distance, the point map's per-viewport matrices and its counted
// targets, the bounded mark list, and the marks picked for one draw with the
// receiver's pass around the fields that want the point map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrassMark.h"
#include "fx/grass/uGrassReceiver.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"
#include "render/support/DrawContextFixture.h"

namespace {

struct GrassObjectDelete {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using GrassOwned = std::unique_ptr<T, GrassObjectDelete>;

template <class Buffer>
std::vector<u16> indicesOf(Buffer* buffer) {
    std::vector<u16> out(buffer->mSize / 2);
    const void* bytes = buffer->lock(0);
    if (bytes != nullptr) std::memcpy(out.data(), bytes, buffer->mSize);
    buffer->unlock();
    return out;
}

// Where a world point lands in clip space under a row-vector matrix.
KxVector4 clipOf(const KxMatrix44& m, f32 x, f32 y, f32 z) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
    return {out[0], out[1], out[2], out[3]};
}

template <class T>
T* placed(T* unit) {
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setDraw(true);
    unit->setShown(true);
    return unit;
}

// A field that asks for the point map when told and counts its point draws.
class uPointMapTestField : public uGrassField {
    KX_DECLARE_CLASS(uPointMapTestField)

public:
    uPointMapTestField() {
        setBeFlag(BE_ALIVE);
        setShown(true);
        setDrawMode(0x4);
        sGrass::getInstance()->registerGrass(this);
    }
    ~uPointMapTestField() override { sGrass::getInstance()->unregisterGrass(this); }
    bool wantsPointMap() const override { return mWants; }
    void drawPointMap(cDraw&) override { ++mDraws; }
    bool mWants = false;
    u32 mDraws = 0;
};
KX_DEFINE_CLASS(uPointMapTestField, cUnit, 0);

class GrassSystemTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        mpGrass.reset(kxNew<sGrass>());
    }
    void TearDown() override {
        mpGrass.reset();
        HeadlessRender::TearDown();
    }
    GrassOwned<sGrass> mpGrass;
};

TEST_F(GrassSystemTest, TheSharedPatternsHoldEveryGroupOfTheirLOD) {
    sGrass& g = *mpGrass;
    EXPECT_EQ(sGrass::getInstance(), &g);
    EXPECT_TRUE(g.mFirstFrame);
    ASSERT_NE(g.getBladeIndices(0), nullptr);
    EXPECT_EQ(g.getBladeIndices(0), g.mpBladeIndices[2]);
    EXPECT_EQ(g.getBladeIndices(0)->mSize, 131040u);
    EXPECT_EQ(g.getBladeIndices(1)->mSize, 131040u);
    EXPECT_EQ(g.getBladeIndices(2)->mSize, 131052u);
    EXPECT_EQ(g.mpBladePointIndices->mSize, 7280u);
    EXPECT_EQ(g.mpQuadIndices->mSize, 131064u);
    EXPECT_EQ(g.mpQuadPointIndices->mSize, 21844u);
    ASSERT_NE(g.mpCornerVertices, nullptr);
    const void* corners = g.mpCornerVertices->lock(0);
    ASSERT_NE(corners, nullptr);
    f32 values[4];
    std::memcpy(values, corners, 16);
    g.mpCornerVertices->unlock();
    EXPECT_EQ(std::vector<f32>(values, values + 4), (std::vector<f32>{0.0f, 1.0f, 2.0f, 3.0f}));

    const std::vector<u16> lod0 = indicesOf(g.getBladeIndices(0));
    EXPECT_EQ(std::vector<u16>(lod0.begin() + 18, lod0.begin() + 24), (std::vector<u16>{9, 8, 11, 8, 10, 11}));
    const std::vector<u16> lod1 = indicesOf(g.getBladeIndices(1));
    EXPECT_EQ(std::vector<u16>(lod1.end() - 6, lod1.end()), (std::vector<u16>{u16(5459 * 8 + 5), u16(5459 * 8 + 4),
                                                                             u16(5459 * 8 + 7), u16(5459 * 8 + 4),
                                                                             u16(5459 * 8 + 6), u16(5459 * 8 + 7)}));
    EXPECT_EQ(indicesOf(g.getBladeIndices(2)).back(), u16(10920 * 8 + 7)) << "16-bit indices wrap";
    EXPECT_EQ(indicesOf(g.mpBladePointIndices)[3639], 3639 * 8);
    const std::vector<u16> quads = indicesOf(g.mpQuadIndices);
    EXPECT_EQ(std::vector<u16>(quads.begin() + 6, quads.begin() + 12), (std::vector<u16>{5, 4, 7, 4, 6, 7}));
    EXPECT_EQ(indicesOf(g.mpQuadPointIndices)[10921], 10921 * 4);
}

TEST_F(GrassSystemTest, TheLODFollowsTheDistanceUnlessItIsFixed) {
    sGrass& g = *mpGrass;
    struct Case {
        f32 distance;
        u32 lod;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{1000.0f, 0}, Case{4499.0f, 0}, Case{4500.0f, 1}, Case{7999.0f, 1},
                          Case{8000.0f, 2}, Case{1e9f, 2}, Case{NAN, 0}}) {
        EXPECT_EQ(g.getLOD(c.distance), c.lod) << c.distance;
    }
    for (u32 fixed = 0; fixed < 3; ++fixed) {
        g.mLOD = fixed;
        EXPECT_EQ(g.getLOD(0.0f), fixed);
        EXPECT_EQ(g.getLOD(1e9f), fixed);
    }
}

TEST_F(GrassSystemTest, ThePointMapFollowsEachCameraInWholeTexels) {
    GrassOwned<sCamera> cameras(kxNew<sCamera>());
    GrassOwned<uFreeCamera> east(kxNew<uFreeCamera>());
    GrassOwned<uFreeCamera> west(kxNew<uFreeCamera>());
    east->mWorldCameraPos = {100.0f, 500.0f, 0.0f, 0.0f};
    west->mWorldCameraPos = {-100.0f, 500.0f, 0.0f, 0.0f};
    cameras->setViewportCamera(0, east.get());
    cameras->setViewportCamera(2, west.get());
    cameras->setViewportCamera(3, west.get());
    for (u32 n : {0u, 1u, 2u}) cameras->getViewport(n).mVisible = true;
    cameras->getViewport(3).mVisible = false;
    mpGrass->update();
    EXPECT_FALSE(mpGrass->mFirstFrame);
    // The ground straight below the snapped eye lands in the map's centre,
    // the eye 30,000 above the camera (at y = 500) near the middle of the depth range.
    const KxVector4 centre = clipOf(mpGrass->mMapViewProj[0], 58.59375f, 0.0f, 0.0f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.z, (30500.0f - 1.0f) / 59999.0f, 1e-4f);
    const KxVector4 west0 = clipOf(mpGrass->mMapViewProj[2], -117.1875f, 0.0f, 0.0f);
    EXPECT_NEAR(west0.x, 0.0f, 1e-5f);
    EXPECT_NEAR(west0.y, 0.0f, 1e-5f);
    // The map covers 30,000 units: 15,000 from the centre is its edge.
    const KxVector4 edge = clipOf(mpGrass->mMapViewProj[0], 58.59375f + 15000.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::fabs(edge.x) + std::fabs(edge.y), 1.0f, 1e-4f);
    const KxMatrix44 identity = KxMatrix44::identity();
    for (u32 n : {1u, 3u, 4u}) {
        EXPECT_EQ(std::memcmp(&mpGrass->mMapViewProj[n], &identity, sizeof(KxMatrix44)), 0)
            << "viewport " << n << " keeps its matrix without a camera or when hidden";
    }
    // A fade end below one unit (or NaN) makes no map: the matrices stay.
    const KxMatrix44 kept = mpGrass->mMapViewProj[0];
    for (f32 end : {-5.0f, 0.5f, NAN}) {
        mpGrass->mFadeEndDistance = end;
        mpGrass->update();
        EXPECT_EQ(std::memcmp(&mpGrass->mMapViewProj[0], &kept, sizeof(KxMatrix44)), 0) << end;
    }
    cameras->setViewportCamera(0, nullptr);
    cameras->setViewportCamera(2, nullptr);
    cameras->setViewportCamera(3, nullptr);
}

TEST_F(GrassSystemTest, TheTargetsLiveWhileAnyUserHoldsThem) {
    sGrass& g = *mpGrass;
    g.acquireTargets();
    ASSERT_NE(g.mpTarget, nullptr);
    ASSERT_NE(g.mpDepthTarget, nullptr);
    EXPECT_EQ(g.mpTarget->getWidth(), 512u);
    EXPECT_EQ(g.mpDepthTarget->getHeight(), 512u);
    EXPECT_EQ(g.mPointMapParam[0].x, 256.0f);
    EXPECT_EQ(g.mPointMapParam[0].w, 1.0f / 256.0f);
    EXPECT_EQ(g.mPointMapParam[1].y, -0.5f / 512.0f);
    nDraw::Texture* first = g.mpTarget;
    g.acquireTargets();
    EXPECT_EQ(g.mpTarget, first);
    g.releaseTargets();
    EXPECT_EQ(g.mpTarget, first);
    EXPECT_NE(g.mpDepthTarget, nullptr);
    g.releaseTargets();
    EXPECT_EQ(g.mpTarget, nullptr);
    EXPECT_EQ(g.mpDepthTarget, nullptr);
}

TEST_F(GrassSystemTest, AFullMarkListEvictsItsOldestMark) {
    std::vector<GrassOwned<uGrassMarkPoint>> marks;
    for (u32 i = 0; i < 513; ++i) marks.emplace_back(placed(kxNew<uGrassMarkPoint>()));
    EXPECT_EQ(mpGrass->getMarkNum(), 512u);
    EXPECT_EQ(marks[0]->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_EQ(marks[1]->getBeFlag(), u32(cUnit::BE_ALIVE));
    EXPECT_EQ(mpGrass->getMark(0), marks[1].get());
    EXPECT_EQ(mpGrass->getMark(511), marks[512].get());
    marks.resize(1);
    EXPECT_EQ(mpGrass->getMarkNum(), 0u) << "deleted marks leave the list; an evicted one is already gone";
}

class GrassMarkDrawTest : public DrawContextTest {
protected:
    void SetUp() override {
        DrawContextTest::SetUp();
        mpGrass.reset(kxNew<sGrass>());
    }
    void TearDown() override {
        mpGrass.reset();
        DrawContextTest::TearDown();
    }
    std::vector<f32> marksBlock() const {
        std::vector<f32> out(sGrass::MARK_BLOCK_WORDS, -99.0f);
        const void* value = mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue;
        if (value != nullptr) std::memcpy(out.data(), value, 4 * out.size());
        return out;
    }
    u32 switchOf(u32 slot) const { return mDraw.getSlot(slot).mWord & 0xFFF; }
    GrassOwned<sGrass> mpGrass;
};

TEST_F(GrassMarkDrawTest, TheEightHighestTouchingMarksAreWrittenPointMarksFirst) {
    std::vector<GrassOwned<uGrassMark>> marks;
    for (u32 i = 0; i < 9; ++i) {
        uGrassMark* mark;
        if (i % 3 == 2) {
            auto* line = kxNew<uGrassMarkLine>();
            line->mTailPoint = {f32(i), 0, 0, 0};
            line->mHeadPoint = {f32(i), 0, 50, 0};
            line->mHeadAttenuation = 30.0f;
            mark = line;
        } else {
            auto* point = kxNew<uGrassMarkPoint>();
            point->mPoint = {f32(i), 0, 0, 0};
            mark = point;
        }
        mark->setPriority(100 + i);
        mark->mMark = f32(i);
        mark->update();
        marks.emplace_back(placed(mark));
    }
    // Neither far away, hidden nor undrawn marks count.
    GrassOwned<uGrassMarkPoint> far(placed(kxNew<uGrassMarkPoint>()));
    far->mPoint = {5000, 0, 0, 0};
    far->setPriority(255);
    far->update();
    GrassOwned<uGrassMarkPoint> hidden(placed(kxNew<uGrassMarkPoint>()));
    hidden->setShown(false);
    hidden->setPriority(255);
    hidden->update();

    mpGrass->setupMarks(mDraw, {-10, -10, -10, 0}, {10, 10, 10, 0});
    const std::vector<f32> b = marksBlock();
    EXPECT_EQ(b[1], 5.0f) << "point marks";
    EXPECT_EQ(b[2], 8.0f) << "all marks";
    // Priorities 108..101 held; points 7, 6, 4, 3, 1 first, then the lines
    // 5 and 2 from the back in reverse priority order: 2 before 5.
    const std::vector<f32> order = {7, 6, 4, 3, 1, 2, 5, 8};
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(b[4 + 4 * i], order[i]) << "row " << i;
    EXPECT_EQ(b[4 + 4 * 8 + 4 * 7 + 3], 100.0f) << "the line's shape base carries the tail radius";
    EXPECT_EQ(b[4 + 4 * 16 + 4 * 7 + 2], 50.0f) << "the line's extent is its segment";
    EXPECT_EQ(b[4 + 4 * 16 + 4 * 7 + 3], -70.0f) << "and the radius difference";
    EXPECT_EQ(b[4 + 4 * 16 + 3], 0.0f) << "a point's extent is zero";
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS_ON);
    EXPECT_EQ(switchOf(sGrass::SWITCH_OTHER_MARKS), sGrass::SWITCH_OTHER_MARKS_ON);

    mpGrass->setupMarks(mDraw, {1000, 0, 0, 0}, {1001, 1, 1, 0});
    const std::vector<f32> none = marksBlock();
    EXPECT_EQ(std::vector<f32>(none.begin(), none.begin() + 8), std::vector<f32>(8, 0.0f));
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS);
    EXPECT_EQ(switchOf(sGrass::SWITCH_OTHER_MARKS), sGrass::SWITCH_OTHER_MARKS);
}

TEST_F(GrassMarkDrawTest, AClusterSeeingTheMarksOfTheLastKeepsItsBlockWhileItIsBound) {
    GrassOwned<uGrassMarkPoint> mark(placed(kxNew<uGrassMarkPoint>()));
    mark->mAttenuation = 5.0f;
    mark->update();
    const KxVector3 near[2] = {{-10, -10, -10, 0}, {10, 10, 10, 0}}, far[2] = {{1000, 0, 0, 0}, {1001, 1, 1, 0}};
    const f32* first = mpGrass->setupMarks(mDraw, near[0], near[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue, first);
    EXPECT_EQ(mpGrass->setupMarks(mDraw, near[0], near[1], first), first) << "the same marks: the block stays";
    mark->mMark = 0.5f;
    const f32* changed = mpGrass->setupMarks(mDraw, near[0], near[1], first);
    EXPECT_NE(changed, first) << "a mark's strength changed";
    EXPECT_EQ(marksBlock()[4], 0.5f);
    const f32* none = mpGrass->setupMarks(mDraw, far[0], far[1], changed);
    EXPECT_NE(none, changed) << "no mark touches the box";
    EXPECT_EQ(marksBlock()[2], 0.0f);
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS);
    // A block no longer bound is not taken for the marks, even when the
    // words would match.
    const f32* again = mpGrass->setupMarks(mDraw, near[0], near[1], changed);
    EXPECT_NE(again, changed);
    EXPECT_EQ(marksBlock()[4], 0.5f);
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS_ON);
}

TEST_F(GrassMarkDrawTest, ABlockBoundAgainBringsBackTheSwitchesOfItsMarks) {
    GrassOwned<uGrassMarkPoint> mark(placed(kxNew<uGrassMarkPoint>()));
    mark->mAttenuation = 5.0f;
    mark->update();
    const f32* touched = mpGrass->setupMarks(mDraw, {-10, -10, -10, 0}, {10, 10, 10, 0});
    const f32* untouched = mpGrass->setupMarks(mDraw, {1000, 0, 0, 0}, {1001, 1, 1, 0}, touched);
    ASSERT_NE(touched, nullptr);
    ASSERT_NE(untouched, touched);
    mpGrass->bindMarks(mDraw, touched);
    EXPECT_EQ(mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue, touched);
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS_ON);
    EXPECT_EQ(switchOf(sGrass::SWITCH_OTHER_MARKS), sGrass::SWITCH_OTHER_MARKS);
    EXPECT_EQ(marksBlock()[4], mark->mMark) << "the block's words are the ones picked";
    mpGrass->bindMarks(mDraw, untouched);
    EXPECT_EQ(mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue, untouched);
    EXPECT_EQ(switchOf(sGrass::SWITCH_POINT_MARKS), sGrass::SWITCH_POINT_MARKS);
    mpGrass->bindMarks(mDraw, nullptr);
    EXPECT_EQ(mDraw.getSlot(sGrass::BLOCK_MARKS).mpValue, untouched) << "no block, nothing bound";
}

TEST_F(GrassMarkDrawTest, TheReceiverDrawsOnlyForAFieldThatWantsThePointMap) {
    GrassOwned<uGrassReceiver> receiver(kxNew<uGrassReceiver>());
    EXPECT_EQ(receiver->getDrawMode(), 0x105u);
    EXPECT_NE(mpGrass->mpTarget, nullptr);
    GrassOwned<uPointMapTestField> field(kxNew<uPointMapTestField>());
    mDraw.setPassMask(0xFFFF);
    receiver->postMove();
    receiver->draw(mDraw);
    EXPECT_FALSE(receiver->isActive());
    EXPECT_EQ(field->mDraws, 0u);

    field->mWants = true;
    receiver->postMove();
    ASSERT_TRUE(receiver->isActive());
    const u32 clears = mDraw.getClearCount();
    receiver->draw(mDraw);
    EXPECT_EQ(field->mDraws, 1u);
    EXPECT_EQ(mDraw.getClearCount(), clears + 1);

    receiver->setDrawMode(0x104);
    receiver->draw(mDraw);
    EXPECT_EQ(field->mDraws, 1u) << "a receiver without draw-mode bit 0 never draws";
    field.reset();
    receiver.reset();
    EXPECT_EQ(mpGrass->mpTarget, nullptr) << "the receiver held the last reference";
}

}  // namespace
