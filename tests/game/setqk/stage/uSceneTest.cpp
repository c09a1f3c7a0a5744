// The QK stage: characters by id with the alias, the loaded bits, the
// remembered cast, the scene block of the save and its restore, and the
// timeline slots with a generated timeline, and the pair-reasoning glass.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "game/app/SaveBlocks.h"
#include "game/support/PairCaptureSupport.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/ScreenTestSupport.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "render/material/DrawMaterial.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/ScheduleFile.h"

namespace {

using nScreenTest::Owned;

constexpr const char* kTimelinePath = "QK\\scene\\demo\\demo_test03";
constexpr const char* kTimelineArchive = "demo_test";
constexpr u32 kTimelineFrames = 6;
constexpr const char* kGlassPath = "scene\\pair_reasoning\\ClashGlass";

template <class T>
T read(const u8* block, u32 offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <class T>
void write(u8* block, u32 offset, T value) {
    std::memcpy(block + offset, &value, sizeof value);
}

class SceneTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpTables = kxNew<nQK::sAppTable>();
        mpTables->mID_DEMO = kxNew<nQK::APP_TABLE_ID_DEMO>();
        mpTables->mID_DEMO->list[3].path = kTimelinePath;
        nQK::sScenario::useTables(mpTables);
        mpUnits = kxNew<sAppUnit>();
        mpScene = makeScene();
    }
    void TearDown() override {
        for (nQK::uScene* scene : mScenes) scene->requestDelete();
        step(3);
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpUnits);
        kxDelete(mpTables);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    nQK::uScene* makeScene() {
        auto* scene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        EXPECT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
        mScenes.push_back(scene);
        step();
        return scene;
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
            nPairCaptureTest::drawCapture();
        }
    }
    // Loads and puts character `id` at `position` with `action`.
    nQK::uCharacter* put(nQK::uScene& scene, s32 id, s32 position, s32 action = 0) {
        scene.requestCharacterLoad(id, 0);
        return scene.putCharacter(id, position, action, false, 0.0f, false);
    }
    // The timeline archive: one schedule of kTimelineFrames frames.
    void loadTimelineArchive() {
        ScheduleFile file;
        file.mFrameNum = kTimelineFrames;
        ScheduleTrack root;
        root.mKind = rScheduler::KIND_NAMED;
        root.mName = "root";
        file.mTracks = {root};
        const std::vector<u8> bytes = file.build();
        nArchiveFixture::Archive archive;
        nArchiveFixture::Entry entry;
        entry.path = kTimelinePath;
        entry.className = "rScheduler";
        entry.data.assign(bytes.begin(), bytes.end());
        archive.entries.push_back(entry);
        writeArchive(std::string("QK/") + kTimelineArchive, archive);
        mpResource->enableArchives();
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, (std::string("archive\\") + kTimelineArchive).c_str(), false));
        ASSERT_TRUE(finish([&] {
            mpResource->update();
            return mpResource->isAllLoaded();
        }));
    }

    // The sample glass's model and motion list, written under the data folder.
    void writeGlassFiles() {
        for (const nStageWriter::CharacterFile& file : nStageWriter::clashGlassFiles()) {
            const std::string host = nStageWriter::hostFileOf(mDir.path() + "/" + file.root, file.path, file.extension);
            std::filesystem::create_directories(std::filesystem::path(host).parent_path());
            std::ofstream(host, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        }
    }
    // Ornament `index` of `layout` with the glass's model and its motions.
    nQK::uOrnament* glassOrnament(nQK::uAppLayout& layout, u32 index) {
        nQK::uOrnament* ornament = layout.getOrnament(index);
        auto* model = static_cast<rModel*>(mpResource->getResource(&rModel::DTI, kGlassPath, sResource::OPTION_SYNC));
        auto* motions = static_cast<rMotionList*>(mpResource->getResource(&rMotionList::DTI, kGlassPath, sResource::OPTION_SYNC));
        EXPECT_NE(model, nullptr);
        EXPECT_NE(motions, nullptr);
        if (ornament == nullptr || model == nullptr || motions == nullptr) return nullptr;
        ornament->setModel(model);
        ornament->setMotionList(motions, 0);
        mpResource->release(model);
        mpResource->release(motions);
        return ornament;
    }
    // A restore of `block` into `scene` to its end: the place change first,
    // then `onPlace` (a layout set by hand), then a restore step a frame.
    template <class OnPlace>
    u32 restore(nQK::uScene& scene, const std::vector<u8>& block, OnPlace onPlace, u32 limit = 40) {
        scene.restorePlaceFromSave(block.data());
        for (u32 f = 0; f < limit && scene.isChangingPlace(); ++f) step();
        onPlace();
        u32 frames = 0;
        while (scene.restoreFromSave(block.data()) && frames++ < limit) step();
        return frames;
    }

    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    sAppUnit* mpUnits = nullptr;
    nQK::uScene* mpScene = nullptr;
    std::vector<nQK::uScene*> mScenes;
};

TEST_F(SceneTest, IdFourSharesSlot110UnderFlag73AndIdsOutsideTheSlotsReachNothing) {
    nQK::uScene& scene = *mpScene;
    mpFlag->setFlag(0, 73, true);
    nQK::uCharacter* character = put(scene, 4, 2);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(scene.getCharacter(4), character);
    EXPECT_EQ(scene.getCharacter(110), character);
    EXPECT_EQ(scene.getCharacterSlot(4), nullptr) << "the slot of 110 took it";
    EXPECT_TRUE(scene.isCharacterLoaded(110));
    for (s32 id : {-1, 185, 1000, INT_MIN, INT_MAX}) {
        EXPECT_EQ(scene.getCharacter(id), nullptr) << id;
        EXPECT_EQ(scene.putCharacter(id, 0, 0, false, 0.0f, false), nullptr) << id;
        EXPECT_FALSE(scene.requestCharacterLoad(id, 0)) << id;
        EXPECT_FALSE(scene.isCharacterLoaded(id)) << id;
        scene.releaseCharacter(id, 0.0f, true);
    }
    mpFlag->setFlag(0, 73, false);
    EXPECT_EQ(scene.getCharacter(4), nullptr);
}

