#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/gpuparticle/sGpuParticleInfinite.h"
#include "fx/support/GpuParticleDevice.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"

namespace {

using cContext = sGpuParticle::cContext;

// A 32-byte record at (x, y, z) with one marker byte.
struct Record {
    u8 bytes[32] = {};
    Record(f32 x, f32 y, f32 z, u8 marker = 0) {
        const f32 p[3] = {x, y, z};
        std::memcpy(bytes, p, 12);
        bytes[12] = marker;
    }
};

// An identity view: a point at z = -d lies d units in front of the camera.
void lookDownNegativeZ(cDraw& draw) {
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    draw.setCamera(identity, identity, {0, 0, 64, 64}, 1.0f);
}

class sGpuParticleTest : public ::testing::Test {
protected:
    GpuParticleDevice mDevice;
    sGpuParticle& gpu() { return mDevice.gpu(); }
    cDraw mDraw;
};

TEST(sGpuParticleBudgetTest, TheMainBudgetsAreCutInThirdsAndZeroSizesMakeNoBuffers) {
    GpuParticleDevice device(sGpuParticle::MAIN_VERTEX_BUDGET, sGpuParticle::MAIN_INDEX_BUDGET);
    sGpuParticle& gpu = device.gpu();
    EXPECT_EQ(gpu.mVBSize, 2097152u);
    EXPECT_EQ(gpu.mTempVBSize, 1048576u);
    EXPECT_EQ(gpu.mIBSize, 699050u);
    EXPECT_EQ(gpu.mTempIBSize, 349525u);
    EXPECT_EQ(gpu.mTotalVBSize, 2u * 2097152u);
    EXPECT_EQ(gpu.mTotalIBSize, 2u * 699050u);
    ASSERT_NE(gpu.getBufferSet(), nullptr);
    EXPECT_NE(gpu.getBufferSet()->mpVertexWrite, nullptr) << "the frame's vertex buffer is mapped";
    EXPECT_NE(gpu.getBufferSet()->mpIndexWrite, nullptr);
    device.release();
    // An index budget of 2 gives index thirds of 0: no buffer set, and every
    // reservation fails.
    sGpuParticle* small = GpuParticleDevice::make(3000, 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getBufferSet(), nullptr);
    small->beginFrame();
    cDraw draw;
    sGpuParticle::cBillboardContext* context = small->createContext(1);
    EXPECT_EQ(context->begin(draw), 1u);
    EXPECT_EQ(small->allocVertices(0, nullptr), nullptr);
    small->endFrame();
    kxDelete(small);
}

TEST(sGpuParticleMapTest, WithoutADeviceTheMapsFailAndEveryReservationOfTheFrameFails) {
    // Buffers made with no render system cannot be mapped.
    sGpuParticle* gpu = GpuParticleDevice::make(3000, 3000);
    ASSERT_NE(gpu, nullptr);
    ASSERT_NE(gpu->getBufferSet(), nullptr);
    gpu->beginFrame();
    EXPECT_EQ(gpu->getBufferSet()->mpVertexWrite, nullptr);
    EXPECT_EQ(gpu->getBufferSet()->mpIndexWrite, nullptr);
    u32 offset = 7;
    EXPECT_EQ(gpu->allocVertices(0, &offset), nullptr);
    EXPECT_EQ(offset, 0u);
    cDraw draw;
    EXPECT_EQ(gpu->createContext(1)->begin(draw), 1u);
    EXPECT_EQ(gpu->createPointContext(1)->begin(draw), 4u);
    gpu->endFrame();
    EXPECT_EQ(gpu->mUsedVBSize, 0u);
    kxDelete(gpu);
}

TEST_F(sGpuParticleTest, AllocatorsFillExactlyAndKeepTheVertexPartOfAFailedPair) {
    const u32 vb = gpu().mVBSize, ib = gpu().mIBSize;
    u8* v = nullptr;
    u8* i = nullptr;
    u32 vo = 1, io = 1;
    EXPECT_EQ(gpu().allocBuffers(vb - 32, 0, &v, &vo, &i, &io), 0u);
    EXPECT_EQ(vo, 0u);
    // The vertex part fits, the index part is one byte too many.
    EXPECT_EQ(gpu().allocBuffers(32, ib + 1, &v, &vo, &i, &io), 1u);
    EXPECT_NE(v, nullptr);
    EXPECT_EQ(vo, vb - 32);
    EXPECT_EQ(i, nullptr);
    EXPECT_EQ(gpu().allocVertices(1, &vo), nullptr) << "the vertex buffer is full";
    EXPECT_EQ(vo, 0u);
    EXPECT_EQ(gpu().allocStagingVertices(gpu().mTempVBSize + 1), nullptr);
    EXPECT_NE(gpu().allocStagingVertices(gpu().mTempVBSize), nullptr);
    EXPECT_EQ(gpu().allocStagingVertices(1), nullptr);
    u8* sv = nullptr;
    u8* si = nullptr;
    EXPECT_EQ(gpu().allocStagingBuffers(0, gpu().mTempIBSize, &sv, &si), 0u);
    mDevice.nextFrame();
    EXPECT_EQ(gpu().mUsedVBSize, vb);
    EXPECT_EQ(gpu().mUsedIBSize, 0u);
    EXPECT_EQ(gpu().mUsedTempVBSize, gpu().mTempVBSize);
    EXPECT_EQ(gpu().mUsedTempIBSize, gpu().mTempIBSize);
    EXPECT_EQ(gpu().getBufferSet()->mCurrentVB, 1u) << "the other buffer of the pair";
    EXPECT_NE(gpu().allocVertices(vb, &vo), nullptr) << "a new frame starts empty";
}

TEST_F(sGpuParticleTest, ABillboardContextReservesItsCapacityOnceADraw) {
    sGpuParticle::cBillboardContext* context = gpu().createContext(100);
    ASSERT_NE(context, nullptr);
    const sGpuParticle::cBufferSet& set = *gpu().getBufferSet();
    ASSERT_EQ(context->begin(mDraw), 0u);
    EXPECT_EQ(set.mVBUsed, 12800u);
    EXPECT_EQ(set.mIBUsed, 1000u);
    EXPECT_EQ(set.mStagingVertexUsed, 12800u);
    EXPECT_EQ(context->begin(mDraw), 1u) << "begun already";
    EXPECT_EQ(set.mVBUsed, 12800u);
    const u32 flags[2] = {};
    EXPECT_EQ(context->draw(mDraw, 17, 0, flags, 0), 17u);
    const Record record(0, 0, -10);
    EXPECT_EQ(context->push(mDraw, record.bytes), 0u);
    EXPECT_EQ(context->draw(mDraw, 17, 1, flags, -1), 11u);
    const sGpuParticle::cThreadSlot& slot = context->getSlot(0);
    u32 stamp = 0;
    std::memcpy(&stamp, slot.mpStagingVertices + 24, 4);
    EXPECT_EQ(stamp, 0x80018001u);
    EXPECT_EQ(context->draw(mDraw, 17, 5, flags, 100), 0u);
    EXPECT_EQ(slot.mState, 0u);
    EXPECT_EQ(slot.mDrawn, 1u) << "the smaller of the count and the records";
    EXPECT_EQ(context->begin(mDraw), 0u) << "drawn: the next view begins again";
    EXPECT_EQ(set.mVBUsed, 25600u);
    ASSERT_EQ(set.mVBWritten.mCount, 1u) << "the draw's copy is what reaches the device";
    EXPECT_EQ(set.mVBWritten.mRanges[0][0], 0u);
    EXPECT_EQ(set.mVBWritten.mRanges[0][1], 32u);
    // Capacity 0 begins without taking space, then has nothing to draw.
    sGpuParticle::cBillboardContext* empty = gpu().createContext(0);
    EXPECT_EQ(empty->begin(mDraw), 0u);
    EXPECT_EQ(empty->push(mDraw, record.bytes), 1u);
    EXPECT_EQ(empty->draw(mDraw, 17, 1, flags, 0), 17u);
}

TEST_F(sGpuParticleTest, FullSlotsAndFailedBeginsHoldUntilTheFrameReset) {
    sGpuParticle::cPointContext* points = gpu().createPointContext(2);
    const Record record(0, 0, 0);
    EXPECT_EQ(points->push(mDraw, record.bytes), 1u) << "not begun";
    ASSERT_EQ(points->begin(mDraw), 0u);
    EXPECT_EQ(points->push(mDraw, record.bytes), 0u);
    EXPECT_EQ(points->push(mDraw, record.bytes), 0u);
    EXPECT_EQ(points->push(mDraw, record.bytes), 1u) << "full";
    // More than the buffer holds: the slot fails for the frame.
    sGpuParticle::cPointContext* huge = gpu().createPointContext(gpu().mVBSize);
    EXPECT_EQ(huge->begin(mDraw), 4u);
    EXPECT_EQ(huge->getSlot(0).mState, 2u);
    EXPECT_EQ(huge->begin(mDraw), 1u);
    huge->setPendingCapacity(1);
    mDevice.nextFrame();
    EXPECT_EQ(huge->getCapacity(), 1u);
    EXPECT_EQ(huge->begin(mDraw), 0u);
    // A drawing thread without a slot is refused.
    cDraw late;
    late.mThreadIndex = 16;
    EXPECT_EQ(points->begin(late), 1u);
    EXPECT_EQ(points->push(late, record.bytes), 1u);
    EXPECT_EQ(points->setTexture(late, nullptr, nullptr, 0, 0, 0), 0u) << "points keep no texture";
    EXPECT_EQ(gpu().createContext(1)->setTexture(late, nullptr, nullptr, 0, 0, 0), 1u);
}

TEST_F(sGpuParticleTest, TheDrawCountCoversEveryViewAndNothingWhileDrawingIsOff) {
    sGpuParticle::cBillboardContext* a = gpu().createContext(4);
    sGpuParticle::cPointContext* b = gpu().createPointContext(4);
    const Record record(0, 0, -5);
    const u32 flags[2] = {};
    cDraw other;
    other.mThreadIndex = 3;
    for (cDraw* draw : {&mDraw, &other}) {
        for (u32 view = 0; view < 2; ++view) {
            ASSERT_EQ(a->begin(*draw), 0u);
            for (u32 i = 0; i < 3; ++i) a->push(*draw, record.bytes);
            EXPECT_EQ(a->draw(*draw, 17, 3, flags, 10), 0u);
        }
    }
    ASSERT_EQ(b->begin(mDraw), 0u);
    b->push(mDraw, record.bytes);
    EXPECT_EQ(b->draw(mDraw, 17, 1, flags, 10), 0u);
    mDevice.nextFrame();
    EXPECT_EQ(gpu().mContextDrawNum, 13u);
    EXPECT_EQ(a->getSlot(3).mDrawn, 0u) << "the frame reset clears the slots";
    gpu().mDrawParticle = false;
    ASSERT_EQ(a->begin(mDraw), 0u);
    a->push(mDraw, record.bytes);
    EXPECT_EQ(a->draw(mDraw, 17, 1, flags, 10), 0u);
    EXPECT_EQ(a->getSlot(0).mState, 1u) << "stays begun until the frame reset";
    mDevice.nextFrame();
    EXPECT_EQ(gpu().mContextDrawNum, 0u);
}

TEST_F(sGpuParticleTest, TheSortKeyComesFromTheFirstRecordAndNearContextsMoveToTheReducedTarget) {
    lookDownNegativeZ(mDraw);
    sGpuParticle::cBillboardContext* context = gpu().createContext(4);
    const f32 near[3] = {0, 0, -50}, far[3] = {0, 0, -150};
    const u32 plain[2] = {0, 0};
    cContext::SortChoice sort = context->chooseSort(mDraw, 17, 32767, near, plain);
    EXPECT_EQ(sort.mTarget, 17u) << "no reduction without mAutoReduction";
    EXPECT_EQ(sort.mPriority & ~0xFFFu, 0x7FCD000u);
    EXPECT_EQ(context->chooseSort(mDraw, 3, 32767, near, plain).mPriority, ~0x7FCD000u & 0x7FFFFFFu)
        << "other targets sort nearer draws first";
    EXPECT_EQ(context->chooseSort(mDraw, 3, 5, near, plain).mPriority & ~0xFFFu, 5u << 12);
    gpu().mAutoReduction = true;
    gpu().mReductionDist = 100;
    EXPECT_EQ(context->chooseSort(mDraw, 17, 32767, near, plain).mTarget, 19u);
    EXPECT_EQ(context->chooseSort(mDraw, 17, 32767, far, plain).mTarget, 17u);
    const u32 noReduction[2] = {0, cContext::SECOND_NO_REDUCTION};
    const u32 blendTwo[2] = {2u << 5, 0};
    EXPECT_EQ(context->chooseSort(mDraw, 17, 32767, near, noReduction).mTarget, 17u);
    EXPECT_EQ(context->chooseSort(mDraw, 17, 32767, near, blendTwo).mTarget, 17u);
    EXPECT_EQ(context->chooseSort(mDraw, 17, 50, near, plain).mTarget, 17u) << "a given depth of 50 is far";
    EXPECT_EQ(context->chooseSort(mDraw, 17, 32700, near, plain).mTarget, 19u);
    // A draw carries the choice into the draw context.
    const Record record(0, 0, -50);
    ASSERT_EQ(context->begin(mDraw), 0u);
    context->push(mDraw, record.bytes);
    EXPECT_EQ(context->draw(mDraw, 17, 1, plain, 32767), 0u);
    EXPECT_EQ(mDraw.getSceneTargetIndex(), 19u);
}

TEST_F(sGpuParticleTest, AlphaClipAndBlendEntriesOfTheDraw) {
    sGpuParticle::cBillboardContext* context = gpu().createContext(4);
    const Record record(0, 0, -5);
    const u32 flags[2] = {};
    auto drawOnce = [&] {
        ASSERT_EQ(context->begin(mDraw), 0u);
        context->push(mDraw, record.bytes);
        ASSERT_EQ(context->draw(mDraw, 3, 1, flags, 10), 0u);
    };
    gpu().mAlphaClip = 0.5f;
    drawOnce();
    u32 state = mDraw.getDrawState();
    EXPECT_NE(state & cDraw::DS_ALPHA_TEST, 0u);
    EXPECT_EQ(state >> 3 & 0xFF, 4u);
    EXPECT_EQ(state >> 11 & 0xFF, 127u);
    EXPECT_NE(state & cDraw::DS_RESET, 0u);
    gpu().mAlphaClip = 0.0f;
    drawOnce();
    state = mDraw.getDrawState();
    EXPECT_EQ(state & cDraw::DS_ALPHA_TEST, 0u);
    EXPECT_EQ(state >> 3 & 0xFF, 7u);
    EXPECT_EQ(state >> 11 & 0xFF, 0u);
    EXPECT_EQ(cContext::blendEntryOf(17, true), 1u) << "entry 34 is past the table";
    EXPECT_EQ(cContext::blendEntryOf(16, true), 33u);
    EXPECT_EQ(cContext::blendEntryOf(2047, false), 1u);
}

TEST(sGpuParticleFogTest, TheFogVariantTableIsReadInsideItselfForEveryBlendIndex) {
    // The table's first 14 entries, then its repeat.
    const u32 first[14] = {2, 1, 3, 3, 3, 2, 2, 3, 3, 3, 1, 1, 3, 3};
    for (u32 i = 0; i < 28; ++i) EXPECT_EQ(cContext::fogVariantOf(i), first[i % 14]) << i;
    for (u32 i = 28; i <= 33; ++i) EXPECT_EQ(cContext::fogVariantOf(i), first[(i - 14) % 14]) << i;
    for (u32 i : {34u, 100u, 2047u, 0xFFFFFFFFu}) EXPECT_EQ(cContext::fogVariantOf(i), 1u) << i;
}

TEST_F(sGpuParticleTest, ReleasingKeepsTheListWhateverTheOrderAndTheSystemReleasesTheRest) {
    sGpuParticle::cBillboardContext* first = gpu().createContext(1);
    sGpuParticle::cLineContext* second = gpu().createLineContext(1);
    sGpuParticle::cPolylineContext* third = gpu().createPolylineContext(1);
    EXPECT_EQ(gpu().mContextCount, 3u);
    EXPECT_EQ(gpu().getFirstContext(), first);
    EXPECT_EQ(first->getNext(), second) << "appended at the tail";
    gpu().releaseContext(second);
    gpu().releaseContext(second);  // no longer in the list
    gpu().releaseContext(nullptr);
    EXPECT_EQ(gpu().mContextCount, 2u);
    EXPECT_EQ(first->getNext(), third);
    EXPECT_EQ(third->getPrev(), first);
    gpu().releaseContext(first);
    EXPECT_EQ(gpu().getFirstContext(), third);
    EXPECT_EQ(third->getPrev(), nullptr);
    sGpuParticle::cBillboardContext* fourth = gpu().createContext(1);
    EXPECT_EQ(third->getNext(), fourth);
    // The destructor releases the two left (the recording allocator of the
    // sanitizer build finds any left over).
    mDevice.release();
}

TEST_F(sGpuParticleTest, StatisticsAreReadOnlyAndNotWrittenSettingsAreNormal) {
    KxPropertyList list;
    gpu().buildPropertyList(list);
    const char* stats[] = {"mContextCount", "mContextDrawNum", "mVBSize",     "mTotalVBSize",
                           "mUsedVBSize",   "mTempVBSize",     "mUsedTempVBSize", "mIBSize",
                           "mTotalIBSize",  "mUsedIBSize",     "mTempIBSize", "mUsedTempIBSize"};
    for (const char* name : stats) {
        const KxProperty* p = list.findByName(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->mAttr & (KX_PROP_READONLY | KX_PROP_TRANSIENT), KX_PROP_READONLY | KX_PROP_TRANSIENT) << name;
    }
    for (const char* name : {"mReductionDist", "mAutoReduction", "mNearStart", "mNearEnd", "mFarStart", "mFarEnd",
                             "mAlphaClip", "mDrawParticle"}) {
        const KxProperty* p = list.findByName(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->mAttr & (KX_PROP_READONLY | KX_PROP_TRANSIENT), 0u) << name;
    }
}

TEST_F(sGpuParticleTest, APolylineSlotDrawsItsStripCountersAndClearsThem) {
    sGpuParticle::cPolylineContext* context = gpu().createPolylineContext(10);
    const u32 flags[2] = {};
    EXPECT_EQ(context->draw(mDraw, 17, 0, flags, 0), 1u) << "nothing written";
    ASSERT_EQ(context->begin(mDraw), 0u);
    EXPECT_EQ(gpu().getBufferSet()->mIBUsed, 4u * 10 + 1024);
    sGpuParticle::cPolylineContext::cStripCounter* c = context->countersOf(mDraw);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->mIndexCapacity, 2u * 10 + 512);
    EXPECT_EQ(c->mVertexCapacity, 20u);
    EXPECT_EQ(c->mpSlot, &context->getSlot(0));
    const Record record(0, 0, -5);
    std::memcpy(c->mpSlot->mpWriteCursor, record.bytes, 32);
    c->mVertexCount = 2;
    c->mIndexCount = 3;
    c->mpSlot->mCount = 1;
    EXPECT_EQ(context->draw(mDraw, 17, 0, flags, -1), 11u);
    EXPECT_EQ(context->draw(mDraw, 17, 0, flags, 0), 0u);
    EXPECT_EQ(c->mIndexCount, 0u);
    EXPECT_EQ(context->getSlot(0).mDrawn, 1u);
}

