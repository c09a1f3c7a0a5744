// The point-out controller's hit areas: a number of 0-126 takes the VX
// hit-area resource its POINTOUT row names, any other number (or a row
// without a path) releases it.
#include "game/gui/framework/uPointOutCtrl.h"

#include <gtest/gtest.h>

#include <string>

#include "core/io/KxMemoryStream.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "tools/stage_writer/StageWriter.h"

namespace {

constexpr const char* kPath = "VX\\pointout\\po_005";

class PointOutCtrlTest : public AppResourceFixture {
public:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpTables = kxNew<nVX::sAppTable>();
        mpTables->mPOINTOUT = kxNew<nVX::APP_TABLE_POINTOUT>();
        mpTables->mPOINTOUT->list[5].path = kPath;
        // One region, as the stage writer builds the file.
        nStageWriter::Object picture{"nVX::rHit2D", {{"\x83\x74\x83\x89\x83\x4F\x8E\xED\x97\xDE", "3"}}, {}, {}};
        std::string error, bytes;
        KxObject* root = nStageWriter::build(picture, error);
        ASSERT_NE(root, nullptr) << error;
        ASSERT_TRUE(nStageWriter::fileBytes(root, nVX::rHit2D::FILE_TYPE, bytes));
        kxDelete(root);
        mpHits = static_cast<nVX::rHit2D*>(mpResource->createEntry(&nVX::rHit2D::DTI, kPath, 0, 0));
        ASSERT_NE(mpHits, nullptr);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpHits->load(stream));
        mpHits->addState(cResource::STATE_LOADED);
    }
    void TearDown() override {
        mpResource->release(mpHits);
        kxDelete(mpTables);
        AppResourceFixture::TearDown();
    }
    nVX::sAppTable* mpTables = nullptr;
    nVX::rHit2D* mpHits = nullptr;
};

TEST_F(PointOutCtrlTest, ANumberTakesTheHitAreasItsRowNamesAndALargerOneReleasesThem) {
    auto* ctrl = kxNew<uPointOutCtrl>();
    ctrl->mpTables = mpTables;
    const s32 held = mpHits->getRefCount();
    ctrl->setPointOutId(5);
    EXPECT_EQ(ctrl->getPointOutId(), 5u);
    EXPECT_EQ(ctrl->getHitAreas(), mpHits);
    EXPECT_EQ(mpHits->getRefCount(), held + 1);
    ctrl->setPointOutId(127);
    EXPECT_EQ(ctrl->getHitAreas(), nullptr);
    EXPECT_EQ(mpHits->getRefCount(), held) << "released";
    ctrl->setPointOutId(6);
    EXPECT_EQ(ctrl->getHitAreas(), nullptr) << "a row without a path names nothing";
    ctrl->setPointOutId(5);
    kxDelete(ctrl);
    EXPECT_EQ(mpHits->getRefCount(), held) << "going away, it lets the hit areas go";
}

}  // namespace
