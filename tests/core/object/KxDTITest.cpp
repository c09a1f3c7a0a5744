#include "core/object/KxDTI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/object/KxObject.h"

namespace {

// Every test record hangs below this one, so the hidden root keeps KxObject as
// its only child. Tests register their records themselves, in the order they
// need; registering again changes nothing, so repeated runs are safe.
constinit KxDTI tGroup{"tDtiGroup", &KxObject::DTI, 16, 0, 0, 0};

std::vector<std::string> childNames(const KxDTI& parent) {
    std::vector<std::string> names;
    for (const KxDTI* child = parent.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        names.emplace_back(child->getName());
    }
    return names;
}

class KxDTITest : public ::testing::Test {
protected:
    void SetUp() override { tGroup.registerClass(); }
};

}  // namespace

TEST_F(KxDTITest, IdComesFromTheNameUnlessGiven) {
    constexpr KxDTI named{"abc", &tGroup, 16, 0, 0, 0};
    static_assert(named.getId() == 0x4ADBBE3D);

    static constinit KxDTI given{"tDtiGivenId", &tGroup, 16, 0x00000123, 0, 0};
    given.registerClass();
    EXPECT_EQ(given.getId(), 0x123u);
    EXPECT_EQ(KxDTI::findById(0x123), &given);
    bool inChain = false;
    for (KxDTI* record = kxClassIdTable[0x23]; record != nullptr; record = record->getIdLink()) {
        inChain |= record == &given;
    }
    EXPECT_TRUE(inChain);
}

TEST_F(KxDTITest, PackedWordKeepsSizeSlotAndFlags) {
    struct Case {
        u32 size, flags, slot;
        u32 wantSize, wantSlot;
        bool abstract, hidden;
    };
    const Case cases[] = {
        {64, 0, 0, 64, 0, false, false},
        {100, KxDTI::ABSTRACT, 7, 100, 7, true, false},
        {KxDTI::MAX_INSTANCE_SIZE, KxDTI::ABSTRACT | KxDTI::HIDDEN, 63, KxDTI::MAX_INSTANCE_SIZE, 63, true, true},
        {6, KxDTI::HIDDEN, 64, 4, 0, false, true},  // sizes in units of 4; slot cut to 6 bits
        {16, 4, 0, 16, 0, false, false},            // no flag reaches bit 31
    };
    for (const Case& c : cases) {
        const KxDTI record{"tDtiPacked", &tGroup, c.size, 0, c.flags, c.slot};
        EXPECT_EQ(record.getSize(), c.wantSize) << c.size;
        EXPECT_EQ(record.getAllocatorSlot(), c.wantSlot) << c.slot;
        EXPECT_EQ(record.isAbstract(), c.abstract) << c.flags;
        EXPECT_EQ(record.isHidden(), c.hidden) << c.flags;
        EXPECT_EQ(record.getPackedWord() & 0x80000000u, 0u);
    }
}

TEST_F(KxDTITest, ChildRegisteredBeforeItsParentStaysAttached) {
    static constinit KxDTI parent{"tDtiLateParent", &tGroup, 16, 0, 0, 0};
    static constinit KxDTI early{"tDtiEarlyChild", &parent, 16, 0, 0, 0};
    static constinit KxDTI later{"tDtiLaterChild", &parent, 16, 0, 0, 0};
    early.registerClass();
    parent.registerClass();
    later.registerClass();
    parent.registerClass();  // a second registration changes nothing

    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"tDtiEarlyChild", "tDtiLaterChild"}));
    EXPECT_EQ(early.getParent(), &parent);
    EXPECT_EQ(tGroup.findInChildren("tDtiEarlyChild"), &early);
    EXPECT_EQ(KxDTI::findById(early.getId()), &early);
}

TEST_F(KxDTITest, TheRootHoldsOnlyKxObjectAndIsNeverFound) {
    EXPECT_EQ(kxClassRoot.getName(), nullptr);
    EXPECT_EQ(kxClassRoot.getParent(), nullptr);
    EXPECT_EQ(kxClassRoot.getFirstChild(), &KxObject::DTI);
    EXPECT_EQ(KxObject::DTI.getNextSibling(), nullptr);
    EXPECT_EQ(KxObject::DTI.getParent(), &kxClassRoot);
    EXPECT_EQ(KxDTI::findById(0), nullptr);
}

