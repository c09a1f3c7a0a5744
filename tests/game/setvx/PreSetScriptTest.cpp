// The preset scripts of both sets: a system script's first message set as
// the text of a text instance, an empty one cleared, a missing one asking
// the scenario system for its save-point jump.
#include <gtest/gtest.h>

#include <string>

#include "core/io/KxMemoryStream.h"
#include "game/app/area/cScriptFileName.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/uPreSetScript.h"
#include "game/setvx/uPreSetScript.h"
#include "game/support/AppResourceFixture.h"
#include "gui/instance/cGUIInstMessage.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "model/support/ModelTestSupport.h"

namespace {

class PreSetScriptTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        mpScenario = kxNew<nVX::sScenario>();
    }
    void TearDown() override {
        for (cResource* message : mMessages) mpResource->release(message);
        kxDelete(mpScenario);
        AppResourceFixture::TearDown();
    }
    // The message file of script `name`, held in memory at its data path.
    cResource* addScript(const std::string& name, std::vector<std::string> messages) {
        char path[cScriptFileName::PATH_SIZE];
        EXPECT_TRUE(cScriptFileName::makeDataPathStatic(name.c_str(), path));
        nGuiTextFixture::MessageSet set;
        set.name = name;
        set.messages = std::move(messages);
        std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        cResource* message = mpResource->loadFromStream(stream, &rGUIMessage::DTI, path, 0);
        EXPECT_NE(message, nullptr);
        mMessages.push_back(message);
        return message;
    }

    sScenario* mpScenario = nullptr;
    std::vector<cResource*> mMessages;
};

TEST_F(PreSetScriptTest, TheFirstMessageBecomesTheTextAndAnEmptyOneClearsIt) {
    addScript("sys_text", {"preset", "second"});
    addScript("sys_empty", {""});
    Owned<nVX::uPreSetScript> unit(kxNew<nVX::uPreSetScript>());
    cGUIInstText* text = nullptr;
    rGUIMessage* held = nullptr;
    ASSERT_TRUE(cPreSetScriptRun::run(*unit, text, held, "sys_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->hasText());
    EXPECT_EQ(held, nullptr) << "the file is held only while the text is set";
    EXPECT_EQ(mMessages[0]->getRefCount(), 1u);
    EXPECT_EQ(mpScenario->getJumpRequest(), 0);

    EXPECT_TRUE(cPreSetScriptRun::run(*unit, text, held, "sys_empty"));
    EXPECT_FALSE(text->hasText()) << "an empty first message clears the text";
    EXPECT_EQ(mpScenario->getJumpRequest(), 0);
    // The instance is the unit's own: the unit's tree frees it.
    unit.reset();
}

TEST_F(PreSetScriptTest, AMissingScriptAsksForTheSavePointJump) {
    Owned<nVX::uPreSetScript> vx(kxNew<nVX::uPreSetScript>());
    cGUIInstText* text = nullptr;
    rGUIMessage* held = nullptr;
    EXPECT_FALSE(cPreSetScriptRun::run(*vx, text, held, "sys_none"));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(mpScenario->getJumpRequest(), 1);
    mpScenario->setJumpRequest(0);
    // Without tables a row names no script: the same answer through the units.
    EXPECT_FALSE(vx->runScript(3));
    EXPECT_EQ(mpScenario->getJumpRequest(), 1);
    mpScenario->setJumpRequest(0);
    Owned<nQK::uPreSetScript> qk(kxNew<nQK::uPreSetScript>());
    EXPECT_FALSE(qk->runScript(0));
    EXPECT_EQ(mpScenario->getJumpRequest(), 1);
}

}  // namespace
