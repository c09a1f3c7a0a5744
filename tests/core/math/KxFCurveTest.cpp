#include "core/math/KxFCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/support/RecordingAllocator.h"
#include "core/property/KxPropertyList.h"

namespace {

using Data = KxFCurveKeyData;

Data key(s32 frame, u32 kind, f32 value) {
    Data k;
    k.frame = frame;
    k.interpolation = kind;
    k.value = value;
    return k;
}

TEST(KxFCurve, NewCurveHoldsTwoLinearKeysAtFrameZero) {
    KxFCurve* curve = kxNew<KxFCurve>();
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(0.0f, curve->mDefaultValue);
    ASSERT_EQ(2u, curve->getKeyCount());
    for (u32 i = 0; i < 2; ++i) {
        const KxFCurve::Key* k = curve->getKey(i);
        ASSERT_NE(nullptr, k);
        EXPECT_EQ(&KxFCurve::Key::DTI, k->getDTI());
        EXPECT_EQ(0, k->frame);
        EXPECT_EQ(2u, k->interpolation);
        for (f32 v : {k->value, k->rtany, k->ltany, k->right, k->left, k->rtanx, k->ltanx})
            EXPECT_EQ(0.0f, v);
    }
    EXPECT_EQ(nullptr, curve->getKey(2));
    delete curve;
}

TEST(KxFCurve, KeysComeFromTheirClassAndGoWithTheCurve) {
    cRecordingAllocator keyAllocator;
    cSlotOverride slot(40, &keyAllocator);
    cRecordSlotOverride keys(KxFCurve::Key::DTI, 40);
    {
        KxFCurve curve;
        for (int i = 0; i < 40; ++i) {
            EXPECT_TRUE(curve.appendKey(kxNew<KxFCurve::Key>()));
        }
        ASSERT_EQ(42u, curve.getKeyCount());
        EXPECT_NE(nullptr, curve.getKey(41));
        EXPECT_EQ(42u, keyAllocator.mAllocs);
    }
    EXPECT_EQ(42u, keyAllocator.mFrees);

    // Keys that cannot be created are held as null and skipped at the end.
    keyAllocator.mRefuse = true;
    KxFCurve curve;
    ASSERT_EQ(2u, curve.getKeyCount());
    EXPECT_EQ(nullptr, curve.getKey(0));
    EXPECT_EQ(nullptr, curve.getKey(1));
}

TEST(KxFCurve, AKeyArrayThatCannotGrowDeletesTheKeyItWasGiven) {
    cRecordingAllocator keyAllocator;
    cSlotOverride keySlot(40, &keyAllocator);
    cRecordSlotOverride keys(KxFCurve::Key::DTI, 40);
    cRecordingAllocator bufferAllocator;
    bufferAllocator.mRefuse = true;
    cSlotOverride bufferSlot(41, &bufferAllocator);
    cRecordSlotOverride buffers(KxArray::DTI, 41);

    KxFCurve curve;
    EXPECT_EQ(0u, curve.getKeyCount());
    EXPECT_FALSE(curve.appendKey(kxNew<KxFCurve::Key>()));
    EXPECT_EQ(3u, keyAllocator.mAllocs);
    EXPECT_EQ(3u, keyAllocator.mFrees);
}

TEST(KxFCurve, PropertiesNameTheKeyFieldsInOrder) {
    KxFCurve::Key k;
    KxPropertyList list;
    k.buildPropertyList(list);
    const char* names[] = {"frame", "interpolation", "value", "rtany", "ltany",
                           "right", "left",          "rtanx", "ltanx"};
    ASSERT_EQ(9u, list.count());
    for (s32 i = 0; i < 9; ++i) {
        const KxProperty* p = list.get(i);
        EXPECT_STREQ(names[i], p->mName);
        const u16 expected = i == 0 ? KX_PROP_TYPE_S32 : i == 1 ? KX_PROP_TYPE_U32 : KX_PROP_TYPE_F32;
        EXPECT_EQ(expected, p->getType());
    }
    EXPECT_EQ(&k.frame, list.get(0)->mTarget);
    EXPECT_EQ(&k.ltanx, list.get(8)->mTarget);

}

TEST(KxFCurve, KeysAreAnEmbeddedArrayListedBeforeTheDefault) {
    KxFCurve curve;
    KxPropertyList list;
    curve.buildPropertyList(list);
    ASSERT_EQ(2u, list.count());
    const KxProperty* keys = list.get(0);
    EXPECT_STREQ("mKeys", keys->mName);
    EXPECT_EQ(KX_PROP_TYPE_CLASS, keys->getType());
    EXPECT_FALSE(keys->isAccessor());
    const KxObject* embedded = keys->getObject();
    ASSERT_EQ(&curve.mKeys, embedded);
    EXPECT_EQ(&KxArray::DTI, embedded->getDTI());
    EXPECT_FALSE(curve.mKeys.isAutoDelete());
    EXPECT_EQ(curve.getKey(1), curve.mKeys.get(1));

    const KxProperty* defaultValue = list.get(1);
    EXPECT_STREQ("mDefaultValue", defaultValue->mName);
    EXPECT_EQ(KX_PROP_TYPE_F32, defaultValue->getType());
    EXPECT_EQ(&curve.mDefaultValue, defaultValue->mTarget);
}

TEST(KxFCurve, ElementsThatAreNoKeysReadAsNullAndGoWithTheCurve) {
    cRecordingAllocator foreignAllocator;
    cSlotOverride slot(41, &foreignAllocator);
    cRecordSlotOverride heapArrays(KxHeapArray::DTI, 41);
    {
        KxFCurve curve;
        KxHeapArray* foreign = kxNew<KxHeapArray>();
        ASSERT_NE(nullptr, foreign);
        ASSERT_TRUE(curve.mKeys.push(foreign));
        EXPECT_EQ(3u, curve.getKeyCount());
        EXPECT_EQ(nullptr, curve.getKey(2));
        EXPECT_NE(nullptr, curve.getKey(1));
    }
    EXPECT_EQ(1u, foreignAllocator.mAllocs);
    EXPECT_EQ(1u, foreignAllocator.mFrees);
}

TEST(KxFCurveSegment, SimpleKindsAndUnknownKinds) {
    const Data k1 = key(20, 2, 5.0f);
    for (f32 frame : {10.0f, 12.0f, 25.0f}) {
        EXPECT_EQ(-7.0f, KxFCurve::evaluateSegment(frame, key(10, 0, 1.0f), k1, -7.0f));
        EXPECT_EQ(1.0f, KxFCurve::evaluateSegment(frame, key(10, 1, 1.0f), k1, -7.0f));
        EXPECT_EQ(0.0f, KxFCurve::evaluateSegment(frame, key(10, 5, 1.0f), k1, -7.0f));
    }
    EXPECT_EQ(3.0f, KxFCurve::evaluateSegment(15.0f, key(10, 2, 1.0f), k1, 0.0f));
    EXPECT_EQ(7.0f, KxFCurve::evaluateSegment(25.0f, key(10, 2, 1.0f), k1, 0.0f));  // extrapolates
}

TEST(KxFCurveSegment, BezierWithThirdHandlesIsTheLine) {
    Data k0 = key(0, 3, 1.0f);
    Data k1 = key(30, 2, 4.0f);
    k0.rtanx = 10.0f;
    k0.rtany = 1.0f;
    k1.ltanx = -10.0f;
    k1.ltany = -1.0f;
    for (f32 frame : {0.0f, 3.0f, 12.0f, 29.0f, 30.0f}) {
        EXPECT_NEAR(1.0f + frame / 10.0f, KxFCurve::evaluateSegment(frame, k0, k1, 0.0f), 1e-5f) << frame;
    }
    // Beyond the segment the search stays at its end.
    EXPECT_NEAR(4.0f, KxFCurve::evaluateSegment(90.0f, k0, k1, 0.0f), 1e-5f);
}

TEST(KxFCurveSegment, HermiteRunsFromRightToLeftValues) {
    Data k0 = key(0, 4, 100.0f);
    Data k1 = key(10, 2, -100.0f);
    k0.right = 2.0f;
    k1.left = 6.0f;
    k0.rtany = 0.4f;  // slope per frame: the straight line from 2 to 6 over 10 frames
    k1.ltany = 0.4f;
    EXPECT_EQ(2.0f, KxFCurve::evaluateSegment(0.0f, k0, k1, 0.0f));
    EXPECT_NEAR(3.0f, KxFCurve::evaluateSegment(2.5f, k0, k1, 0.0f), 1e-6f);
    EXPECT_NEAR(6.0f, KxFCurve::evaluateSegment(10.0f, k0, k1, 0.0f), 1e-6f);
    EXPECT_NEAR(8.0f, KxFCurve::evaluateSegment(15.0f, k0, k1, 0.0f), 1e-5f);
    k0.rtany = k1.ltany = 0.0f;  // flat ends: an S-curve through the middle value
    EXPECT_NEAR(4.0f, KxFCurve::evaluateSegment(5.0f, k0, k1, 0.0f), 1e-6f);
}

TEST(KxFCurveSegment, KeysOnOneFrameGiveTheStartValue) {
    Data k0 = key(8, 2, 3.0f);
    Data k1 = key(8, 2, 9.0f);
    k0.right = 5.0f;
    EXPECT_EQ(3.0f, KxFCurve::evaluateSegment(8.0f, k0, k1, 0.0f));
    EXPECT_EQ(3.0f, KxFCurve::evaluateSegment(20.0f, k0, k1, 0.0f));
    k0.interpolation = 4;
    EXPECT_EQ(5.0f, KxFCurve::evaluateSegment(8.0f, k0, k1, 0.0f));
    k0.interpolation = 3;
    EXPECT_TRUE(std::isfinite(KxFCurve::evaluateSegment(8.0f, k0, k1, 0.0f)));
}

}  // namespace