TEST_F(KxDTITest, FindByNameSearchesDepthFirstFromTheStart) {
    static constinit KxDTI first{"tDtiFirst", &tGroup, 16, 0, 0, 0};
    static constinit KxDTI deep{"tDtiTarget", &first, 16, 0, 0, 0};
    static constinit KxDTI shallow{"tDtiTarget", &tGroup, 16, 0, 0, 0};
    first.registerClass();
    deep.registerClass();
    shallow.registerClass();

    // A match deep in an earlier sibling's subtree wins over a later sibling.
    EXPECT_EQ(tGroup.findInChildren("tDtiTarget"), &deep);
    EXPECT_EQ(kxClassRoot.findByName("tDtiTarget"), &deep);
    EXPECT_EQ(deep.findByName("tDtiTarget"), &deep);
    EXPECT_EQ(deep.findInChildren("tDtiTarget"), nullptr);
    EXPECT_EQ(KxObject::DTI.findByName("KxObject"), &KxObject::DTI);
    EXPECT_EQ(kxClassRoot.findByName("KxObject"), &KxObject::DTI);
    EXPECT_EQ(kxClassRoot.findByName(nullptr), nullptr);
    EXPECT_EQ(kxClassRoot.findByName("tDtiNoSuchClass"), nullptr);
    // Names are compared as text, not by pointer.
    const std::string copy = "tDtiFirst";
    EXPECT_EQ(kxClassRoot.findByName(copy.c_str()), &first);
}

TEST_F(KxDTITest, RepeatedNameIsFoundAsTheFirstRegistered) {
    static constexpr char firstName[] = "tDtiTwin";
    static constexpr char secondName[] = "tDtiTwin";
    static constinit KxDTI firstTwin{firstName, &tGroup, 16, 0, 0, 0};
    static constinit KxDTI secondTwin{secondName, &tGroup, 16, 0, 0, 0};
    firstTwin.registerClass();
    secondTwin.registerClass();
    EXPECT_EQ(firstTwin.getId(), secondTwin.getId());
    EXPECT_EQ(KxDTI::findById(secondTwin.getId()), &firstTwin);
    EXPECT_EQ(kxClassRoot.findByName("tDtiTwin"), &firstTwin);
}

// Look-ups go through the id table; these are the records it does not hold
// under their name's id, or holds in another order than the tree.
TEST_F(KxDTITest, FindByNameAnswersAsTheWalkForEveryKindOfRecord) {
    // A record with an id of its own is found by its name all the same.
    static constinit KxDTI ownId{"tDtiOwnId", &tGroup, 16, 0x00000456, 0, 0};
    ownId.registerClass();
    EXPECT_EQ(kxClassRoot.findByName("tDtiOwnId"), &ownId);
    EXPECT_EQ(tGroup.findInChildren("tDtiOwnId"), &ownId);

    // A record whose parent is not registered yet is not in the tree from
    // above; from its parent it is.
    static constinit KxDTI pending{"tDtiPendingParent", &tGroup, 16, 0, 0, 0};
    static constinit KxDTI waiting{"tDtiWaitingChild", &pending, 16, 0, 0, 0};
    waiting.registerClass();
    EXPECT_EQ(tGroup.findInChildren("tDtiWaitingChild"), nullptr);
    EXPECT_EQ(pending.findInChildren("tDtiWaitingChild"), &waiting);
    pending.registerClass();
    EXPECT_EQ(kxClassRoot.findByName("tDtiWaitingChild"), &waiting);

    // Of two records of one name, the one the walk meets first wins, not the
    // one registered first: here the later one, deep in an earlier subtree.
    static constexpr char laterName[] = "tDtiOrdered";
    static constexpr char earlierName[] = "tDtiOrdered";
    static constinit KxDTI orderGroup{"tDtiOrderGroup", &tGroup, 16, 0, 0, 0};
    static constinit KxDTI front{"tDtiOrderFront", &orderGroup, 16, 0, 0, 0};
    static constinit KxDTI back{"tDtiOrderBack", &orderGroup, 16, 0, 0, 0};
    static constinit KxDTI registeredFirst{earlierName, &back, 16, 0, 0, 0};
    static constinit KxDTI registeredLater{laterName, &front, 16, 0, 0, 0};
    for (KxDTI* record : {&orderGroup, &front, &back, &registeredFirst, &registeredLater}) {
        record->registerClass();
    }
    EXPECT_EQ(orderGroup.findInChildren("tDtiOrdered"), &registeredLater);
    EXPECT_EQ(back.findInChildren("tDtiOrdered"), &registeredFirst);
    EXPECT_EQ(registeredLater.findInChildren("tDtiOrdered"), nullptr);
    EXPECT_EQ(registeredFirst.findByName("tDtiOrdered"), &registeredFirst);
    // An ancestor of the same name comes before its descendant.
    static constexpr char innerName[] = "tDtiOrderFront";
    static constinit KxDTI inner{innerName, &front, 16, 0, 0, 0};
    inner.registerClass();
    EXPECT_EQ(orderGroup.findInChildren("tDtiOrderFront"), &front);
    EXPECT_EQ(front.findInChildren("tDtiOrderFront"), &inner);
}

