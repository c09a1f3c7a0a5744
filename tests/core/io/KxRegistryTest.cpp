#include "core/io/KxRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/support/FileTestSupport.h"

namespace {

// A registry made while the scratch folder is current, with the program's lists.
class KxRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::chdir(mScratch.path().c_str()), 0);
        mpRegistry = kxNew<KxRegistry>();
        ASSERT_NE(mpRegistry, nullptr);
        mpRegistry->setProtectedKeys(kxConfigProtectedKeys);
        mpRegistry->setDefaults(kxConfigDefaults);
    }
    void TearDown() override { delete mpRegistry; }

    std::string configHost() const { return mScratch.host("config.ini"); }
    void writeConfig(const std::string& text) const { writeHostFile(configHost(), text); }

    cCurrentDirectoryScope mRestore;
    ScratchDir mScratch;
    KxRegistry* mpRegistry = nullptr;
};

TEST_F(KxRegistryTest, FileIsConfigIniInTheStartFolder) {
    EXPECT_EQ(std::string(mpRegistry->getPath()), enginePathOf(mScratch.path()) + "\\config.ini");
    EXPECT_EQ(std::strncmp(kxRegistry.getPath(), "Z:\\", 3), 0);
    std::string global = kxRegistry.getPath();
    EXPECT_EQ(global.substr(global.size() - 11), "\\config.ini");

    ASSERT_EQ(::chdir("/"), 0);
    KxRegistry atRoot;
    EXPECT_STREQ(atRoot.getPath(), "Z:\\config.ini");
}

TEST_F(KxRegistryTest, WithoutFileTheDefaultsAnswer) {
    EXPECT_STREQ(mpRegistry->readString("DISPLAY", "BorderlessWindowType", "FIT").text(), "KEEPEASPECT");
    EXPECT_STREQ(mpRegistry->readString("DISPLAY", "ScreenMode", "WINDOW").text(), "WINDOW");
    EXPECT_STREQ(mpRegistry->readString("DISPLAY", "Aspect", "4:3").text(), "16:9");
    EXPECT_TRUE(mpRegistry->readString("JOYPAD", "ProductName", "").isEmpty());
    EXPECT_EQ(mpRegistry->readInt("Window", "MainX", 32), 32);
    EXPECT_TRUE(mpRegistry->readBool("GRAPHICS", "SLI", true));
    EXPECT_FALSE(mpRegistry->readBool("GRAPHICS", "SLI", false));
    // The lists match byte for byte.
    EXPECT_STREQ(mpRegistry->readString("display", "BorderlessWindowType", "FIT").text(), "FIT");
}

TEST_F(KxRegistryTest, BooleansReadWordsAndNumbers) {
    writeConfig("[DISPLAY]\r\nA=On\r\nB=2\r\nC=yes\r\nD=\r\nE=OFF\r\nF=TRUE\r\nG=false\r\nH= 7 \r\nI=-1\r\nJ=0\r\n");
    const std::pair<const char*, bool> cases[] = {
        {"A", true}, {"B", true}, {"C", false}, {"E", false}, {"F", true}, {"G", false}, {"H", true}, {"I", true},
        {"J", false},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(mpRegistry->readBool("DISPLAY", key, !value), value) << key;
    }
    // An empty value is no value.
    EXPECT_TRUE(mpRegistry->readBool("DISPLAY", "D", true));
    EXPECT_FALSE(mpRegistry->readBool("DISPLAY", "D", false));
}

TEST_F(KxRegistryTest, IntegersReadTheLeadingNumber) {
    writeConfig("[Window]\nA=-8\nB=12abc\nC=abc\nD=+5\nE=99999999999\nF=-99999999999\n");
    const std::pair<const char*, s32> cases[] = {
        {"A", -8}, {"B", 12}, {"C", 0}, {"D", 5}, {"E", INT_MAX}, {"F", INT_MIN}, {"missing", 77},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(mpRegistry->readInt("window", key, 77), value) << key;  // sections match without case
    }
}

TEST_F(KxRegistryTest, ProtectedKeysAreNeverWritten) {
    const std::string text = "[DISPLAY]\r\nVSYNC=On\r\n";
    writeConfig(text);
    mpRegistry->writeInt("DISPLAY", "VSYNC", 1);
    mpRegistry->writeString("DISPLAY", "ScreenMode", "FULLSCREEN");
    mpRegistry->writeString("GRAPHICS", "AntiAlias", "x");
    EXPECT_EQ(readHostFile(configHost()), text);

    mpRegistry->writeInt("Window", "MainX", -8);
    EXPECT_NE(readHostFile(configHost()).find("MainX=-8"), std::string::npos);
    EXPECT_EQ(mpRegistry->readInt("Window", "MainX", 32), -8);
    // A protected key spelled otherwise is another key to the list.
    mpRegistry->writeInt("display", "vsync", 0);
    EXPECT_FALSE(mpRegistry->readBool("DISPLAY", "VSYNC", true));
}

