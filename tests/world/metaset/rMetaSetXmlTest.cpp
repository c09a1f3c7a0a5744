// Object sets built in memory: property data applied to and captured from
// live properties, entries that apply their initial values (their own only
// to an object of their class, the inner entries to member objects), bind
// and list the settable properties, and the creation of both set forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "world/metaset/cMetaSetPropertyData.h"
#include "world/metaset/rMetaSetXml.h"

namespace {

// A member object embedded in the test unit.
class cSetTestMember : public KxObject {
    KX_DECLARE_CLASS(cSetTestMember)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mCount", KX_PROP_TYPE_U32, &mCount));
    }
    u32 mCount = 0;
};

class uSetTestUnit : public cUnit {
    KX_DECLARE_CLASS(uSetTestUnit)

public:
    void buildPropertyList(KxPropertyList& list) override {
        cUnit::buildPropertyList(list);
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_S32, &mValue));
        list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
        list.add(KxProperty::fieldArray(this, "mPoint", KX_PROP_TYPE_F32, mPoint, 3));
        list.add(KxProperty::field(this, "mLabel", KX_PROP_TYPE_STRING, &mLabel));
        list.add(KxProperty::field(this, "mMember", KX_PROP_TYPE_CLASS, &mMember));
        list.add(KxProperty::field(this, "mHidden", KX_PROP_TYPE_U32, &mHidden, cMetaSetPropertyData::ATTR_NOT_LISTED));
    }
    s32 mValue = 0;
    f32 mSpeed = 0.0f;
    f32 mPoint[3] = {};
    KxString mLabel;
    cSetTestMember mMember;
    u32 mHidden = 0;
};

class cSetTestObject : public KxObject {
    KX_DECLARE_CLASS(cSetTestObject)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_S32, &mValue));
    }
    s32 mValue = 0;
};

KX_DEFINE_CLASS(cSetTestMember, KxObject, 0);
KX_DEFINE_CLASS(uSetTestUnit, cUnit, 0);
KX_DEFINE_CLASS(cSetTestObject, KxObject, 0);

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