// ---- The infinite kind ----

sGpuParticle::cInfiniteContext::cSource sourceAt(f32 x) {
    sGpuParticle::cInfiniteContext::cSource s{};
    s.mX = x;
    s.mSize = 9;
    s.mColor = 0xFF0000FFu;
    return s;
}

TEST_F(sGpuParticleTest, AnInfiniteContextPacksClampsAndDrawsARange) {
    EXPECT_EQ(gpu().createInfiniteContext(70000)->getCapacity(), 65535u);
    sGpuParticle::cInfiniteContext* context = gpu().createInfiniteContext(10);
    EXPECT_EQ(context->drawRange(mDraw, 17, 0, 1, std::array<u32, 2>{}.data(), 0), 17u) << "nothing added";
    sGpuParticle::cInfiniteContext::cSource zero = sourceAt(0);
    zero.mSize = 0;
    EXPECT_EQ(context->addParticle(zero), 1u);
    for (u32 i = 0; i < 10; ++i) ASSERT_EQ(context->addParticle(sourceAt(i == 0 ? 2.0f : -1.0f)), 0u);
    EXPECT_EQ(context->addParticle(sourceAt(0)), 4u) << "full";
    const u8* packed = context->getSlot(0).mpVertexRegion;
    s16 x0 = 0, x1 = 0, half = 0;
    std::memcpy(&x0, packed, 2);
    std::memcpy(&x1, packed + 32, 2);
    std::memcpy(&half, packed + 12, 2);
    EXPECT_EQ(x0, 32767);
    EXPECT_EQ(x1, -32767);
    EXPECT_EQ(half, 4);
    EXPECT_EQ(packed[21], 127u) << "angle 0";
    const u32 flags[2] = {};
    EXPECT_EQ(context->rangeCount(8, 5), 2u) << "two vertices from vertex 8";
    EXPECT_EQ(context->rangeCount(0, 0xFFFFFFFFu), 10u);
    EXPECT_EQ(context->drawRange(mDraw, 17, 8, 5, flags, 0), 0u);
    EXPECT_EQ(context->getBuffers().mpCpuCopy, nullptr) << "uploaded at the draw";
    EXPECT_EQ(context->drawRange(mDraw, 17, 10, 1, flags, 0), 17u) << "a first past the particles";
    // The next frame's first particle starts a new copy; without one the
    // uploaded particles keep drawing.
    mDevice.nextFrame();
    EXPECT_EQ(context->getParticleNum(), 10u);
    EXPECT_EQ(context->draw(mDraw, 17, 10, flags, 0), 0u);
    ASSERT_EQ(context->addParticle(sourceAt(0.5f)), 0u);
    EXPECT_EQ(context->getParticleNum(), 1u);
    EXPECT_EQ(context->getSlot(0).mDrawn, 0u) << "the infinite draw adds nothing to the drawn count";
}