TEST_F(SceneTest, PuttingOnAnOccupiedSlotKeepsTheUnitAndChangesOnlyActionAndPosition) {
    nQK::uScene& scene = *mpScene;
    nQK::uCharacter* first = put(scene, 1, 3, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mId, 1);
    EXPECT_EQ(first->getDrawView(), 2u);
    EXPECT_EQ(first->mPositionNo, 3);
    first->mActionCtrl.mUpperFacialIndex = 2;
    nQK::uCharacter* again = scene.putCharacter(1, 5, 7, true, 0.0f, false);
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->mActionNo, 7);
    EXPECT_EQ(first->mPositionNo, 5);
    EXPECT_EQ(first->getUpperFacial(), 2u) << "nothing else changes";
    nQK::uCharacter* kept = scene.putCharacter(1, -1, 8, false, 0.0f, false);
    EXPECT_EQ(kept->mPositionNo, 5) << "-1 keeps the position";
    nQK::uCharacter* made = scene.putCharacter(1, 4, 0, true, 0.0f, true);
    EXPECT_NE(made, first) << "replace makes a new unit";
    EXPECT_EQ(made->mState & nQK::uCharacter::STATE_TALKING, nQK::uCharacter::STATE_TALKING) << "the light flag";
    EXPECT_EQ(scene.findCharacterAtPosition(4), made);
    EXPECT_EQ(scene.findCharacterAtPosition(9), nullptr);
}

TEST_F(SceneTest, LoadedBitsFollowLoadsAndReleasesWithArchivesOff) {
    nQK::uScene& scene = *mpScene;
    EXPECT_FALSE(scene.pollCharacterLoad(12, 0));
    scene.requestCharacterLoad(12, 0);
    EXPECT_TRUE(scene.isCharacterLoaded(12));
    EXPECT_TRUE(scene.pollCharacterLoad(12, 0)) << "without archives the bit answers, so waits end";
    ASSERT_NE(scene.putCharacter(12, 1, 0, false, 0.0f, false), nullptr);
    scene.releaseCharacter(12, 3.0f, true);
    EXPECT_FALSE(scene.isCharacterLoaded(12));
    EXPECT_EQ(scene.getCharacter(12), nullptr) << "released characters are killed at once";
    put(scene, 3, 1);
    put(scene, 40, 2);
    scene.releaseAllCharacters();
    EXPECT_FALSE(scene.hasCharacters());
    EXPECT_FALSE(scene.isCharacterLoaded(3));
    EXPECT_FALSE(scene.isCharacterLoaded(40));
}

TEST_F(SceneTest, KillAndPositionGroupDeletionEmptyTheRightSlots) {
    nQK::uScene& scene = *mpScene;
    struct Case {
        s32 id;
        s32 position;
        bool deleted;
    };
    const Case cases[] = {{1, 23, false}, {2, 24, true}, {3, 30, true}, {5, 31, false}, {6, 40, false},
                          {7, 41, true},  {8, 45, true}, {9, 46, false}};
    for (const Case& c : cases) ASSERT_NE(put(scene, c.id, c.position), nullptr) << c.id;
    scene.deletePositionGroupCharacters();
    step(3);
    for (const Case& c : cases) EXPECT_EQ(scene.getCharacter(c.id) == nullptr, c.deleted) << c.id;
    scene.killCharacter(1, 0.0f);
    step(3);
    EXPECT_EQ(scene.getCharacter(1), nullptr);
    scene.killAllCharacters(0.0f);
    EXPECT_FALSE(scene.hasCharacters());
}

TEST_F(SceneTest, TheRememberedCastKeepsItsFirstRecordAndComesBackThroughSteps7And8) {
    nQK::uScene& scene = *mpScene;
    for (s32 id = 1; id <= 20; ++id) ASSERT_NE(put(scene, id, id % 8), nullptr);
    scene.getCharacterUnit(2)->setUpperFacial(0);
    scene.rememberCharacters();
    EXPECT_TRUE(scene.isCastRemembered());
    EXPECT_EQ(scene.getRememberedCount(), 16) << "at most 16 entries";
    EXPECT_EQ(scene.mRemembered[0].mId, 1);
    EXPECT_EQ(scene.mRemembered[15].mId, 16);
    EXPECT_EQ(scene.mRemembered[2].mPosition, 3);
    scene.killCharacter(3, 0.0f);
    scene.rememberCharacters();
    EXPECT_EQ(scene.getRememberedCount(), 16) << "a second call keeps the first record";
    EXPECT_EQ(scene.mRemembered[2].mId, 3);

    scene.releaseCharacter(5, 0.0f, true);  // a character the cast still names
    scene.reloadRememberedCharacters();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_CAST_LOADING));
    EXPECT_TRUE(scene.isCharacterLoaded(5)) << "requested again";
    step();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_CAST_PUT));
    step();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_FALSE(scene.isCastRemembered());
    for (s32 id = 1; id <= 16; ++id) {
        nQK::uCharacter* character = scene.getCharacterUnit(id);
        ASSERT_NE(character, nullptr) << id;
        EXPECT_EQ(character->mPositionNo, id % 8) << id;
        EXPECT_NE(character->mState & nQK::uCharacter::STATE_NO_START, 0u) << id;
    }
    EXPECT_TRUE(scene.isCharacterLoaded(17)) << "the cast loaded when remembered stays loaded";
    scene.clearRememberedCharacters();
    scene.reloadRememberedCharacters();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE)) << "nothing remembered: nothing happens";
}

TEST_F(SceneTest, TheBlockListsCharactersOnStageAndLoadedOnesAndLeavesUnlistedBytes) {
    nQK::uScene& scene = *mpScene;
    scene.enterPlace(12);
    put(scene, 1, 4, 0);
    put(scene, 2, 6, 0);
    scene.requestCharacterLoad(3, 0);
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0xAB);
    scene.storeToSave(block.data());
    EXPECT_EQ(read<s32>(block.data(), 624), 3);
    EXPECT_EQ(read<s16>(block.data(), 640), 1);
    EXPECT_EQ(read<s16>(block.data(), 640 + 28), 4);
    EXPECT_EQ(read<s16>(block.data(), 912), 2);
    EXPECT_EQ(read<s16>(block.data(), 1184), -3) << "loaded without a unit";
    EXPECT_EQ(read<s16>(block.data(), 1212), -1);
    EXPECT_EQ(read<s32>(block.data(), 5136), 12);
    EXPECT_EQ(read<s32>(block.data(), 0), -1) << "no layout camera";
    EXPECT_EQ(read<s32>(block.data(), 468), -1) << "not a court place";
    EXPECT_EQ(read<s32>(block.data(), 5188), -1);
    EXPECT_EQ(read<f32>(block.data(), 5204), 1.0f);
    for (u32 offset : {28u, 467u, 611u, 5015u, 5215u}) EXPECT_EQ(block[offset], 0xAB) << offset;
}

