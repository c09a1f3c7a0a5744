#include "app/main/sAppItem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/io/KxRegistry.h"
#include "core/property/KxPropertyList.h"
#include "app/support/FileText.h"
#include "platform/ScratchDir.h"
#include "app/support/ScriptedWindows.h"

namespace {

struct cOptions : public KxObject {
    s32 mEnum = 0;
    s32 mInt = 4;
    f32 mFloat = 1.0f;
    bool mBool = false;
    u32 mAllowed = ~0u;
    bool mRefuse = false;
    std::vector<f64> mAsked;
};

bool recordChange(void* owner, f64 value) {
    cOptions* options = static_cast<cOptions*>(owner);
    options->mAsked.push_back(value);
    return !options->mRefuse;
}

u32 allowedValues(void* owner) { return static_cast<cOptions*>(owner)->mAllowed; }

const sApp::ValueName kQuality[] = {{"Low", 0}, {"Middle", 1}, {"High", 2}, {"Ultra", 3}, {nullptr, 0}};

// One item of each type on an application object that is never created.
class sAppItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mApp.addEnumItem(sApp::Item::GROUP_GRAPHICS, enumProperty(), kQuality, allowedValues, recordChange));
        ASSERT_TRUE(mApp.addIntItem(sApp::Item::GROUP_CPU, KxProperty::field(&mOptions, "JobThread", KX_PROP_TYPE_S32, &mOptions.mInt),
                                    1, 8, nullptr));
        ASSERT_TRUE(mApp.addFloatItem(sApp::Item::GROUP_GAME,
                                      KxProperty::field(&mOptions, "MouseBaseSpeed", KX_PROP_TYPE_F32, &mOptions.mFloat), 0.1f,
                                      8.0f, recordChange));
        ASSERT_TRUE(mApp.addBoolItem(sApp::Item::GROUP_GRAPHICS | sApp::Item::GROUP_DISPLAY,
                                     KxProperty::field(&mOptions, "VSYNC", KX_PROP_TYPE_BOOL, &mOptions.mBool), recordChange));
    }

    KxProperty enumProperty() { return KxProperty::field(&mOptions, "TextureDetail", KX_PROP_TYPE_S32, &mOptions.mEnum); }
    sApp::Item& enumItem() { return *mApp.getItem(0); }
    sApp::Item& intItem() { return *mApp.getItem(1); }
    sApp::Item& floatItem() { return *mApp.getItem(2); }
    sApp::Item& boolItem() { return *mApp.getItem(3); }

    static std::string text(const sApp::Item& item) {
        char buffer[sApp::Item::TEXT_SIZE];
        item.toText(buffer, sizeof(buffer));
        return buffer;
    }

    cScriptedWindows mScripted;
    cOptions mOptions;
    sApp mApp;
};

TEST_F(sAppItemTest, BoolTextsFollowTheirWordsOrTheirNumber) {
    const std::pair<const char*, bool> cases[] = {
        {"FALSE", false}, {"TRUE", true}, {"off", false}, {"On", true}, {"0", false},
        {"2", true},      {"oFf", false}, {"tRuE", true}, {"yes", false}, {"-1", true},
    };
    for (const auto& [text, expected] : cases) {
        mOptions.mBool = !expected;
        boolItem().setFromText(text);
        EXPECT_EQ(mOptions.mBool, expected) << text;
    }
    mOptions.mBool = true;
    EXPECT_EQ(text(boolItem()), "ON");
    mOptions.mBool = false;
    EXPECT_EQ(text(boolItem()), "OFF");
}

TEST_F(sAppItemTest, ValuesOutsideTheRangeOrRefusedLeaveTheOptionAsItWas) {
    const std::pair<const char*, s32> intCases[] = {{"12", 4}, {"0", 4}, {"8", 8}, {"1", 1}, {"junk", 1}, {"-3", 1}};
    for (const auto& [text, expected] : intCases) {
        intItem().setFromText(text);
        EXPECT_EQ(mOptions.mInt, expected) << text;
    }
    EXPECT_EQ(text(intItem()), "1");

    floatItem().setFromText("2");
    EXPECT_EQ(mOptions.mFloat, 2.0f);
    EXPECT_EQ(text(floatItem()), "2.000000");
    floatItem().setFromText("8.5");
    floatItem().setFromText("0.05");
    floatItem().setFromText("nan");
    EXPECT_EQ(mOptions.mFloat, 2.0f);
    floatItem().setFromText("0.1");
    EXPECT_FLOAT_EQ(mOptions.mFloat, 0.1f);

    // The owner's callback is asked first, with the new value, and can refuse.
    mOptions.mRefuse = true;
    mOptions.mAsked.clear();
    floatItem().setFloat(3.0f);
    enumItem().setEnum(2);
    boolItem().setBool(true);
    EXPECT_EQ(mOptions.mAsked, (std::vector<f64>{3.0, 2.0, 1.0}));
    EXPECT_FLOAT_EQ(mOptions.mFloat, 0.1f);
    EXPECT_EQ(mOptions.mEnum, 0);
    EXPECT_FALSE(mOptions.mBool);
}