TEST(sGpuParticleInfiniteTest, ValuesOutsideTheirRangesPackWithoutOverflow) {
    sGpuParticle::cInfiniteContext::cSource s = sourceAt(std::numeric_limits<f32>::quiet_NaN());
    s.mY = 5.0f;
    s.mAngle = std::numeric_limits<f32>::infinity();
    s.mSize = -32768;
    u8 out[32] = {};
    sGpuParticle::cInfiniteContext::pack(out, s);
    s16 x = 1, y = 0, half = 0;
    std::memcpy(&x, out, 2);
    std::memcpy(&y, out + 2, 2);
    std::memcpy(&half, out + 14, 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 32767);
    EXPECT_EQ(half, -16384);
    EXPECT_EQ(out[21], 0u);
}

// ---- Draw-view copies ----

TEST_F(sGpuParticleTest, TheViewPositionHasNoFourthComponentAndMatchesTheCameraRow) {
    cDraw& draw = mDraw;
    // A camera at (3, 4, 5) looking down -z: its view matrix is the inverse
    // of its world matrix.
    const f32 view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1};
    const f32 projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.002f, -1, 0, 0, -0.2002f, 0};
    draw.setCamera(view, projection, {0, 0, 64, 64}, 1.0f);
    KxVector4 eye{9, 9, 9, 9}, row{};
    EXPECT_EQ(&copyViewPosition(eye, draw), &eye);
    copyCameraPosition(row, draw);
    EXPECT_EQ(eye.w, 0.0f) << "the view constants hold the near clip there";
    EXPECT_NE(draw.getCameraPosition().w, 0.0f);
    EXPECT_FLOAT_EQ(eye.x, 3.0f);
    EXPECT_FLOAT_EQ(eye.x, row.x);
    EXPECT_FLOAT_EQ(eye.y, row.y);
    EXPECT_FLOAT_EQ(eye.z, row.z);
    KxMatrix44 camera;
    copyCameraMatrix(camera, draw);
    EXPECT_FLOAT_EQ(camera.m[3][2], 5.0f);
}

