// The text-page GUI: table pages take their text and title from the set's
// text-page files, titled or not; the add-on rows read their text from the
// add-on message files under the add-on content's folder, and a missing file
// puts the scenario's add-on state at 2 and keeps the slot's texts; slot 0
// alone keeps the current page and the text-page flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/resource/sResource.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "game/support/InMemoryResources.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

class TextcutGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        mpManager.reset(kxNew<sResource>());
        mpScenario.reset(kxNew<nQK::sScenario>());
        mpGUI.reset(kxNew<uTextcutGUI>());
        ASSERT_TRUE(nAddOnContent::setContentId("77"));
    }
    void TearDown() override {
        mResources.releaseAll(*mpManager);
        mpGUI.reset();
        mpScenario.reset();
        mpManager.reset();
        nAddOnContent::setContentId("00000001");
    }
    // The add-on file `name` with messages "<name> 0" .. "<name> 3".
    void addFile(const std::string& name) {
        nGuiTextFixture::MessageSet set;
        set.name = name;
        for (int i = 0; i < 4; ++i) set.messages.push_back(name + " " + std::to_string(i));
        ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, "AddOnContents\\77\\00\\0002\\msg\\" + name,
                                  nGuiTextFixture::writeGmd(set)),
                  nullptr);
    }

    InMemoryResources mResources;
    Owned<sResource> mpManager;
    Owned<nQK::sScenario> mpScenario;
    Owned<uTextcutGUI> mpGUI;
};

}  // namespace

TEST_F(TextcutGUITest, AddOnRowsShowTheMessageOfTheirFile) {
    addFile("txtcut8_jpn");
    addFile("txtcut9_jpn");
    struct Case {
        s32 row;
        const char* text;
    };
    const Case cases[] = {
        {39, "txtcut8_jpn 0"}, {40, "txtcut8_jpn 1"}, {42, "txtcut8_jpn 3"},
        {43, "txtcut9_jpn 0"}, {46, "txtcut9_jpn 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_TRUE(mpGUI->showTextPageQK(c.row, 0));
        EXPECT_STREQ(mpGUI->mPages[0].mText.text(), c.text);
        EXPECT_TRUE(mpGUI->mPages[0].mShown);
    }
    EXPECT_EQ(mpScenario->getAddOnState(), 0);
    // Without a text-page table the rows beside the add-on ones show nothing.
    for (s32 row : {38, 47, -1}) EXPECT_FALSE(mpGUI->showTextPageQK(row, 0)) << row;
    EXPECT_EQ(mpGUI->getCurrentPage(), 46);
}

TEST_F(TextcutGUITest, AMissingAddOnFileSetsTheAddOnStateAndKeepsThePreviousText) {
    addFile("txtcut8_jpn");
    mpGUI->showTextPageQK(40, 0);
    ASSERT_STREQ(mpGUI->mPages[0].mText.text(), "txtcut8_jpn 1");
    mpGUI->showTextPageQK(44, 0);
    EXPECT_STREQ(mpGUI->mPages[0].mText.text(), "txtcut8_jpn 1") << "the earlier text stays";
    EXPECT_EQ(mpScenario->getAddOnState(), sScenario::ADDON_STATE_MISSING);
    EXPECT_TRUE(mpGUI->mPages[0].mShown);
}

// Text-page file 1 of both languages' Japanese form with messages
// "page <i>", the set's table with an untitled row 2 (message 0) and a
// titled row 3 (message 1, title 2), and a GUI made after them.
class TextcutTablePageTest : public TextcutGUITest {
protected:
    void SetUp() override {
        TextcutGUITest::SetUp();
        mpFlag.reset(kxNew<sAppFlag>());
        mpLauncher.reset(kxNew<sLauncher>());
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        nGuiTextFixture::MessageSet set;
        set.name = "txtcut1_jpn";
        for (int i = 0; i < 3; ++i) set.messages.push_back("page " + std::to_string(i));
        ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, "msg\\txtcut1_jpn", nGuiTextFixture::writeGmd(set)),
                  nullptr);
        mpTables = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        mpTables->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(mpTables->mTEXTCUT)>>();
        auto& rows = mpTables->mTEXTCUT->list;
        const auto row = [&](u32 id, u32 content, s32 title) {
            rows[id].content = content;
            rows[id].title = title;
            rows[id].story = 1;
        };
        row(2, 0, -1);
        row(3, 1, 2);
        // Row 40 names a text too: an add-on id ignores it.
        row(40, 1, 2);
        nScriptPlayerServices::useTables(mpTables);
        mpGUI.reset(kxNew<uTextcutGUI>());
    }
    void TearDown() override {
        mpGUI.reset();
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpTables);
        mpLauncher.reset();
        mpFlag.reset();
        TextcutGUITest::TearDown();
    }
    bool pageFlag() const { return mpFlag->getFlag(0, 7); }
    nQK::sAppTable* mpTables = nullptr;
    Owned<sAppFlag> mpFlag;
    Owned<sLauncher> mpLauncher;
};

