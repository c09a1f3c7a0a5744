#include "registry/KxAllocatorNameTable.h"

#include <gtest/gtest.h>

#include "ClassTableLookup.h"
#include "core/object/KxObject.h"
#include "core/support/RecordingAllocator.h"
#include "registry/KxAllocatorNameList.h"
#include "registry/KxClassRegistry.h"

namespace {

u32 slotOf(const char* name, KxClassSet set = KxClassSet::None) {
    const s32 entry = classEntry(name, set);
    EXPECT_GE(entry, 0) << name;
    return kxClassTreeRecord(static_cast<u32>(entry)).getAllocatorSlot();
}

// Every record starts from slot 0, as at registration.
class KxAllocatorNameTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        KxObject::DTI.setAllocatorSlot(0);
        KxObject::DTI.propagateAllocator();
    }
};

TEST_F(KxAllocatorNameTableTest, AddsFindsAndRefusesWhenFull) {
    cRecordingAllocator recorder;
    {
        cSlotOverride useRecorder(KX_SLOT_DEFAULT, &recorder);
        KxAllocatorNameTable table(2);
        EXPECT_EQ(table.kxAllocatorTableFind("cUnit"), KxAllocatorNameTable::ABSENT);
        EXPECT_EQ(table.kxAllocatorTableAdd("cUnit", 12), 0u);
        EXPECT_EQ(table.kxAllocatorTableAdd("cUnit", 5), 1u);
        EXPECT_EQ(table.kxAllocatorTableAdd("cArea", 13), KxAllocatorNameTable::FULL);
        EXPECT_EQ(table.getCount(), 2u);
        EXPECT_EQ(table.kxAllocatorTableFind("cUnit"), 12);  // the first equal entry wins
        EXPECT_EQ(table.kxAllocatorTableFind("cArea"), KxAllocatorNameTable::ABSENT);
        EXPECT_EQ(table.kxAllocatorTableFind("cUni"), KxAllocatorNameTable::ABSENT);
        EXPECT_EQ(recorder.mAllocs, 5u);  // the entry array, then an entry and a name copy each
        EXPECT_EQ(recorder.mLastAlignment, 16u);
    }
    EXPECT_EQ(recorder.mFrees, recorder.mAllocs);
}

TEST_F(KxAllocatorNameTableTest, AnAllocationThatFailsAddsNothing) {
    cRecordingAllocator recorder;
    cSlotOverride useRecorder(KX_SLOT_DEFAULT, &recorder);
    KxAllocatorNameTable table(4);
    recorder.mRefuse = true;
    EXPECT_EQ(table.kxAllocatorTableAdd("cUnit", 12), KxAllocatorNameTable::FULL);
    EXPECT_EQ(table.getCount(), 0u);
    recorder.mRefuse = false;
    EXPECT_EQ(table.kxAllocatorTableAdd("cUnit", 12), 0u);
}

TEST_F(KxAllocatorNameTableTest, TheStartupTableGivesTheSlotsOfItsExamples) {
    kxAssignClassAllocators();
    struct Case {
        const char* name;
        u32 slot;
    };
    const Case cases[] = {
        {"KxObject", 0},
        {"nCollision::cScrCommonFilter", 4},         // through its namespace
        {"uCnsGroup::cNode", 12},                    // scope uCnsGroup is a cUnit
        {"uCnsTinyChain::cChainNode", 12},           // propagated from its parent
        {"KxCollisionUtil::KxArrayEx", 3},           // its parent KxArray before its scope
        {"sCollision::cSbcArrayBP", 3},              // below it, no entry of its own
        {"KxCollisionUtil::KxDtiObject", 4},         // its scope
        {"nZone::cContentsPool::cContentsList", 10}, // the outer scope nZone
        {"uBaseEffect", 18},                         // its own entry, under cUnit's 12
        {"uAppEffect", 18},                          // below it
        {"uModel", 12},
        {"KxDtiArray", 3},
        {"KxDtiArray::DtiSave", 3},
        {"KxDtiArray::DtiSearchParam", 3},
        {"KxDefaultAllocator", 0},
        {"cInterpolator<f32>", 0},  // no scope, no entry
        {"BitIO", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(slotOf(c.name), c.slot) << c.name;
    EXPECT_EQ(slotOf("aScenario", KxClassSet::VX), 13u);

    KxAllocatorNameTable table(256);
    for (const KxAllocatorNameAssignment& entry : kxAllocatorNameList) table.kxAllocatorTableAdd(entry.mpName, entry.mSlot);
    EXPECT_EQ(table.kxAllocatorTableFind("cUUID"), 6);
}

TEST_F(KxAllocatorNameTableTest, ColonsInsideTemplateBracketsAreNoScope) {
    KxAllocatorNameTable table(8);
    table.kxAllocatorTableAdd("cInterpolator", 7);
    table.kxAllocatorTableAdd("nArg", 8);
    table.kxAllocatorTableAdd("KxObject", 9);
    table.kxAllocatorTableAdd("cAIFSM", 17);
    table.kxAllocatorTableAdd("tPair<nArg::cKey, nArg", 5);  // what a cut inside the brackets would give
    table.kxAllocatorTableAdd("nArg::tPair<cInterpolator", 6);
    table.kxAllocatorTableApply();
    EXPECT_EQ(slotOf("cInterpolator<f32>"), 9u);  // KxObject's slot, propagated
    EXPECT_EQ(slotOf("cAIFSM::Core::ClusterDriveInfo"), 17u);  // two scopes out
    EXPECT_EQ(slotOf("cAIFSM"), 17u);

    // Records outside the tree, with scopes only inside template arguments.
    constinit static KxDTI holder{"tHolder", nullptr, 16, 0, 0, 0};
    constinit static KxDTI onlyInside{"tPair<nArg::cKey, nArg::cValue>", &holder, 16, 0, 0, 0};
    constinit static KxDTI outside{"nArg::tPair<cInterpolator::cKey>", &holder, 16, 0, 0, 0};
    table.applyAllocatorTable(onlyInside);
    table.applyAllocatorTable(outside);
    EXPECT_EQ(onlyInside.getAllocatorSlot(), 0u);
    EXPECT_EQ(outside.getAllocatorSlot(), 8u);
}

TEST_F(KxAllocatorNameTableTest, ApplyingToOneRecordDecidesItsSubtreeOnly) {
    KxAllocatorNameTable table(4);
    table.kxAllocatorTableAdd("uCoord", 12);
    table.kxAllocatorTableAdd("uEffect", 18);
    KxDTI& coord = kxClassTreeRecord(static_cast<u32>(classEntry("uCoord")));
    table.applyAllocatorTable(coord);
    EXPECT_EQ(slotOf("uCoord"), 12u);
    EXPECT_EQ(slotOf("uBaseEffect"), 12u);
    EXPECT_EQ(slotOf("uEffect"), 18u);
    EXPECT_EQ(slotOf("uCameraEffect"), 18u);
    EXPECT_EQ(slotOf("cUnit"), 0u);
}

}  // namespace
