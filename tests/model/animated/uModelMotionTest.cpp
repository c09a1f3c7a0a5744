// The motion layers of the generated figure: starting motions by number,
// the advance with its end, overrun, loop, snap and sequence rules, the
// key-frame channels and the layer's properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "core/property/KxPropertyList.h"
#include "model/animated/FigureTestSupport.h"

namespace {

using Motion = uModel::Motion;

// The frames whose spans the layer collected (the figure's walk: frame f
// sets bit f % 32 of page f / 32).
std::set<int> collectedFrames(const Motion& layer) {
    std::set<int> frames;
    for (int f = 0; f < 64; ++f) {
        if ((layer.mSequence[f / 32] >> (f % 32) & 1) != 0) frames.insert(f);
    }
    return frames;
}

f32 floatOf(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, 4);
    return value;
}

KxProperty* propertyOf(KxPropertyList& list, const char* name) {
    KxProperty* property = list.findByName(name);
    EXPECT_NE(property, nullptr) << name;
    return property;
}

}  // namespace

TEST_F(FigureTest, StartingAMotionSetsUpTheLayer) {
    Motion& first = layer(0);
    EXPECT_TRUE(mpUnit->playMotionLayer(0, WALK, 5.0f, 3.0f, 1.0f, 0));
    // The first motion of layer 0 does not cross-fade.
    EXPECT_EQ(first.mState, 0x0002);
    EXPECT_EQ(first.mInterWeight, 0.0f);
    EXPECT_EQ(first.mInterCount, 0.0f);
    EXPECT_EQ(first.mInterFrame, 5.0f);
    EXPECT_EQ(first.mFrameMax, 59.0f);
    EXPECT_EQ(first.mPosition, 3.0f);
    EXPECT_EQ(first.mFrame, 3.0f);
    EXPECT_EQ(first.mStartFrame, 3.0f);
    EXPECT_EQ(collectedFrames(first), (std::set<int>{3}));
    ASSERT_EQ(first.mKeyFrameNum, 2u);
    EXPECT_EQ(first.mpKeyFrameWork[0].mValue, 3u);
    EXPECT_EQ(floatOf(first.mpKeyFrameWork[1].mValue), 3.0f);
    EXPECT_EQ(first.mAttr & Motion::ATTR_NO_LOOP, 0u);

    // Replacing it, and a first motion on another layer, cross-fade.
    EXPECT_TRUE(mpUnit->playMotionLayer(0, HOLD, 5.0f, 0.0f, 1.0f, 0));
    EXPECT_EQ(first.mState, 0x0102);
    EXPECT_EQ(first.mInterWeight, 1.0f);
    EXPECT_EQ(first.mInterCount, 5.0f);
    EXPECT_NE(first.mAttr & Motion::ATTR_NO_LOOP, 0u);  // the motion has no loop
    EXPECT_TRUE(mpUnit->playMotionLayer(1, POSE, 4.0f, 0.0f, 1.0f, 0));
    EXPECT_EQ(layer(1).mState, 0x0102);

    // A start past the end begins at the last frame; bit 17 adds the overrun.
    EXPECT_TRUE(mpUnit->playMotionLayer(3, WALK, 0.0f, 100.0f, 1.0f, 0));
    EXPECT_EQ(layer(3).mPosition, 59.0f);
    EXPECT_EQ(layer(3).mStartFrame, 100.0f);
    layer(3).mOverrun = 1.5f;
    EXPECT_TRUE(mpUnit->playMotionLayer(3, WALK, 0.0f, 2.0f, 1.0f, Motion::ATTR_ADD_OVERRUN));
    EXPECT_EQ(layer(3).mPosition, 3.5f);
    EXPECT_EQ(layer(3).mStartFrame, 2.0f);

    EXPECT_TRUE(mpUnit->playMotion(POSE, 0.0f, 0.0f, 2.0f, 0));
    EXPECT_EQ(first.mMotionNo, POSE);
    EXPECT_EQ(first.mSpeed, 2.0f);
}

