#include "core/container/KxArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"

namespace {

// A slot no part of the engine uses.
constexpr u32 kArraySlot = 42;

int gItemsAlive = 0;

class cTestItem : public KxObject {
    KX_DECLARE_CLASS(cTestItem)

public:
    cTestItem() { ++gItemsAlive; }
    ~cTestItem() override { --gItemsAlive; }
    u32 mKey = 0;
};

}  // namespace

KX_DEFINE_CLASS(cTestItem, KxObject, 0);

namespace {

cTestItem* item(u32 key) {
    cTestItem* made = kxNew<cTestItem>();
    made->mKey = key;
    return made;
}

std::vector<u32> keysOf(const KxArray& array) {
    std::vector<u32> keys;
    for (u32 i = 0; i < array.getLength(); ++i) {
        const auto* element = static_cast<const cTestItem*>(array.get(i));
        keys.push_back(element != nullptr ? element->mKey : 0);
    }
    return keys;
}

using Keys = std::vector<u32>;

// Element buffers of every array, heap arrays included, come from a recording
// allocator in the KxArray record's slot.
class KxArrayTest : public ::testing::Test {
protected:
    ~KxArrayTest() override { EXPECT_EQ(gItemsAlive, 0); }

    cRecordingAllocator mBuffers;
    cSlotOverride mSlot{kArraySlot, &mBuffers};
    cRecordSlotOverride mRecordSlot{KxArray::DTI, kArraySlot};
};

}  // namespace

