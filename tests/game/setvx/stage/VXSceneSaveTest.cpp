// The VX stage's save block: the store writes its listed bytes only and
// reaches aliased characters through the aliases, the layout objects share
// one kept-state byte, a restore puts one character a frame back at its
// position with its action, and a block from a broken save restores
// within its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/SaveBlocks.h"
#include "game/support/PairCaptureSupport.h"
#include "game/app/sAppSaveData.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/support/AreaTestSupport.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/support/CameraTestSupport.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "app/resource/sResource.h"
#include "game/setvx/stage/rCharacter.h"

using namespace nCameraTest;

namespace {

constexpr const char* kPath = "VX\\chr\\none";
constexpr u32 kBlockBytes = nVX::uScene::STATE_BYTES;
constexpr u32 kEntries = 640;
constexpr u32 kEntryBytes = 224;

template <class T>
T read(const std::vector<u8>& block, u32 offset) {
    T value;
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

template <class T>
void write(std::vector<u8>& block, u32 offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof value);
}

class VXSceneSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        mpTables->mID_CHARACTER = &mCharacters;
        mpTables->mPOSITION = &mPositions;
        for (u32 id : {1u, 2u, 5u, 21u}) mCharacters.list[id].path = KxString(kPath);
        for (auto& row : mPositions.list) row.scale = 1.0f;
        nVX::uScene::useTables(mpTables.get());
        nVX::uCharacter::useTables(mpTables.get());
        cResource* resource = mpResources->createEntry(&nVX::rCharacter::DTI, kPath, 0, 0);
        ASSERT_NE(resource, nullptr);
        resource->addState(cResource::STATE_LOADED);
        mpResource = resource;
    }
    void TearDown() override {
        for (nVX::uScene* scene : {mpFirst.get(), mpSecond.get()})
            for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) scene->setCharacter(id, nullptr);
        mpUnits.reset();
        cUnitRefList::getInstance().update();
        mpResources->release(mpResource);
        nVX::uCharacter::useTables(nullptr);
        nVX::uScene::useTables(nullptr);
        mpTables->mID_CHARACTER = nullptr;
        mpTables->mPOSITION = nullptr;
    }
    void step() {
        cUnitRefList::getInstance().update();
        mpUnits->update();
        nPairCaptureTest::drawCapture();
    }
    u32 placed(const nVX::uScene& scene) const {
        u32 count = 0;
        for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) count += scene.getCharacterSlot(id) != nullptr ? 1 : 0;
        return count;
    }
    nVX::uCharacter* characterIn(const nVX::uScene& scene, s32 id) const {
        return static_cast<nVX::uCharacter*>(scene.getCharacterSlot(u32(id)));
    }
    // Runs the restore to its end, the scene's steps (its place change among
    // them) moving each frame as they do on its line; the frames it took, or
    // 0 when it overran. A `layout` stands for the one the place change makes.
    u32 restoreAll(nVX::uScene& scene, const std::vector<u8>& block, std::vector<u32>* counts = nullptr,
                   nVX::uAppLayout* layout = nullptr) {
        scene.restorePlaceFromSave(block.data());
        if (layout != nullptr) scene.setLayout(layout);
        for (u32 frame = 1; frame <= 200; ++frame) {
            scene.move();
            const bool more = scene.restoreFromSave(block.data());
            if (counts != nullptr) counts->push_back(placed(scene));
            step();
            if (!more) return frame;
        }
        return 0;
    }

    AppSystems mSystems;
    Owned<sResource> mpResources{kxNew<sResource>()};
    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    Owned<nVX::sAppTable> mpTables{kxNew<nVX::sAppTable>()};
    nVX::APP_TABLE_ID_CHARACTER mCharacters{};
    nVX::APP_TABLE_POSITION mPositions{};
    cResource* mpResource = nullptr;
    Owned<nVX::uScene> mpFirst{kxNew<nVX::uScene>()};
    Owned<nVX::uScene> mpSecond{kxNew<nVX::uScene>()};
};