// Without a second stage camera the snapshot keeps no camera and no
// thumbnail state: the thumbnail records stay as they start. In the
// pair-reasoning record the camera takes bytes 16-75, the ten character
// records start at 2320 and the thumbnail state follows them at 5040; the
// controller's own bytes stay as they were.
TEST_F(SceneTest, TheSnapshotListsTheCastAndEndsWithTheThumbnailRecords) {
    nQK::uScene& scene = *mpScene;
    put(scene, 1, 4, 0);
    put(scene, 2, 6, 0);
    scene.takeSnapshot();
    std::vector<u8> record(nQK::uScene::PAIR_RECORD_BYTES, 0xAB);
    scene.getSnapshot(record.data());
    EXPECT_EQ(read<s16>(record.data(), 2320), 1);
    EXPECT_EQ(read<s16>(record.data(), 2320 + 272), 2);
    EXPECT_EQ(read<s16>(record.data(), 2320 + 544), 0) << "the list ends with id 0";
    EXPECT_EQ(read<u32>(record.data(), 16), 0u) << "no camera stored";
    std::vector<u8> fresh(uThumbnailGUI::DISPLAY_BYTES, 0);
    uThumbnailGUI::initDisplayState(fresh.data());
    EXPECT_EQ(std::memcmp(record.data() + 5040, fresh.data(), fresh.size()), 0);
    for (u32 offset : {0u, 15u, 76u, 79u, 80u, 2319u, 5700u, 5711u}) EXPECT_EQ(record[offset], 0xAB) << offset;
    // Of twelve characters the first ten in slot order.
    for (s32 id = 3; id <= 12; ++id) put(scene, id, 1);
    scene.takeSnapshot();
    scene.getSnapshot(record.data());
    for (s32 n = 0; n < 10; ++n) EXPECT_EQ(read<s16>(record.data(), 2320 + u32(n) * 272), n + 1) << n;
    // And back: a second scene reads the same record.
    nQK::uScene& other = *makeScene();
    other.readSnapshot(record.data());
    for (u32 n = 0; n < 10; ++n) EXPECT_EQ(read<s16>(other.getSnapshotRecord(n).mBytes, 0), s16(n + 1)) << n;
    EXPECT_EQ(std::memcmp(other.mThumbnailState, fresh.data(), fresh.size()), 0);
}

TEST_F(SceneTest, TheLayoutFrameOfOneSceneIsKeptAtAnEnd) {
    struct Case {
        u32 scenario, chapter, scene;
        f32 frame;
        s32 playType;
        f32 stored;
    };
    const Case cases[] = {
        {2, 308, 20, 5.0f, 0, 99.0f},  {2, 308, 20, 5.0f, 7, 99.0f},  {2, 308, 20, 0.0f, 0, 0.0f},
        {2, 308, 20, 5.0f, 1, 0.0f},   {2, 308, 20, 99.0f, 8, 99.0f}, {2, 308, 20, 5.0f, 2, 5.0f},
        {2, 308, 21, 5.0f, 0, 5.0f},   {1, 308, 20, 5.0f, 1, 5.0f},
    };
    for (const Case& c : cases) {
        mpScenario->mScenarioNo = c.scenario;
        mpScenario->mChapterNo = c.chapter;
        mpScenario->mSceneNo = c.scene;
        EXPECT_EQ(nQK::uScene::layoutFrameForSave(c.frame, 100.0f, c.playType), c.stored)
            << c.scenario << " " << c.chapter << " " << c.scene << " type " << c.playType << " frame " << c.frame;
    }
}

TEST_F(SceneTest, ABlockWithoutAPlaceFinishesItsRestoreAtOnce) {
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    write<s32>(block.data(), 5136, nQK::uScene::NO_PLACE);
    mpScene->restorePlaceFromSave(block.data());
    EXPECT_FALSE(mpScene->isChangingPlace());
    EXPECT_FALSE(mpScene->restoreFromSave(block.data()));
}

TEST_F(SceneTest, CharactersComeBackFromTheBlockAtTheirPositionsAndActions) {
    nQK::uScene& saved = *mpScene;
    put(saved, 1, 4)->setAction(3);
    put(saved, 2, 6)->setAction(5);
    saved.requestCharacterLoad(9, 0);
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    saved.storeToSave(block.data());
    write<s32>(block.data(), 5136, 12);
    ASSERT_EQ(read<u32>(block.data(), 640 + 4) & 1u, 1u) << "a stored character asks for the second line";
    write<u32>(block.data(), 640 + 272 + 4, 0u);

    nQK::uScene& scene = *makeScene();
    scene.restorePlaceFromSave(block.data());
    EXPECT_TRUE(scene.isChangingPlace());
    u32 frames = 0;
    while (scene.restoreFromSave(block.data()) && frames++ < 40) step();
    ASSERT_LT(frames, 40u);
    EXPECT_EQ(scene.getPlace(), 12);
    for (auto [id, position, action] : {std::tuple{1, 4, 3}, std::tuple{2, 6, 5}}) {
        nQK::uCharacter* character = scene.getCharacterUnit(id);
        ASSERT_NE(character, nullptr) << id;
        EXPECT_EQ(character->mPositionNo, position) << id;
        EXPECT_EQ(character->mActionNo, action) << id;
        EXPECT_EQ(character->mUnitGroup & sAppUnit::GROUP_CHARACTER, sAppUnit::GROUP_CHARACTER) << id;
    }
    EXPECT_EQ(scene.getCharacterUnit(1)->getMoveLine(), u32(sAppUnit::LINE_CHARACTER_00));
    EXPECT_EQ(scene.getCharacterUnit(2)->getMoveLine(), u32(sAppUnit::LINE_CHARACTER)) << "its record does not ask";
    step();
    EXPECT_TRUE(scene.getCharacterUnit(1)->isAlive()) << "it moves on its new line";
    EXPECT_TRUE(scene.isCharacterLoaded(9)) << "a negative entry is loaded again";
    EXPECT_EQ(scene.getCharacter(9), nullptr) << "and not put";
}

