#include "core/property/KxPropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

KxProperty named(const char* name, u16 type = KX_PROP_TYPE_U32) {
    return KxProperty::field(nullptr, name, type, nullptr);
}

std::vector<std::string> namesOf(const KxPropertyList& list) {
    std::vector<std::string> names;
    for (const KxProperty* entry = list.first(); entry != nullptr; entry = entry->mNext) {
        names.emplace_back(entry->mName);
    }
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(KxPropertyList, KeepsRegistrationOrder) {
    KxPropertyList list;
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_EQ(list.count(), 0u);
    list.add(named("a"));
    list.add(named("b"));
    list.add(named("c"));
    EXPECT_EQ(namesOf(list), (Names{"a", "b", "c"}));
    EXPECT_EQ(list.count(), 3u);
    EXPECT_STREQ(list.get(0)->mName, "a");
    EXPECT_STREQ(list.get(2)->mName, "c");
    EXPECT_EQ(list.get(3), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_STREQ(list.last()->mName, "c");
    EXPECT_EQ(list.first()->mPrev, nullptr);
}

TEST(KxPropertyList, AddCopiesTheWholeDescriptor) {
    u32 value = 0;
    KxProperty descriptor = KxProperty::fieldArray(&value, "mValue", KX_PROP_TYPE_U32, &value, 1, KX_PROP_CONFIG);
    descriptor.mIndex = 5;
    descriptor.mNext = &descriptor;  // links are the list's own
    KxPropertyList list;
    KxProperty* entry = list.add(descriptor);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry, &descriptor);
    EXPECT_EQ(entry->mAttr, descriptor.mAttr);
    EXPECT_EQ(entry->mTarget, &value);
    EXPECT_EQ(entry->mCount, 1u);
    EXPECT_EQ(entry->mIndex, 5u);
    EXPECT_EQ(entry->mNext, nullptr);
}

TEST(KxPropertyList, LookupsFindTheNewestOfEqualNames) {
    KxPropertyList list;
    KxProperty* parents = list.add(named("mScale", KX_PROP_TYPE_F32));
    list.add(named("mOther"));
    KxProperty* own = list.add(named("mScale", KX_PROP_TYPE_F32));
    EXPECT_EQ(list.findByName("mScale"), own);
    EXPECT_EQ(list.find(KX_PROP_TYPE_F32, "mScale"), own);
    EXPECT_EQ(list.find(KX_PROP_TYPE_U32, "mScale"), nullptr);
    EXPECT_EQ(list.findByName("mscale"), nullptr);
    EXPECT_EQ(list.findByName(nullptr), nullptr);
    EXPECT_EQ(list.get(0), parents);
    EXPECT_EQ(namesOf(list), (Names{"mScale", "mOther", "mScale"}));
}

TEST(KxPropertyList, InsertCopyLinksAfterThePositionOrInFront) {
    KxPropertyList list;
    KxProperty* only = list.insertCopy(named("only"), nullptr);
    EXPECT_EQ(list.last(), only);
    EXPECT_EQ(list.count(), 1u);

    KxProperty* newest = list.insertCopy(named("newest"), only);
    EXPECT_EQ(list.last(), newest);
    EXPECT_EQ(list.findByName("newest"), newest);

    list.insertCopy(named("middle"), only);
    list.insertCopy(named("front"), nullptr);
    EXPECT_EQ(namesOf(list), (Names{"front", "only", "middle", "newest"}));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.last(), newest);
}

TEST(KxPropertyList, InsertListCopyCopiesAnotherListInOrder) {
    KxPropertyList own;
    KxProperty* first = own.add(named("first"));
    own.add(named("last"));
    KxPropertyList other;
    EXPECT_EQ(own.insertListCopy(other, first), first);  // nothing to copy

    other.add(named("x"));
    other.add(named("y"));
    KxProperty* copied = own.insertListCopy(other, first);
    EXPECT_STREQ(copied->mName, "y");
    EXPECT_EQ(namesOf(own), (Names{"first", "x", "y", "last"}));
    own.insertListCopy(other, nullptr);
    EXPECT_EQ(namesOf(own), (Names{"x", "y", "first", "x", "y", "last"}));
    EXPECT_EQ(namesOf(other), (Names{"x", "y"}));
}

TEST(KxPropertyList, ReleasedEntriesAreTakenAgainFirstRegisteredFirst) {
    std::vector<KxProperty*> released;
    {
        KxPropertyList list;
        for (const char* name : {"a", "b", "c"}) {
            released.push_back(list.add(named(name)));
        }
    }
    KxPropertyList next;
    for (KxProperty* expected : released) {
        EXPECT_EQ(next.add(named("again")), expected);
    }
}

TEST(KxPropertyList, ClearEmptiesTheList) {
    KxPropertyList list;
    list.add(named("a"));
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.first(), nullptr);
    list.add(named("b"));
    EXPECT_EQ(namesOf(list), (Names{"b"}));
}

TEST(KxPropertyList, IsCreatedThroughItsRecord) {
    KxPropertyList* list = kxNew<KxPropertyList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDTI(), &KxPropertyList::DTI);
    list->add(named("a"));
    delete list;
}
