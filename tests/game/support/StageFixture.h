#pragma once
// What the tests of a set's stage share: the sample data set loaded as at
// start-up with the set's tables, or the set's sample place; the game
// systems the stage, its layout and the script commands reach (made before
// a test and deleted after it in the reverse order); a stage on the layout
// line, script player 3 on its text object and the frame that moves them;
// and QK rows of places, characters and positions that a test fills.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppEffect.h"
#include "app/unit/rScheduler.h"
#include "fx/effect/rEffectList.h"
#include "game/camera/uAppEffect.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "game/screen/sAppFade.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/rCollision.h"
#include "sampledata/JurySamples.h"
#include "sampledata/TrialSamples.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "sampledata/SampleData.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/PlaceSamples.h"

namespace nStageTest {

// The classes of a set that a stage test drives.
struct QK {
    using Scenario = nQK::sScenario;
    using Scene = nQK::uScene;
    using Player = nQK::uScriptPlayer;
    using Tables = nQK::sAppTable;
    static constexpr s32 SET = sLauncher::EPISODE_QK;
    static const nStageWriter::PlaceSet& samplePlace() { return nStageWriter::qkPlace(); }
};
struct VX {
    using Scenario = nVX::sScenario;
    using Scene = nVX::uScene;
    using Player = nVX::uScriptPlayer;
    using Tables = nVX::sAppTable;
    static constexpr s32 SET = sLauncher::EPISODE_VX;
    static const nStageWriter::PlaceSet& samplePlace() { return nStageWriter::vxPlace(); }
};

// A sample place's collision as its layout holds it: the room mesh of the
// place's archive at `path`, loaded with its six walls.
inline void expectRoomCollision(const cResource* held, const char* path) {
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->isKindOf(&rCollision::DTI));
    const auto* collision = static_cast<const rCollision*>(held);
    EXPECT_STREQ(collision->getPath(), path);
    EXPECT_TRUE(collision->isLoaded());
    EXPECT_EQ(collision->getPartNum(), 6u);
}

// The place, character and position rows a QK test fills (the positions
// at scale 1), lent to tables the QK scenario reads until taken back.
struct QKStageRows {
    QKStageRows() {
        for (auto& row : mPositions.list) row.scale = 1.0f;
    }
    // Place `place` loads from the archive and schedule at `path`.
    void setPlace(s32 place, const char* path) {
        mPlaces.list[place].path = KxString(path);
        mPlaces.list[place].archive = KxString(path);
    }
    // Character `id` is the stage writer's sample character `number`.
    void setSampleCharacter(s32 id, int number) {
        mCharacters.list[id].path = KxString(nStageWriter::characterPath(number).c_str());
        mCharacters.list[id].archive = KxString(nStageWriter::characterFolder(number).c_str());
    }
    nQK::sAppTable* lend() {
        auto* tables = kxNew<nQK::sAppTable>();
        tables->mID_PLACE = &mPlaces;
        tables->mID_CHARACTER = &mCharacters;
        tables->mPOSITION = &mPositions;
        nQK::sScenario::useTables(tables);
        return tables;
    }
    // Before the tables go, so that they free none of the rows.
    void takeBack(nQK::sAppTable* tables) {
        nQK::sScenario::useTables(nullptr);
        if (tables == nullptr) return;
        tables->mID_PLACE = nullptr;
        tables->mID_CHARACTER = nullptr;
        tables->mPOSITION = nullptr;
    }

    nQK::APP_TABLE_ID_PLACE mPlaces{};
    nQK::APP_TABLE_ID_CHARACTER mCharacters{};
    nQK::APP_TABLE_POSITION mPositions{};
};

}  // namespace nStageTest

template <class Set>
class StageFixture : public AppResourceFixture {
protected:
    using Scenario = typename Set::Scenario;
    using Scene = typename Set::Scene;
    using Player = typename Set::Player;
    using Tables = typename Set::Tables;

    // What a test's systems have beside the flags, the scenario, the units
    // and the cameras.
    enum SystemParts : u32 {
        RUNNING = 1u << 0,         // the scenario runs
        EFFECTS = 1u << 1,         // the effect system
        SCREEN_EFFECTS = 1u << 2,  // its quake and flash units (with EFFECTS)
        FADERS = 1u << 3,          // the fade system with its faders
        SCRIPT_SYSTEMS = RUNNING | EFFECTS | SCREEN_EFFECTS | FADERS,
    };

    // The tables and the systems go before the resource manager.
    void TearDown() override {
        kxDelete(mpTables);
        kxDelete(mpCameras);
        kxDelete(mpFade);
        kxDelete(mpEffect);
        kxDelete(mpUnits);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }

    // The sample data set written and loaded as at start-up into the set,
    // with the set's tables.
    void loadSampleSet() {
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        ASSERT_TRUE(loadStartPhases(Set::SET));
        mpTables = kxNew<Tables>();
        ASSERT_NE(mpTables, nullptr);
        ASSERT_TRUE(finish([this] { return mpTables->pollLoad(); }));
    }
    // The set chosen and the stage writer's sample place of the set written,
    // its archive asked for.
    void loadSamplePlace() {
        mpLauncher->changeEpisodeSet(Set::SET);
        std::string error;
        ASSERT_TRUE(nStageWriter::writePlaceSample(Set::samplePlace(), mDir.path(), error)) << error;
        mpResource->enableArchives();
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, Set::samplePlace().placePath, false));
    }
    // A place archive asked for and loaded.
    void loadPlaceArchive(const char* archive) {
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, archive, false));
        ASSERT_TRUE(finish([this] {
            mpResource->update();
            return mpResource->isAllLoaded();
        }));
    }
    // The groups of the first `count` records of the loose material file
    // beside `model`: bits 21-28 of each record's word at 28 (no textures);
    // none when the file is shorter.
    std::vector<u32> materialGroups(const char* model, u32 count) {
        const std::string host = nStageWriter::hostFileOf(mDir.host("nativeDX11x64"), model, "mrl");
        std::ifstream in(host, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<u32> groups;
        for (u32 i = 0; i < count && bytes.size() >= 40u + 72u * count; ++i) {
            u32 word = 0;
            std::memcpy(&word, bytes.data() + 40 + 72 * i + 28, 4);
            groups.push_back(word >> 21 & 0xFFu);
        }
        return groups;
    }
    // The set's jury table as the generator writes it: a row per juror.
    void expectJuryTable() {
        for (u32 juror = 0; juror < 6; ++juror) {
            const auto* row = kxTableRow(mpTables->mBATTLE_THRUST, juror);
            ASSERT_NE(row, nullptr) << juror;
            const nSampleData::BattleThrustRow made = nSampleData::battleThrustRow(juror);
            const f32 read[] = {row->nx, row->nz, row->nr, row->spotPosX, row->spotPosY, row->spotPosZ, row->spotThrustPosY};
            const f32 written[] = {made.nx, made.nz, made.nr, made.spotPosX, made.spotPosY, made.spotPosZ, made.spotThrustPosY};
            for (u32 i = 0; i < 7; ++i) EXPECT_EQ(read[i], written[i]) << "juror " << juror << " field " << i;
        }
    }
    // The trial chapter's jury walkthrough: EXAM_AND_JUROR row 2 is JURY_1
    // without a press, and JUROR_PIT, parallel to it, pits JURY_1 against
    // the answering seat on row 2 and nothing on the rows before.
    void expectJuryWalkthroughRows() {
        const auto* exam = kxTableRow(mpTables->mEXAM_AND_JUROR, 2);
        ASSERT_NE(exam, nullptr);
        EXPECT_EQ(exam->labelNo, nSampleData::kTrialLabelJuryStatement);
        for (u32 index = 0; index < 3; ++index) {
            const auto* pit = kxTableRow(mpTables->mJUROR_PIT, index);
            ASSERT_NE(pit, nullptr) << index;
            u32 needed = 0;
            if constexpr (requires { pit->isPitNeeded; }) needed = pit->isPitNeeded;
            else needed = pit->isButsuNeeded;
            EXPECT_EQ(pit->scenarioNo, nSampleData::kTrialScenarioNo) << index;
            EXPECT_EQ(pit->chapterNo, nSampleData::kTrialChapterNo) << index;
            EXPECT_EQ(needed, index == 2 ? 1u : 0u) << index;
            if (index == 2) {
                EXPECT_EQ(pit->labelNo, nSampleData::kTrialLabelJuryStatement);
                EXPECT_EQ(s32(pit->jurorPos), nSampleData::kTrialAnsweringSeat);
            }
        }
    }
    // The resource of class T at `path`, loaded at once; null when it is
    // missing or of another class.
    template <class T>
    T* load(const char* path) {
        cResource* found = mpResource->getResource(&T::DTI, path, sResource::OPTION_SYNC);
        if (found != nullptr && !found->isKindOf(&T::DTI)) {
            mpResource->release(found);
            return nullptr;
        }
        return static_cast<T*>(found);
    }

    // The set's clash glass: its model and motion list from the set's own
    // archive, its material file loose beside it as the stage writer makes
    // it for the build's shader package.
    void expectClashGlass(const char* set) {
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, nStageWriter::clashGlassArchivePath(set).c_str(), false));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
        rModel* model = load<rModel>(nStageWriter::kClashGlassPath);
        EXPECT_NE(model, nullptr);
        if (model != nullptr) mpResource->release(model);
        rMotionList* motions = load<rMotionList>(nStageWriter::kClashGlassPath);
        ASSERT_NE(motions, nullptr);
        ASSERT_GE(motions->getMotionNum(), 1u);
        ASSERT_NE(motions->getMotion(0), nullptr);
        EXPECT_EQ(motions->getMotion(0)->mFrameNum, nStageWriter::kClashGlassFrames);
        mpResource->release(motions);
        nStageWriter::MaterialIdentities ids;
        ASSERT_TRUE(nSampleData::shaderPackageIdentities(ids));
        const std::vector<uint8_t> expected = nStageWriter::clashGlassMaterialFile(ids, set).bytes;
        std::ifstream file(mDir.host(std::string("nativeDX11x64/") + set + "/scene/pair_reasoning/ClashGlass.mrl"), std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), expected);
        // The breaking's effect list and timeline: the glass on track 0, the effect on track 1.
        cResource* effects = load<rEffectList>(nStageWriter::kClashGlassEffectPath);
        EXPECT_NE(effects, nullptr);
        if (effects != nullptr) mpResource->release(effects);
        rScheduler* timeline = load<rScheduler>(nStageWriter::kClashGlassTimelinePath);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getFrameNum(), nStageWriter::kClashGlassTimelineFrames);
        ASSERT_EQ(timeline->getTrackNum(), 2u);
        const bool qk = std::string(set) == "QK";
        EXPECT_EQ(timeline->getTrack(0)->mpClass, qk ? &nQK::uCameraFollowModel::DTI : &nVX::uCameraFollowModel::DTI);
        EXPECT_EQ(timeline->getTrack(1)->mpClass, &uAppEffect::DTI);
        mpResource->release(timeline);
    }

    // The systems with the `parts` (SystemParts) named.
    void createSystems(u32 parts) {
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<Scenario>();
        if ((parts & RUNNING) != 0) mpScenario->setRunning();
        mpUnits = kxNew<sAppUnit>();
        if ((parts & EFFECTS) != 0) {
            mpEffect = kxNew<sAppEffect>();
            if ((parts & SCREEN_EFFECTS) != 0) mpEffect->createScreenEffects();
        }
        if ((parts & FADERS) != 0) {
            mpFade = kxNew<sAppFade>();
            mpFade->createFaders();
        }
        mpCameras = kxNew<sAppCamera>();
        mpCameras->setupCameras();
    }
    // Player 3 of the set typing into its own text object, the scenario's.
    void bindPlayer() {
        mpPlayer = Player::create(3);
        mpText = kxNew<cGUIObjScript>();
        mpPlayer->bindTextObject(mpText);
        mpScenario->setScriptPlayer(3, mpPlayer);
    }
    void unbindPlayer() {
        if (mpScenario != nullptr) mpScenario->setScriptPlayer(3, nullptr);
        kxDelete(mpPlayer);
        mpPlayer = nullptr;
        kxDelete(mpText);
        mpText = nullptr;
    }
    // A stage on the layout line, the scenario's scene.
    void addScene() {
        mpScene = kxNew<Scene>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpScenario->setScene(mpScene);
    }
    // The stage and its characters go with the next frames.
    void removeScene() {
        if (mpScene == nullptr) return;
        mpScene->killAllCharacters(0.0f);
        mpScene->requestDelete();
    }
    // A frame: the player types and runs its wait, then the units move; with
    // `mUpdateResources` the loader then files what has come in.
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            if (mpPlayer != nullptr) {
                mpPlayer->move();
                mpPlayer->update();
            }
            cUnitRefList::getInstance().update();
            mpUnits->update();
            if (mUpdateResources) mpResource->update();
        }
    }
    bool waits() const { return mpPlayer->mExtendRoutine != 0; }

    bool mUpdateResources = false;
    Tables* mpTables = nullptr;
    sAppFlag* mpFlag = nullptr;
    Scenario* mpScenario = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppEffect* mpEffect = nullptr;
    sAppFade* mpFade = nullptr;
    sAppCamera* mpCameras = nullptr;
    Scene* mpScene = nullptr;
    Player* mpPlayer = nullptr;
    cGUIObjScript* mpText = nullptr;
};

using QKStageFixture = StageFixture<nStageTest::QK>;
using VXStageFixture = StageFixture<nStageTest::VX>;