TEST_F(KxArrayTest, AppendingGrowsTheBufferBy32Slots) {
    KxArray array;
    EXPECT_EQ(array.getCapacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_FALSE(array.isAutoDelete());

    ASSERT_TRUE(array.push(nullptr));
    EXPECT_EQ(array.getCapacity(), 32u);
    EXPECT_EQ(mBuffers.mLastSize, 32u * sizeof(KxObject*));
    EXPECT_EQ(mBuffers.mLastAlignment, 16u);
    for (u32 i = 1; i < 32; ++i) {
        array.push(nullptr);
    }
    EXPECT_EQ(array.getCapacity(), 32u);
    EXPECT_EQ(mBuffers.mAllocs, 1u);
    array.push(nullptr);
    EXPECT_EQ(array.getCapacity(), 64u);
    EXPECT_EQ(array.getLength(), 33u);
    EXPECT_EQ(mBuffers.mAllocs, 2u);
    EXPECT_EQ(mBuffers.mFrees, 1u);

    // A buffer that cannot grow leaves the array as it was.
    KxArray full;
    mBuffers.mRefuse = true;
    EXPECT_FALSE(full.push(nullptr));
    EXPECT_EQ(full.getLength(), 0u);
    mBuffers.mRefuse = false;
}

TEST_F(KxArrayTest, HeapArraysTakeTheirBuffersFromTheArraySlot) {
    KxHeapArray* heapArray = kxNew<KxHeapArray>();
    ASSERT_NE(heapArray, nullptr);
    EXPECT_EQ(heapArray->getDTI(), &KxHeapArray::DTI);
    EXPECT_EQ(KxHeapArray::DTI.getParent(), &KxArray::DTI);
    EXPECT_EQ(mBuffers.mAllocs, 0u);  // the object itself came from its own slot
    heapArray->push(nullptr);
    EXPECT_EQ(mBuffers.mAllocs, 1u);
    delete heapArray;
    EXPECT_EQ(mBuffers.mFrees, 1u);

    void* block = kxArrayAlloc(40, 16);
    EXPECT_EQ(mBuffers.mLastTag, KxArray::DTI.getId());
    kxArrayFree(block);
    EXPECT_EQ(mBuffers.mLastFreed, block);
}

TEST_F(KxArrayTest, ReserveKeepsTheElementsAndClearsTheRest) {
    KxArray array;
    cTestItem a, b;
    array.push(&a);
    array.push(&b);
    ASSERT_TRUE(array.reserve(5));
    EXPECT_EQ(array.getCapacity(), 5u);
    EXPECT_EQ(array.get(0), &a);
    EXPECT_EQ(array.get(1), &b);
    for (u32 i = 2; i < 5; ++i) {
        EXPECT_EQ(array.data()[i], nullptr);
    }
    EXPECT_EQ(array.get(2), nullptr);
    EXPECT_EQ(array.get(100), nullptr);

    // Never below the length.
    ASSERT_TRUE(array.reserve(1));
    EXPECT_EQ(array.getCapacity(), 2u);
    EXPECT_EQ(array.get(1), &b);

    mBuffers.mRefuse = true;
    EXPECT_FALSE(array.reserve(10));
    EXPECT_EQ(array.getCapacity(), 2u);
    EXPECT_EQ(array.get(0), &a);
    mBuffers.mRefuse = false;

    KxArray empty;
    empty.reserve(0);
    EXPECT_EQ(empty.data(), nullptr);
}

TEST_F(KxArrayTest, ResizeFillsWithNullAndDeletesOnlyOwnedElements) {
    for (bool owning : {false, true}) {
        KxArray array;
        array.setAutoDelete(owning);
        cTestItem* kept = item(1);
        cTestItem* dropped = item(2);
        array.push(kept);
        array.push(nullptr);
        array.push(dropped);
        ASSERT_TRUE(array.resize(40));
        EXPECT_EQ(array.getLength(), 40u);
        EXPECT_EQ(array.getCapacity(), 40u);
        EXPECT_EQ(array.get(39), nullptr);

        array.resize(1);
        EXPECT_EQ(keysOf(array), (Keys{1}));
        EXPECT_EQ(array.getCapacity(), 40u);
        EXPECT_EQ(gItemsAlive, owning ? 1 : 2) << owning;
        if (!owning) {
            delete dropped;
            delete kept;
        } else {
            array.deleteAll(true);
        }
    }
}

TEST_F(KxArrayTest, RemovalMovesTheRestDown) {
    KxArray array;
    array.setAutoDelete(true);
    for (u32 key = 1; key <= 4; ++key) {
        array.push(item(key));
    }
    EXPECT_EQ(array.removeAt(1), 3u);
    EXPECT_EQ(keysOf(array), (Keys{1, 3, 4}));
    EXPECT_EQ(gItemsAlive, 3);
    EXPECT_EQ(array.removeAt(3), 3u);  // past the end

    KxObject* last = array.get(2);
    EXPECT_TRUE(array.remove(last));
    EXPECT_FALSE(array.remove(last));
    EXPECT_EQ(keysOf(array), (Keys{1, 3}));
    EXPECT_EQ(gItemsAlive, 2);

    KxArray other;
    cTestItem extra;
    extra.mKey = 9;
    other.push(&extra);
    ASSERT_TRUE(other.append(array));
    EXPECT_EQ(keysOf(other), (Keys{9, 1, 3}));
    EXPECT_EQ(other.getCapacity(), 32u);  // had room
    KxArray exact;
    exact.append(other);
    EXPECT_EQ(exact.getCapacity(), 3u);
    exact.append(exact);
    EXPECT_EQ(keysOf(exact), (Keys{9, 1, 3, 9, 1, 3}));
}

TEST_F(KxArrayTest, DeleteAllIgnoresOwnershipAndMayKeepTheBuffer) {
    KxArray array;  // not owning
    array.push(item(1));
    array.push(nullptr);
    array.push(item(2));
    array.deleteAll(false);
    EXPECT_EQ(gItemsAlive, 0);
    EXPECT_EQ(array.getLength(), 0u);
    EXPECT_EQ(array.getCapacity(), 32u);
    EXPECT_NE(array.data(), nullptr);

    array.push(item(3));
    array.deleteAll(true);
    EXPECT_EQ(gItemsAlive, 0);
    EXPECT_EQ(array.getCapacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(mBuffers.mFrees, mBuffers.mAllocs);
}

TEST_F(KxArrayTest, DestructionDeletesOnlyOwnedElements) {
    cTestItem* survivor = item(1);
    {
        KxArray borrowing;
        borrowing.push(survivor);
        KxArray owning;
        owning.setAutoDelete(true);
        owning.push(item(2));
        owning.push(nullptr);
    }
    EXPECT_EQ(gItemsAlive, 1);
    EXPECT_EQ(mBuffers.mFrees, 2u);
    delete survivor;
}

namespace {

bool ascending(KxObject* placed, KxObject* other, void* user) {
    ++*static_cast<int*>(user);
    return static_cast<cTestItem*>(placed)->mKey >= static_cast<cTestItem*>(other)->mKey;
}

bool alwaysStay(KxObject*, KxObject*, void* user) {
    ++*static_cast<int*>(user);
    return true;
}

}  // namespace

TEST_F(KxArrayTest, SortIsAShellSortWithAComparator) {
    KxArray array;
    array.setAutoDelete(true);
    const Keys keys = {5, 3, 9, 1, 7, 3, 8, 2, 6, 4, 0};
    for (u32 key : keys) {
        array.push(item(key));
    }
    int calls = 0;
    array.sort(alwaysStay, &calls);
    EXPECT_EQ(keysOf(array), keys);

    array.sort(ascending, &calls);
    EXPECT_EQ(keysOf(array), (Keys{0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9}));

    KxArray single;
    single.push(item(1));
    single.setAutoDelete(true);
    calls = 0;
    single.sort(ascending, &calls);
    EXPECT_EQ(calls, 0);
    KxArray none;
    none.sort(ascending, &calls);
    EXPECT_EQ(calls, 0);
}

TEST_F(KxArrayTest, PropertiesReachTheFlagTheLengthAndTheElements) {
    KxArray array;
    array.setAutoDelete(true);
    cTestItem* first = item(1);
    array.push(first);
    array.push(item(2));

    KxPropertyList list;
    array.buildPropertyList(list);
    ASSERT_EQ(list.count(), 3u);
    const KxProperty* autoDelete = list.get(0);
    EXPECT_STREQ(autoDelete->mName, "mAutoDelete");
    EXPECT_EQ(autoDelete->getType(), KX_PROP_TYPE_BOOL);
    EXPECT_EQ(*static_cast<bool*>(autoDelete->mTarget), true);
    const KxProperty* length = list.get(1);
    EXPECT_STREQ(length->mName, "mLength");
    EXPECT_EQ(length->getType(), KX_PROP_TYPE_U32);
    EXPECT_EQ(length->mAttr & (KX_PROP_READONLY | KX_PROP_TRANSIENT), KX_PROP_READONLY | KX_PROP_TRANSIENT);
    EXPECT_EQ(*static_cast<u32*>(length->mTarget), 2u);

    KxProperty* elements = list.get(2);
    EXPECT_STREQ(elements->mName, "mpArray");
    EXPECT_EQ(elements->getType(), KX_PROP_TYPE_CLASSREF);
    EXPECT_TRUE(elements->isAccessor());
    EXPECT_TRUE(elements->isArray());
    EXPECT_EQ(elements->mCountGetter(&array), 2u);

    KxObject* got = nullptr;
    elements->mIndex = 0;
    elements->callGetter(&got, sizeof(got));
    EXPECT_EQ(got, first);
    elements->mIndex = 2;
    got = first;
    elements->callGetter(&got, sizeof(got));
    EXPECT_EQ(got, nullptr);

    // Setting replaces without deleting; past the length nothing happens.
    cTestItem replacement;
    KxObject* value = &replacement;
    elements->mIndex = 0;
    elements->callSetter(&value, sizeof(value));
    EXPECT_EQ(array.get(0), &replacement);
    EXPECT_EQ(gItemsAlive, 3);
    elements->mIndex = 5;
    elements->callSetter(&value, sizeof(value));
    EXPECT_EQ(array.getLength(), 2u);
    array.data()[0] = first;

    // Setting the count of an owning array deletes every old element.
    elements->mResize(&array, 3);
    EXPECT_EQ(gItemsAlive, 1);  // the replacement on the stack
    EXPECT_EQ(array.getLength(), 3u);
    EXPECT_EQ(keysOf(array), (Keys{0, 0, 0}));

    // A borrowing array keeps its elements.
    KxArray borrowing;
    borrowing.push(&replacement);
    KxPropertyList borrowed;
    borrowing.buildPropertyList(borrowed);
    borrowed.get(2)->mResize(&borrowing, 4);
    EXPECT_EQ(borrowing.get(0), &replacement);
    EXPECT_EQ(borrowing.getLength(), 4u);
}