TEST_F(SceneTest, ABlockFromAFileRestoresWithinItsRooms) {
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    write<s32>(block.data(), 5136, 12);
    write<s32>(block.data(), 624, 1000);
    for (u32 n = 0; n < 16; ++n) write<s16>(block.data(), 640 + n * 272, s16(n % 2 == 0 ? 185 + n : -(300 + s32(n))));
    write<s16>(block.data(), 640, 7);
    block[5013] = 120;
    block[5014] = 0x80;
    write<u16>(block.data(), 5040, 999);
    write<s32>(block.data(), 5188, 63);   // row 63 of ID_DEMO, looping: inside the table
    write<s32>(block.data(), 5192, 64 + 64);  // row 64: past the table
    write<f32>(block.data(), 5196, std::numeric_limits<f32>::quiet_NaN());
    write<f32>(block.data(), 5204, std::numeric_limits<f32>::infinity());
    write<s32>(block.data(), 468, 77);
    nQK::uScene& scene = *mpScene;
    scene.restorePlaceFromSave(block.data());
    u32 frames = 0;
    while (scene.restoreFromSave(block.data()) && frames++ < 40) step();
    ASSERT_LT(frames, 40u);
    EXPECT_NE(scene.getCharacter(7), nullptr) << "the one entry inside the slots";
    EXPECT_LE(scene.getRememberedCount(), 16);
    EXPECT_EQ(scene.mRemembered[0].mId, 0) << "an id outside the slots is dropped";
    EXPECT_EQ(scene.getTimelineId(0), 63);
    EXPECT_EQ(scene.getTimelineId(1), -1) << "a row outside ID_DEMO is not played";
    EXPECT_EQ(scene.getTimeline(0)->getFrameF(), 0.0f);
    EXPECT_EQ(scene.getTimeline(0)->mSpeed, 1.0f);
}

TEST_F(SceneTest, APlayedTimelineHoldsStep2UntilItEndsAndALoopingOneNever) {
    loadTimelineArchive();
    nQK::uScene& scene = *mpScene;
    EXPECT_EQ(scene.playTimeline(3, false, false, 0), 67);
    EXPECT_EQ(scene.getTimelineId(0), 67);
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_TIMELINE));
    ASSERT_NE(scene.getTimeline(0)->getScheduler(), nullptr);
    EXPECT_TRUE(scene.isTimelinePlaying());
    u32 frames = 0;
    while (scene.getStep() == nQK::uScene::STEP_TIMELINE && frames++ < 20) step();
    EXPECT_GE(frames, kTimelineFrames - 1);
    EXPECT_LE(frames, kTimelineFrames + 1);
    EXPECT_EQ(scene.getTimelineId(0), -1) << "the ended timeline is detached";
    EXPECT_EQ(scene.getTimeline(0)->getScheduler(), nullptr);

    EXPECT_EQ(scene.playTimeline(3, true, false, 1), 67);
    EXPECT_EQ(scene.getTimelineId(1), 3);
    step();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE)) << "a looping timeline does not hold step 2";
    EXPECT_NE(scene.getTimeline(1)->getScheduler(), nullptr);
    scene.pauseTimeline(1);
    EXPECT_TRUE(scene.getTimeline(1)->getPause());
    scene.stopTimeline(1);
    EXPECT_EQ(scene.getTimelineId(1), -1);

    scene.setTimeline(3, 0);
    EXPECT_EQ(scene.getTimeline(0)->mSpeed, 0.0f) << "set: standing at frame 0";
    scene.stepTimeline(0);
    EXPECT_EQ(scene.getTimeline(0)->getFrameF(), 1.0f);
}

TEST_F(SceneTest, ATimelineThatDoesNotLoadEndsTheWaitAtOnce) {
    nQK::uScene& scene = *mpScene;
    EXPECT_EQ(scene.playTimeline(5, false, false, 0), 69);
    step();
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_EQ(scene.getTimelineId(0), -1);
}