TEST_F(VXSceneSaveTest, TheStoreWritesOnlyTheListedBytes) {
    mpFirst->enterPlace(2);
    ASSERT_NE(mpFirst->putCharacter(1, 3, 7, false, 0.0f), nullptr);
    ASSERT_NE(mpFirst->putCharacter(2, 4, 9, false, 0.0f), nullptr);
    std::vector<u8> block(kBlockBytes, 0xAB);
    mpFirst->storeToSave(block.data());
    EXPECT_EQ(read<s32>(block, 0), -1) << "no layout: no cut";
    EXPECT_EQ(read<s32>(block, 468), -1) << "place 2 is no court";
    EXPECT_EQ(read<s32>(block, 624), 2);
    EXPECT_EQ(read<s16>(block, kEntries), 1);
    EXPECT_EQ(read<s16>(block, kEntries + kEntryBytes), 2);
    EXPECT_EQ(read<s16>(block, kEntries + kEntryBytes + 28), 4) << "the entry's position";
    EXPECT_EQ(read<s32>(block, 4244), 2);
    EXPECT_EQ(read<s32>(block, 4292), -1);
    EXPECT_EQ(read<f32>(block, 4296), 0.0f);
    EXPECT_EQ(read<u32>(block, 4256), 0u) << "no layout: no object enabled";
    struct Range {
        u32 from, to;
    } untouched[] = {{28, 468}, {472, 624}, {628, 640}, {640 + 2 * kEntryBytes, 4224}, {4250, 4252}, {4300, kBlockBytes}};
    for (const Range& r : untouched)
        for (u32 offset = r.from; offset < r.to; ++offset) ASSERT_EQ(block[offset], 0xAB) << "offset " << offset;
}

// While an alias holds both ids of the pair reach the same slot.
TEST_F(VXSceneSaveTest, AnAliasedCharacterIsStoredTwice) {
    ASSERT_NE(mpFirst->putCharacter(5, 3, 0, false, 0.0f), nullptr);
    mSystems.mpFlag->setFlag(5, 200);
    std::vector<u8> block(kBlockBytes, 0);
    mpFirst->storeToSave(block.data());
    ASSERT_EQ(read<s32>(block, 624), 2);
    EXPECT_EQ(read<s16>(block, kEntries), 5);
    EXPECT_EQ(read<s16>(block, kEntries + kEntryBytes), 5);
}

TEST_F(VXSceneSaveTest, TheRestorePutsOneCharacterAFrameAtItsPlace) {
    mpFirst->enterPlace(7);
    struct Case {
        s32 id, position, action;
    } cases[] = {{1, 3, 7}, {2, 4, 9}, {21, 5, 0}};
    for (const Case& c : cases) {
        auto* put = static_cast<nVX::uCharacter*>(mpFirst->putCharacter(c.id, c.position, c.action, false, 0.0f));
        ASSERT_NE(put, nullptr) << c.id;
        put->setAction(c.action);
        put->mSeCtrl.mPlayFlag = c.id != 2;
    }
    characterIn(*mpFirst, 21)->mPos = {1.0f, 2.0f, 3.0f, 0.0f};
    for (u32 frame = 0; frame < 3; ++frame) step();
    std::vector<u8> block(kBlockBytes, 0);
    mpFirst->storeToSave(block.data());
    EXPECT_EQ(read<s32>(block, 468), 0) << "court place without a layout: position 0";

    std::vector<u32> counts;
    EXPECT_GT(restoreAll(*mpSecond, block, &counts), 0u);
    EXPECT_EQ(mpSecond->getPlace(), 7);
    for (size_t n = 1; n < counts.size(); ++n) EXPECT_LE(counts[n], counts[n - 1] + 1) << "frame " << n;
    ASSERT_EQ(placed(*mpSecond), 3u);
    for (const Case& c : cases) {
        const nVX::uCharacter* back = characterIn(*mpSecond, c.id);
        ASSERT_NE(back, nullptr) << c.id;
        EXPECT_EQ(back->getPosition(), c.position) << c.id;
        EXPECT_EQ(back->getAction(), c.action) << c.id;
        EXPECT_EQ(back->mSeCtrl.mPlayFlag, c.id != 2) << c.id << ": Playable from the record";
    }
    const KxVector3 band = characterIn(*mpSecond, 21)->mPos;
    EXPECT_EQ(band.x, 1.0f);
    EXPECT_EQ(band.y, 2.0f);
    EXPECT_EQ(band.z, 3.0f);
}

