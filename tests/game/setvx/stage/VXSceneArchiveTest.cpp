// The VX stage's character archives with archive use on: a character's
// wait ends once its archive is in, and also when its archive is missing or
// its row names none, so that the script goes on; a restore requests the
// archives of the save image's extra characters beside its own.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/sAppSaveData.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"

namespace {

class VXSceneArchiveTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        writeArchive("VX/c001");
        mpResource->enableArchives();
        mCharacters.list[1].archive = KxString("archive\\c001");
        mCharacters.list[2].archive = KxString("archive\\c002");
        mTables.mID_CHARACTER = &mCharacters;
        nVX::uScene::useTables(&mTables);
    }
    void TearDown() override {
        nVX::uScene::useTables(nullptr);
        mTables.mID_CHARACTER = nullptr;
        kxDelete(mpScene);
        AppResourceFixture::TearDown();
    }
    // Polls until the wait ends (bounded); whether it ended.
    bool waitFor(s32 id) {
        return finish([&] {
            mpResource->update();
            return mpScene->pollCharacterLoad(id);
        });
    }

    nVX::sAppTable mTables;
    nVX::APP_TABLE_ID_CHARACTER mCharacters{};
    nVX::uScene* mpScene = kxNew<nVX::uScene>();
};

TEST_F(VXSceneArchiveTest, AWaitEndsOnceTheArchiveIsInOrCannotCome) {
    for (s32 id : {1, 2, 3}) mpScene->requestCharacterLoad(id);
    EXPECT_TRUE(waitFor(1));
    bool failed = false;
    EXPECT_TRUE(mpResource->isArchiveLoaded("archive\\c001", failed));
    EXPECT_TRUE(waitFor(2)) << "a missing archive ends the wait";
    EXPECT_TRUE(mpScene->pollCharacterLoad(3)) << "a row without an archive waits for nothing";
    EXPECT_FALSE(mpScene->pollCharacterLoad(110)) << "no such row";
    EXPECT_EQ(mpScene->putCharacter(2, 3, 0, false, 0.0f), nullptr) << "its row names no character resource";
}

TEST_F(VXSceneArchiveTest, ARestoreRequestsTheSaveImagesExtraCharacters) {
    sAppSaveData* save = kxNew<sAppSaveData>();
    ASSERT_NE(save, nullptr);
    const s32 extras[] = {1, 500, -3};
    save->setExtraCharacters(extras, 3);
    std::vector<u8> block(nVX::uScene::STATE_BYTES, 0);
    const s32 place = 2;
    std::memcpy(block.data() + 4244, &place, sizeof place);
    mpScene->restorePlaceFromSave(block.data());
    EXPECT_TRUE(finish([&] {
        mpScene->move();
        const bool more = mpScene->restoreFromSave(block.data());
        mpResource->update();
        return !more;
    }));
    bool failed = false;
    EXPECT_TRUE(mpResource->isArchiveLoaded("archive\\c001", failed)) << "character 1 has no entry but is an extra";
    kxDelete(save);
}

TEST(VXSaveImage, TheExtraCharacterListKeepsSixteen) {
    sAppSaveData* save = kxNew<sAppSaveData>();
    ASSERT_NE(save, nullptr);
    s32 ids[20];
    for (s32 n = 0; n < 20; ++n) ids[n] = n + 1;
    save->setExtraCharacters(ids, 20);
    EXPECT_EQ(save->getExtraCharacterCount(), 16u);
    EXPECT_EQ(save->getExtraCharacter(15), 16);
    EXPECT_EQ(save->getExtraCharacter(16), -1);
    kxDelete(save);
}

}  // namespace
