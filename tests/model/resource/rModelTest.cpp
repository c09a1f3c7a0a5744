// Model files written by the fixture generator, loaded through the resource
// manager on the headless device with the build's shader package.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/shader/sShader2.h"

namespace {

using namespace nModelFixture;

bool loadBytes(rModel& model, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return model.load(stream);
}

}  // namespace

TEST_F(ModelTest, GeneratedModelsLoadWithTheirTablesAndDerivedValues) {
    writeNative("model\\cube", "mod", writeModel(cube()));
    writeNative("model\\arm", "mod", writeModel(arm()));
    writeNative("model\\extra", "mod", writeModel(extraModel()));
    rModel* box = request("model\\cube");
    rModel* limb = request("model\\arm");
    rModel* extra = request("model\\extra");
    ASSERT_TRUE(box && limb && extra);

    EXPECT_EQ(box->getAttr(), 0x10u);
    EXPECT_EQ(box->mJointNum, 0u);
    EXPECT_EQ(box->mPositionScale, 1.0f);
    EXPECT_EQ(box->mPositionOffset.x, 0.0f);
    for (u8 entry : box->mJointMap) ASSERT_EQ(entry, 255);
    ASSERT_NE(box->mpVertexBuffer, nullptr);
    EXPECT_EQ(box->mpVertexBuffer->mSize, 8u * kStrideRigid);
    ASSERT_NE(box->mpIndexBuffer, nullptr);
    EXPECT_EQ(box->mpIndexBuffer->mSize, 72u);
    // The format handle resolves to the package's rigid layout object, found by its name.
    const sShader2* shader = sShader2::getInstance();
    ASSERT_NE(shader, nullptr);
    const u32 rigid = shader->findObjectByName(kFormatRigid);
    EXPECT_EQ(rigid & ~0xFFFu, formatHandle(kFormatRigid));
    EXPECT_NE(rigid & 0xFFFu, 0u);
    EXPECT_EQ(box->mpPrimitive[0].mVertexFormat, rigid);
    EXPECT_EQ(box->mpPrimitive[0].mpBound, &box->mpBoundInfo[0]);
    EXPECT_EQ(box->getUpdateWidth(), 0u);
    EXPECT_EQ(box->mExtraPresent, 0u);

    // Box (0, -1, 0) .. (2, 3, 1): scale 3 - (-1), offset the minimum.
    EXPECT_EQ(limb->mPositionScale, 4.0f);
    EXPECT_EQ(limb->mPositionOffset.y, -1.0f);
    EXPECT_EQ(limb->mJointMap[10], 0);
    EXPECT_EQ(limb->mJointMap[20], 1);
    EXPECT_EQ(limb->mJointMap[30], 2);
    EXPECT_EQ(limb->mJointMap[11], 255);
    EXPECT_EQ(limb->mpJointInfo[2].mParent, 1);
    EXPECT_EQ(limb->mpInverseMatrix[2].m[3][0], -2.0f);
    EXPECT_EQ(limb->mLODDist[0], 200);
    EXPECT_EQ(limb->mLODDist[1], 500);
    EXPECT_EQ(limb->mpPrimitive[1].getVertexKind(), 32u);
    EXPECT_EQ(limb->mpPrimitive[1].mpBound->mJoint, 1u);
    EXPECT_STREQ(limb->getMaterialName(1), "cloth");
    EXPECT_EQ(limb->getMaterialName(2), nullptr);

    EXPECT_EQ(extra->mExtraPresent, 1u);
    EXPECT_EQ(extra->getUpdateWidth(), 16u);
    EXPECT_EQ(extra->getUpdateHeight(), 8u);
    EXPECT_EQ(extra->mExtraPointNum, 2u);
    ASSERT_NE(extra->mpExtraOffsets, nullptr);
    EXPECT_NE(extra->mpExtraVertexBuffer[0], nullptr);
    EXPECT_NE(extra->mpExtraVertexBuffer[1], nullptr);

    for (rModel* model : {box, limb, extra}) mpManager->release(model);
}