TEST_F(FigureTest, AMotionThatCannotBePlayedLeavesTheLayerEmpty) {
    struct Case {
        const char* name;
        u32 layer;
        u32 motionNo;
    } cases[] = {
        {"no such layer", 8, WALK},
        {"no such layer either", 1000, WALK},
        {"entry past the list", 2, 0x0020},
        {"empty slot", 2, 0x0500},
        {"no motion", 2, Motion::NO_MOTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpUnit->playMotionLayer(2, WALK, 0.0f, 4.0f, 1.0f, Motion::ATTR_SCALE_TRACKS | Motion::ATTR_ADDITIVE);
        EXPECT_FALSE(mpUnit->playMotionLayer(c.layer, c.motionNo, 3.0f, 4.0f, 1.0f,
                                             Motion::ATTR_SCALE_TRACKS | Motion::ATTR_ADDITIVE));
        if (c.layer >= uModel::LAYER_NUM) continue;
        const Motion& empty = layer(2);
        EXPECT_EQ(empty.mMotionNo, Motion::NO_MOTION);
        EXPECT_EQ(empty.mAttr, Motion::ATTR_ADDITIVE);
        EXPECT_EQ(empty.mPosition, 0.0f);
        EXPECT_EQ(empty.mFrameMax, 0.0f);
        EXPECT_EQ(empty.mKeyFrameNum, 0u);
        EXPECT_EQ(empty.mSequence[0], 0u);
        EXPECT_NE(empty.mState & Motion::STATE_REBIND, 0u);
    }
    // Nor does a model without a model resource play anything.
    uModel* bare = kxNew<uModel>();
    mUnits.push_back(bare);
    bare->setMotionList(mpList, 0);
    EXPECT_FALSE(bare->playMotion(WALK, 0.0f, 0.0f, 1.0f, 0));
    bare->move();
    EXPECT_EQ(bare->getMotionLayer(0).mFrame, 0.0f);
}

TEST_F(FigureTest, ANonLoopingMotionHoldsAtItsLastFrameAndCountsTheOverrun) {
    ASSERT_TRUE(mpUnit->playMotion(HOLD, 0.0f, 0.0f, 1.0f, 0));
    mpUnit->updateMotion();  // binds, then advances to frame 1
    Motion& held = layer(0);
    EXPECT_EQ(held.mPosition, 1.0f);
    held.mPosition = 57.5f;
    mpUnit->advanceMotions();
    EXPECT_EQ(held.mPosition, 58.5f);
    EXPECT_EQ(held.mState & 0x5, Motion::STATE_AT_END_NEXT);
    EXPECT_EQ(held.mOverrun, 0.0f);
    mpUnit->advanceMotions();
    EXPECT_EQ(held.mPosition, 59.0f);
    EXPECT_EQ(held.mState & 0x5, Motion::STATE_ENDED);
    EXPECT_EQ(held.mOverrun, 0.5f);
    EXPECT_EQ(held.isEnded(), 1u);
    mpUnit->advanceMotions();
    mpUnit->advanceMotions();
    EXPECT_EQ(held.mPosition, 59.0f);
    EXPECT_EQ(held.mOverrun, 2.0f);  // mFrame + last step + step - 59
    EXPECT_EQ(held.isEnded(), 1u);
    ASSERT_TRUE(mpUnit->playMotion(HOLD, 0.0f, 10.0f, 1.0f, Motion::ATTR_ADD_OVERRUN));
    EXPECT_EQ(held.mPosition, 12.0f);
    EXPECT_EQ(held.isEnded(), 0u);
}

TEST_F(FigureTest, TheAdvanceWrapsSnapsAndCollectsSequenceBits) {
    struct Case {
        const char* name;
        f32 from;
        f32 speed;
        f32 to;
        u16 stateBits;  // bits 0 and 2
        std::set<int> frames;
    } cases[] = {
        // Loop frame 10, last frame 59: ranges never reach frame 59.
        {"forward wrap", 58.5f, 2.0f, 11.5f, Motion::STATE_ENDED, {58, 10, 11}},
        {"backward wrap", 1.5f, -2.0f, 48.5f, Motion::STATE_AT_END_NEXT | Motion::STATE_ENDED, {}},
        {"backward", 48.5f, -2.0f, 46.5f, 0, {46, 47, 48}},
        {"end ahead", 57.0f, 1.0f, 58.0f, Motion::STATE_AT_END_NEXT, {58}},
        {"plain step", 20.25f, 1.5f, 21.75f, 0, {21}},
        {"snapped up", 9.9996f, 0.0f, 10.0f, 0, {10}},
        {"not snapped", 9.9994f, 0.0f, 9.9994f, 0, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 0.0f, c.speed, 0));
        mpUnit->updateMotion();
        Motion& walk = layer(0);
        EXPECT_EQ(walk.mLoopFrame, 10.0f);
        walk.mPosition = c.from;
        walk.mState = 0;
        mpUnit->advanceMotions();
        EXPECT_FLOAT_EQ(walk.mPosition, c.to);
        EXPECT_EQ(walk.mState & 0x5, c.stateBits);
        EXPECT_EQ(collectedFrames(walk), c.frames);
    }
    // The end bit of a looping layer lasts for the update of the wrap only.
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 58.5f, 2.0f, 0));
    mpUnit->updateMotion();
    EXPECT_EQ(layer(0).isEnded(), 1u);
    mpUnit->updateMotion();
    EXPECT_EQ(layer(0).isEnded(), 0u);
    EXPECT_FLOAT_EQ(layer(0).mPosition, 13.5f);
}