TEST_F(SceneTest, APlaceChangeKillsEveryoneAndPlace7InScenario4LoadsPlace23) {
    nQK::uScene& scene = *mpScene;
    put(scene, 1, 2);
    scene.enterPlace(7);
    mpScenario->mScenarioNo = 4;
    scene.changePlace(7, false);
    EXPECT_FALSE(scene.hasCharacters()) << "even a change to the same place";
    EXPECT_TRUE(scene.isCharacterLoaded(1)) << "kept without release";
    EXPECT_TRUE(scene.isBusy());
    EXPECT_EQ(scene.effectivePlace(), 23);
    step();
    EXPECT_TRUE(mpFlag->getFlag(0, 84));
    mpFlag->setFlag(0, 73, true);
    step(5);
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_FALSE(mpFlag->getFlag(0, 73)) << "place 23 clears the alias";
    mpScenario->mScenarioNo = 3;
    mpScenario->mChapterNo = 120;
    scene.changePlace(8, true);
    EXPECT_FALSE(scene.isCharacterLoaded(1));
    step(6);
    EXPECT_EQ(scene.getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_FALSE(mpFlag->getFlag(0, 84));
    EXPECT_TRUE(mpFlag->getFlag(0, 73)) << "other places of scenario 3 set it";
    EXPECT_TRUE(mpFlag->getFlag(0, 17)) << "place 8";
    EXPECT_TRUE(mpFlag->getFlag(0, 57)) << "chapter below 500";
}

// The glass is made empty while its files are missing and never plays; with
// the sample data set's model and motion list it plays its breaking motion 0
// once, and isClashGlassPlaying follows its first layer to the end.
TEST_F(SceneTest, TheGlassPlaysItsBreakingMotionOnceWhenItsFilesAreThere) {
    nQK::uScene& scene = *mpScene;
    scene.createClashGlass();
    ASSERT_NE(scene.getClashGlass(), nullptr);
    EXPECT_FALSE(scene.isClashGlassPlaying()) << "no model, no motion";
    scene.deleteClashGlass();
    step(2);

    for (const nStageWriter::CharacterFile& file : nStageWriter::clashGlassFiles()) {
        const std::string host = nStageWriter::hostFileOf(mDir.path() + "/" + file.root, file.path, file.extension);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    }
    scene.createClashGlass();
    ASSERT_NE(scene.getClashGlass(), nullptr);
    ASSERT_TRUE(scene.getClashGlass()->isKindOf(&nQK::uCameraFollowModel::DTI));
    auto* glass = static_cast<nQK::uCameraFollowModel*>(scene.getClashGlass());
    EXPECT_NE(glass->getModel(), nullptr);
    EXPECT_EQ(glass->getMotionLayer(0).mMotionNo, 0u);
    EXPECT_TRUE(scene.isClashGlassPlaying());
    u32 frames = 0;
    while (scene.isClashGlassPlaying() && frames < 3 * nStageWriter::kClashGlassFrames) {
        step();
        ++frames;
    }
    EXPECT_GE(frames, nStageWriter::kClashGlassFrames - 2) << "plays its length";
    EXPECT_LE(frames, nStageWriter::kClashGlassFrames + 2) << "and ends";
    // The break: motion 0 once more, blended in over a frame, without a loop.
    scene.playClashGlass();
    EXPECT_TRUE(scene.isClashGlassPlaying());
    EXPECT_EQ(glass->getMotionLayer(0).mMotionNo, 0u);
    EXPECT_FLOAT_EQ(glass->getMotionLayer(0).mInterFrame, 1.0f);
    EXPECT_NE(glass->getMotionLayer(0).mAttr & uModel::Motion::ATTR_NO_LOOP, 0u);
    scene.deleteClashGlass();
}

// Stopping a timeline takes the blur and the display fade it left with it.
TEST_F(SceneTest, StoppingATimelineClearsTheBlurAndTheDisplayFade) {
    auto* fade = kxNew<sAppFade>();
    fade->createFaders();
    fade->createBokehFader();
    step();
    loadTimelineArchive();
    nQK::uScene& scene = *mpScene;
    scene.playTimeline(3, true, true, 1);
    uBokehFader* bokeh = fade->getBokehFader();
    uDispFader* display = fade->getDispFader();
    ASSERT_NE(bokeh, nullptr);
    ASSERT_NE(display, nullptr);
    bokeh->start(0.0f, 0.6f, 0.0f);
    display->start(0.0f, 1.0f, 30.0f, display->getDisplayMode());
    scene.stopTimeline(1);
    EXPECT_EQ(scene.getTimelineId(1), -1);
    EXPECT_EQ(scene.getTimeline(1)->getScheduler(), nullptr);
    EXPECT_FLOAT_EQ(bokeh->getCurrent().w, 0.0f);
    EXPECT_FALSE(display->isMoving()) << "the display fade ends at once";
    EXPECT_FLOAT_EQ(display->getCurrent().w, 0.0f);
    kxDelete(fade);
    step(2);
}

// A character put by the stage, or sent to a position by it, leaves the
// background fader alone.
TEST_F(SceneTest, ThePlacementsOfTheStageAreNoExplicitPlacements) {
    nQK::uScene& scene = *mpScene;
    nQK::uCharacter* character = put(scene, 1, 3);
    ASSERT_NE(character, nullptr);
    EXPECT_FALSE(character->mCheckBgFader);
    for (auto place : {+[](nQK::uScene& s) { s.putCharacter(1, 4, 0, false, 0.0f, false); },
                       +[](nQK::uScene& s) { s.setCharacterPosition(1, 5, false); }}) {
        character->mCheckBgFader = true;
        place(scene);
        EXPECT_FALSE(character->mCheckBgFader);
    }
    EXPECT_EQ(character->mPositionNo, 5);
}

// The layout objects keep their script hides and the motions they stand
// on, a motion that has not left its first frame counting as none; a
// restored motion stands at its end without a loop. Character 23's kept
// point and value go through the block's five words, finite or 0.
TEST_F(SceneTest, TheBlockCarriesTheLayoutObjectsAndCharacter23sKeptWords) {
    writeGlassFiles();
    nQK::uScene& saved = *mpScene;
    saved.enterPlace(12);
    auto* layout = kxNew<nQK::uAppLayout>();
    saved.setLayout(layout);
    layout->getOrnament(3)->setHideScript(true);
    layout->getOrnament(4)->mEnable = 0;
    nQK::uOrnament* playing = glassOrnament(*layout, 5);
    nQK::uOrnament* standing = glassOrnament(*layout, 6);
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(standing, nullptr);
    playing->playMotion(0, false);
    playing->getMotionLayer(0).mFrame = 3.0f;
    standing->playMotion(0, false);
    nQK::uCharacter* band = put(saved, 23, 2);
    ASSERT_NE(band, nullptr);
    band->mKeptPoint = {1.0f, 2.0f, 3.0f, 9.0f};
    band->mKeptValue = 5.0f;
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0xAB);
    saved.storeToSave(block.data());
    EXPECT_EQ(read<u32>(block.data(), 5144), 1u << 3) << "the script hide";
    EXPECT_EQ(read<u32>(block.data(), 5152), ~(1u << 4)) << "the enable bytes";
    EXPECT_EQ(block[5156 + 5], 0) << "motion 0 under way";
    EXPECT_EQ(block[5156 + 6], 255) << "still on its first frame";
    EXPECT_EQ(block[5156 + 7], 255) << "no motion";
    const f32 words[5] = {read<f32>(block.data(), 4992), read<f32>(block.data(), 4996), read<f32>(block.data(), 5000),
                          read<f32>(block.data(), 5004), read<f32>(block.data(), 5008)};
    EXPECT_EQ(std::vector<f32>(words, words + 5), (std::vector<f32>{1.0f, 2.0f, 3.0f, 5.0f, 5.0f}));
    EXPECT_EQ(block[5140], 0) << "no second camera on viewport 0";
    EXPECT_EQ(block[610], 0) << "no viewports shown";
    saved.setLayout(nullptr);
    layout->requestDelete();

    write<f32>(block.data(), 4996, std::numeric_limits<f32>::quiet_NaN());
    nQK::uScene& scene = *makeScene();
    auto* again = kxNew<nQK::uAppLayout>();
    nQK::uOrnament* restored = glassOrnament(*again, 5);
    ASSERT_NE(restored, nullptr);
    again->getOrnament(6)->mEnable = 0;
    EXPECT_LT(restore(scene, block, [&] { scene.setLayout(again); }), 40u);
    EXPECT_TRUE(again->getOrnament(3)->isHideScript());
    EXPECT_FALSE(again->getOrnament(4)->isHideScript());
    EXPECT_EQ(again->getOrnament(4)->mEnable, 0);
    EXPECT_EQ(again->getOrnament(6)->mEnable, 1);
    const uModel::Motion& layer = restored->getMotionLayer(0);
    EXPECT_EQ(layer.mMotionNo, 0u);
    EXPECT_GT(layer.mFrameMax, 0.0f);
    EXPECT_FLOAT_EQ(layer.mFrame, layer.mFrameMax) << "at its end";
    EXPECT_NE(layer.mAttr & uModel::Motion::ATTR_NO_LOOP, 0u);
    nQK::uCharacter* band2 = scene.getCharacterUnit(23);
    ASSERT_NE(band2, nullptr);
    EXPECT_EQ(band2->mKeptPoint.x, 1.0f);
    EXPECT_EQ(band2->mKeptPoint.y, 0.0f) << "a word that is not finite";
    EXPECT_EQ(band2->mKeptPoint.z, 3.0f);
    EXPECT_EQ(band2->mKeptPoint.w, 5.0f);
    EXPECT_EQ(band2->mKeptValue, 5.0f);
    scene.setLayout(nullptr);
    again->requestDelete();
}

