// The text-page GUI's add-on rows read their text from the add-on message
// files under the add-on content's folder; a missing file puts the
// scenario's add-on state at 2 and leaves the page without text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/resource/sResource.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/scenario/QKScenario.h"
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
        {43, "txtcut9_jpn 0"}, {46, "txtcut9_jpn 3"}, {38, ""}, {47, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        mpGUI->showPage(c.row, 0);
        EXPECT_STREQ(mpGUI->mPages[0].mText.text(), c.text);
        EXPECT_TRUE(mpGUI->mPages[0].mShown);
    }
    EXPECT_EQ(mpScenario->getAddOnState(), 0);
}

TEST_F(TextcutGUITest, AMissingAddOnFileSetsTheAddOnStateAndShowsNoText) {
    addFile("txtcut8_jpn");
    mpGUI->showPage(40, 0);
    ASSERT_STREQ(mpGUI->mPages[0].mText.text(), "txtcut8_jpn 1");
    mpGUI->showPage(44, 0);
    EXPECT_STREQ(mpGUI->mPages[0].mText.text(), "") << "the earlier text is gone";
    EXPECT_EQ(mpScenario->getAddOnState(), sScenario::ADDON_STATE_MISSING);
    EXPECT_TRUE(mpGUI->mPages[0].mShown);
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
