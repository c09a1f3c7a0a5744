// The launcher moved through every episode set by the in-game areas' load
// and leave steps over the sample data, with the game's main system doing
// the set switch: the scenario manager and the table set of each value, its
// identifier and scenario tables as its own set's data holds them, and the
// asset paths of each value.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

#include "game/program/sSkeletonMain.h"
#include "app/support/DataFolder.h"
#include "app/support/FakeMachine.h"
#include "core/object/KxDefineClass.h"
#include "game/app/area/HostAreas.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "game/table/sAppTable.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/SampleData.h"
#include "table_writer/TableWriter.h"

class sSetSwitchSkeleton : public sSkeletonMain {
    KX_DECLARE_CLASS(sSetSwitchSkeleton)

public:
    sSetSwitchSkeleton() { mReleaseCoreOnDestroy = false; }
};

KX_DEFINE_CLASS(sSetSwitchSkeleton, sSkeletonMain, 0);

namespace {

struct Step {
    KxDTI* area;  // the in-game area of the value; null: the leave step of the one before
    s32 value;
    const KxDTI* scenario;  // the live manager's class; null: none asked
    const KxDTI* tables;    // the table set's class; null: none
    const char* setName;    // the schema prefix of the identifier tables, and its data's seed
    u32 seed;
    const char* scenePath;  // "scene\s10\st_a" as the value maps it
};

const Step kSteps[] = {
    {&aVXInGame::DTI, 1, &nVX::sScenario::DTI, &nVX::sAppTable::DTI, "nVX::", 1, "VX\\scene\\s10\\st_a"},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, "scene\\s10\\st_a"},
    {&aQKInGame::DTI, 2, &nQK::sScenario::DTI, &nQK::sAppTable::DTI, "nQK::", 2, "QK\\scene\\s10\\st_a"},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, "scene\\s10\\st_a"},
    {&aLauncherInGame::DTI, 3, nullptr, &nVask::sAppTable::DTI, nullptr, 0, "scene\\s10\\st_a"},
    {nullptr, 0, nullptr, nullptr, nullptr, 0, "scene\\s10\\st_a"},
};

// The file bytes of an identifier table as the sample data built it for the set.
std::string writtenBytes(const std::string& tableClass, u32 seed) {
    std::string error, bytes;
    KxObject* table = nTableWriter::buildTable(tableClass, nSampleData::identifierRows(tableClass, seed), error);
    if (table == nullptr) return error;
    nTableWriter::fileBytes(table, bytes);
    kxDelete(table);
    return bytes;
}

// Every identifier and scenario table of the set loaded, each holding its own set's rows.
template <class Set>
void expectOwnIdentifierTables(Set& tables, const std::string& setName, u32 seed) {
    u32 checked = 0;
    tables.forEachMember([&](auto* member) {
        using Table = std::remove_pointer_t<decltype(member)>;
        const std::string name = Table::DTI.getName();
        if (name.rfind(setName + "APP_TABLE_ID_", 0) != 0) return;
        ASSERT_NE(member, nullptr) << name;
        std::string bytes;
        ASSERT_TRUE(nTableWriter::fileBytes(member, bytes)) << name;
        EXPECT_EQ(bytes, writtenBytes(name, seed)) << name;
        ++checked;
    });
    EXPECT_GE(checked, 20u);
}

// The scenario start's check of scenario 0 runs the set's check message
// through its preset script: flags, court-record lists and, in the QK set,
// registers take its codes.
template <class Scenario>
void expectCheckMessageRuns(sScenario& current, bool registers) {
    auto& scenario = static_cast<Scenario&>(current);
    scenario.mScenarioNo = 0;
    scenario.mChapterNo = 1;
    EXPECT_TRUE(scenario.checkScenarioData());
    EXPECT_EQ(scenario.getJumpRequest(), 0);
    const sAppFlag* flags = sAppFlag::getInstance();
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->getFlag(0, 5));
    EXPECT_TRUE(scenario.hasEvidence(3));
    EXPECT_TRUE(scenario.isTopicHeard(2));
    EXPECT_EQ(scenario.mReg[1], registers ? 7u : 0u);
}

}  // namespace

TEST(EpisodeSetAreasTest, TheLauncherMovesThroughEverySetByTheInGameAreas) {
    DataFolderScope data;
    FakeMachine machine(4);
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    sSkeletonMain* main = kxNew<sSetSwitchSkeleton>();
    ASSERT_NE(main, nullptr);
    sLauncher* launcher = main->getLauncher();

    aAppArea* area = nullptr;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.value);
        if (step.area != nullptr) {
            area = static_cast<aAppArea*>(step.area->newInstance());
            ASSERT_NE(area, nullptr);
            bool loaded = false;
            for (u32 frame = 0; frame < 20000 && !loaded; ++frame) {
                loaded = area->loadStep();
                if (!loaded) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ASSERT_TRUE(loaded);
        } else {
            area->leave();
            kxDelete(area);
            area = nullptr;
        }
        EXPECT_EQ(launcher->getEpisodeSet(), step.value);
        if (step.scenario != nullptr) {
            EXPECT_TRUE(main->getScenario()->isKindOf(step.scenario));
        }
        sAppTable* tables = main->getAppTable();
        if (step.tables == nullptr) {
            EXPECT_EQ(tables, nullptr);
        } else {
            ASSERT_NE(tables, nullptr);
            EXPECT_EQ(tables->getDTI(), step.tables);
        }
        if (step.value == 1) expectOwnIdentifierTables(*static_cast<nVX::sAppTable*>(tables), step.setName, step.seed);
        if (step.value == 2) expectOwnIdentifierTables(*static_cast<nQK::sAppTable*>(tables), step.setName, step.seed);
        if (step.value == 1) expectCheckMessageRuns<nVX::sScenario>(*main->getScenario(), false);
        if (step.value == 2) expectCheckMessageRuns<nQK::sScenario>(*main->getScenario(), true);
        KxString out;
        EXPECT_STREQ(launcher->mapAssetPath(out, "scene\\s10\\st_a"), step.scenePath);
        EXPECT_STREQ(launcher->mapAssetPath(out, "archive\\s01\\a.arc"),
                     step.value == 1 ? "archive\\VX\\s01\\a.arc"
                                     : step.value == 2 ? "archive\\QK\\s01\\a.arc" : "archive\\s01\\a.arc");
    }
    kxDelete(main);
}
