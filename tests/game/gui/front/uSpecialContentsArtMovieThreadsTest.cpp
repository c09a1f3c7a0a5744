// The gallery's movie player over the data folder's sample clips while the
// movie's player decodes on its own thread: a clip plays, pauses, resumes
// and ends, and a gallery deleted mid-movie takes the player and its thread
// down. Built into the ThreadSanitizer step too, which has no sample-data
// writer: the clips come from the data folder the tests run in.
#include <gtest/gtest.h>

#include "app/support/TestedMain.h"
#include "app/unit/cUnitRef.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/system/KxThread.h"
#include "fx/movie/uMovie.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "game/resource/sAppResource.h"
#include "game/support/SteppedMovieClock.h"
#include "game/support/TestTableLink.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"

namespace {

constexpr u32 kArtMovieThreadsFrameMs = 34;
constexpr f32 kArtMovieThreadsOldFps = 30.0f;

class ArtMovieThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpLauncher = kxNew<sLauncher>();
        void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
        mpGUI = ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
        mpGUI->setLanguage(1, 0);
        mpGUI->setLanguage(1, 1);
        mpResource = kxNew<sAppResource>();
        mpResource->enableArchives();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        for (int i = 0; i < 5000 && !mpResource->isAllLoaded(); ++i) KxThread::sleep(1);
        ASSERT_TRUE(mpResource->isAllLoaded());
        mpFlag = kxNew<sAppFlag>();
        mpOption = kxNew<sOption>();
        mpMain = kxNew<sTestedMain>();
        mpMain->mMaxFps = kArtMovieThreadsOldFps;
        mpUnits = kxNew<sAppUnit>();
        mpCollection = kxNew<nVask::sAppTable>();
        mpCollection->loadCommonTables();
        ASSERT_NE(mpCollection->mSPECIAL_CONTENTS_MOVIE, nullptr) << "run from the data folder";
        mLink = std::make_unique<TestTableLink>(mpCollection);
        mpGallery = kxNew<uSpecialContentsArtGUI>();
        const u64 none = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_GUI_01, mpGallery, &none));
        frame();
    }
    void TearDown() override {
        if (mpGallery != nullptr) mpGallery->requestDelete();
        for (int i = 0; i < 3 && mpUnits != nullptr; ++i) frame();
        kxDelete(mpUnits);
        mLink.reset();
        kxDelete(mpCollection);
        kxDelete(mpMain);
        kxDelete(mpOption);
        kxDelete(mpFlag);
        kxDelete(mpResource);
        kxDelete(mpGUI);
        kxDelete(mpLauncher);
    }
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mMovieClock.step(kArtMovieThreadsFrameMs);
            cUnitRefList::getInstance().update();
            mpUnits->update();
            KxThread::sleep(1);
        }
    }
    template <class Done>
    bool frameUntil(Done&& done, u32 limit = 2000) {
        for (u32 f = 0; f < limit && !done(); ++f) frame();
        return done();
    }
    void start(s32 entry) {
        mpGallery->mMovieCursor = entry;
        ASSERT_TRUE(mpGallery->prepareMovie());
        mpGallery->startSelectedMovie();
        ASSERT_FALSE(mpGallery->isMovieFinished());
    }
    uSpecialContentsArtMovieGUI* player() const { return mpGallery->getMoviePlayer(); }
    const uMovie* movie() const { return player()->getMovie(); }

    sLauncher* mpLauncher = nullptr;
    sGUI* mpGUI = nullptr;
    sAppResource* mpResource = nullptr;
    sAppFlag* mpFlag = nullptr;
    sOption* mpOption = nullptr;
    SteppedMovieClock mMovieClock;
    sMain* mpMain = nullptr;
    sAppUnit* mpUnits = nullptr;
    nVask::sAppTable* mpCollection = nullptr;
    std::unique_ptr<TestTableLink> mLink;
    uSpecialContentsArtGUI* mpGallery = nullptr;
};

TEST_F(ArtMovieThreadsTest, AClipPlaysPausesResumesAndEnds) {
    start(1);
    ASSERT_TRUE(frameUntil([&] { return player()->isPlaying() && movie()->mCurrentTime > 0.3f; }));
    mpGallery->pauseSelectedMovie();
    ASSERT_TRUE(frameUntil([&] { return movie()->mStatus == uMovie::STATUS_PAUSED; }));
    const f32 held = movie()->mCurrentTime;
    frame(10);
    EXPECT_FLOAT_EQ(movie()->mCurrentTime, held);
    mpGallery->resumeSelectedMovie();
    ASSERT_TRUE(frameUntil([&] { return mpGallery->isMovieFinished(); }));
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieThreadsOldFps);
}

TEST_F(ArtMovieThreadsTest, AGalleryDeletedMidMovieTakesItsPlayerDown) {
    start(7);
    ASSERT_TRUE(frameUntil([&] { return player()->isPlaying(); }));
    cUnitRef watched(player());
    mpGallery->requestDelete();
    mpGallery = nullptr;
    // The gallery goes first, its player two updates later.
    frame(5);
    EXPECT_EQ(watched.get(), nullptr) << "the player goes with the gallery";
    EXPECT_FLOAT_EQ(mpMain->mMaxFps, kArtMovieThreadsOldFps) << "given back by the player's clean-up";
}

}  // namespace