// On place 11 ornament 11's materials animate while it stands on a motion
// other than 0 (or on none) and stand still on motion 0; on other places its
// materials keep their speed.
TEST_F(SceneTest, OnPlace11TheSwitchOrnamentAnimatesItsMaterialsByItsMotion) {
    writeGlassFiles();
    struct Case {
        s32 place;
        u8 motion;
        f32 speed;
    } cases[] = {{11, 0, 0.0f}, {11, 1, 1.0f}, {11, 255, 1.0f}, {12, 0, 0.5f}};
    for (const Case& c : cases) {
        std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
        write<s32>(block.data(), 5136, c.place);
        std::memset(block.data() + 5156, 255, 32);
        block[5156 + 11] = c.motion;
        auto* layout = kxNew<nQK::uAppLayout>();
        nQK::uOrnament* ornament = glassOrnament(*layout, 11);
        ASSERT_NE(ornament, nullptr);
        ASSERT_GE(ornament->getMaterialNum(), 1u);
        nDraw::Material* material = nDraw::allocate<nDraw::Material>();
        ornament->setMaterial(material, 0);
        material->release();
        material->mAnimationSpeed = 0.5f;
        nQK::uScene& scene = *makeScene();
        EXPECT_LT(restore(scene, block, [&] { scene.setLayout(layout); }), 40u);
        EXPECT_EQ(material->mAnimationSpeed, c.speed) << c.place << " " << int(c.motion);
        scene.setLayout(nullptr);
        layout->requestDelete();
        step();
    }
}

// A cast member whose archive is missing ends the waits of the cast's reload
// and of the restore; it is not put, the one whose archive came is.
TEST_F(SceneTest, ACharacterWhoseArchiveIsMissingEndsTheWaitsAndIsNotPut) {
    nQK::APP_TABLE_ID_CHARACTER characters{};
    characters.list[1].archive = KxString("archive\\c001");
    characters.list[2].archive = KxString("archive\\c002");
    mpTables->mID_CHARACTER = &characters;
    writeArchive("QK/c001");
    mpResource->enableArchives();
    // Frames, a little apart, until `busy` answers false; false if it never does.
    auto settle = [this](auto busy) {
        for (u32 f = 0; f < 2000; ++f) {
            if (!busy()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
        return false;
    };
    nQK::uScene& scene = *mpScene;
    scene.mRememberedValid = 1;
    scene.mRememberedCount = 2;
    scene.mFacialCount = 2;
    scene.mRemembered[0] = {1, 1, 3};
    scene.mRemembered[1] = {2, 1, 4};
    nQK::uScene::writeBit(scene.mPending, 1, true);
    nQK::uScene::writeBit(scene.mPending, 2, true);
    scene.reloadRememberedCharacters();
    ASSERT_EQ(scene.getStep(), u32(nQK::uScene::STEP_CAST_LOADING));
    EXPECT_TRUE(settle([&] { return scene.getStep() != nQK::uScene::STEP_IDLE; })) << "the reload ends";
    ASSERT_NE(scene.getCharacterUnit(1), nullptr);
    EXPECT_EQ(scene.getCharacterUnit(1)->mPositionNo, 3);
    EXPECT_EQ(scene.getCharacter(2), nullptr) << "its archive is missing";
    EXPECT_FALSE(scene.isCharacterLoaded(2));

    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    write<s32>(block.data(), 5136, 12);
    write<s32>(block.data(), 624, 2);
    for (auto [n, id, position] : {std::tuple{0u, 1, 3}, std::tuple{1u, 2, 4}}) {
        write<s16>(block.data(), 640 + n * 272, s16(id));
        write<s16>(block.data(), 640 + n * 272 + 28, s16(position));
    }
    nQK::uScene& restored = *makeScene();
    restored.restorePlaceFromSave(block.data());
    EXPECT_TRUE(settle([&] { return restored.restoreFromSave(block.data()); })) << "the restore ends";
    EXPECT_NE(restored.getCharacter(1), nullptr);
    EXPECT_EQ(restored.getCharacter(2), nullptr);
    mpTables->mID_CHARACTER = nullptr;
}

// With a second stage camera on viewport 2 and the thumbnail GUI open, the
// snapshot keeps that camera's cut and view and the GUI's display state.
class SceneSnapshotTest : public SceneTest {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void TearDown() override {
        if (mpCamera != nullptr) mpCamera->requestDelete();
        sAppGUI::getInstance()->closeAll();
        step(3);
        kxDelete(mpCameras);
        SceneTest::TearDown();
    }
    // The camera system with a motion camera of the test's on the camera line.
    void makeCameras() {
        mpCameras = kxNew<sAppCamera>();
        mpCameras->setupCameras();
        mpCamera = kxNew<uAppMotionCamera>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_CAMERA, mpCamera, &mask));
        step();
    }

    sAppCamera* mpCameras = nullptr;
    uAppMotionCamera* mpCamera = nullptr;
};