TEST_F(sAppItemTest, EnumerationsTakeOnlyAllowedNamedValues) {
    enumItem().setFromText("high");
    EXPECT_EQ(mOptions.mEnum, 2);
    EXPECT_EQ(text(enumItem()), "High");
    enumItem().setFromText("Extreme");
    enumItem().setEnum(7);
    EXPECT_EQ(mOptions.mEnum, 2);

    // A value the owner disallows is out of reach of the file and the debug menu.
    mOptions.mAllowed = ~(1u << 3);
    enumItem().setFromText("Ultra");
    EXPECT_EQ(mOptions.mEnum, 2);
    KxPropertyList menu;
    enumItem().buildDebugMenu(menu);
    KxProperty* ultra = menu.findByName("Ultra");
    ASSERT_NE(ultra, nullptr);
    ultra->fireEvent();
    EXPECT_EQ(mOptions.mEnum, 2);
    menu.findByName("Low")->fireEvent();
    EXPECT_EQ(mOptions.mEnum, 0);
    EXPECT_STREQ(menu.findByName("TextureDetail")->getText(), "Low");

    // A current value without a name is written "Unknown", which reads back as no change.
    mOptions.mEnum = 9;
    EXPECT_EQ(text(enumItem()), "Unknown");
    EXPECT_STREQ(menu.findByName("TextureDetail")->getText(), "Unknown");
    enumItem().setFromText("Unknown");
    EXPECT_EQ(mOptions.mEnum, 9);

    EXPECT_EQ(enumItem().getValueNameCount(), 4u);
    EXPECT_STREQ(enumItem().getValueName(3), "Ultra");
    EXPECT_EQ(enumItem().getValueName(4), nullptr);
}

TEST_F(sAppItemTest, The257thItemIsRefused) {
    while (mApp.mItemNum < sApp::ITEM_MAX) {
        ASSERT_NE(mApp.addItem(sApp::Item::TYPE_INT, sApp::Item::GROUP_ETC, enumProperty(), nullptr), nullptr);
    }
    EXPECT_EQ(mApp.addItem(sApp::Item::TYPE_INT, sApp::Item::GROUP_ETC, enumProperty(), nullptr), nullptr);
    EXPECT_FALSE(mApp.addBoolItem(sApp::Item::GROUP_ETC, enumProperty(), nullptr));
    EXPECT_FALSE(mApp.addEnumItem(sApp::Item::GROUP_ETC, enumProperty(), kQuality, nullptr, nullptr));
    EXPECT_EQ(mApp.mItemNum, sApp::ITEM_MAX);
}

TEST_F(sAppItemTest, LoadingReadsEachGroupInOrderThenWritesEveryKey) {
    ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::ofstream(dir.host("config.ini")) << "[GRAPHICS]\nTextureDetail=middle\nVSYNC=ON\n[DISPLAY]\nVSYNC=OFF\n"
                                             "[CPU]\nJobThread=12\n";
    KxRegistry registry;
    registry.setProtectedKeys(kxConfigProtectedKeys);
    mApp.setRegistry(&registry);
    mApp.loadItems();

    EXPECT_EQ(mOptions.mEnum, 1);
    // Read in GRAPHICS, then again in DISPLAY, which comes later.
    EXPECT_FALSE(mOptions.mBool);
    EXPECT_EQ(mOptions.mInt, 4);
    // "DISPLAY"/"VSYNC" is a protected key: never written. Every other key is.
    EXPECT_EQ(fileText(dir.host("config.ini")),
              "[GRAPHICS]\nTextureDetail=Middle\nVSYNC=OFF\n[DISPLAY]\nVSYNC=OFF\n[CPU]\nJobThread=4\n"
              "[GAME]\nMouseBaseSpeed=1.000000\n");
}

TEST_F(sAppItemTest, ThePropertyListAndMenuListItemsByGroupThenTheApplicationsOwn) {
    KxPropertyList list;
    mApp.buildPropertyList(list);
    std::vector<std::string> names;
    for (KxProperty* p = list.first(); p != nullptr; p = p->mNext) names.emplace_back(p->mName);
    EXPECT_EQ(names, (std::vector<std::string>{"MouseBaseSpeed", "TextureDetail", "VSYNC", "VSYNC", "JobThread",
                                                "mLanguage", "mBackgroundMove", "mIsDisableSystemStandby",
                                                "mIsDisableDisplayPowerOff"}));
    // Writes through the list pass the item's checks.
    list.findByName("JobThread")->setU32(12);
    EXPECT_EQ(mOptions.mInt, 4);
    list.findByName("JobThread")->setU32(6);
    EXPECT_EQ(mOptions.mInt, 6);
    list.findByName("MouseBaseSpeed")->setF32(9.0f);
    EXPECT_EQ(mOptions.mFloat, 1.0f);
    list.findByName("mBackgroundMove")->setU8(1);
    EXPECT_TRUE(mApp.getBackgroundMove());
    EXPECT_NE(list.findByName("mLanguage")->mAttr & KX_PROP_TRANSIENT, 0u);

    KxPropertyList menu;
    mApp.buildDebugMenu(menu);
    names.clear();
    for (KxProperty* p = menu.first(); p != nullptr; p = p->mNext) names.emplace_back(p->mName);
    EXPECT_EQ(names, (std::vector<std::string>{"MouseBaseSpeed", "TextureDetail", "Low", "Middle", "High", "Ultra",
                                                "VSYNC", "VSYNC", "JobThread"}));
}

TEST_F(sAppItemTest, GroupCommentsAreCopiedIntoEveryGroupOfTheMaskAndCut) {
    mApp.setGroupComment(sApp::Item::GROUP_GRAPHICS | sApp::Item::GROUP_JOYPAD, "Adapter");
    EXPECT_STREQ(mApp.getGroupComment(sApp::Item::GROUP_GRAPHICS), "Adapter");
    EXPECT_STREQ(mApp.getGroupComment(sApp::Item::GROUP_JOYPAD), "Adapter");
    EXPECT_STREQ(mApp.getGroupComment(sApp::Item::GROUP_GAME), "");
    const std::string longText(600, 'c');
    mApp.setGroupComment(sApp::Item::GROUP_GAME, longText.c_str());
    EXPECT_EQ(std::string(mApp.getGroupComment(sApp::Item::GROUP_GAME)), longText.substr(0, sApp::GROUP_COMMENT_SIZE - 1));
}

}  // namespace
