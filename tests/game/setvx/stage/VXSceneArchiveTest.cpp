// The VX stage's character archives with archive use on: a character's
// wait ends once its archive is in, and also when its archive is missing or
// its row names none, so that the script goes on.
#include <gtest/gtest.h>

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

}  // namespace
