#include <gtest/gtest.h>

#include <vector>

#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "geometry/util/KxCollisionArray.h"
#include "geometry/util/KxCollisionData.h"
#include "geometry/util/KxCollisionFunc.h"
#include "geometry/util/KxCollisionList.h"
#include "geometry/util/KxDtiSelecter.h"

namespace {

// An element that logs its number when it is destroyed. It has no record of
// its own (every record must be in the class tree): it is made in a block of
// its base's allocator, which deletion frees it through.
class cLoggedElement : public KxCollisionUtil::KxDataBuffer {
public:
    ~cLoggedElement() override {
        if (mpLog != nullptr) {
            mpLog->push_back(mNumber);
        }
    }

    std::vector<int>* mpLog = nullptr;
    int mNumber = 0;
};

cLoggedElement* logged(std::vector<int>& log, int number) {
    void* block = kxAllocatorOf(&KxCollisionUtil::KxDataBuffer::DTI)->alloc(sizeof(cLoggedElement), 16);
    cLoggedElement* element = new (block) cLoggedElement();
    element->mpLog = &log;
    element->mNumber = number;
    return element;
}

KxProperty* property(KxPropertyList& list, KxObject& owner, const char* name) {
    owner.buildPropertyList(list);
    return list.findByName(name);
}

}  // namespace

using namespace KxCollisionUtil;

TEST(KxCollisionUtilArray, ShrinkingDeletesFromTheLastDownAndGrowingCreates) {
    std::vector<int> log;
    KxArrayEx array;
    array.setAutoDelete(true);
    for (int i = 0; i < 5; ++i) {
        array.push(logged(log, i));
    }
    array.setLength(2);
    EXPECT_EQ(log, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(2u, array.getLength());
    // A length no array of the collision data reaches (a file's word) is refused.
    array.setLength(KxArrayEx::MAX_LENGTH + 1);
    EXPECT_EQ(2u, array.getLength());

    // Without an element class only the length changes.
    array.setCreateOnGrow(true);
    array.setLength(4);
    EXPECT_EQ(nullptr, array.getElement(3));
    EXPECT_STREQ("KxCollisionUtil::KxDataBuffer", array.getArrayDTIName());

    // With one, new instances of it fill the new entries, past a buffer's growth step.
    KxArrayEx made;
    made.setAutoDelete(true);
    made.setCreateOnGrow(true);
    EXPECT_STREQ("", made.getArrayDTIName());
    made.getElementClass().setDTIRecord(&KxCollisionUtil::KxFunc::DTI);
    made.setLength(KxArray::GROWTH + 3);
    ASSERT_EQ(KxArray::GROWTH + 3, made.getLength());
    for (u32 i = 0; i < made.getLength(); ++i) {
        ASSERT_NE(nullptr, made.getElement(i));
        EXPECT_EQ(&KxCollisionUtil::KxFunc::DTI, made.getElement(i)->getDTI());
    }
    // The length through its property runs the same rule.
    KxPropertyList list;
    property(list, made, "mLength")->setU32(1);
    EXPECT_EQ(1u, made.getLength());
    EXPECT_STREQ("KxCollisionUtil::KxFunc", property(list, made, "ArrayDTI")->getText());
}

TEST(KxCollisionUtilArray, EntriesAtOrPastTheLengthAreRefused) {
    std::vector<int> log;
    KxArrayEx array;
    array.setLength(2);
    cLoggedElement* element = logged(log, 7);
    array.setElement(element, 1);
    EXPECT_EQ(element, array.getElement(1));
    array.setElement(element, 2);
    array.setElement(element, 0xFFFFFFFFu);
    EXPECT_EQ(nullptr, array.getElement(2));
    EXPECT_EQ(nullptr, array.getElement(0xFFFFFFFFu));
    EXPECT_EQ(2u, array.getLength());
    kxDelete(element);
}

TEST(KxCollisionUtilClassRefs, NamesAndIdsSelectRecords) {
    KxDtiObject object;
    KxPropertyList list;
    KxProperty* name = property(list, object, "DtiName");
    KxProperty* id = property(list, object, "DtiID");
    ASSERT_NE(nullptr, name);
    ASSERT_NE(nullptr, id);
    EXPECT_STREQ("", name->getText());
    name->setString(KxString("KxArray"));
    EXPECT_EQ(&KxArray::DTI, object.getDTIRecord());
    EXPECT_EQ(KxArray::DTI.getId(), id->getU32());
    name->setString(KxString("NoSuchClass"));
    EXPECT_EQ(nullptr, object.getDTIRecord());
    EXPECT_EQ(0u, id->getU32());
    id->setU32(KxTree::DTI.getId());
    EXPECT_STREQ("KxTree", name->getText());

    KxCollisionUtil::KxDtiSelecter selecter;
    KxPropertyList selecterList;
    KxProperty* editName = property(selecterList, selecter, "EditDtiName");
    ASSERT_NE(nullptr, editName);
    EXPECT_STREQ("-", editName->getText());
    EXPECT_EQ(0u, property(selecterList, selecter, "EditDtiID")->getU32());
    editName->setString(KxString("KxArray"));
    EXPECT_EQ(KxArray::DTI.getId(), property(selecterList, selecter, "DtiDropDownList")->getU32());
    property(selecterList, selecter, "EditDtiID")->setU32(KxTree::DTI.getId());
    EXPECT_STREQ("KxTree", editName->getText());
    selecter.setDtiID(0);
    EXPECT_STREQ("-", selecter.getEditDtiName());
}

TEST(KxCollisionUtilHolders, TextsAndBuffersComeFromTheClassAllocator) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    cRecordSlotOverride funcSlot(KxFuncBase::DTI, KX_SLOT_COLLISION);
    cRecordSlotOverride dataSlot(KxDataBuffer::DTI, KX_SLOT_COLLISION);
    {
        KxFunc32 func;
        KxPropertyList list;
        KxProperty* name = property(list, func, "name");
        name->setString(KxString("hit"));
        EXPECT_STREQ("hit", func.getName());
        EXPECT_EQ(4u, recording.mLastSize);
        EXPECT_EQ(16u, recording.mLastAlignment);
        name->setString(KxString(""));
        EXPECT_EQ(nullptr, func.getNameText());
        EXPECT_STREQ("", name->getText());
        EXPECT_EQ(1u, recording.mFrees);
        func.setName("again");
    }
    EXPECT_EQ(2u, recording.mAllocs);
    EXPECT_EQ(2u, recording.mFrees);

    { KxDataBuffer empty; }
    EXPECT_EQ(2u, recording.mFrees);
    void* data = nullptr;
    {
        KxDataBuffer buffer;
        data = buffer.allocate(64);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(64u, buffer.getSize());
    }
    EXPECT_EQ(3u, recording.mFrees);
    EXPECT_EQ(data, recording.mLastFreed);
}