// The store leaves the last present object's kept bit; the restore gives it
// to every object. Enable bytes go through their mask object by object.
TEST_F(VXSceneSaveTest, EveryLayoutObjectTakesTheLastObjectsKeptBit) {
    const u32 objects = nVX::uAppLayout::ORNAMENT_NUM;
    for (bool last : {false, true}) {
        Owned<nVX::uAppLayout> stored{kxNew<nVX::uAppLayout>()};
        for (u32 n = 0; n < objects; ++n)
            if (nVX::uOrnament* object = stored->getOrnament(n)) {
                object->setHideScript(n + 1 == objects ? last : !last);
                object->mEnable = n % 3 == 0 ? 1 : 0;
            }
        ASSERT_NE(stored->getOrnament(objects - 1), nullptr);
        mpFirst->setLayout(stored.get());
        mpFirst->enterPlace(3);
        std::vector<u8> block(kBlockBytes, 0xAB);
        mpFirst->storeToSave(block.data());
        EXPECT_EQ(block[4249], last ? 1 : 0);
        EXPECT_EQ(block[4260], 255) << "no motion played";

        Owned<nVX::uAppLayout> restored{kxNew<nVX::uAppLayout>()};
        for (u32 n = 0; n < objects; ++n)
            if (nVX::uOrnament* object = restored->getOrnament(n)) {
                object->setHideScript(!last);
                object->mEnable = n % 3 == 0 ? 0 : 1;
            }
        EXPECT_GT(restoreAll(*mpSecond, block, nullptr, restored.get()), 0u);
        for (u32 n = 0; n < objects; ++n) {
            if (const nVX::uOrnament* object = restored->getOrnament(n)) {
                EXPECT_EQ(object->isHideScript(), last) << n;
                EXPECT_EQ(object->mEnable, n % 3 == 0 ? 1 : 0) << n;
            }
        }
        mpFirst->setLayout(nullptr);
        mpSecond->setLayout(nullptr);
    }
}

// A block from a broken save: counts, ids, places and floats outside their
// ranges restore within the stage's bounds.
TEST_F(VXSceneSaveTest, ABrokenBlockRestoresWithinItsBounds) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        const char* name;
        s32 place, count;
        s16 ids[3];
        f32 band;
        u32 placedAfter;
    } cases[] = {
        {"a count past the room is cut to 16", 2, 100000, {1, 2, 5}, 0.0f, 3},
        {"a negative count puts nothing", 2, -4, {1, 2, 5}, 0.0f, 0},
        {"ids outside 1-109 are skipped", 2, 3, {0, 110, -32768}, 0.0f, 0},
        {"negative entries are not put", 2, 3, {-1, -2, 21}, nan, 1},
        {"band words not finite restore as 0", 2, 1, {21, 0, 0}, inf, 1},
        {"no place: nothing restores", 32, 3, {1, 2, 5}, 0.0f, 0},
        {"a place past the set's: nothing restores", 5000, 3, {1, 2, 5}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        std::vector<u8> block(kBlockBytes, 0);
        write<s32>(block, 4244, c.place);
        write<s32>(block, 624, c.count);
        write<s32>(block, 468, 9999);
        for (u32 n = 0; n < 16; ++n) write<s16>(block, kEntries + n * kEntryBytes, c.ids[n % 3]);
        for (u32 word = 0; word < 4; ++word) write<f32>(block, 4224 + word * 4, c.band);
        write<f32>(block, 4, nan);
        Owned<nVX::uScene> scene{kxNew<nVX::uScene>()};
        EXPECT_GT(restoreAll(*scene, block), 0u) << c.name;
        EXPECT_EQ(placed(*scene), c.placedAfter) << c.name;
        if (nVX::uCharacter* band = characterIn(*scene, 21)) {
            EXPECT_EQ(band->mPos.x, 0.0f) << c.name;
            EXPECT_EQ(band->mPos.w, 0.0f) << c.name;
        }
        for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) scene->setCharacter(id, nullptr);
    }
    // The layout camera's frame and speed: not finite, 0 and 1.
    std::vector<u8> block(kBlockBytes, 0);
    write<s32>(block, 4244, 2);
    write<f32>(block, 4, nan);
    write<f32>(block, 8, inf);
    Owned<nVX::uAppLayout> layout{kxNew<nVX::uAppLayout>()};
    Owned<nVX::uScene> scene{kxNew<nVX::uScene>()};
    EXPECT_GT(restoreAll(*scene, block, nullptr, layout.get()), 0u);
    EXPECT_EQ(layout->getCameraFrame(), 0.0f);
    EXPECT_EQ(layout->getCameraSpeed(), 1.0f);
    scene->setLayout(nullptr);
}