cMetaSetPropertyData* valueOf(const char* name, u16 type, std::vector<u8> bytes, u32 count = 1) {
    cMetaSetPropertyData* data = kxNew<cMetaSetPropertyData>();
    EXPECT_TRUE(data->set(name, type, count, bytes.data(), u32(bytes.size())));
    return data;
}
template <class T>
std::vector<u8> bytesOf(std::initializer_list<T> values) {
    std::vector<u8> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

rMetaSetXml::ObjectData* entry(u32 classId, bool automatic = true, u32 line = 0) {
    auto* data = kxNew<rMetaSetXml::ObjectData>();
    data->mDTI = classId;
    data->mAutoCreation = automatic;
    data->mMoveLine = line;
    return data;
}

TEST(MetaSetPropertyDataTest, ValuesGoToAndComeFromPropertiesOfTheirTypeOnly) {
    uSetTestUnit unit;
    KxPropertyList list;
    unit.buildPropertyList(list);
    Owned<cMetaSetPropertyData> point(valueOf("mPoint", KX_PROP_TYPE_F32, bytesOf<f32>({1.5f, 2.5f, 3.5f}), 3));
    point->applyTo(*list.find(KX_PROP_TYPE_F32, "mPoint"));
    EXPECT_EQ(std::vector<f32>(unit.mPoint, unit.mPoint + 3), (std::vector<f32>{1.5f, 2.5f, 3.5f}));
    // Another type code: nothing.
    point->applyTo(*list.find(KX_PROP_TYPE_S32, "mValue"));
    EXPECT_EQ(unit.mValue, 0);

    // Bound, it captures the first object's values before it is bound to another.
    unit.mPoint[1] = 9.0f;
    point->bind(&unit);
    uSetTestUnit other;
    point->bind(&other);
    EXPECT_EQ(reinterpret_cast<const f32*>(point->getValues())[1], 9.0f);
    point->bind(nullptr);
    EXPECT_EQ(reinterpret_cast<const f32*>(point->getValues())[1], 0.0f) << "captured from the other object";

    // Strings carry no values in this form; a short buffer is zero-filled.
    Owned<cMetaSetPropertyData> label(valueOf("mLabel", KX_PROP_TYPE_STRING, {}));
    EXPECT_EQ(label->getElementSize(), 0u);
    Owned<cMetaSetPropertyData> shortValue(valueOf("mValue", KX_PROP_TYPE_S32, {7}, 2));
    EXPECT_EQ(reinterpret_cast<const s32*>(shortValue->getValues())[1], 0);

    EXPECT_FALSE(cMetaSetPropertyData::isSettable(*list.find(KX_PROP_TYPE_U32, "mHidden")));
    EXPECT_FALSE(cMetaSetPropertyData::isSettable(*list.find(KX_PROP_TYPE_STRING, "mLabel")));
    EXPECT_TRUE(cMetaSetPropertyData::isSettable(*list.find(KX_PROP_TYPE_S32, "mValue")));
}

TEST(MetaSetXmlTest, AnEntryAppliesItsOwnValuesOnlyToItsClassButAlwaysItsInnerEntries) {
    Owned<rMetaSetXml::ObjectData> data(entry(cSetTestObject::DTI.getId()));
    data->addInitialProperty(valueOf("mValue", KX_PROP_TYPE_S32, bytesOf<s32>({42})));
    rMetaSetXml::ObjectData* inner = entry(cSetTestMember::DTI.getId());
    inner->mClassName = KxString("mMember");
    inner->addInitialProperty(valueOf("mCount", KX_PROP_TYPE_U32, bytesOf<u32>({6})));
    data->addInner(inner);

    uSetTestUnit unit;  // not the entry's class
    data->applyInitialProperties(&unit);
    EXPECT_EQ(unit.mValue, 0);
    EXPECT_EQ(unit.mMember.mCount, 6u);
    cSetTestObject object;
    data->applyInitialProperties(&object);
    EXPECT_EQ(object.mValue, 42);

    // Binding reaches the member; the settable properties are listed once.
    data->bind(&unit);
    EXPECT_EQ(data->getBoundObject(), &unit);
    EXPECT_EQ(inner->getBoundObject(), &unit.mMember);
    data->collectProperties();
    std::vector<std::string> names;
    for (u32 i = 0; i < data->getPropertyInfoNum(); ++i) names.emplace_back(data->getPropertyInfo(i)->mName.text());
    EXPECT_NE(std::find(names.begin(), names.end(), "mValue"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "mLabel"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "mHidden"), names.end());
    EXPECT_EQ(inner->getPropertyInfoNum(), 1u);
    const u32 listed = data->getPropertyInfoNum();
    data->collectProperties();
    EXPECT_EQ(data->getPropertyInfoNum(), listed);
    data->bind(nullptr);
    EXPECT_EQ(inner->getBoundObject(), nullptr);
}

class MetaSetCreateTest : public ::testing::Test {
protected:
    Owned<sUnit> mpUnits{kxNew<sUnit>()};
};

TEST_F(MetaSetCreateTest, TheXmlSetCreatesItsAutomaticEntriesAndFilesTheUnits) {
    Owned<rMetaSetXml> set(kxNew<rMetaSetXml>());
    EXPECT_EQ(set->getAttr(), 0x0Eu);
    EXPECT_STREQ(set->getExtension(), "mst.xml");
    rMetaSetXml::ObjectData* first = entry(uSetTestUnit::DTI.getId(), true, 4);
    first->addInitialProperty(valueOf("mValue", KX_PROP_TYPE_S32, bytesOf<s32>({5})));
    set->addObject(first);
    set->addObject(entry(uSetTestUnit::DTI.getId(), false));
    set->addObject(entry(0x7FFFFFF1));  // no such class: skipped
    rMetaSetXml::ObjectData* last = entry(cSetTestObject::DTI.getId());
    last->addInitialProperty(valueOf("mValue", KX_PROP_TYPE_S32, bytesOf<s32>({-8})));
    set->addObject(last);
    EXPECT_EQ(set->getObjectNum(), 4u);
    EXPECT_EQ(set->getObject(3)->getIndex(), 3u);
    EXPECT_EQ(set->getObject(4), nullptr);

    KxArray out;
    set->createObjects(out);
    ASSERT_EQ(out.getLength(), 2u);
    auto* unit = static_cast<uSetTestUnit*>(out.get(0));
    ASSERT_TRUE(unit->isKindOf(&uSetTestUnit::DTI));
    EXPECT_EQ(unit->mValue, 5);
    EXPECT_EQ(unit->getMoveLine(), 4u);
    EXPECT_EQ(first->getBoundObject(), unit);
    EXPECT_EQ(first->getObjectList(), &out);
    EXPECT_NE(first->getPropertyInfoNum(), 0u);
    auto* object = static_cast<cSetTestObject*>(out.get(1));
    EXPECT_EQ(object->mValue, -8);
    kxDelete(object);  // the unit is the unit manager's
}

TEST_F(MetaSetCreateTest, TheBinarySetGivesOnePlacePerRecord) {
    Owned<rMetaSet> set(kxNew<rMetaSet>());
    EXPECT_EQ(set->getAttr(), 0x12u);
    EXPECT_STREQ(set->getExtension(), "mst");
    rMetaSet::Record record;
    record.mDTI = uSetTestUnit::DTI.getId();
    record.mMoveLine = 2;
    set->addRecord(record);
    record.mAutoCreation = false;
    set->addRecord(record);
    record.mAutoCreation = true;
    record.mDTI = 0x7FFFFFF1;
    set->addRecord(record);
    KxArray out;
    set->createObjects(out);
    ASSERT_EQ(out.getLength(), 3u);
    ASSERT_NE(out.get(0), nullptr);
    EXPECT_EQ(static_cast<cUnit*>(out.get(0))->getMoveLine(), 2u);
    EXPECT_EQ(out.get(1), nullptr);
    EXPECT_EQ(out.get(2), nullptr);
}

}  // namespace
