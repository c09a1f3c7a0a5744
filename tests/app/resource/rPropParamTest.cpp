#include <gtest/gtest.h>

#include <string>

#include "app/resource/ResourceTestClasses.h"
#include "app/resource/rPropParam.h"
#include "app/resource/sResource.h"
#include "archive/ArchiveFixture.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/text/KxString.h"

// A data table whose first property is its u16 version, 3 by default.
class cTestParamTable : public KxObject {
    KX_DECLARE_CLASS(cTestParamTable)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "ver", KX_PROP_TYPE_U16, &mVer));
        list.add(KxProperty::field(this, "mCount", KX_PROP_TYPE_S32, &mCount));
        list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName));
        list.add(KxProperty::fieldArray(this, "mRates", KX_PROP_TYPE_F32, mRates, 3));
    }

    u16 mVer = 3;
    s32 mCount = 0;
    KxString mName;
    f32 mRates[3] = {};
};

// Without a version property.
class cTestParamPlain : public KxObject {
    KX_DECLARE_CLASS(cTestParamPlain)

public:
    void buildPropertyList(KxPropertyList& list) override {
        list.add(KxProperty::field(this, "mValue", KX_PROP_TYPE_U32, &mValue));
        list.add(KxProperty::field(this, "ver", KX_PROP_TYPE_U16, &mVer));
    }

    u32 mValue = 0;
    u16 mVer = 9;
};

KX_DEFINE_CLASS(cTestParamTable, KxObject, 0);
KX_DEFINE_CLASS(cTestParamPlain, KxObject, 0);

namespace {

std::string bytesOf(KxMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

// The serialiser's form of the object, written with `version`.
std::string formOf(KxObject* object, u16 version) {
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    EXPECT_TRUE(serializer.writeBinary(&stream, version, object, 0, nullptr));
    return bytesOf(stream);
}

cTestParamTable* sampleTable() {
    cTestParamTable* table = kxNew<cTestParamTable>();
    table->mCount = 42;
    table->mName = "rates";
    table->mRates[0] = 0.5f;
    table->mRates[2] = 2.0f;
    return table;
}

bool loadFrom(rPropParam& param, const std::string& bytes) {
    KxMemoryStream stream;
    stream.attach(const_cast<char*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    return param.load(stream);
}

}  // namespace

class PropParamTest : public ResourceManagerTest {
protected:
    void TearDown() override {
        kxDelete(mpTable);
        ResourceManagerTest::TearDown();
    }
    cTestParamTable* mpTable = sampleTable();
};

TEST_F(PropParamTest, LoadsThroughTheManagerAndSavesTheSameBytes) {
    const std::string file =
        nArchiveFixture::propParamHeader(nArchiveFixture::classId("cTestParamTable")) + formOf(mpTable, 3);
    writeResource("p\\table.prp", file);
    cResource* resource = mpManager->getResource(&rPropParam::DTI, "p\\table", sResource::OPTION_SYNC);
    ASSERT_NE(resource, nullptr);
    rPropParam* param = static_cast<rPropParam*>(resource);
    EXPECT_EQ(param->getAttr() & 0xFF, 0x12u);
    ASSERT_NE(param->getEditObject(), nullptr);
    ASSERT_TRUE(param->getEditObject()->isKindOf(&cTestParamTable::DTI));
    const auto* table = static_cast<cTestParamTable*>(param->getEditObject());
    EXPECT_EQ(table->mCount, 42);
    EXPECT_STREQ(table->mName.text(), "rates");
    EXPECT_EQ(table->mRates[2], 2.0f);
    EXPECT_EQ(param->getVersion(), 3u);

    KxMemoryStream saved;
    EXPECT_TRUE(param->save(saved));
    EXPECT_EQ(bytesOf(saved), file);
    mpManager->release(resource);
}

TEST_F(PropParamTest, VersionIsTheFirstPropertyWhenItIsAU16Ver) {
    EXPECT_EQ(rPropParam::versionOf(mpTable), 3u);
    cTestParamPlain plain;
    EXPECT_EQ(rPropParam::versionOf(&plain), 0u);
    EXPECT_EQ(rPropParam::versionOf(nullptr), 0u);
    // A table written with another version than its own is not read.
    rPropParam param;
    const std::string header = nArchiveFixture::propParamHeader(nArchiveFixture::classId("cTestParamTable"));
    EXPECT_FALSE(loadFrom(param, header + formOf(mpTable, 0)));
    EXPECT_TRUE(loadFrom(param, header + formOf(mpTable, 3)));
}

TEST_F(PropParamTest, RejectsForeignHeadersAndClasses) {
    const std::string form = formOf(mpTable, 3);
    const u32 table = nArchiveFixture::classId("cTestParamTable");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"other format word", nArchiveFixture::propParamHeader(table, rPropParam::MAGIC, 0x77CED14D) + form},
        {"other magic", nArchiveFixture::propParamHeader(table, 0x5A505251) + form},
        {"unknown class id", nArchiveFixture::propParamHeader(0x7ABCDEF1) + form},
        {"system class", nArchiveFixture::propParamHeader(nArchiveFixture::classId("sResource")) + form},
        {"abstract class", nArchiveFixture::propParamHeader(nArchiveFixture::classId("cResource")) + form},
        {"short header", nArchiveFixture::propParamHeader(table).substr(0, 10)},
        {"damaged form", nArchiveFixture::propParamHeader(table) + form.substr(0, form.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rPropParam param;
        EXPECT_FALSE(loadFrom(param, c.bytes));
        EXPECT_EQ(param.getEditObject(), nullptr);
    }
    EXPECT_EQ(sResource::getInstance(), mpManager);
}

TEST_F(PropParamTest, SaveOfANeverLoadedResourceDoesNotLoadAgain) {
    rPropParam param;
    KxMemoryStream stream;
    EXPECT_FALSE(param.save(stream));  // no object
    param.setEditObject(sampleTable());
    ASSERT_TRUE(param.save(stream));
    const std::string bytes = bytesOf(stream);
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));
    rPropParam other;
    EXPECT_FALSE(loadFrom(other, bytes));
}

TEST_F(PropParamTest, FailedSaveKeepsTheObject) {
    rPropParam param;
    param.setEditObject(sampleTable());
    KxStream unwritable;
    EXPECT_FALSE(param.save(unwritable));
    ASSERT_NE(param.getEditObject(), nullptr);
    EXPECT_EQ(static_cast<cTestParamTable*>(param.getEditObject())->mCount, 42);
}

TEST_F(PropParamTest, CloneIsAnEqualObjectOfItsOwn) {
    rPropParam param;
    param.setEditObject(sampleTable());
    KxObject* clone = param.cloneObject();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, param.getEditObject());
    ASSERT_TRUE(clone->isKindOf(&cTestParamTable::DTI));
    const auto* copy = static_cast<cTestParamTable*>(clone);
    EXPECT_EQ(copy->mVer, 3u);
    EXPECT_EQ(copy->mCount, 42);
    EXPECT_STREQ(copy->mName.text(), "rates");
    EXPECT_EQ(copy->mRates[0], 0.5f);
    EXPECT_EQ(copy->mRates[2], 2.0f);
    kxDelete(clone);
    EXPECT_STREQ(static_cast<cTestParamTable*>(param.getEditObject())->mName.text(), "rates");
    rPropParam empty;
    EXPECT_EQ(empty.cloneObject(), nullptr);
}