// A put character is owned by its stage and takes the light flag in state
// bit 0; putting on an occupied slot changes nothing; a release keeps the
// unit.
TEST_F(VXSceneSaveTest, AnOccupiedSlotAndAReleaseLeaveTheCharacterAsItIs) {
    auto* lit = static_cast<nVX::uCharacter*>(mpFirst->putCharacter(2, 4, 0, true, 0.0f));
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->getOwnerScene(), mpFirst.get());
    EXPECT_NE(lit->mState & nVX::uCharacter::STATE_TALKING, 0u) << "the light flag";
    auto* first = static_cast<nVX::uCharacter*>(mpFirst->putCharacter(1, 3, 7, false, 0.0f));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getOwnerScene(), mpFirst.get());
    EXPECT_EQ(first->mState & nVX::uCharacter::STATE_TALKING, 0u);
    first->setAction(7);
    EXPECT_EQ(mpFirst->putCharacter(1, 4, 9, true, 5.0f), first);
    EXPECT_EQ(first->getPosition(), 3);
    EXPECT_EQ(first->getAction(), 7);
    EXPECT_EQ(first->mState & nVX::uCharacter::STATE_TALKING, 0u) << "nor its light bit";
    mpFirst->releaseCharacter(1, 3.0f, true);
    mpFirst->releaseAllCharacters();
    EXPECT_EQ(mpFirst->getCharacter(1), first);
    EXPECT_NE(first->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
}