TEST_F(SceneSnapshotTest, TheSecondCameraAndTheThumbnailStateEnterTheSnapshot) {
    makeCameras();
    mpCamera->mCut = 4;
    mpCamera->mCameraPos = {10.0f, 20.0f, -300.0f, 0.0f};
    mpCamera->mTargetPos = {1.0f, 2.0f, 3.0f, 0.0f};
    mpCamera->mFov = 35.0f;
    mpCameras->setAltStageCamera(mpCamera);
    ASSERT_EQ(mpCameras->getAltStageCamera(), mpCamera);

    sAppGUI::getInstance()->open(7);
    step();
    auto* thumbnails = static_cast<uThumbnailGUI*>(sAppGUI::getInstance()->peekGUI(7));
    ASSERT_NE(thumbnails, nullptr);
    ASSERT_TRUE(thumbnails->isKindOf(&uThumbnailGUI::DTI));
    // The GUI writes slots 0 and 1 over the first two records; the rest of
    // the room keeps what the snapshot held.
    std::vector<u8> expected(uThumbnailGUI::DISPLAY_BYTES, 0);
    uThumbnailGUI::initDisplayState(expected.data());
    thumbnails->storePair(expected.data());

    nQK::uScene& scene = *mpScene;
    put(scene, 1, 4, 0);
    scene.takeSnapshot();
    std::vector<u8> snapshot(nQK::uScene::PAIR_RECORD_BYTES, 0xAB);
    scene.getSnapshot(snapshot.data());
    EXPECT_EQ(read<s16>(snapshot.data(), 2320), 1);
    EXPECT_EQ(read<u32>(snapshot.data(), 16), 4u) << "the second camera's cut";
    EXPECT_EQ(read<f32>(snapshot.data(), 16 + 16), 10.0f);
    EXPECT_EQ(read<f32>(snapshot.data(), 16 + 24), -300.0f);
    EXPECT_EQ(read<f32>(snapshot.data(), 16 + 32), 1.0f) << "the target";
    EXPECT_EQ(read<f32>(snapshot.data(), 16 + 48), 35.0f) << "the field of view";
    EXPECT_EQ(std::memcmp(snapshot.data() + 5040, expected.data(), expected.size()), 0) << "the GUI's pair";
    std::vector<u8> fresh(uThumbnailGUI::DISPLAY_BYTES, 0);
    uThumbnailGUI::initDisplayState(fresh.data());
    EXPECT_NE(std::memcmp(snapshot.data() + 5040, fresh.data(), fresh.size()), 0);

    mpCameras->setAltStageCamera(nullptr);
    EXPECT_EQ(mpCameras->getAltStageCamera(), nullptr);
}

// The block notes which viewports show; back from it the second stage camera
// is viewport 2's camera when the block had it on viewport 0, and a
// repeating stage cut starts again with character 1 on stage.
TEST_F(SceneSnapshotTest, TheRestoreTakesTheSecondCameraAndRestartsARepeatingCut) {
    makeCameras();
    mpCameras->setStageCamera(mpCamera);
    mpCamera->mRepeat = mpCamera->mCutRepeat = true;
    mpCamera->mFrame = 7.0f;
    nQK::uScene& saved = *mpScene;
    saved.enterPlace(12);
    put(saved, 1, 3);
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    saved.storeToSave(block.data());
    const u8 shown = u8((mpCameras->getViewport(2).mVisible ? 0x5u : 0u) | (mpCameras->getViewport(1).mVisible ? 0x2u : 0u));
    EXPECT_EQ(block[610], shown);
    EXPECT_EQ(block[5140], 0);
    block[5140] = 1;

    auto* layout = kxNew<nQK::uAppLayout>();
    nQK::uScene& scene = *makeScene();
    EXPECT_LT(restore(scene, block, [&] { scene.setLayout(layout); }), 40u);
    EXPECT_NE(scene.getCharacter(1), nullptr);
    EXPECT_EQ(mpCameras->getAltStageCamera(), mpCameras->getViewportCamera(2));
    EXPECT_EQ(mpCamera->mFrame, 0.0f) << "the repeating cut from its start";
    mpCameras->setAltStageCamera(nullptr);
    scene.setLayout(nullptr);
    layout->requestDelete();
}

// The second stage camera's cut word goes into the block beside its cut
// and comes back with it.
TEST_F(SceneSnapshotTest, TheSecondCameraKeepsItsCutWordThroughTheBlock) {
    makeCameras();
    mpCameras->setAltStageCamera(mpCamera);
    mpCamera->mCut = 6;
    mpCamera->mCutWord = 0xC0FFEEu;
    nQK::uScene& saved = *mpScene;
    saved.enterPlace(12);
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    saved.storeToSave(block.data());
    EXPECT_EQ(read<u32>(block.data(), 12), 6u);
    EXPECT_EQ(read<u32>(block.data(), 16), 0xC0FFEEu);
    mpCamera->mCut = 0;
    mpCamera->mCutWord = 0;
    nQK::uScene& scene = *makeScene();
    EXPECT_LT(restore(scene, block, [] {}), 40u);
    EXPECT_EQ(mpCamera->mCut, 6u);
    EXPECT_EQ(mpCamera->mCutWord, 0xC0FFEEu);
    mpCameras->setAltStageCamera(nullptr);
}

