#include "core/memory/KxAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FreshProcess.h"
#include "core/support/RecordingAllocator.h"
#include "platform/os/Thread.h"

TEST(KxAllocatorSlots, StartWithTheStaticDefaultAllocatorAndTenNames) {
    for (u32 slot = 0; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
        EXPECT_EQ(kxAllocatorSlots[slot], &kxStaticDefaultAllocator) << slot;
    }
    EXPECT_STREQ(kxStaticDefaultAllocator.getName(), "Default");
    EXPECT_EQ(kxAllocatorSlotNameCount, 10u);
    const char* names[] = {"DEFAULT", "GLOBAL", "STRING", "ARRAY", "COLLISION",
                           "TEMPORARY", "DEVELOP", "UI", "COLLADA", "UNDEFINED"};
    for (u32 slot = 0; slot < 10; ++slot) {
        EXPECT_STREQ(kxAllocatorSlotNames[slot], names[slot]);
    }
    EXPECT_STREQ(kxAllocatorSlotNames[10], "");
}

TEST(KxAllocatorSlots, CategoryNamesAreCutAt63Characters) {
    const std::string longName(80, 'n');
    kxAllocatorCategoryName(30, longName.c_str());
    EXPECT_EQ(std::string(kxAllocatorSlotNames[30]), longName.substr(0, 63));
    kxAllocatorCategoryName(30, "");
    kxAllocatorCategoryName(KX_ALLOCATOR_SLOT_COUNT, "ignored");  // outside the table
}