TEST_F(ModelTest, BatchNumbersAndPartLookUps) {
    rModel batches;
    ASSERT_TRUE(loadBytes(batches, writeModel(batchModel())));
    ASSERT_EQ(batches.mPrimitiveNum, 4u);
    const u16 expected[4] = {1, 1, 2, 2};
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(batches.mpPrimitive[i].mBatchNo, expected[i]) << i;
    EXPECT_EQ(batches.findPrimitiveByParts(5), 3u);
    EXPECT_EQ(batches.findPrimitiveByParts(77), 0u);

    rModel parts;
    ASSERT_TRUE(loadBytes(parts, writeModel(partsModel())));
    EXPECT_EQ(parts.findPrimitiveByParts(70), 1u);
    EXPECT_EQ(parts.findPrimitiveByParts(12), 2u);
    EXPECT_EQ(parts.getLargestPartsNo(), 70);

    // The flip-book model: page k is parts number k of material k.
    rModel book;
    ASSERT_TRUE(loadBytes(book, writeModel(flipBook())));
    ASSERT_EQ(book.mPrimitiveNum, 4u);
    EXPECT_EQ(book.mMaterialNum, 4u);
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(book.findPrimitiveByParts(k), k);
        EXPECT_EQ(book.mpPrimitive[k].getMaterialNo(), k);
        EXPECT_FLOAT_EQ(book.mpBoundInfo[k].mSphere.w, 1.7320508f * 0.25f * f32(k + 1));
    }
}

TEST_F(ModelTest, BoundaryFilesLoad) {
    for (const Named& file : validFiles()) {
        SCOPED_TRACE(file.name);
        rModel model;
        ASSERT_TRUE(loadBytes(model, file.bytes));
        ASSERT_NE(model.mpIndexBuffer, nullptr);
        if (file.name == "no vertex or index data") {
            EXPECT_EQ(model.mpVertexBuffer, nullptr);
            EXPECT_EQ(model.mpIndexBuffer->mSize, 0u);
        }
        if (file.name == "last primitive without bounds") {
            // Its run starts past the one record: no bounds of its own.
            ASSERT_EQ(model.mPrimitiveNum, 2u);
            EXPECT_EQ(model.mpPrimitive[1].mpBound, nullptr);
        }
        if (file.name == "name of 127 characters") {
            EXPECT_EQ(std::string(model.getMaterialName(0)), std::string(127, 'n'));
        }
    }
}

TEST_F(ModelTest, BrokenFilesAreRefusedWithNothingLeft) {
    for (const Named& file : brokenFiles()) {
        SCOPED_TRACE(file.name);
        rModel model;
        EXPECT_FALSE(loadBytes(model, file.bytes));
        EXPECT_EQ(model.mpPrimitive, nullptr);
        EXPECT_EQ(model.mpVertexBuffer, nullptr);
        EXPECT_EQ(model.mpIndexBuffer, nullptr);
        EXPECT_EQ(model.mPrimitiveNum, 0u);
        EXPECT_EQ(model.mJointNum, 0u);
        EXPECT_EQ(model.mpExtraOffsets, nullptr);
    }
    // Through the manager a refused file is a failed resource.
    Named broken = brokenFiles().front();
    writeNative("model\\broken", "mod", broken.bytes);
    EXPECT_EQ(request("model\\broken"), nullptr);
}

TEST_F(ModelTest, MaterialsBindFromTheMaterialDataOrTheDefault) {
    Model model = cube();
    model.materials = {"known", "unknown"};
    model.primitives.push_back(model.primitives[0]);
    model.primitives[1].material = 1;
    model.bounds.push_back(Bound{});
    writeNative("model\\pair", "mod", writeModel(model));
    writeNative("model\\pair", "tmat", {'k', 'n', 'o', 'w', 'n', '\n'});
    writeNative("model\\lone", "mod", writeModel(cube("known")));
    rModel* pair = request("model\\pair");
    rModel* lone = request("model\\lone");
    ASSERT_TRUE(pair && lone);
    ASSERT_NE(pair->getMaterialData(), nullptr);
    rTestMaterials* data = static_cast<rTestMaterials*>(pair->getMaterialData());
    EXPECT_EQ(pair->getMaterial(0), data->find("known"));
    EXPECT_EQ(pair->getMaterial(1), mpShader->getDefaultMaterial());
    EXPECT_EQ(pair->getMaterial(2), nullptr);
    // No material resource of that path: the default material.
    EXPECT_EQ(lone->getMaterialData(), nullptr);
    EXPECT_EQ(lone->getMaterial(0), mpShader->getDefaultMaterial());
    mpManager->release(pair);
    mpManager->release(lone);
}