TEST_F(FigureTest, APausedLayerKeepsItsPositionSequenceAndChannels) {
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 4.0f, 1.0f, Motion::ATTR_PAUSED));
    mpUnit->updateMotion();
    Motion& paused = layer(0);
    paused.mSequence[0] = 0x11;
    paused.mPrevSequence[0] = 0x22;
    paused.mpKeyFrameWork[0].mValue = 77;
    moves(3);
    EXPECT_EQ(paused.mPosition, 4.0f);
    EXPECT_EQ(paused.mSequence[0], 0x11u);
    EXPECT_EQ(paused.mPrevSequence[0], 0x22u);
    EXPECT_EQ(paused.mpKeyFrameWork[0].mValue, 77u);
}

TEST_F(FigureTest, StepsThatCouldHangOrOverflowEndInBoundedWork) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        const char* name;
        f32 loopFrame;
        f32 position;
        f32 speed;
    } cases[] = {
        {"tiny loop span", 58.99999f, 58.5f, 1.0e7f},
        {"huge step", 10.0f, 30.0f, 3.0e38f},
        {"huge step backward", 10.0f, 30.0f, -3.0e38f},
        {"huge step, tiny span", 58.99999f, 58.5f, 3.0e38f},
        {"not a number", 10.0f, 30.0f, nan},
        {"infinite", 10.0f, 30.0f, std::numeric_limits<f32>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 0.0f, 1.0f, 0));
        mpUnit->updateMotion();
        Motion& walk = layer(0);
        walk.mLoopFrame = c.loopFrame;
        walk.mPosition = c.position;
        walk.mSpeed = c.speed;
        mpUnit->advanceMotions();
        ASSERT_TRUE(std::isfinite(walk.mPosition));
        EXPECT_GE(walk.mPosition, 0.0f);
        EXPECT_LT(walk.mPosition, 59.0f);
        if (!std::isfinite(c.speed)) {
            EXPECT_EQ(walk.mPosition, 30.0f);
        }
        mpUnit->move();
    }
    // A frame count of 0: the last frame is 4294967295 and the layer never ends.
    ASSERT_TRUE(mpUnit->playMotion(ENDLESS, 0.0f, 4294967000.0f, 1.0f, 0));
    EXPECT_EQ(layer(0).mFrameMax, 4294967295.0f);
    moves(3);
    EXPECT_EQ(layer(0).isEnded(), 0u);
    layer(0).mSpeed = 1.0e6f;
    moves(2);
    EXPECT_TRUE(std::isfinite(layer(0).mPosition));
}

