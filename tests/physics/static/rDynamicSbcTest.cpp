// The skinned collision mesh against files of the fixture writer: what loads,
// what is refused (with the resource left empty) and the byte-for-byte save.
#include "physics/static/rDynamicSbc.h"

#include <gtest/gtest.h>

#include <string>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/SkinCollisionWriter.h"

namespace {

struct DscOwned {
    DscOwned() : mesh(kxNew<rDynamicSbc>()) {}
    ~DscOwned() { kxDelete(mesh); }
    DscOwned(const DscOwned&) = delete;
    DscOwned& operator=(const DscOwned&) = delete;
    rDynamicSbc* operator->() const { return mesh; }
    rDynamicSbc* mesh;
};

bool dscLoad(rDynamicSbc& mesh, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return mesh.load(stream);
}

std::vector<uint8_t> dscSaved(rDynamicSbc& mesh) {
    KxMemoryStream stream;
    EXPECT_TRUE(mesh.save(stream));
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.tell());
}

bool dscIsEmpty(const rDynamicSbc& mesh) {
    bool table = true;
    for (u32 i = 0; i < rDynamicSbc::JOINT_TABLE_SIZE; ++i) table = table && mesh.getJointNoTable()[i] == 255;
    return mesh.getVertexNum() == 0 && mesh.getTriangleNum() == 0 && mesh.getBoneNum() == 0 &&
           mesh.getAttributeNum() == 0 && mesh.getPartsNum() == 0 && mesh.getPart(0) == nullptr && table;
}

}  // namespace

TEST(rDynamicSbc, AFileOfNoRecordsIsTheHeaderAndTheJointTable) {
    const std::vector<uint8_t> bytes = nModelFixture::dscFile(nModelFixture::DscMesh{});
    ASSERT_EQ(bytes.size(), 284u);
    DscOwned mesh;
    ASSERT_TRUE(dscLoad(*mesh.mesh, bytes));
    EXPECT_TRUE(dscIsEmpty(*mesh.mesh));
    EXPECT_EQ(dscSaved(*mesh.mesh), bytes);
    EXPECT_STREQ(mesh->getExtension(), "dsc");
    EXPECT_EQ(mesh->getAttr(), 18u);
}

TEST(rDynamicSbc, EveryValidFileSavesToItsOwnBytes) {
    for (const nModelFixture::Named& file : nModelFixture::validDscFiles()) {
        SCOPED_TRACE(file.name);
        DscOwned mesh;
        ASSERT_TRUE(dscLoad(*mesh.mesh, file.bytes));
        EXPECT_EQ(dscSaved(*mesh.mesh), file.bytes);
    }
}

TEST(rDynamicSbc, TheStripReadsAsWritten) {
    const nModelFixture::DscMesh strip = nModelFixture::dscStrip(4);
    DscOwned mesh;
    ASSERT_TRUE(dscLoad(*mesh.mesh, nModelFixture::dscFile(strip)));
    EXPECT_EQ(mesh->getVertexNum(), 10u);
    EXPECT_EQ(mesh->getTriangleNum(), 8u);
    EXPECT_EQ(mesh->getBoneNum(), 2u);
    EXPECT_EQ(mesh->getPartsNum(), 1u);
    EXPECT_EQ(mesh->getPart(0)->mCount, 8u);
    EXPECT_EQ(mesh->getPart(0)->mpTriangles[7], 7u);
    EXPECT_EQ(mesh->getPositions()[9].x, 4.0f);
    EXPECT_EQ(mesh->getPositions()[9].z, 1.0f);
    EXPECT_EQ(mesh->getBoneIndices()[9], 1u);
    EXPECT_EQ(mesh->getTriangles()[1].mVertex[1], 3u);
    EXPECT_EQ(mesh->getAttribute(0)->mAttribute, 1u);
    EXPECT_EQ(mesh->getAttribute(1), nullptr);
    EXPECT_EQ(mesh->getJointNoTable()[1], 1u);
    EXPECT_EQ(mesh->getBones()[1].mInverseBind.m[3][3], 1.0f);
}

// Every broken file (a magic, the version 2010092401, an index past its
// array, a count past the data) is refused, also over a loaded mesh.
TEST(rDynamicSbc, BrokenFilesAreRefusedAndLeaveTheMeshEmpty) {
    const std::vector<nModelFixture::Named> broken = nModelFixture::brokenDscFiles();
    ASSERT_GE(broken.size(), 10u);
    for (const nModelFixture::Named& file : broken) {
        SCOPED_TRACE(file.name);
        DscOwned mesh;
        ASSERT_TRUE(dscLoad(*mesh.mesh, nModelFixture::dscFile(nModelFixture::dscStrip(3))));
        EXPECT_FALSE(dscLoad(*mesh.mesh, file.bytes));
        EXPECT_TRUE(dscIsEmpty(*mesh.mesh));
    }
    nModelFixture::DscMesh next = nModelFixture::dscStrip(1);
    next.version = 2010092401;
    DscOwned refused;
    EXPECT_FALSE(dscLoad(*refused.mesh, nModelFixture::dscFile(next)));
}

// A palette byte past the palette counts only in an influence the weights use.
TEST(rDynamicSbc, PaletteBytesAreCheckedInTheInfluencesTheWeightsUse) {
    struct Case {
        std::array<float, 4> weights;
        std::array<uint8_t, 4> bones;
        bool loads;
    };
    const Case cases[] = {
        {{1, 0, 0.5f, 0.5f}, {0, 9, 9, 9}, true},   // the second weight 0: the first alone
        {{0.5f, 0.5f, 0, 1}, {0, 1, 9, 9}, true},   // the third weight 0 ends it
        {{0.5f, 0.5f, 0, 1}, {0, 9, 0, 0}, false},  // the second is used
        {{0.2f, 0.2f, 0.2f, 0.4f}, {1, 1, 0, 2}, false},
        {{0, 0, 0, 0}, {2, 0, 0, 0}, false},  // the first always counts
    };
    for (const Case& c : cases) {
        nModelFixture::DscMesh strip = nModelFixture::dscStrip(1);
        strip.vertices[0].weights = c.weights;
        strip.vertices[0].bones = c.bones;
        DscOwned mesh;
        EXPECT_EQ(dscLoad(*mesh.mesh, nModelFixture::dscFile(strip)), c.loads) << int(c.bones[1]);
    }
}
