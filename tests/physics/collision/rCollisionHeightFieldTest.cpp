#include "physics/collision/rCollisionHeightField.h"

#include <gtest/gtest.h>

#include "geometry/shape/KxGeomAABB.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/CollisionBlockTestSupport.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionHeightFieldTest {

using namespace nCollisionBlockTest;

struct Field {
    Field() : field(rCollisionHeightField::create()) {}
    ~Field() { kxDelete(field); }
    bool load(const std::vector<uint8_t>& bytes) {
        KxMemoryStream stream;
        stream.attach(const_cast<uint8_t*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
        return field->load(stream);
    }
    std::vector<uint8_t> saved() {
        KxMemoryStream stream;
        EXPECT_TRUE(field->save(stream));
        return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
    }
    rCollisionHeightField* field;
};

// Unit patches over 4 by 2 squares, height i at lattice vertex i.
nModelFixture::HeightFieldFile countingField(uint8_t diagonal) {
    nModelFixture::HeightFieldFile file;
    file.grid.bound = {0, 0, 0, 4, 9, 2};
    file.grid.columns = 4;
    file.grid.rows = 2;
    file.grid.packed = false;
    file.grid.cells.resize(8);
    file.attributes.resize(2);
    file.attributes[1][0] = 0x5A;
    for (int16_t r = 0; r < 2; ++r) {
        for (int16_t c = 0; c < 4; ++c) {
            nModelFixture::HeightFieldPatch patch;
            patch.x0 = c, patch.z0 = r, patch.x1 = int16_t(c + 1), patch.z1 = int16_t(r + 1);
            patch.diagonal = diagonal;
            patch.attrNo[1] = 1;
            patch.normal1[0] = f32(c);
            file.grid.cells[c + r * 4] = {uint32_t(file.patches.size())};
            file.patches.push_back(patch);
        }
    }
    for (int i = 0; i < 15; ++i) file.heights.push_back(f32(i));
    return file;
}

std::vector<uint32_t> collected;
s32 collectPatch(void*, u32, u32, u32 patch, u32 value, const cGridCollision::QueryStamp*) {
    collected.push_back(patch);
    return s32(value);
}

TEST(CollisionHeightField, LatticeAndTrianglesFollowTheDiagonal) {
    Field holder;
    ASSERT_TRUE(holder.load(nModelFixture::heightFieldFile(countingField(0))));
    rCollisionHeightField& field = *holder.field;
    EXPECT_EQ(field.getLatticeVertex(0, 1).y, 5.0f);  // rows of columns + 1 vertices
    // Patch 0 is the unit square (0, 0)-(1, 1): h00 0, h10 1, h01 5, h11 6.
    KxVector3 t[3];
    ASSERT_NE(field.getTriangle(t, 0, 0), nullptr);
    const f32 diagonal0[3][3] = {{0, 0, 0}, {1, 6, 1}, {1, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].x, diagonal0[i][0]);
        EXPECT_EQ(t[i].y, diagonal0[i][1]);
        EXPECT_EQ(t[i].z, diagonal0[i][2]);
        EXPECT_EQ(t[i].w, 0.0f);
    }
    Field other;
    ASSERT_TRUE(other.load(nModelFixture::heightFieldFile(countingField(1))));
    ASSERT_NE(other.field->getTriangle(t, 0, 0), nullptr);
    const f32 diagonal1[3][3] = {{0, 5, 1}, {1, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].x, diagonal1[i][0]);
        EXPECT_EQ(t[i].y, diagonal1[i][1]);
        EXPECT_EQ(t[i].z, diagonal1[i][2]);
    }
    EXPECT_EQ(field.getTriangle(t, 8, 0), nullptr);
    EXPECT_EQ(field.getTriangle(t, 0, 2), nullptr);
}

TEST(CollisionHeightField, CellLookupsAnswerThePatchAndNothingOutside) {
    Field holder;
    ASSERT_TRUE(holder.load(nModelFixture::heightFieldFile(countingField(0))));
    rCollisionHeightField& field = *holder.field;
    EXPECT_EQ(field.getCellIndex(3, 1), 7u);
    EXPECT_EQ(field.getCellEntry(2, 1, 1)[0], 2.0f);
    EXPECT_EQ(field.getCellAttribute(2, 1, 1)[0], 0x5A);
    EXPECT_EQ(field.getCellIndex(4, 0), 0u);
    EXPECT_EQ(field.getCellAttribute(0, 2, 0), nullptr);
    EXPECT_EQ(field.getCellEntry(0, 0, 2), nullptr);
    EXPECT_FALSE(field.isCellUnmarked(9, 9, {1, 0, 0}));
    EXPECT_TRUE(field.isCellUnmarked(0, 0, {1, 0, 0}));
}

TEST(CollisionHeightField, APatchInFourCellsReachesTheCallbackOncePerQuery) {
    Field holder;
    const std::vector<uint8_t> bytes = nModelFixture::heightFieldFile(nModelFixture::oneBigPatchField());
    EXPECT_EQ(bytes.size(), 247u);  // 20 + 90 + 69 + 32 + 36
    ASSERT_TRUE(holder.load(bytes));
    KxGeomAABB query;
    query.mAABB = box(-1, -1, -1, 3, 1, 3);
    for (int round = 0; round < 2; ++round) {
        collected.clear();
        EXPECT_EQ(holder.field->traverse(&query, nullptr, &collectPatch, 6, 2), 6u);
        EXPECT_EQ(collected, std::vector<uint32_t>{0});
    }
    EXPECT_FALSE(holder.field->isCellUnmarked(1, 1, {2, 2, 0}));
    EXPECT_EQ(holder.saved(), bytes);
}

TEST(CollisionHeightField, FixtureFieldsSaveBackByteForByte) {
    for (const nModelFixture::Named& file : nModelFixture::validHeightFields()) {
        SCOPED_TRACE(file.name);
        Field holder;
        ASSERT_TRUE(holder.load(file.bytes));
        EXPECT_EQ(holder.saved(), file.bytes);
    }
}

TEST(CollisionHeightField, BrokenFieldsAreRefusedAndLeaveItEmpty) {
    for (const nModelFixture::Named& file : nModelFixture::brokenHeightFields()) {
        SCOPED_TRACE(file.name);
        Field holder;
        ASSERT_TRUE(holder.load(nModelFixture::heightFieldFile(countingField(0))));
        EXPECT_FALSE(holder.load(file.bytes));
        EXPECT_EQ(holder.field->getGrid(), nullptr);
        EXPECT_EQ(holder.field->getPatchNum(), 0u);
        EXPECT_EQ(holder.field->getHeightNum(), 0u);
        EXPECT_EQ(holder.field->getCellIndex(0, 0), 0u);
        KxMemoryStream stream;
        EXPECT_FALSE(holder.field->save(stream));
        EXPECT_EQ(stream.tell(), 0u);
    }
}

TEST(CollisionHeightField, IsANativeResourceOfItsExtension) {
    Field holder;
    EXPECT_STREQ(holder.field->getExtension(), "sbch");
    EXPECT_EQ(holder.field->getAttr(), 18u);
}

}  // namespace nCollisionHeightFieldTest