TEST_F(FigureTest, KeyFrameChannelsInterpolateBetweenTheirKeys) {
    ASSERT_TRUE(mpUnit->playMotion(WALK, 0.0f, 0.0f, 1.0f, 0));
    Motion& walk = layer(0);
    struct Case {
        f32 frame;
        s32 integer;
        f32 real;
    } cases[] = {{2.5f, 2, 2.5f}, {12.0f, 10, 10.0f}, {0.0f, 0, 0.0f}, {9.99f, 9, 9.99f}, {-1.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        walk.evaluateKeyFrames(c.frame);
        EXPECT_EQ(s32(walk.mpKeyFrameWork[0].mValue), c.integer);
        EXPECT_FLOAT_EQ(floatOf(walk.mpKeyFrameWork[1].mValue), c.real);
    }
    // A key index left past the keys (by another motion) restarts at the first key.
    walk.mpKeyFrameWork[0].mKey = 7;
    walk.evaluateKeyFrames(5.0f);
    EXPECT_EQ(walk.mpKeyFrameWork[0].mValue, 5u);
    EXPECT_EQ(walk.mpKeyFrameWork[0].mKey, 0u);

    // The advance keeps the previous values; the properties serve both.
    walk.evaluateKeyFrames(2.0f);
    mpUnit->updateMotion();
    KxPropertyList list;
    walk.buildPropertyList(list);
    KxProperty* values = propertyOf(list, "KeyFrame");
    KxProperty* previous = propertyOf(list, "PrevKeyFrame");
    KxProperty* ids = propertyOf(list, "KeyFrameWork");
    KxProperty* has = propertyOf(list, "HasKeyFrame");
    ASSERT_EQ(values->mCountGetter(&walk), 2u);
    values->mIndex = 0;
    EXPECT_EQ(values->getU32(), 1u);
    previous->mIndex = 0;
    EXPECT_EQ(previous->getU32(), 2u);
    ids->mIndex = 1;
    u16 id = 0;
    ids->callGetter(&id, sizeof(id));
    EXPECT_EQ(id, 2);
    bool present = false;
    has->mIndex = 1;
    has->callGetter(&present, sizeof(present));
    EXPECT_TRUE(present);
    has->mIndex = 3;
    has->callGetter(&present, sizeof(present));
    EXPECT_FALSE(present);
    EXPECT_EQ(propertyOf(list, "KeyFrameNum")->getU32(), 2u);
}

TEST_F(FigureTest, TheMotionNumberPropertyChangesTheMotionInPlace) {
    ASSERT_TRUE(mpUnit->playMotionLayer(1, WALK, 6.0f, 0.0f, 1.0f, 0));
    moves(3);
    Motion& walk = layer(1);
    EXPECT_EQ(walk.mState & (Motion::STATE_REBIND | Motion::STATE_CROSS_FADE), Motion::STATE_CROSS_FADE);
    KxPropertyList list;
    walk.buildPropertyList(list);
    const char* expected[] = {"mMotionNo", "mMotionNoHex", "mFrame",  "mFrameMax",   "mSpeed",
                              "mBlend",    "mInterCount",  "mInterFrame", "mLoopFrame", "mState"};
    for (u32 i = 0; i < 10; ++i) EXPECT_STREQ(list.get(s32(i))->mName, expected[i]);
    EXPECT_STREQ(list.last()->mName, "mBaseQuat");
    propertyOf(list, "mMotionNoHex")->setU32(HOLD);
    EXPECT_EQ(walk.mMotionNo, HOLD);
    EXPECT_NE(walk.mState & Motion::STATE_REBIND, 0u);
    EXPECT_NE(walk.mState & Motion::STATE_CROSS_FADE, 0u);
    EXPECT_EQ(walk.mInterCount, 6.0f);
    EXPECT_EQ(walk.mPosition, 3.0f);
    mpUnit->move();
    EXPECT_EQ(walk.mPosition, 4.0f);
    EXPECT_NE(walk.mAttr & Motion::ATTR_NO_LOOP, 0u);  // bound to the motion without loop
    propertyOf(list, "mFrame")->setF32(20.0f);
    EXPECT_EQ(walk.mPosition, 20.0f);
    EXPECT_EQ(walk.mFrame, 20.0f);
    EXPECT_EQ(propertyOf(list, "mMotionNo")->getU32(), HOLD);
}
