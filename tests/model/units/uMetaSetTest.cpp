// The object set unit over sets built in memory: what it records of an XML
// set's creation, the initial values it gives again, the created units it
// follows as they die, the teardown when another set is applied, the
// binary set's places, and what its destruction leaves alive.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/support/ModelTestSupport.h"
#include "model/units/uMetaSet.h"
#include "world/metaset/cMetaSetPropertyData.h"
#include "world/metaset/rMetaSetXml.h"

namespace {

class uMetaTestUnit : public cUnit {
    KX_DECLARE_CLASS(uMetaTestUnit)

public:
    void buildPropertyList(KxPropertyList& list) override {
        cUnit::buildPropertyList(list);
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_S32, &mValue));
    }
    s32 mValue = 0;
};

// An object that is no unit, counting its deletions.
class cMetaTestObject : public KxObject {
    KX_DECLARE_CLASS(cMetaTestObject)

public:
    ~cMetaTestObject() override { ++sDeleted; }
    static inline int sDeleted = 0;
};

KX_DEFINE_CLASS(uMetaTestUnit, cUnit, 0);
KX_DEFINE_CLASS(cMetaTestObject, KxObject, 0);

rMetaSetXml::ObjectData* entry(const KxDTI& record, bool automatic, s32 value) {
    auto* data = kxNew<rMetaSetXml::ObjectData>();
    data->mDTI = record.getId();
    data->mAutoCreation = automatic;
    cMetaSetPropertyData* initial = kxNew<cMetaSetPropertyData>();
    EXPECT_TRUE(initial->set("mValue", KX_PROP_TYPE_S32, 1, &value, 4));
    data->addInitialProperty(initial);
    return data;
}

std::vector<u32> keys(const uMetaSet& unit) {
    std::vector<u32> list;
    for (u32 i = 0; i < unit.getCreatedObjects().getLength(); ++i) list.push_back(unit.getCreatedObject(i)->mKey);
    return list;
}

class MetaSetUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        cMetaTestObject::sDeleted = 0;
        mpXml.reset(kxNew<rMetaSetXml>());
        mpXml->addObject(entry(uMetaTestUnit::DTI, true, 10));
        mpXml->addObject(entry(uMetaTestUnit::DTI, false, 11));
        mpXml->addObject(entry(uMetaTestUnit::DTI, true, 20));
        mpXml->addObject(entry(cMetaTestObject::DTI, true, 30));
        mpUnit.reset(kxNew<uMetaSet>());
    }
    void TearDown() override {
        mpUnit.reset();
        mpXml.reset();
        mpUnits.reset();
    }
    uMetaTestUnit* object(u32 i) const { return static_cast<uMetaTestUnit*>(mpUnit->getObjectList().get(i)); }

    Owned<sUnit> mpUnits{kxNew<sUnit>()};
    Owned<rMetaSetXml> mpXml;
    Owned<uMetaSet> mpUnit;
};

TEST_F(MetaSetUnitTest, AnXmlSetsCreatedEntriesFollowTheirUnitsLives) {
    EXPECT_EQ(mpUnit->getDrawMode(), 1u);
    mpUnit->setResource(mpXml.get());
    EXPECT_EQ(keys(*mpUnit), (std::vector<u32>{0, 2, 3}));
    ASSERT_EQ(mpUnit->getObjectList().getLength(), 3u);
    EXPECT_EQ(object(0)->mValue, 10);
    EXPECT_EQ(object(1)->mValue, 20);  // entry 2's values
    EXPECT_EQ(mpUnit->getCreatedObject(0)->mNotUnit, 0u);
    EXPECT_EQ(mpUnit->getCreatedObject(2)->mNotUnit, 1u);
    EXPECT_EQ(mpXml->getObject(2)->getBoundObject(), object(1));

    // Setting it again changes nothing.
    uMetaTestUnit* second = object(1);
    mpUnit->setResource(mpXml.get());
    EXPECT_EQ(object(1), second);

    // Entry 0's unit dies: entries 2 and 3 remain, in key order.
    object(0)->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpUnit->move();
    EXPECT_EQ(keys(*mpUnit), (std::vector<u32>{2, 3}));
    ASSERT_EQ(mpUnit->getObjectList().getLength(), 2u);
    EXPECT_EQ(object(0), second);

    // A unit freed at once leaves no dangling place.
    mpUnits->removeUnit(second);
    kxDelete(second);
    EXPECT_EQ(object(0), nullptr);
    mpUnit->move();
    EXPECT_EQ(keys(*mpUnit), (std::vector<u32>{3}));

    // Null applies nothing and leaves everything as it was.
    mpUnit->setResource(nullptr);
    EXPECT_EQ(mpUnit->getResource(), nullptr);
    EXPECT_EQ(keys(*mpUnit), (std::vector<u32>{3}));
    mpUnit->move();
    EXPECT_EQ(cMetaTestObject::sDeleted, 0);

    // The destruction deletes the objects that are no units.
    mpUnit.reset();
    EXPECT_EQ(cMetaTestObject::sDeleted, 1);
}

TEST_F(MetaSetUnitTest, AnotherSetTearsTheXmlSetsObjectsDown) {
    mpUnit->setResource(mpXml.get());
    uMetaTestUnit* first = object(0);
    Owned<rMetaSetXml> other(kxNew<rMetaSetXml>());
    other->addObject(entry(uMetaTestUnit::DTI, true, 99));
    mpUnit->setResource(other.get());
    EXPECT_EQ(first->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(cMetaTestObject::sDeleted, 1);
    EXPECT_EQ(keys(*mpUnit), (std::vector<u32>{0}));
    EXPECT_EQ(object(0)->mValue, 99);
    mpUnit.reset();
    // Units are the unit manager's: left alive.
    EXPECT_EQ(first->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

TEST_F(MetaSetUnitTest, ABinarySetsDeadUnitLeavesANullPlace) {
    Owned<rMetaSet> set(kxNew<rMetaSet>());
    rMetaSet::Record record;
    record.mDTI = uMetaTestUnit::DTI.getId();
    set->addRecord(record);
    record.mAutoCreation = false;
    set->addRecord(record);
    mpUnit->setResource(set.get());
    ASSERT_EQ(mpUnit->getObjectList().getLength(), 2u);
    EXPECT_TRUE(keys(*mpUnit).empty());
    uMetaTestUnit* unit = object(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(object(1), nullptr);
    unit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpUnit->move();
    EXPECT_EQ(mpUnit->getObjectList().getLength(), 2u);
    EXPECT_EQ(object(0), nullptr);

    // A resource that is no object set is held as null.
    Owned<rTestMaterials> notASet(kxNew<rTestMaterials>());
    mpUnit->setResource(notASet.get());
    EXPECT_EQ(mpUnit->getResource(), nullptr);
    KxPropertyList list;
    mpUnit->buildPropertyList(list);
    EXPECT_NE(list.findByName("mpResource"), nullptr);
}

}  // namespace
