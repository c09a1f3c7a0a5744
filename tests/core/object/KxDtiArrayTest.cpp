#include "core/object/KxDtiArray.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/RecordingAllocator.h"
#include "core/property/KxPropertyList.h"
#include "core/text/KxString.h"
#include "core/text/KxTextEncoding.h"

namespace {

std::string sjis(const char* utf8) {
    char buffer[128];
    const s32 written = kxUtf8ToSjis(utf8, -1, buffer, sizeof(buffer));
    return written > 0 ? std::string(buffer) : std::string();
}

TEST(KxDtiArray, NewListHasTheDefaultOptionsAndAnEmptyOwningList) {
    KxDtiArray* list = kxNew<KxDtiArray>();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0u, list->DtiArray.getLength());
    EXPECT_TRUE(list->DtiArray.isAutoDelete());

    KxPropertyList options;
    list->mDtiSearchParam.buildPropertyList(options);
    struct Option {
        const char* label;
        u16 type;
        s32 value;
    };
    const Option expected[] = {
        {"DTI名称ネストスペースON/OFF", KX_PROP_TYPE_BOOL, 1},
        {"DTI名称ソートON/OFF", KX_PROP_TYPE_BOOL, 0},
        {"DTI検索ネスト", KX_PROP_TYPE_S32, -1},
        {"抽象クラスを対象に含める", KX_PROP_TYPE_BOOL, 0},
        {"隠しクラスも対象に含める", KX_PROP_TYPE_BOOL, 0},
    };
    ASSERT_EQ(5u, options.count());
    for (s32 i = 0; i < 5; ++i) {
        const KxProperty* option = options.get(i);
        EXPECT_EQ(sjis(expected[i].label), option->mName) << i;
        ASSERT_EQ(expected[i].type, option->getType()) << i;
        const s32 value = option->getType() == KX_PROP_TYPE_BOOL ? option->getU8() : static_cast<s32>(option->getU32());
        EXPECT_EQ(expected[i].value, value) << i;
    }

    KxPropertyList properties;
    list->buildPropertyList(properties);
    ASSERT_EQ(2u, properties.count());
    EXPECT_STREQ("mDtiSearchParam", properties.get(0)->mName);
    EXPECT_STREQ("DtiArray", properties.get(1)->mName);
    for (s32 i = 0; i < 2; ++i) EXPECT_EQ(KX_PROP_TYPE_CLASS, properties.get(i)->getType());
    EXPECT_EQ(&list->mDtiSearchParam, properties.get(0)->getObject());
    EXPECT_EQ(&list->DtiArray, properties.get(1)->getObject());
    kxDelete(list);
}

TEST(KxDtiArray, EntryNameIsTheRecordsAndCannotBeWritten) {
    KxDtiArray::DtiSave* entry = kxNew<KxDtiArray::DtiSave>();
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(nullptr, entry->mpDti);
    EXPECT_EQ(0u, entry->mDepth);

    KxPropertyList list;
    entry->buildPropertyList(list);
    ASSERT_EQ(1u, list.count());
    KxProperty* name = list.get(0);
    EXPECT_STREQ("Name", name->mName);
    EXPECT_EQ(KX_PROP_TYPE_STRING | KX_PROP_ACCESSOR | KX_PROP_READONLY, name->mAttr);
    EXPECT_STREQ("", name->getText());

    const KxString written("KxObject");
    name->setString(written);
    EXPECT_STREQ("", name->getText());
    EXPECT_EQ(nullptr, entry->mpDti);

    entry->mpDti = &KxDtiArray::DTI;
    EXPECT_STREQ("KxDtiArray", name->getText());
    kxDelete(entry);
    EXPECT_STREQ("KxDtiArray", KxDtiArray::DTI.getName());
}

TEST(KxDtiArray, DestroyingTheListDeletesEveryEntryEvenWhenItWasToldItDoesNotOwnThem) {
    cRecordingAllocator entryAllocator;
    cSlotOverride slot(40, &entryAllocator);
    cRecordSlotOverride entries(KxDtiArray::DtiSave::DTI, 40);
    for (const bool autoDelete : {true, false}) {
        KxDtiArray* list = kxNew<KxDtiArray>();
        ASSERT_NE(nullptr, list);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(list->DtiArray.push(kxNew<KxDtiArray::DtiSave>()));
        ASSERT_TRUE(list->DtiArray.push(nullptr));
        list->DtiArray.setAutoDelete(autoDelete);
        EXPECT_NE(nullptr, list->getEntry(2));
        EXPECT_EQ(nullptr, list->getEntry(3));
        kxDelete(list);
    }
    EXPECT_EQ(6u, entryAllocator.mAllocs);
    EXPECT_EQ(6u, entryAllocator.mFrees);
}

TEST(KxDtiArray, ElementsThatAreNoEntriesReadAsNull) {
    KxDtiArray list;
    KxDtiArray::DtiSave* entry = kxNew<KxDtiArray::DtiSave>();
    ASSERT_TRUE(list.DtiArray.push(entry));
    ASSERT_TRUE(list.DtiArray.push(kxNew<KxDtiArray::DtiSearchParam>()));
    EXPECT_EQ(entry, list.getEntry(0));
    EXPECT_EQ(nullptr, list.getEntry(1));
    EXPECT_EQ(nullptr, list.getEntry(2));
}

}  // namespace
