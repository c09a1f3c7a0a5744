#include "core/serial/KxObjectSerializer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/KxDefineClass.h"
#include "core/serial/KxObjectBinaryForm.h"
#include "core/property/KxPropertyList.h"
#include "core/support/SerializerClasses.h"

namespace {

// A pointer, a reference, a transient pointer and a descriptor of another object.
class cSerLinks : public KxObject {
    KX_DECLARE_CLASS(cSerLinks)
public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "a", KX_PROP_TYPE_CLASSREF, &mpA));
        list.add(KxProperty::field(this, "b", KX_PROP_TYPE_CLASSREF, &mpB, KX_PROP_REFERENCE));
        list.add(KxProperty::field(this, "t", KX_PROP_TYPE_CLASSREF, &mpT, KX_PROP_TRANSIENT));
        list.add(KxProperty::field(this, "p", KX_PROP_TYPE_PROPERTY, &mProp));
    }
    KxObject* mpA = nullptr;
    KxObject* mpB = nullptr;
    KxObject* mpT = nullptr;
    KxProperty mProp;
};

}  // namespace

KX_DEFINE_CLASS(cSerLinks, KxObject, 0);

namespace {

class ObjectSerializerContext : public ::testing::Test {
protected:
    void SetUp() override {
        mSerializer.init(4);
        ASSERT_TRUE(mSerializer.beginObjectTable());
    }
    void TearDown() override {
        mSerializer.endObjectTable();
        deleteTrackedObjects();
    }
    u32 counter(const KxObject* object) {
        KxObjectSerializer::ObjectEntry* entry = mSerializer.entryAt(mSerializer.findObjectIndex(object));
        return entry != nullptr ? entry->mWord & KxObjectSerializer::ENTRY_COUNTER_MASK : 0;
    }
    KxObjectSerializer mSerializer;
};

TEST_F(ObjectSerializerContext, TableGrowsAndFindsItsObjects) {
    cSerLeaf leaves[9];
    for (s32 i = 0; i < 9; ++i) {
        EXPECT_EQ(i, mSerializer.addObject(&leaves[i]));
    }
    EXPECT_GE(mSerializer.getCapacity(), 9);
    EXPECT_EQ(8, mSerializer.findObjectIndex(&leaves[8]));
    EXPECT_EQ(&leaves[2], mSerializer.objectAt(2));
    EXPECT_EQ(-1, mSerializer.findObjectIndex(nullptr));
    EXPECT_EQ(nullptr, mSerializer.objectAt(-1));
    EXPECT_EQ(nullptr, mSerializer.entryAt(9));
    EXPECT_FALSE(mSerializer.setObjectAt(mSerializer.getCapacity(), &leaves[0]));
}

// The index behind findObjectIndex against a plain scan of the entries in
// use, after every kind of change: appends past several growths, stores that
// replace, duplicate and clear entries, and a table begun afresh.
TEST_F(ObjectSerializerContext, FindObjectIndexAnswersTheFirstEntryOfTheObject) {
    std::vector<cSerLeaf> leaves(3000);
    const auto scan = [&](const KxObject* object) {
        for (s32 i = 0; i < mSerializer.getObjectCount(); ++i) {
            if (mSerializer.objectAt(i) == object) {
                return i;
            }
        }
        return -1;
    };
    const auto expectAllFound = [&](const char* step) {
        for (const cSerLeaf& leaf : leaves) {
            ASSERT_EQ(scan(&leaf), mSerializer.findObjectIndex(&leaf)) << step;
        }
        EXPECT_EQ(scan(nullptr), mSerializer.findObjectIndex(nullptr)) << step;
    };
    for (size_t i = 0; i < 2500; ++i) {
        ASSERT_EQ(static_cast<s32>(i), mSerializer.addObject(&leaves[i]));
    }
    expectAllFound("appended");

    ASSERT_TRUE(mSerializer.setObjectAt(10, &leaves[2999]));  // replaces leaves[10]
    ASSERT_TRUE(mSerializer.setObjectAt(5, &leaves[20]));     // a second entry, before the first
    ASSERT_TRUE(mSerializer.setObjectAt(30, nullptr));
    ASSERT_TRUE(mSerializer.setObjectAt(2600, &leaves[2600]));  // past the count: a gap of nulls
    expectAllFound("stored");
    EXPECT_EQ(5, mSerializer.findObjectIndex(&leaves[20]));
    EXPECT_EQ(-1, mSerializer.findObjectIndex(&leaves[10]));
    EXPECT_EQ(30, mSerializer.findObjectIndex(nullptr));

    // Appends after stores are found too.
    EXPECT_EQ(2601, mSerializer.addObject(&leaves[10]));
    EXPECT_EQ(2601, mSerializer.findObjectIndex(&leaves[10]));

    ASSERT_TRUE(mSerializer.beginObjectTable());
    EXPECT_EQ(-1, mSerializer.findObjectIndex(&leaves[0]));
    EXPECT_EQ(0, mSerializer.addObject(&leaves[7]));
    expectAllFound("begun afresh");
}

TEST_F(ObjectSerializerContext, ObjectForIndexCreatesOnlyWhatThePolicyAllows) {
    KxObject* leaf = mSerializer.objectForIndex("cSerLeaf", 1, nullptr);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(&cSerLeaf::DTI, leaf->getDTI());
    EXPECT_EQ(leaf, mSerializer.objectForIndex("cSerNode", 1, nullptr));  // stored under the index
    EXPECT_EQ(nullptr, mSerializer.objectForIndex("cSerNode", 1, &cSerNode::DTI));  // not of that kind

    EXPECT_EQ(nullptr, mSerializer.objectForIndex("cSerAbstract", 2, nullptr));
    EXPECT_EQ(nullptr, mSerializer.objectForIndex("KxMemoryStream", 2, nullptr));
    EXPECT_EQ(nullptr, mSerializer.objectForIndex("noSuchClass", 2, nullptr));
    EXPECT_EQ(nullptr, mSerializer.objectForIndex("cSerLeaf", 2, &cSerNode::DTI));
    EXPECT_EQ(nullptr, mSerializer.objectAt(2));

    // Outside the table an index is not used: a new object every time, stored nowhere.
    KxObject* outside = mSerializer.objectForIndex("cSerLeaf", 70000, nullptr);
    ASSERT_NE(nullptr, outside);
    EXPECT_NE(outside, mSerializer.objectForIndex("cSerLeaf", 70000, nullptr));
    EXPECT_NE(nullptr, mSerializer.objectForIndex("cSerDerivedNode", -1, &cSerNode::DTI));
    EXPECT_EQ(4u, trackedObjectCount());
}

TEST_F(ObjectSerializerContext, CountReferencesFollowsWhatIsWritten) {
    cSerLinks root;
    cSerLinks shared;
    cSerLeaf referenced;
    cSerLeaf onlyByReference;
    cSerLeaf transient;
    root.mpA = &shared;
    root.mpB = &shared;
    root.mpT = &transient;
    shared.mpA = &referenced;
    shared.mpB = &onlyByReference;
    referenced.mA = 1;
    shared.mProp = KxProperty::field(&referenced, "a", KX_PROP_TYPE_U32, &referenced.mA);
    ASSERT_TRUE(mSerializer.countReferences(&root, true, KxObjectSerializer::MODE_NORMAL));
    EXPECT_EQ(0, mSerializer.findObjectIndex(&root));
    EXPECT_EQ(1u, counter(&root));
    EXPECT_EQ(2u, counter(&shared));
    EXPECT_EQ(2u, counter(&referenced));  // its pointer and the descriptor of its field
    EXPECT_EQ(1u, counter(&onlyByReference));
    EXPECT_EQ(-1, mSerializer.findObjectIndex(&transient));
    EXPECT_NE(0u, mSerializer.entryAt(mSerializer.findObjectIndex(&shared))->mWord & KxObjectSerializer::ENTRY_MARK);
    EXPECT_EQ(0u, mSerializer.entryAt(mSerializer.findObjectIndex(&onlyByReference))->mWord &
                      KxObjectSerializer::ENTRY_MARK);
    mSerializer.clearMarks();
    EXPECT_EQ(0u, mSerializer.entryAt(0)->mWord & KxObjectSerializer::ENTRY_MARK);
    EXPECT_EQ(2u, counter(&shared));
}

TEST_F(ObjectSerializerContext, CountReferencesRefusesGraphsTooDeep) {
    // MAX_GRAPH_DEPTH objects one below the other, and one more.
    std::vector<cSerLinks> chain(KxObjectSerializer::MAX_GRAPH_DEPTH + 1);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i].mpA = &chain[i + 1];
    }
    EXPECT_FALSE(mSerializer.countReferences(&chain[0], true, KxObjectSerializer::MODE_NORMAL));
    mSerializer.endObjectTable();
    ASSERT_TRUE(mSerializer.beginObjectTable());
    chain[KxObjectSerializer::MAX_GRAPH_DEPTH - 1].mpA = nullptr;
    EXPECT_TRUE(mSerializer.countReferences(&chain[0], true, KxObjectSerializer::MODE_NORMAL));
}

