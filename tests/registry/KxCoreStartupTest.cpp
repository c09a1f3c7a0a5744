#include "registry/KxCoreStartup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/container/KxArray.h"
#include "core/object/KxDTI.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyPool.h"
#include "core/io/KxRegistry.h"
#include "core/memory/KxScalableHeaps.h"
#include "core/text/KxString.h"
#include "core/object/bitset_prop.h"

namespace {

// Checks made inside a child process, where a failure is reported on the
// child's standard error and through its exit code.
class ChildChecks {
public:
    void expect(bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "check failed: %s\n", what);
            mFailed = true;
        }
    }
    bool passed() const { return !mFailed; }

private:
    bool mFailed = false;
};

bool sameHeap(std::initializer_list<u32> slots) {
    KxAllocator* first = kxAllocatorSlots[*slots.begin()];
    for (u32 slot : slots) {
        if (kxAllocatorSlots[slot] != first) {
            return false;
        }
    }
    return first != nullptr && first != &kxStaticDefaultAllocator;
}

bool locksAlways(const KxAllocator* allocator) {
    return allocator != nullptr && (allocator->getAttr() & KX_ALLOC_LOCK_ALWAYS) != 0;
}

const KxAllocator* allocatorOfClass(const char* name) {
    const KxDTI* record = KxDTI::findById(KxDTI::idFromName(name));
    return record != nullptr ? kxAllocatorOf(record) : nullptr;
}

bool childListsSorted(const KxDTI& record) {
    for (const KxDTI* child = record.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        const KxDTI* next = child->getNextSibling();
        if (next != nullptr && std::strcmp(child->getName(), next->getName()) > 0) {
            return false;
        }
        if (!childListsSorted(*child)) {
            return false;
        }
    }
    return true;
}

void checkStartedUp(ChildChecks& checks) {
    checks.expect(sameHeap({KX_SLOT_STRING, KX_SLOT_ARRAY}), "slots 2 and 3 hold one heap");
    checks.expect(sameHeap({KX_SLOT_COLLADA, KX_SLOT_RESOURCE, KX_SLOT_SOUND}), "slots 8, 10 and 14 hold one heap");
    checks.expect(sameHeap({KX_SLOT_SYSTEM, KX_SLOT_NETWORK}), "slots 11 and 16 hold one heap");
    checks.expect(sameHeap({KX_SLOT_UNIT, KX_SLOT_AI, KX_SLOT_EFFECT, KX_SLOT_GUI, KX_SLOT_TEST_UNIT}),
                  "slots 12, 17, 18, 19 and 21 hold one heap");
    checks.expect(kxAllocatorSlots[KX_SLOT_SCRIPT_ANALYZE] != nullptr &&
                      std::strcmp(kxAllocatorSlots[KX_SLOT_SCRIPT_ANALYZE]->getName(), "ScriptAnalyze") == 0,
                  "slot 22 holds ScriptAnalyze");
    checks.expect(kxAllocatorSlots[KX_SLOT_DEFAULT] == &kxStaticDefaultAllocator, "slot 0 keeps the default");
    checks.expect(kxAllocatorSlotNameCount == 23, "23 named slots");
    checks.expect(std::strcmp(kxAllocatorSlotNames[KX_SLOT_RESOURCE], "RESOURCE") == 0 &&
                      std::strcmp(kxAllocatorSlotNames[KX_SLOT_INSTANCING], "INSTANCING") == 0 &&
                      std::strcmp(kxAllocatorSlotNames[KX_SLOT_TEST_UNIT], "TEST_UNIT") == 0 &&
                      kxAllocatorSlotNames[KX_SLOT_SCRIPT_ANALYZE][0] == '\0',
                  "slot names 10 to 22");
    checks.expect(kxStringAllocator == kxAllocatorSlots[KX_SLOT_STRING], "strings use slot 2");

    checks.expect(locksAlways(allocatorOfClass("cResource")) && locksAlways(allocatorOfClass("cSystem")) &&
                      locksAlways(allocatorOfClass("KxArray")),
                  "the resource, system and array allocators lock always");
    checks.expect(locksAlways(kxAllocatorSlots[KX_SLOT_GLOBAL]) && locksAlways(kxAllocatorSlots[KX_SLOT_TEMPORARY]) &&
                      locksAlways(kxStringAllocator),
                  "the global, temporary and string allocators lock always");

    char aspect[KxRegistry::VALUE_SIZE] = {};
    checks.expect(kxRegistry.findDefault("DISPLAY", "Aspect", aspect, sizeof(aspect)) &&
                      std::strcmp(aspect, "16:9") == 0,
                  "config defaults installed");
    checks.expect(kxRegistry.isProtected("GRAPHICS", "AntiAlias") && kxRegistry.isProtected("DISPLAY", "VSYNC"),
                  "config protected keys installed");
    checks.expect(childListsSorted(kxClassRoot), "class tree sorted by name");
}

// Work through the heaps that leaves nothing behind: objects, arrays,
// strings, and more descriptors than the pool's first block holds, so the
// pool takes a block from a heap.
void useTheHeaps(ChildChecks& checks) {
    KxString greeting("start-up ");
    greeting.append("and teardown");
    KxString shared = greeting;
    checks.expect(std::strcmp(shared.text(), "start-up and teardown") == 0, "a string in the string heap");

    KxArray* objects = kxNew<KxArray>();
    checks.expect(objects != nullptr, "an array from its heap");
    for (u32 i = 0; objects != nullptr && i < 100; ++i) {
        objects->push(kxNew<bitset_prop<512>>());
    }
    if (objects != nullptr) {
        objects->deleteAll(true);
        delete objects;
    }

    bitset_prop<32> owner;
    KxPropertyList list;
    for (u32 i = 0; i < KX_PROPERTY_POOL_STATIC_ENTRIES + 10; ++i) {
        owner.buildPropertyList(list);
    }
    checks.expect(list.count() == KX_PROPERTY_POOL_STATIC_ENTRIES + 10, "the pool grows from a heap");
}

void checkTornDown(ChildChecks& checks) {
    void* block = kxAllocatorSlots[KX_SLOT_DEFAULT]->alloc(64, 16);
    checks.expect(block != nullptr, "slot 0 still allocates");
    kxAllocatorSlots[KX_SLOT_DEFAULT]->free(block);
    bool othersEmpty = true;
    for (u32 slot = 1; slot < KX_ALLOCATOR_SLOT_COUNT; ++slot) {
        othersEmpty = othersEmpty && kxAllocatorSlots[slot] == nullptr;
    }
    checks.expect(othersEmpty, "slots 1 to 63 are empty");
    checks.expect(kxNew<KxArray>() == nullptr, "nothing is created in a deleted heap");
    KxPropertyList list;
    checks.expect(list.add(KxProperty()) == nullptr, "the property pool is closed");
}

// The whole life of the core in this process; the exit actions and the leak
// check run when it exits.
[[noreturn]] void runCoreLife() {
    ChildChecks checks;
    kxCoreStartup();
    checkStartedUp(checks);
    useTheHeaps(checks);
    kxCoreTeardown();
    checkTornDown(checks);
    std::exit(checks.passed() ? 0 : 1);
}

TEST(KxCoreStartup, WholeLifeTwiceInFreshProcesses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 2; ++run) {
        EXPECT_EXIT(runCoreLife(), ::testing::ExitedWithCode(0), "") << "run " << run;
    }
}

}  // namespace
