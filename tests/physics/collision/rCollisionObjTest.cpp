#include "physics/collision/rCollisionObj.h"

#include <gtest/gtest.h>

#include "geometry/shape/KxGeomSphere.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionObjTest {

using namespace nCollisionBlockTest;

struct Obj {
    Obj() : obj(rCollisionObj::create()) {}
    ~Obj() { kxDelete(obj); }
    bool load(const std::vector<uint8_t>& bytes) {
        KxMemoryStream stream;
        stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        return obj->load(stream);
    }
    std::vector<uint8_t> saved(bool expected = true) {
        KxMemoryStream stream;
        EXPECT_EQ(obj->save(stream), expected);
        return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
    }
    rCollisionObj* obj;
};

TEST(CollisionObj, FilesOfAnyMagicLoadAndSaveBackByteForByte) {
    const std::vector<nModelFixture::Named> files = nModelFixture::validCollisionObjs();
    EXPECT_EQ(files[0].bytes.size(), 16u);   // no parts, no records
    EXPECT_EQ(files[1].bytes.size(), 112u);  // 16 + 32 + 40 + 4 + 4 + 16
    for (const nModelFixture::Named& file : files) {
        SCOPED_TRACE(file.name);
        Obj holder;
        ASSERT_TRUE(holder.load(file.bytes));
        EXPECT_EQ(holder.saved(), file.bytes);
    }
}

TEST(CollisionObj, PartsHoldTheirShapesValuesAndWords) {
    Obj holder;
    ASSERT_TRUE(holder.load(nModelFixture::validCollisionObjs()[1].bytes));
    ASSERT_EQ(holder.obj->getPartsNum(), 1u);
    ASSERT_EQ(holder.obj->getRecordNum(), 1u);
    EXPECT_EQ(holder.obj->getRecords()[3], 9);
    const rCollisionObj::cPartsData* part = holder.obj->getPart(0);
    EXPECT_EQ(part->mParam, 5u);
    EXPECT_EQ(part->mParamVector[0].x, 1.5f);
    ASSERT_EQ(part->getGeometryNum(), 1u);
    EXPECT_EQ(part->mpGeometryParam[0], 42u);
    const KxGeometry* shape = part->getGeometry(0);
    ASSERT_TRUE(shape->isKindOf(&KxGeomSphere::DTI));
    EXPECT_EQ(static_cast<const KxGeomSphere*>(shape)->mSphere.r, 1.75f);
    EXPECT_EQ(holder.obj->getPart(1), nullptr);
}

TEST(CollisionObj, BrokenFilesFailAndDropWhatWasThere) {
    for (const nModelFixture::Named& file : nModelFixture::brokenCollisionObjs()) {
        SCOPED_TRACE(file.name);
        Obj holder;
        ASSERT_TRUE(holder.load(nModelFixture::validCollisionObjs()[2].bytes));
        EXPECT_FALSE(holder.load(file.bytes));
        EXPECT_EQ(holder.obj->getPartsNum(), 0u);
        EXPECT_EQ(holder.obj->getRecordNum(), 0u);
    }
}

TEST(CollisionObj, ReadingAgainReplacesTheContentAndAWrongVersionDoesNotSave) {
    Obj holder;
    ASSERT_TRUE(holder.load(nModelFixture::validCollisionObjs()[2].bytes));
    EXPECT_EQ(holder.obj->getPartsNum(), 2u);
    ASSERT_TRUE(holder.load(nModelFixture::validCollisionObjs()[1].bytes));
    EXPECT_EQ(holder.obj->getPartsNum(), 1u);
    holder.obj->mVersion = 1;
    EXPECT_EQ(holder.saved(false).size(), 8u);
    EXPECT_EQ(holder.obj->getAttr(), 22u);
    EXPECT_STREQ(holder.obj->getExtension(), "obc");
}

TEST(CollisionObj, PartsBuiltInCodeSaveAndLoadBack) {
    Obj built;
    built.obj->mVersion = rCollisionObj::VERSION;
    ASSERT_TRUE(built.obj->allocate(1, 2));
    KxGeomSphere* sphere = kxNew<KxGeomSphere>();
    sphere->mSphere = {{1, 2, 3}, 4};
    ASSERT_TRUE(built.obj->getPart(0)->addGeometry(sphere, 77));
    const std::vector<uint8_t> bytes = built.saved();
    EXPECT_EQ(bytes.size(), 16u + 64u + 40u + 4u + 4u + 16u);
    Obj loaded;
    ASSERT_TRUE(loaded.load(bytes));
    EXPECT_EQ(loaded.obj->getPart(0)->mpGeometryParam[0], 77u);
    EXPECT_EQ(static_cast<const KxGeomSphere*>(loaded.obj->getPart(0)->getGeometry(0))->mSphere.r, 4.0f);
    EXPECT_EQ(loaded.saved(), bytes);
}

}  // namespace nCollisionObjTest