// Loaded while a pair-reasoning sequence runs: the snapshot kept beside the
// controller's record comes back with its own camera on viewport 2 until
// the controller has frozen it into its still picture; then the snapshot's
// cast and camera go and the block's own characters are put.
TEST_F(VXSceneSaveTest, ARestoreIntoPairReasoningShowsItsSnapshotUntilTheStillIsTaken) {
    Owned<sAppCamera> cameras{kxNew<sAppCamera>()};
    cameras->setupCameras();
    Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
    ASSERT_NE(mpFirst->putCharacter(1, 3, 7, false, 0.0f), nullptr);
    ASSERT_NE(mpFirst->putCharacter(2, 4, 9, false, 0.0f), nullptr);
    mpFirst->takeSnapshot();
    u8* snapshot = save->getGame() + nSaveBlock::game::BODY + nScenarioSave::PAIR_SNAPSHOT_VX;
    mpFirst->getSnapshot(snapshot);
    u8* camera = snapshot + 10 * kEntryBytes;
    const f32 eye[3] = {10.0f, 20.0f, 30.0f}, target[3] = {1.0f, 2.0f, 3.0f};
    const u32 cut = 2;
    std::memcpy(camera, &cut, 4);
    std::memcpy(camera + 16, eye, sizeof eye);
    std::memcpy(camera + 32, target, sizeof target);
    const f32 planes[3] = {50.0f, 5.0f, 5000.0f};
    std::memcpy(camera + 48, planes, sizeof planes);
    for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) mpFirst->setCharacter(id, nullptr);
    ASSERT_NE(mpFirst->putCharacter(5, 5, 0, false, 0.0f), nullptr);
    mpFirst->enterPlace(2);
    std::vector<u8> block(kBlockBytes, 0);
    mpFirst->storeToSave(block.data());

    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    pair->mNoQK = pair->mNoVX = 3;
    ASSERT_TRUE(pair->isRunning());
    mpSecond->restorePlaceFromSave(block.data());
    bool sawSnapshot = false, sawFinish = false;
    u32 frame = 0;
    for (bool more = true; more && frame < 200; ++frame) {
        mpSecond->move();
        more = mpSecond->restoreFromSave(block.data());
        const u32 restoreStep = mpSecond->getRestoreStep();
        if (restoreStep == 7) {
            sawSnapshot = true;
            EXPECT_NE(characterIn(*mpSecond, 1), nullptr);
            EXPECT_NE(characterIn(*mpSecond, 2), nullptr);
            EXPECT_EQ(characterIn(*mpSecond, 5), nullptr) << "the block's cast waits";
            ASSERT_NE(characterIn(*mpSecond, 1), nullptr);
            EXPECT_EQ(characterIn(*mpSecond, 1)->getPosition(), 3);
            EXPECT_EQ(characterIn(*mpSecond, 1)->getAction(), 7);
            cUnit* shown = cameras->getAltStageCamera();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->isKindOf(&uAppMotionCamera::DTI));
            const auto* pairCamera = static_cast<const uAppMotionCamera*>(shown);
            EXPECT_EQ(pairCamera->mCut, cut);
            EXPECT_EQ(pairCamera->mCameraPos.y, 20.0f);
            EXPECT_EQ(pairCamera->mTargetPos.z, 3.0f);
            EXPECT_EQ(pairCamera->mNearPlane, 5.0f);
            EXPECT_EQ(pairCamera->mFarPlane, 5000.0f);
            EXPECT_EQ(cameras->getViewportCamera(2), static_cast<const uCamera*>(pairCamera));
            EXPECT_FALSE(pair->isFinishRequested());
        }
        if (restoreStep == 8) sawFinish = pair->isFinishRequested();
        step();
    }
    EXPECT_LT(frame, 200u);
    EXPECT_TRUE(sawSnapshot);
    EXPECT_TRUE(sawFinish) << "step 7 asks the controller to finish";
    EXPECT_TRUE(pair->isStillTaken());
    EXPECT_EQ(characterIn(*mpSecond, 1), nullptr) << "the snapshot's cast went";
    EXPECT_EQ(characterIn(*mpSecond, 2), nullptr);
    EXPECT_NE(characterIn(*mpSecond, 5), nullptr);
    EXPECT_EQ(cameras->getAltStageCamera(), nullptr) << "the stage camera on viewport 2 again";
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, 23)) << "no sub-panel in state 17 or 2";

    // With the sub-panel in state 17 the partner's page shows again instead.
    Owned<sAppGUI> gui{nAreaTest::makeAppGUI()};
    Owned<uSubPanelCtrlGUI> panel{kxNew<uSubPanelCtrlGUI>()};
    gui->setGUI(33, panel.get());
    for (s32 state : {17, 2, 5}) {
        panel->mState = state;
        mSystems.mpFlag->clearFlag(0, 23);
        for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) mpSecond->setCharacter(id, nullptr);
        pair->clearStillRequest();
        pair->mNoQK = pair->mNoVX = 3;
        EXPECT_GT(restoreAll(*mpSecond, block), 0u) << state;
        EXPECT_EQ(mSystems.mpFlag->getFlag(0, 23), state == 5) << state;
    }
    gui->setGUI(33, nullptr);

    // Without a running sequence the restore goes from step 3 to step 4.
    for (u32 id = 0; id < nVX::uScene::CHARACTER_SLOTS; ++id) mpSecond->setCharacter(id, nullptr);
    pair->mNoQK = pair->mNoVX = -1;
    ASSERT_FALSE(pair->isRunning());
    std::vector<u32> counts;
    EXPECT_GT(restoreAll(*mpSecond, block, &counts), 0u);
    for (u32 n : counts) EXPECT_LE(n, 1u) << "only the block's character";
    EXPECT_NE(characterIn(*mpSecond, 5), nullptr);
}

// The stage asks its layout for the state of its position move.
TEST_F(VXSceneSaveTest, TheLayoutStateQueryAsksTheLayoutsPositionMove) {
    EXPECT_FALSE(mpFirst->askLayoutState(0)) << "no layout";
    Owned<nVX::uAppLayout> layout{kxNew<nVX::uAppLayout>()};
    mpFirst->setLayout(layout.get());
    EXPECT_TRUE(mpFirst->askLayoutState(nVX::uAppLayout::MOVE_IDLE));
    layout->setMoveState(nVX::uAppLayout::MOVE_TO_POSITION);
    EXPECT_TRUE(mpFirst->askLayoutState(nVX::uAppLayout::MOVE_TO_POSITION));
    EXPECT_FALSE(mpFirst->askLayoutState(nVX::uAppLayout::MOVE_IDLE));
    mpFirst->setLayout(nullptr);
}

}  // namespace