// Loaded while a pair-reasoning sequence runs: the snapshot the save image
// keeps in the pair-reasoning record comes back on the stage camera until
// the controller has frozen it into its still picture; then the snapshot's
// cast goes, the layout takes its part of the block again, the view flag
// rises (no sub-panel in state 17 or 2), viewports 2 and 1 show as the block
// says and the block's own characters are put. The save image's extra
// characters are loaded with the entries.
TEST_F(SceneSnapshotTest, ARestoreIntoPairReasoningShowsItsSnapshotUntilTheStillIsTaken) {
    makeCameras();
    mpCameras->setStageCamera(mpCamera);
    Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
    sAppGUI::getInstance()->open(7);
    step();
    auto* thumbnails = static_cast<uThumbnailGUI*>(sAppGUI::getInstance()->peekGUI(7));
    ASSERT_NE(thumbnails, nullptr);

    nQK::uScene& saved = *mpScene;
    put(saved, 1, 3, 7);
    put(saved, 2, 4, 9);
    saved.takeSnapshot();
    u8* record = save->getGame() + nSaveBlock::game::BODY + nScenarioSave::PAIR_REASONING;
    saved.getSnapshot(record);
    write<u32>(record, 16, 3);
    const f32 view[11] = {10.0f, 20.0f, 30.0f, 0.0f, 1.0f, 2.0f, 3.0f, 0.0f, 40.0f, 5.0f, 5000.0f};
    std::memcpy(record + 32, view, sizeof view);
    std::vector<u8> shown(uThumbnailGUI::DISPLAY_BYTES);
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = u8(i * 3 + 2);
    std::memcpy(record + 5040, shown.data(), shown.size());
    const s32 extras[3] = {9, 500, -3};
    save->setExtraCharacters(extras, 3);

    saved.killAllCharacters(0.0f);
    step();
    put(saved, 5, 5);
    saved.enterPlace(12);
    auto* before = kxNew<nQK::uAppLayout>();
    before->getOrnament(3)->setHideScript(true);
    saved.setLayout(before);
    std::vector<u8> block(nQK::uScene::STATE_BYTES, 0);
    saved.storeToSave(block.data());
    block[610] = 0x2;
    saved.setLayout(nullptr);
    before->requestDelete();

    mpFlag->setFlag(0, 23, true);
    mpFlag->setFlag(0, 3, true);
    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    pair->mNoQK = pair->mNoVX = 3;
    ASSERT_TRUE(pair->isRunning());
    nQK::uScene& scene = *makeScene();
    auto* layout = kxNew<nQK::uAppLayout>();
    scene.restorePlaceFromSave(block.data());
    for (u32 f = 0; f < 40 && scene.isChangingPlace(); ++f) step();
    scene.setLayout(layout);
    bool sawSnapshot = false, sawCamera = false, sawFinish = false;
    u32 frame = 0;
    for (bool more = true; more && frame < 200; ++frame) {
        more = scene.restoreFromSave(block.data());
        const u32 restoreStep = scene.getRestoreStep();
        if (restoreStep == 7 && !sawSnapshot) {
            sawSnapshot = true;
            EXPECT_FALSE(mpFlag->getFlag(0, 23));
            EXPECT_FALSE(mpFlag->getFlag(0, 3));
            for (auto [id, position, action] : {std::tuple{1, 3, 7}, std::tuple{2, 4, 9}}) {
                const nQK::uCharacter* character = scene.getCharacterUnit(id);
                ASSERT_NE(character, nullptr) << id;
                EXPECT_EQ(character->mPositionNo, position) << id;
                EXPECT_EQ(character->mActionNo, action) << id;
            }
            EXPECT_EQ(scene.getCharacter(5), nullptr) << "the block's cast waits";
            EXPECT_EQ(mpCamera->mCut, 3u);
            EXPECT_EQ(mpCamera->mSpeed, 0.0f) << "the camera stands";
            // The scene keeps the snapshot's room; its first two records,
            // which no slot can show, restore the GUI's slots 0 and 1 hidden.
            EXPECT_EQ(std::vector<u8>(scene.mThumbnailState, scene.mThumbnailState + shown.size()), shown);
            EXPECT_FALSE(thumbnails->isFading(0) || thumbnails->isFading(1)) << "the thumbnails of the snapshot";
            EXPECT_FALSE(pair->isFinishRequested());
            layout->getOrnament(3)->setHideScript(false);
        }
        if (restoreStep == 8 && !sawCamera) {
            sawCamera = true;
            EXPECT_EQ(mpCamera->mCameraPos.y, 20.0f) << "the eye moved in a frame";
            EXPECT_EQ(mpCamera->mTargetPos.z, 3.0f);
            EXPECT_EQ(mpCamera->mNearPlane, 5.0f);
            EXPECT_EQ(mpCamera->mFarPlane, 5000.0f);
        }
        if (restoreStep == 9) sawFinish = pair->isFinishRequested();
        step();
    }
    EXPECT_LT(frame, 200u);
    EXPECT_TRUE(sawSnapshot && sawCamera);
    EXPECT_TRUE(sawFinish) << "step 8 asks the controller to finish";
    EXPECT_TRUE(pair->isStillTaken());
    EXPECT_EQ(scene.getCharacter(1), nullptr) << "the snapshot's cast went";
    EXPECT_EQ(scene.getCharacter(2), nullptr);
    EXPECT_NE(scene.getCharacter(5), nullptr);
    EXPECT_TRUE(layout->getOrnament(3)->isHideScript()) << "the layout's part again";
    EXPECT_TRUE(mpFlag->getFlag(0, 23)) << "no sub-panel in state 17 or 2";
    EXPECT_FALSE(mpCameras->getViewport(2).mVisible);
    EXPECT_TRUE(mpCameras->getViewport(1).mVisible);
    EXPECT_TRUE(scene.isCharacterLoaded(9)) << "an extra character";
    EXPECT_EQ(scene.getCharacter(9), nullptr) << "loaded, not put";

    // A controller whose still is taken runs no sequence: step 3 goes on
    // to step 4.
    nQK::uScene& plain = *makeScene();
    EXPECT_LT(restore(plain, block, [&] { plain.setLayout(layout); }), 40u);
    EXPECT_NE(plain.getCharacter(5), nullptr);
    EXPECT_EQ(plain.getCharacter(1), nullptr);

    // With the sub-panel reading (state 2) the view flag stays down.
    auto* panel = static_cast<uSubPanelCtrlGUI*>(sAppGUI::getInstance()->getGUI(33));
    ASSERT_NE(panel, nullptr);
    pair->clearStillRequest();
    pair->mNoQK = pair->mNoVX = 3;
    ASSERT_TRUE(pair->isRunning());
    mpFlag->setFlag(0, 23, false);
    nQK::uScene& reading = *makeScene();
    panel->mState = 2;
    EXPECT_LT(restore(reading, block, [&] { reading.setLayout(layout); }, 200), 200u);
    EXPECT_TRUE(pair->isStillTaken());
    EXPECT_FALSE(mpFlag->getFlag(0, 23)) << "the partner's page shows again instead";
    EXPECT_NE(reading.getCharacter(5), nullptr);
    pair->requestDelete();
    scene.setLayout(nullptr);
    plain.setLayout(nullptr);
    reading.setLayout(nullptr);
    layout->requestDelete();
    save->setExtraCharacters(nullptr, 0);
}

}  // namespace
