#include "registry/KxClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ClassTableLookup.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxDefaultAllocator.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

// A few classes of the upper layers, defined here as their own source files
// will define them. None of them is linked into this test program otherwise.
// uCnsTinyChain is defined before its parent and aMessageTest before its
// parent, so their records register before their parents' records do.
namespace nRegistryTest {

class cArea : public KxObject {
    KX_DECLARE_CLASS(cArea)
};
class aAppArea : public cArea {
    KX_DECLARE_CLASS(aAppArea)

public:
    u64 mState = 0;
};
class aTestVX : public aAppArea {
    KX_DECLARE_CLASS(aTestVX)
};
class aMessageTestVX : public aTestVX {
    KX_DECLARE_CLASS(aMessageTestVX)

public:
    u64 mLine[3] = {};
};
class cUnit : public KxObject {
    KX_DECLARE_CLASS(cUnit)

public:
    u32 mFlags[2] = {};
};
class uConstraint : public cUnit {
    KX_DECLARE_CLASS(uConstraint)
};
class uCnsGroup : public uConstraint {
    KX_DECLARE_CLASS(uCnsGroup)

public:
    u64 mNodes[4] = {};
};
class uCnsTinyChain : public uCnsGroup {
    KX_DECLARE_CLASS(uCnsTinyChain)
};

}  // namespace nRegistryTest

KX_DEFINE_CLASS_NAMED(nRegistryTest::uCnsTinyChain, "uCnsTinyChain", nRegistryTest::uCnsGroup, 0);
KX_DEFINE_CLASS_NAMED(nRegistryTest::uCnsGroup, "uCnsGroup", nRegistryTest::uConstraint, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nRegistryTest::uConstraint, "uConstraint", nRegistryTest::cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nRegistryTest::cUnit, "cUnit", KxObject, KxDTI::ABSTRACT);
KX_CLASS_VX_COPY(nRegistryTest::aMessageTestVX);
KX_DEFINE_CLASS_NAMED(nRegistryTest::aMessageTestVX, "aMessageTest", nRegistryTest::aTestVX, 0);
KX_CLASS_VX_COPY(nRegistryTest::aTestVX);
KX_DEFINE_CLASS_NAMED(nRegistryTest::aTestVX, "aTest", nRegistryTest::aAppArea, 0);
KX_DEFINE_CLASS_NAMED(nRegistryTest::aAppArea, "aAppArea", nRegistryTest::cArea, 0);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nRegistryTest::cArea, "cArea", KxObject, KxDTI::ABSTRACT);