TEST(KxAllocatorSlots, GlobalAllocationGoesThroughSlotOne) {
    cRecordingAllocator global;
    cSlotOverride slot{KX_SLOT_GLOBAL, &global};
    void* block = kxGlobalAlloc(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(global.mLastSize, 40u);
    EXPECT_EQ(global.mLastAlignment, 16u);
    kxGlobalFree(block);
    void* another = kxGlobalAlloc(8);
    kxGlobalFreeChecked(another);
    EXPECT_EQ(global.mFrees, 2u);
}

TEST(KxAllocatorRegistry, ReusesTheFirstFreeEntryAfterTheDefault) {
    inFreshProcess([] {
        if (kxAllocatorRegistryCount != 1 || kxAllocatorRegistry[0] != &kxStaticDefaultAllocator ||
            kxStaticDefaultAllocator.getRegistryIndex() != 0) {
            return false;
        }
        cRecordingAllocator a, b, c, d;
        a.init("A", 0, 0, 0);
        b.init("B", 0, 0, 0);
        c.init("C", 0, 0, 0);
        const bool firstThree = a.getRegistryIndex() == 1 && b.getRegistryIndex() == 2 &&
                                c.getRegistryIndex() == 3 && kxAllocatorRegistryCount == 4;
        kxAllocatorUnregister(&b);
        d.init("D", 0, 0, 0);
        return firstThree && d.getRegistryIndex() == 2 && kxAllocatorRegistryCount == 4 &&
               kxAllocatorRegistry[2] == &d;
    });
}

TEST(KxAllocatorRegistry, AFullRegistryRefusesWithoutHarm) {
    inFreshProcess([] {
        static cRecordingAllocator allocators[KX_ALLOCATOR_REGISTRY_SIZE];
        for (cRecordingAllocator& allocator : allocators) {
            allocator.init("many", 0, 0, 0);
        }
        // Entry 0 is the default allocator's, so the last one finds no room.
        cRecordingAllocator& last = allocators[KX_ALLOCATOR_REGISTRY_SIZE - 1];
        return kxAllocatorRegistryCount == KX_ALLOCATOR_REGISTRY_SIZE &&
               last.getRegistryIndex() == KX_ALLOCATOR_UNREGISTERED && !kxAllocatorRegister(&last);
    });
}

TEST(KxAllocator, InitRegistersOnceAndTakesNameKindAndAttributes) {
    cRecordingAllocator allocator;
    allocator.init("An allocator with a name beyond thirty-one characters", 3, 4096, KX_ALLOC_ZERO_FILL);
    const u32 index = allocator.getRegistryIndex();
    ASSERT_NE(index, KX_ALLOCATOR_UNREGISTERED);
    EXPECT_EQ(kxAllocatorRegistry[index], &allocator);
    EXPECT_STREQ(allocator.getName(), "An allocator with a name beyond");
    EXPECT_EQ(std::strlen(allocator.getName()), 31u);
    EXPECT_EQ(allocator.getType(), 3u);
    EXPECT_EQ(allocator.getAttr(), KX_ALLOC_ZERO_FILL);
    EXPECT_EQ(allocator.getTotalSize() + allocator.getUsedSize() + allocator.getMaxUsedSize(), 0u);
    EXPECT_TRUE(allocator.ownsMemory());
    EXPECT_EQ(allocator.getCreatorThread(), nOs::threadId());

    allocator.init("again", 0, 0, 0);
    EXPECT_EQ(allocator.getRegistryIndex(), index);
}

TEST(KxAllocator, DestructionLeavesTheRegistry) {
    u32 index;
    {
        cRecordingAllocator allocator;
        allocator.init("short-lived", 0, 0, 0);
        index = allocator.getRegistryIndex();
    }
    EXPECT_EQ(kxAllocatorRegistry[index], nullptr);
}

TEST(KxAllocator, LocksAsItsAttributesAndTheParallelFlagSay) {
    struct Case {
        u16 attributes;
        bool parallel;
        bool locks;
    };
    const Case cases[] = {
        {0, false, false},
        {0, true, false},
        {KX_ALLOC_LOCK_ALWAYS, false, true},
        {KX_ALLOC_LOCK_PARALLEL, false, false},
        {KX_ALLOC_LOCK_PARALLEL, true, true},
    };
    cRecordingAllocator allocator;
    for (const Case& c : cases) {
        allocator.setAttr(c.attributes);
        kxAllocatorParallelFlag = c.parallel;
        EXPECT_EQ(allocator.locksNow(), c.locks) << c.attributes << " " << c.parallel;
    }
    kxAllocatorParallelFlag = false;
}

TEST(KxAllocator, TopAllocationsAnswerNullInTheBase) {
    cRecordingAllocator allocator;
    EXPECT_EQ(allocator.allocTopEx(16, 16, 1, 2), nullptr);
    EXPECT_EQ(allocator.allocTopTagged(16, 16, 1), nullptr);
    EXPECT_EQ(allocator.allocTop(16, 16), nullptr);
}

TEST(KxAllocator, DescribesItsStatisticsAsProperties) {
    KxDefaultAllocator allocator;
    void* block = allocator.alloc(300, 16);
    KxPropertyList list;
    allocator.buildPropertyList(list);

    struct Expected {
        const char* name;
        u16 type;
        u32 flags;
    };
    const Expected expected[] = {
        {"mName", KX_PROP_TYPE_CSTRING, KX_PROP_READONLY | KX_PROP_TRANSIENT},
        {"mType", KX_PROP_TYPE_U16, KX_PROP_READONLY},
        {"mAttr", KX_PROP_TYPE_U16, 0},
        {"mTotalSize", KX_PROP_TYPE_U64, KX_PROP_READONLY},
        {"mUsedSize", KX_PROP_TYPE_U64, KX_PROP_READONLY},
        {"mMaxUsedSize", KX_PROP_TYPE_U64, KX_PROP_READONLY},
        {"Total", KX_PROP_TYPE_U64, KX_PROP_ACCESSOR | KX_PROP_READONLY},
        {"Used", KX_PROP_TYPE_U64, KX_PROP_ACCESSOR | KX_PROP_READONLY},
        {"Avail", KX_PROP_TYPE_U64, KX_PROP_ACCESSOR | KX_PROP_READONLY},
        {"Map", KX_PROP_TYPE_U32, KX_PROP_ACCESSOR},
    };
    ASSERT_EQ(list.count(), std::size(expected));
    for (s32 i = 0; i < static_cast<s32>(std::size(expected)); ++i) {
        const KxProperty* entry = list.get(i);
        EXPECT_STREQ(entry->mName, expected[i].name);
        EXPECT_EQ(entry->mAttr, expected[i].type | expected[i].flags) << expected[i].name;
        EXPECT_EQ(entry->mOwner, &allocator);
    }
    EXPECT_EQ(*static_cast<const char* const*>(list.findByName("mName")->mTarget), allocator.getName());

    u64 used = 0;
    list.findByName("Used")->callGetter(&used, sizeof(used));
    EXPECT_EQ(used, 300u);
    u64 avail = 1;
    list.findByName("Avail")->callGetter(&avail, sizeof(avail));
    EXPECT_EQ(avail, 0u);  // the default allocator's total is what it handed out
    EXPECT_EQ(list.findByName("Total")->mSetter, nullptr);

    const KxProperty* map = list.findByName("Map");
    u32 low = 0;
    map->callGetter(&low, sizeof(low));
    EXPECT_EQ(low, 300u);
    const u32 ignored = 5;
    map->callSetter(&ignored, sizeof(ignored));
    EXPECT_EQ(allocator.getUsedSize(), 300u);
    allocator.free(block);
}

TEST(KxAllocatorShutdown, DeletesTheHeapsAndKeepsOnlySlotZero) {
    inFreshProcess([] {
        KxObject* heap = KxDefaultAllocator::DTI.newInstance();
        auto* allocator = static_cast<KxAllocator*>(heap);
        if (allocator == nullptr || kxAllocatorRegistry[allocator->getRegistryIndex()] != allocator) {
            return false;
        }
        kxAllocatorSlots[KX_SLOT_GLOBAL] = allocator;
        kxAllocatorSlots[KX_SLOT_TEMPORARY] = allocator;
        void* late = allocator->alloc(64, 16);
        const u64 defaultUsedBefore = kxStaticDefaultAllocator.getUsedSize();

        kxAllocatorShutdown();

        bool emptied = true;
        for (u32 slot = 1; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
            emptied = emptied && kxAllocatorSlots[slot] == nullptr;
        }
        kxGlobalFreeChecked(late);  // the heap is gone: a no-op
        void* still = kxAllocatorSlots[KX_SLOT_DEFAULT]->alloc(32, 16);
        const bool slotZeroWorks = still != nullptr;
        kxAllocatorSlots[KX_SLOT_DEFAULT]->free(still);
        // The heap object itself went back to the default allocator.
        const bool heapFreed = kxStaticDefaultAllocator.getUsedSize() < defaultUsedBefore;
        return emptied && slotZeroWorks && heapFreed && kxAllocatorRegistryCount == 0 &&
               kxAllocatorSlots[KX_SLOT_DEFAULT] == &kxStaticDefaultAllocator;
    });
}
