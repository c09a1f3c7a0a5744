// The message window family over the sample data set: after the loading
// phases of each set the GUI manager's window makes its name tag, next icon
// and caption, the name tag reads the set's name file and the caption the
// caption file in both languages; the character rows name the speakers'
// pictures, which lie in the common folder with the dummy picture and the
// cut-in's pictures. (The layouts load only with a render device; the
// picture tests build the same.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/unit/cUnitRef.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/MessageWindowLayouts.h"
#include "sampledata/SampleData.h"

namespace {

namespace sample = nSampleData;

class AppDataSetMessageWindowTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(sample::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
        mpUnits = kxNew<sAppUnit>();
    }
    void TearDown() override {
        if (mpGUI != nullptr) gui().closeAll();
        settle();
        kxDelete(mpUnits);
        // The GUI system lets its references go before the entries do.
        kxDelete(mpGUI);
        mpGUI = nullptr;
        AppResourceFixture::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    ::testing::AssertionResult loadPhases() {
        mpResource->resetTitlePhase();
        return loadStartPhases();
    }
    void settle() {
        for (u32 frame = 0; frame < 3; ++frame) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }

    sAppUnit* mpUnits = nullptr;
};

}  // namespace

TEST_F(AppDataSetMessageWindowTest, EachSetsWindowFindsItsNamesAndCaptionsInBothLanguages) {
    const struct {
        s32 set;
        bool qk;
        const char* folder;
    } sets[] = {{sLauncher::EPISODE_QK, true, "QK"}, {sLauncher::EPISODE_VX, false, "VX"}};
    for (const auto& s : sets) {
        for (u32 language : {0u, 1u}) {
            const std::string code = language == 0 ? "jpn" : "eng";
            SCOPED_TRACE(std::string(s.folder) + " " + code);
            mpLauncher->changeEpisodeSet(s.set);
            ASSERT_TRUE(loadPhases());
            // The set's title messages in the language the user chose.
            for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) mpGUI->setLanguage(language, slot);
            const std::string titleArchive = std::string("archive\\") + s.folder + "\\msg_title_jpn";
            ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, titleArchive.c_str(), false));
            ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
            cUnit* unit = gui().getGUI(0);
            settle();
            ASSERT_TRUE(unit != nullptr && unit->isKindOf(&uMsgWndGUI::DTI));
            auto* window = static_cast<uMsgWndGUI*>(unit);
            uNameTagGUI* tag = window->getNameTag();
            uNextIconGUI* icon = window->getNextIcon();
            uMsgCaptionGUI* caption = window->getCaption();
            ASSERT_NE(tag, nullptr);
            ASSERT_NE(icon, nullptr);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(icon->mVariant, 0);
            for (u32 id : {1u, 2u, 30u})
                EXPECT_STREQ(tag->nameText(s32(id)), sample::speakerName(s.qk, code, id).c_str()) << id;
            EXPECT_STREQ(tag->nameText(s.qk ? 49 : 68), "") << "the empty name";
            ASSERT_TRUE(caption->mpCaptions != nullptr && caption->mpCaptions->isKindOf(&rGUIMessage::DTI));
            EXPECT_STREQ(static_cast<rGUIMessage*>(caption->mpCaptions)->getMessage(30),
                         sample::captionMessages(s.qk, code).messages[30].c_str());
            gui().closeAll();
            settle();
        }
    }
}

TEST_F(AppDataSetMessageWindowTest, TheCharacterRowsNameTheSpeakersPicturesInTheCommonFolder) {
    const std::string native = mDir.host("nativeDX11x64/");
    for (const sample::FlatPicture& picture : sample::msgWndPictures()) {
        std::string path = picture.path;
        for (char& c : path) c = c == '\\' ? '/' : c;
        EXPECT_TRUE(std::filesystem::exists(native + path + ".tex")) << path;
    }
    const struct {
        s32 set;
        const KxDTI* tables;
    } sets[] = {{sLauncher::EPISODE_QK, &nQK::sAppTable::DTI}, {sLauncher::EPISODE_VX, &nVX::sAppTable::DTI}};
    for (const auto& s : sets) {
        SCOPED_TRACE(s.set);
        mpLauncher->changeEpisodeSet(s.set);
        ASSERT_TRUE(loadPhases());
        auto* tables = static_cast<sAppTable*>(s.tables->newInstance());
        ASSERT_NE(tables, nullptr);
        while (!tables->pollLoad()) {
        }
        const auto expectRows = [](const auto* table) {
            ASSERT_NE(table, nullptr);
            for (u32 n : {1u, 2u}) EXPECT_STREQ(table->list[n].iconPath.text(), sample::speakerIconPath(n).c_str()) << n;
        };
        if (s.set == sLauncher::EPISODE_QK)
            expectRows(static_cast<nQK::sAppTable*>(tables)->mID_CHARACTER);
        else
            expectRows(static_cast<nVX::sAppTable*>(tables)->mID_CHARACTER);
        tables->requestReload();
        kxDelete(tables);
    }
}
