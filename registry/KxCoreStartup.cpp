#include "registry/KxCoreStartup.h"

#include <cstdio>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDTI.h"
#include "core/system/KxErrorReporter.h"
#include "core/property/KxPropertyPool.h"
#include "core/io/KxRegistry.h"
#include "core/memory/KxScalableHeaps.h"
#include "core/text/KxString.h"
#include "registry/KxAllocatorNameTable.h"
#include "registry/KxClassRegistry.h"

namespace {

struct SlotName {
    u32 mSlot;
    const char* mpName;
};

constexpr SlotName kApplicationSlots[] = {
    {KX_SLOT_RESOURCE, "RESOURCE"}, {KX_SLOT_SYSTEM, "SYSTEM"},   {KX_SLOT_UNIT, "UNIT"},
    {KX_SLOT_AREA, "AREA"},         {KX_SLOT_SOUND, "SOUND"},     {KX_SLOT_PHYSICS, "PHYSICS"},
    {KX_SLOT_NETWORK, "NETWORK"},   {KX_SLOT_AI, "AI"},           {KX_SLOT_EFFECT, "EFFECT"},
    {KX_SLOT_GUI, "GUI"},           {KX_SLOT_INSTANCING, "INSTANCING"}, {KX_SLOT_TEST_UNIT, "TEST_UNIT"},
};

// Classes whose allocators lock around every operation, whatever runs in parallel.
constexpr const char* kLockedClasses[] = {"cResource", "cSystem", "KxArray"};

void lockAlways(KxAllocator* allocator) {
    if (allocator != nullptr) {
        allocator->setAttr(allocator->getAttr() | KX_ALLOC_LOCK_ALWAYS);
    }
}

void nameApplicationSlots() {
    for (const SlotName& slot : kApplicationSlots) {
        kxAllocatorCategoryName(slot.mSlot, slot.mpName);
    }
    // Slot 22 ("ScriptAnalyze") stays unnamed but counts.
    kxAllocatorSlotNameCount = KX_SLOT_SCRIPT_ANALYZE + 1;
}

void lockSharedAllocators() {
    for (const char* name : kLockedClasses) {
        if (const KxDTI* record = KxDTI::findById(KxDTI::idFromName(name))) {
            lockAlways(kxAllocatorOf(record));
        }
    }
    lockAlways(kxAllocatorSlots[KX_SLOT_TEMPORARY]);
    lockAlways(kxAllocatorSlots[KX_SLOT_GLOBAL]);
    lockAlways(kxStringAllocator);
}

// A class whose own record disagrees with the class tree would be created or
// found under the wrong parent; the program cannot run with that.
void reportClassRecordFault(const char* message, void*) {
    kxFatalError("Class records : %s", message);
}

}  // namespace

void setupAllocatorCategories() {
    nameApplicationSlots();
    kxAssignClassAllocators();
    if (!createScalableHeaps()) {
        kxFatalError("Cannot create the memory heaps.");
    }
    kxStringAllocator = kxAllocatorSlots[KX_SLOT_STRING];
}

namespace {

struct OwnClasses {
    const KxDTI* const* mpRecords;
    u32 mCount;
};

// Lets pass only the report that one of the test program's own classes is
// not in the class tree.
void reportUnlessOwnClass(const char* message, void* user) {
    const OwnClasses& own = *static_cast<const OwnClasses*>(user);
    for (u32 i = 0; i < own.mCount; ++i) {
        char expected[320];
        std::snprintf(expected, sizeof(expected), "class '%s' is not in the class tree", own.mpRecords[i]->getName());
        if (std::strcmp(message, expected) == 0) return;
    }
    reportClassRecordFault(message, nullptr);
}

void startCore() {
    setupAllocatorCategories();
    kxRegistry.setProtectedKeys(kxConfigProtectedKeys);
    kxRegistry.setDefaults(kxConfigDefaults);
    kxSortClassTree();
    lockSharedAllocators();
    kxAllocatorSlots[KX_SLOT_TEST_UNIT] = kxAllocatorSlots[KX_SLOT_UNIT];
}

}  // namespace

void kxCoreStartup() {
    kxCheckClassRecords(&reportClassRecordFault, nullptr);
    startCore();
}

void kxCoreStartupWithOwnClasses(const KxDTI* const* ownClasses, u32 count) {
    OwnClasses own{ownClasses, count};
    kxCheckClassRecords(&reportUnlessOwnClass, &own);
    startCore();
}

void kxCoreTeardown() {
    kxPropertyPoolShutdown();
    kxAllocatorShutdown();
}