TEST(KxCollisionUtilList, ChainsDeleteAsFarAsTheirFlagsReach) {
    std::vector<int> log;
    KxListElement* third = nullptr;
    KxObject* secondObject = nullptr;
    {
        KxList list;
        list.mFlgAutoDelete = true;
        KxListElement* back = nullptr;
        for (int i = 0; i < 4; ++i) {
            KxListElement* element = kxNew<KxListElement>();
            EXPECT_TRUE(element->mFlgAutoDelete);
            element->mpObject = logged(log, i);
            element->mpBack = back;
            (back != nullptr ? back->mpNext : list.mpRoot) = element;
            back = element;
        }
        list.mpTail = back;
        KxListElement* second = list.mpRoot->mpNext;
        second->mFlgAutoDelete = false;  // deleted by the first, it deletes nothing itself
        secondObject = second->mpObject;
        third = second->mpNext;
    }
    EXPECT_EQ(log, (std::vector<int>{0}));
    kxDelete(secondObject);
    third->mpBack = nullptr;
    kxDelete(third);  // the rest of the chain is whole
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

TEST(KxCollisionUtilList, AVeryLongChainDeletesWithoutDeepRecursion) {
    KxListElement* root = kxNew<KxListElement>();
    KxListElement* tail = root;
    for (int i = 0; i < 200000; ++i) {
        tail->mpNext = kxNew<KxListElement>();
        ASSERT_NE(nullptr, tail->mpNext);
        tail->mpNext->mpBack = tail;
        tail = tail->mpNext;
    }
    kxDelete(root);
}