TEST_F(KxRegistryTest, WrittenTextCannotAddLinesOrSections) {
    mpRegistry->writeString("JOYPAD", "ProductName", "Pad");
    const std::string before = readHostFile(configHost());
    mpRegistry->writeString("JOYPAD", "ProductName", "Pad\r\n[DISPLAY]\r\nScreenMode=FULLSCREEN");
    mpRegistry->writeString("JOYPAD", "Product\nName", "x");
    mpRegistry->writeString("JOY]PAD", "ProductName", "x");
    EXPECT_EQ(readHostFile(configHost()), before);
    EXPECT_STREQ(mpRegistry->readString("DISPLAY", "ScreenMode", "WINDOW").text(), "WINDOW");

    // Brackets inside a value stay part of the value.
    mpRegistry->writeString("JOYPAD", "ProductName", "[DISPLAY]");
    EXPECT_STREQ(mpRegistry->readString("JOYPAD", "ProductName", "").text(), "[DISPLAY]");
    mpRegistry->writeString("JOYPAD", "ProductName", nullptr);
    EXPECT_STREQ(mpRegistry->readString("JOYPAD", "ProductName", "none").text(), "none");
}

TEST_F(KxRegistryTest, EveryReadSeesTheFileAsItIsNow) {
    writeConfig("[GAME]\nMouseBaseSpeed=1.5\n");
    EXPECT_STREQ(mpRegistry->readString("GAME", "MouseBaseSpeed", "1").text(), "1.5");
    writeConfig("[GAME]\nMouseBaseSpeed=\"2.5\"\n");
    EXPECT_STREQ(mpRegistry->readString("GAME", "MouseBaseSpeed", "1").text(), "2.5");
    writeConfig("[GAME]\nMouseBaseSpeed=" + std::string(300, '9') + "\n");
    EXPECT_EQ(mpRegistry->readString("GAME", "MouseBaseSpeed", "1").length(), 255u);
}

TEST_F(KxRegistryTest, ListsAreLookedUpExactly) {
    char buffer[8];
    EXPECT_TRUE(mpRegistry->findDefault("DISPLAY", "BorderlessWindowType", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "KEEPEAS");  // cut to the buffer
    EXPECT_FALSE(mpRegistry->findDefault("DISPLAY", "ScreenMode", buffer, sizeof(buffer)));
    EXPECT_FALSE(mpRegistry->findDefault(nullptr, "Aspect", buffer, sizeof(buffer)));
    for (const char* key : {"Aspect", "Resolution", "ScreenMode", "VSYNC", "BorderlessWindowType"}) {
        EXPECT_TRUE(mpRegistry->isProtected("DISPLAY", key)) << key;
    }
    EXPECT_TRUE(mpRegistry->isProtected("GRAPHICS", "AntiAlias"));
    EXPECT_FALSE(mpRegistry->isProtected("GRAPHICS", "HDR"));
    EXPECT_FALSE(mpRegistry->isProtected("DISPLAY", "RefreshRate"));

    mpRegistry->setProtectedKeys(nullptr);
    mpRegistry->setDefaults(nullptr);
    EXPECT_FALSE(mpRegistry->isProtected("DISPLAY", "VSYNC"));
    EXPECT_STREQ(mpRegistry->readString("DISPLAY", "BorderlessWindowType", "FIT").text(), "FIT");
}

// A folder whose engine path has `length` characters, made under the scratch folder.
std::string makeFolderOfLength(const ScratchDir& scratch, size_t length) {
    std::string host = scratch.path();
    // An empty engine form means the folder cannot be named at all: stop.
    while (!enginePathOf(host).empty() && enginePathOf(host).size() < length) {
        size_t missing = length - enginePathOf(host).size();
        // Names after a separator; a long step leaves at least two characters
        // so that the last step can still land exactly.
        size_t name = missing - 1 > 200 ? std::min<size_t>(200, missing - 3) : missing - 1;
        host += "/" + std::string(name, 'd');
        ::mkdir(host.c_str(), 0777);
    }
    return host;
}

TEST_F(KxRegistryTest, StartFolderTooLongLeavesTheRegistryWithoutFile) {
    for (size_t length : {248u, 249u, 259u}) {
        ScratchDir deep;
        std::string folder = makeFolderOfLength(deep, length);
        ASSERT_EQ(enginePathOf(folder).size(), length);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        KxRegistry registry;
        registry.setDefaults(kxConfigDefaults);
        if (length == 248) {
            EXPECT_EQ(std::strlen(registry.getPath()), 259u);
            continue;
        }
        EXPECT_STREQ(registry.getPath(), "") << length;
        EXPECT_STREQ(registry.readString("DISPLAY", "Aspect", "4:3").text(), "16:9");
        registry.writeInt("Window", "MainX", 5);
        EXPECT_EQ(registry.readInt("Window", "MainX", 32), 32);
        EXPECT_NE(::access("config.ini", F_OK), 0);
    }
}

}  // namespace