namespace {

KxDTI& recordOf(const char* name, KxClassSet set = KxClassSet::None) {
    const s32 entry = classEntry(name, set);
    EXPECT_GE(entry, 0) << name;
    return kxClassTreeRecord(static_cast<u32>(entry));
}

std::vector<const KxDTI*> children(const KxDTI& parent) {
    std::vector<const KxDTI*> list;
    for (const KxDTI* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        list.push_back(child);
    }
    return list;
}

// The tree's records in depth-first order, each with its depth below the root.
void walk(const KxDTI& record, u32 depth, std::vector<std::pair<const KxDTI*, u32>>& out) {
    out.emplace_back(&record, depth);
    for (const KxDTI* child : children(record)) walk(*child, depth + 1, out);
}

std::vector<std::pair<const KxDTI*, u32>> wholeTree() {
    std::vector<std::pair<const KxDTI*, u32>> records;
    for (const KxDTI* top : children(kxClassRoot)) walk(*top, 0, records);
    return records;
}

void collect(const char* message, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(message); }

std::vector<std::string> checkMessages() {
    std::vector<std::string> messages;
    const u32 count = kxCheckClassRecords(collect, &messages);
    EXPECT_EQ(count, messages.size());
    return messages;
}

TEST(KxClassRegistry, BuildsTheWholeTreeBeforeAnyTestRuns) {
    EXPECT_TRUE(kxClassTreeReady);
    ASSERT_EQ(children(kxClassRoot), (std::vector<const KxDTI*>{&KxObject::DTI}));

    const auto records = wholeTree();
    EXPECT_EQ(records.size(), 2219u);
    u32 withChildren = 0, deepest = 0, abstractOnly = 0, hiddenOnly = 0, both = 0;
    for (const auto& [record, depth] : records) {
        withChildren += record->getFirstChild() != nullptr;
        deepest = std::max(deepest, depth);
        abstractOnly += record->isAbstract() && !record->isHidden();
        hiddenOnly += record->isHidden() && !record->isAbstract();
        both += record->isAbstract() && record->isHidden();
    }
    EXPECT_EQ(children(KxObject::DTI).size(), 1019u);
    EXPECT_EQ(withChildren, 180u);
    EXPECT_EQ(deepest, 8u);
    EXPECT_EQ(abstractOnly, 85u);
    EXPECT_EQ(hiddenOnly, 33u);
    EXPECT_EQ(both, 1u);
    EXPECT_TRUE(recordOf("uMultiFilter").isAbstract() && recordOf("uMultiFilter").isHidden());

    // Every record is the one of its entry, and every entry's record is in the
    // tree under its entry's parent's record.
    for (u32 i = 0; i < kxClassTableCount; ++i) {
        const KxDTI& record = kxClassTreeRecord(i);
        const KxDTI* parent = kxClassTable[i].mParent < 0 ? &kxClassRoot : &kxClassTreeRecord(kxClassTable[i].mParent);
        ASSERT_EQ(record.getParent(), parent) << kxClassTable[i].mpName;
        ASSERT_STREQ(record.getName(), kxClassTable[i].mpName);
    }
}

TEST(KxClassRegistry, ChildListsFollowTheTableBeforeAndAfterTheSort) {
    auto treeMatchesTable = [] {
        const auto records = wholeTree();
        if (records.size() != kxClassTableCount) return false;
        for (u32 i = 0; i < kxClassTableCount; ++i) {
            if (records[i].first != &kxClassTreeRecord(i)) return false;
        }
        return true;
    };
    EXPECT_TRUE(treeMatchesTable());
    kxSortClassTree();
    EXPECT_TRUE(treeMatchesTable());
}

TEST(KxClassRegistry, CoreClassesStandAtTheirPlaces) {
    EXPECT_EQ(&recordOf("KxObject"), &KxObject::DTI);
    EXPECT_EQ(kxClassRoot.findByName("KxAllocator"), &KxAllocator::DTI);
    EXPECT_EQ(KxDefaultAllocator::DTI.getParent(), &KxAllocator::DTI);
    EXPECT_EQ(KxPropertyList::DTI.getParent(), &KxObject::DTI);
    EXPECT_EQ(KxDTI::findById(KxDTI::idFromName("KxPropertyList")), &KxPropertyList::DTI);
    EXPECT_EQ(KxDefaultAllocator::DTI.getSize(), sizeof(KxDefaultAllocator));
    EXPECT_TRUE(kxClassTreeIsDefined(classEntry("KxPropertyList")));

    EXPECT_EQ(checkMessages(), std::vector<std::string>{});
}

TEST(KxClassRegistry, EnteringARecordAgainChangesNothing) {
    KxClassRegistrar{nRegistryTest::uCnsGroup::DTI};
    KxClassRegistrar{KxObject::DTI};
    EXPECT_EQ(&recordOf("uCnsGroup"), &nRegistryTest::uCnsGroup::DTI);
    EXPECT_EQ(children(kxClassRoot).size(), 1u);
    EXPECT_EQ(checkMessages(), std::vector<std::string>{});
}

TEST(KxClassRegistry, StandInsCreateNothingButKxObjectCreates) {
    const KxDTI& bitIO = recordOf("BitIO");
    EXPECT_FALSE(kxClassTreeIsDefined(classEntry("BitIO")));
    EXPECT_EQ(bitIO.getSize(), 0u);
    EXPECT_FALSE(bitIO.canCreate());
    EXPECT_EQ(bitIO.newInstance(), nullptr);
    EXPECT_EQ(recordOf("uMultiFilter").newInstance(), nullptr);

    ASSERT_TRUE(KxObject::DTI.isAbstract());
    KxObject* object = KxObject::DTI.newInstance();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getDTI(), &KxObject::DTI);
    kxDelete(object);
}

TEST(KxClassRegistry, ClassesRegisteredBeforeTheirParentsTakeTheirPlaces) {
    using namespace nRegistryTest;
    const KxDTI& constraint = recordOf("uConstraint");
    EXPECT_EQ(&constraint, &uConstraint::DTI);
    EXPECT_EQ(&recordOf("uCnsGroup"), &uCnsGroup::DTI);
    EXPECT_EQ(uCnsGroup::DTI.getParent(), &uConstraint::DTI);
    EXPECT_EQ(children(uCnsGroup::DTI), (std::vector<const KxDTI*>{&uCnsTinyChain::DTI}));
    EXPECT_EQ(uCnsTinyChain::DTI.getParent(), &uCnsGroup::DTI);
    EXPECT_EQ(children(constraint).size(), 18u);  // the stand-ins of uConstraint's other children stay
    EXPECT_EQ(recordOf("uCnsChain").getParent(), &uConstraint::DTI);
    EXPECT_EQ(uCnsGroup::DTI.getSize(), sizeof(uCnsGroup));

    // Abstract and creatable all the same.
    KxObject* group = uCnsGroup::DTI.newInstance();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isKindOf(&uConstraint::DTI));
    kxDelete(group);
    EXPECT_EQ(uConstraint::DTI.newInstance(), nullptr);
}