TEST_F(TextcutTablePageTest, ATitleChoosesTheTitledSequenceAndItsText) {
    struct Case {
        s32 id;
        const char* text;
        const char* title;
        u32 sequence;
    };
    const Case cases[] = {
        {2, "page 0", "", uTextcutGUI::SEQ_UNTITLED},
        {3, "page 1", "page 2", uTextcutGUI::SEQ_TITLED},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mpGUI->showTextPageQK(c.id, 0)) << c.id;
        const uTextcutGUI::cPage& page = mpGUI->mPages[0];
        EXPECT_STREQ(page.mText.text(), c.text) << c.id;
        EXPECT_STREQ(page.mTitle.text(), c.title) << c.id;
        EXPECT_EQ(page.mSequence, c.sequence) << c.id;
    }
    addFile("txtcut8_jpn");
    ASSERT_TRUE(mpGUI->showTextPageQK(40, 0));
    EXPECT_STREQ(mpGUI->mPages[0].mText.text(), "txtcut8_jpn 1") << "an add-on id ignores its row";
    EXPECT_STREQ(mpGUI->mPages[0].mTitle.text(), "");
}

TEST_F(TextcutTablePageTest, OnlySlotZeroKeepsTheCurrentPageAndTheFlag) {
    ASSERT_TRUE(mpGUI->showTextPageQK(3, 1));
    EXPECT_EQ(mpGUI->getCurrentPage(), uTextcutGUI::NO_PAGE);
    EXPECT_FALSE(pageFlag());
    ASSERT_TRUE(mpGUI->showTextPageQK(2, 0));
    EXPECT_EQ(mpGUI->getCurrentPage(), 2);
    EXPECT_TRUE(pageFlag());
    mpGUI->hideTextPage(1);
    EXPECT_FALSE(mpGUI->mPages[1].mShown);
    EXPECT_EQ(mpGUI->getCurrentPage(), 2) << "hiding slot 1 leaves the current page";
    EXPECT_TRUE(pageFlag());
    mpGUI->hideTextPage(0);
    EXPECT_EQ(mpGUI->getCurrentPage(), uTextcutGUI::NO_PAGE);
    EXPECT_FALSE(pageFlag());
}

TEST_F(TextcutTablePageTest, IdsOutsideTheTableAndBadSlotsShowNothing) {
    ASSERT_TRUE(mpGUI->showTextPageQK(2, 0));
    for (s32 id : {-1, -1000, s32(std::remove_pointer_t<decltype(mpTables->mTEXTCUT)>::ROW_COUNT), 0x7fffffff}) {
        EXPECT_FALSE(mpGUI->showTextPageQK(id, 0)) << id;
        EXPECT_FALSE(mpGUI->showTextPageVX(id, 0)) << id;
    }
    EXPECT_FALSE(mpGUI->showTextPageQK(2, 2));
    EXPECT_EQ(mpGUI->getCurrentPage(), 2);
    EXPECT_FALSE(mpGUI->showTextPageVX(2, 0)) << "no table of the other set";
}

TEST(AddOnContentTest, TheContentIdIsAPlainNameAndThePathFits) {
    ASSERT_TRUE(nAddOnContent::setContentId("A1_b-2"));
    char path[64];
    ASSERT_TRUE(nAddOnContent::makePath(path, sizeof path, "msg\\x"));
    EXPECT_STREQ(path, "AddOnContents\\A1_b-2\\00\\0002\\msg\\x");
    for (const char* bad : {"", "..", "a\\b", "a/b", "0123456789012345678901234567890123"}) {
        EXPECT_FALSE(nAddOnContent::setContentId(bad)) << bad;
    }
    EXPECT_STREQ(nAddOnContent::getContentId(), "A1_b-2");
    char small[16];
    EXPECT_FALSE(nAddOnContent::makePath(small, sizeof small, "msg\\x"));
    EXPECT_STREQ(small, "");
    ASSERT_TRUE(nAddOnContent::setContentId("00000001"));
}