TEST_F(KxDTITest, SortOrdersChildrenByBytesAndKeepsEqualNamesInOrder) {
    static constinit KxDTI parent{"tDtiSorted", &tGroup, 16, 0, 0, 0};
    static constexpr char dupName1[] = "dup";
    static constexpr char dupName2[] = "dup";
    static constinit KxDTI abc{"abc", &parent, 16, 0, 0, 0};
    static constinit KxDTI dup1{dupName1, &parent, 16, 0, 0, 0};
    static constinit KxDTI a{"a", &parent, 16, 0, 0, 0};
    static constinit KxDTI underscore{"_x", &parent, 16, 0, 0, 0};
    static constinit KxDTI dup2{dupName2, &parent, 16, 0, 0, 0};
    static constinit KxDTI upper{"B", &parent, 16, 0, 0, 0};
    static constinit KxDTI ab{"ab", &parent, 16, 0, 0, 0};
    static constinit KxDTI zChild{"z", &a, 16, 0, 0, 0};
    static constinit KxDTI yChild{"y", &a, 16, 0, 0, 0};
    for (KxDTI* record : {&parent, &abc, &dup1, &a, &underscore, &dup2, &upper, &ab, &zChild, &yChild}) {
        record->registerClass();
    }

    parent.sortChildren();
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"B", "_x", "a", "ab", "abc", "dup", "dup"}));
    EXPECT_EQ(dup1.getNextSibling(), &dup2);
    EXPECT_EQ(childNames(a), (std::vector<std::string>{"y", "z"}));
}

TEST_F(KxDTITest, SortingTheTreeOrdersEveryChildList) {
    kxSortClassTree();
    std::vector<const KxDTI*> pending{&kxClassRoot};
    while (!pending.empty()) {
        const KxDTI* record = pending.back();
        pending.pop_back();
        for (const KxDTI* child = record->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            if (const KxDTI* next = child->getNextSibling()) {
                EXPECT_LE(std::strcmp(child->getName(), next->getName()), 0) << child->getName();
            }
            pending.push_back(child);
        }
    }
}

TEST_F(KxDTITest, PropagateAllocatorCopiesOnlyTheSlot) {
    static constinit KxDTI parent{"tDtiSlotParent", &tGroup, 16, 0, 0, 5};
    static constinit KxDTI child{"tDtiSlotChild", &parent, 32, 0, KxDTI::HIDDEN, 0};
    static constinit KxDTI grandchild{"tDtiSlotGrandchild", &child, 48, 0, KxDTI::ABSTRACT, 9};
    for (KxDTI* record : {&parent, &child, &grandchild}) {
        record->registerClass();
    }
    const u32 childOther = child.getPackedWord() & ~(KxDTI::SLOT_MASK << KxDTI::SLOT_SHIFT);

    parent.propagateAllocator();
    EXPECT_EQ(child.getAllocatorSlot(), 5u);
    EXPECT_EQ(grandchild.getAllocatorSlot(), 5u);
    EXPECT_EQ(child.getPackedWord() & ~(KxDTI::SLOT_MASK << KxDTI::SLOT_SHIFT), childOther);
    EXPECT_TRUE(grandchild.isAbstract());
    EXPECT_EQ(grandchild.getSize(), 48u);
}

TEST_F(KxDTITest, ARecordWithoutCreateFunctionCreatesNothing) {
    const KxDTI base{"tDtiBase", &tGroup, 16, 0, 0, 0};
    EXPECT_EQ(base.newInstance(), nullptr);
    EXPECT_EQ(kxClassRoot.newInstance(), nullptr);

    static KxObject made;
    KxDTI creating{"tDtiCreating", &tGroup, 16, 0, 0, 0, [](const KxDTI&) -> KxObject* { return &made; }};
    EXPECT_EQ(creating.newInstance(), &made);
    creating.resetCreate();
    EXPECT_EQ(creating.newInstance(), nullptr);
    EXPECT_EQ(creating.getName(), std::string("tDtiCreating"));
}