TEST(KxClassRegistry, TheQkCopyOfADoubledNameIsFoundFirst) {
    const KxDTI& scenarioQK = recordOf("aScenario", KxClassSet::QK);
    const KxDTI& scenarioVX = recordOf("aScenario", KxClassSet::VX);
    EXPECT_EQ(kxClassRoot.findByName("aScenario"), &scenarioQK);
    EXPECT_EQ(KxDTI::findById(scenarioQK.getId()), &scenarioQK);
    EXPECT_EQ(scenarioVX.getId(), scenarioQK.getId());
    EXPECT_EQ(scenarioQK.getNextSibling(), &scenarioVX);
    EXPECT_EQ(scenarioVX.getParent(), &recordOf("aAppArea"));
    EXPECT_NE(scenarioVX.getName(), scenarioQK.getName());
}

TEST(KxClassRegistry, TheVxCopyMarkPlacesAClassAtTheVxSetsEntry) {
    using namespace nRegistryTest;
    EXPECT_EQ(&recordOf("aTest", KxClassSet::VX), &aTestVX::DTI);
    EXPECT_EQ(&recordOf("aMessageTest", KxClassSet::VX), &aMessageTestVX::DTI);
    EXPECT_EQ(aMessageTestVX::DTI.getParent(), &aTestVX::DTI);
    EXPECT_EQ(children(aTestVX::DTI).size(), 5u);

    // The QK copies are still stand-ins, and still found first.
    const KxDTI& testQK = recordOf("aTest", KxClassSet::QK);
    EXPECT_FALSE(kxClassTreeIsDefined(classEntry("aTest", KxClassSet::QK)));
    EXPECT_EQ(kxClassRoot.findByName("aTest"), &testQK);
    EXPECT_EQ(kxClassRoot.findByName("aMessageTest"), &recordOf("aMessageTest", KxClassSet::QK));
    EXPECT_EQ(testQK.getNextSibling(), &aTestVX::DTI);
    EXPECT_EQ(testQK.newInstance(), nullptr);

    KxObject* message = aMessageTestVX::DTI.newInstance();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isKindOf(&aTestVX::DTI));
    EXPECT_FALSE(message->isKindOf(&testQK));  // another copy of the same name text
    kxDelete(message);
}

// Records that disagree with the class tree, entered in a child process only.
constinit KxDTI tWrongParent{"uCnsParentN", &KxObject::DTI, 16, 0, 0, 0};
constinit KxDTI tWrongFlags{"uCnsLookAt", &nRegistryTest::uConstraint::DTI, 16, 0, KxDTI::ABSTRACT, 0};
constinit KxDTI tSecondGroup{"uCnsGroup", &nRegistryTest::uConstraint::DTI, 16, 0, KxDTI::ABSTRACT, 0};
constinit KxDTI tUnknown{"tNoSuchClass", &KxObject::DTI, 16, 0, 0, 0};
constinit KxDTI tOwnId{"uCnsMatrix", &nRegistryTest::uConstraint::DTI, 16, 0x1234, 0, 0};

TEST(KxClassRegistryDeathTest, TheSelfCheckReportsEveryDifference) {
    auto enterAndCheck = [] {
        for (KxDTI* record : {&tWrongParent, &tWrongFlags, &tSecondGroup, &tUnknown, &tOwnId}) {
            KxClassRegistrar{*record};
        }
        for (const std::string& message : checkMessages()) std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
        std::_Exit(static_cast<int>(checkMessages().size()));
    };
    EXPECT_EXIT(enterAndCheck(), testing::ExitedWithCode(5),
                "'uCnsLookAt' has flags 1; the class tree has 0.*"
                "'uCnsParentN' names the parent 'KxObject'; the class tree has 'uCnsSkeleton'.*"
                "'uCnsGroup' is defined twice.*"
                "'tNoSuchClass' is not in the class tree.*"
                "'uCnsMatrix' has an id of its own");
}

// Looks at the records after the exit-time reset: it is built before the
// class tree, so it is destroyed after the reset has run.
struct AfterExitWatcher {
    bool mArmed = false;
    ~AfterExitWatcher() {
        if (!mArmed) return;
        bool ok = KxObject::DTI.newInstance() == nullptr && !nRegistryTest::uCnsGroup::DTI.canCreate();
        for (const auto& [record, depth] : wholeTree()) ok = ok && !record->canCreate();
        ok = ok && kxClassRoot.findByName("uCnsGroup") == &nRegistryTest::uCnsGroup::DTI;
        ok = ok && KxDTI::findById(KxDTI::idFromName("KxObject")) == &KxObject::DTI;
        ok = ok && KxDTI::findById(KxDTI::idFromName("aScenario")) == &recordOf("aScenario", KxClassSet::QK);
        std::_Exit(ok ? 42 : 1);
    }
};
__attribute__((init_priority(101))) AfterExitWatcher gAfterExit;

TEST(KxClassRegistryDeathTest, AfterExitNothingCreatesButLookUpsWork) {
    auto exitNow = [] {
        gAfterExit.mArmed = true;
        std::exit(0);
    };
    EXPECT_EXIT(exitNow(), testing::ExitedWithCode(42), "");
}

}  // namespace