TEST(ObjectSerializerSelection, ModesAndFlags) {
    const struct {
        u32 attributes;
        bool normal, config, all;
    } cases[] = {
        {0, true, false, true},
        {KX_PROP_CONFIG, false, true, true},
        {KX_PROP_CONFIG | KX_PROP_CONFIG_AND_NORMAL, true, true, true},
        {KX_PROP_TRANSIENT, false, false, false},
        {KX_PROP_NOWRITE | KX_PROP_CONFIG, false, false, false},
    };
    for (const auto& c : cases) {
        KxProperty descriptor;
        descriptor.mAttr = KX_PROP_TYPE_U32 | c.attributes;
        EXPECT_EQ(c.normal, KxObjectSerializer::isSelected(descriptor, 0)) << c.attributes;
        EXPECT_EQ(c.config, KxObjectSerializer::isSelected(descriptor, 1)) << c.attributes;
        EXPECT_EQ(c.all, KxObjectSerializer::isSelected(descriptor, 2)) << c.attributes;
    }
}

// The fixed forms are the value sizes of the type table, except the 56-byte oscillator.
TEST(ObjectBinaryForm, FixedFormsMatchTheValueSizes) {
    using namespace nKxObjectBinaryForm;
    for (u16 type = 0; type < KX_PROP_TYPE_BUILTIN_COUNT; ++type) {
        const Form form = formOf(type);
        if (form.mShape != Shape::FIXED) {
            continue;
        }
        const u32 expected = type == KX_PROP_TYPE_OSCILLATOR ? 56 : kxPropertyValueSize(type);
        EXPECT_EQ(expected, form.mSize) << kxPropertyTypeName(type);
    }
    EXPECT_EQ(Shape::RAW, formOf(KX_PROP_TYPE_FLOAT4X4).mShape);
    EXPECT_EQ(Shape::RAW, formOf(KX_PROP_TYPE_EVENT64).mShape);
    EXPECT_EQ(Shape::RAW, formOf(100).mShape);
    EXPECT_EQ(Shape::CUSTOM, formOf(200).mShape);
    EXPECT_EQ(Shape::DESCRIPTOR, formOf(KX_PROP_TYPE_PROPERTYLIST).mShape);
}

}  // namespace
