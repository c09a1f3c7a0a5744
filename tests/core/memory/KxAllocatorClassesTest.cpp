// Every allocator class is created through its class record and enters the
// allocator registry when it is initialised.
#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxBlockAllocator.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/memory/KxExHeapAllocator.h"
#include "core/memory/KxHeapAllocator.h"
#include "core/memory/KxScalableAllocator.h"
#include "core/memory/KxVirtualAllocator.h"

TEST(KxAllocatorClasses, AreCreatedThroughTheirRecordsAndRegisteredByInit) {
    struct Case {
        KxDTI* record;
        const char* name;
    };
    const Case cases[] = {
        {&KxScalableAllocator::DTI, "KxScalableAllocator"}, {&KxExHeapAllocator::DTI, "KxExHeapAllocator"},
        {&KxHeapAllocator::DTI, "KxHeapAllocator"},         {&KxBlockAllocator::DTI, "KxBlockAllocator"},
        {&KxVirtualAllocator::DTI, "KxVirtualAllocator"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.record->getName(), c.name);
        EXPECT_EQ(c.record->getParent(), &KxAllocator::DTI);
        EXPECT_EQ(KxDTI::findById(c.record->getId()), c.record);
        const u64 defaultUsed = kxStaticDefaultAllocator.getUsedSize();
        auto* allocator = static_cast<KxAllocator*>(c.record->newInstance());
        ASSERT_NE(allocator, nullptr) << c.name;
        EXPECT_EQ(allocator->getDTI(), c.record);
        EXPECT_EQ(kxStaticDefaultAllocator.getUsedSize(), defaultUsed + c.record->getSize());

        allocator->init("Made by record", 0, 256 * 1024, KX_ALLOC_LOCK_ALWAYS);
        const u32 index = allocator->getRegistryIndex();
        ASSERT_LT(index, KX_ALLOCATOR_REGISTRY_SIZE) << c.name;
        EXPECT_EQ(kxAllocatorRegistry[index], allocator);
        EXPECT_STREQ(allocator->getName(), "Made by record");
        void* block = allocator->alloc(100, 16);
        EXPECT_NE(block, nullptr) << c.name;
        allocator->free(block);

        kxDelete(allocator);
        EXPECT_EQ(kxAllocatorRegistry[index], nullptr);
        EXPECT_EQ(kxStaticDefaultAllocator.getUsedSize(), defaultUsed);
    }
}