// ---- Threads ----

TEST_F(sGpuParticleTest, EightDrawThreadsFillTheirOwnSlotsOfOneContext) {
    constexpr u32 kThreads = 8, kRecords = 64;
    sGpuParticle::cBillboardContext* shared = gpu().createContext(kRecords);
    ASSERT_NE(shared, nullptr);
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            cDraw draw;
            draw.mThreadIndex = t;
            EXPECT_EQ(shared->begin(draw), 0u);
            for (u32 i = 0; i < kRecords; ++i) {
                const Record record(f32(i), 0, 0, u8(t + 1));
                EXPECT_EQ(shared->push(draw, record.bytes), 0u);
            }
            EXPECT_EQ(shared->push(draw, Record(0, 0, 0).bytes), 1u);
            const u32 flags[2] = {};
            EXPECT_EQ(shared->draw(draw, 17, kRecords, flags, 10), 0u);
            // Other contexts come and go meanwhile.
            for (int i = 0; i < 10; ++i) gpu().releaseContext(gpu().createPointContext(8));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (u32 t = 0; t < kThreads; ++t) {
        const sGpuParticle::cThreadSlot& slot = shared->getSlot(t);
        ASSERT_EQ(slot.mDrawn, kRecords);
        for (u32 i = 0; i < kRecords; ++i) {
            f32 x = 0;
            std::memcpy(&x, slot.mpStagingVertices + i * 32, 4);
            EXPECT_EQ(x, f32(i));
            EXPECT_EQ(slot.mpStagingVertices[i * 32 + 12], u8(t + 1));
        }
    }
    EXPECT_EQ(gpu().mContextCount, 1u);
}

}  // namespace
