#include "core/io/KxPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/support/FileTestSupport.h"

namespace {

struct SplitCase {
    const char* path;
    const char* full;
    const char* directory;
    const char* drive;
    const char* fileName;
    const char* baseName;
    const char* extension;
};

TEST(KxPathTest, SplitCutsTheNormalisedFullPath) {
    const SplitCase cases[] = {
        {"C:\\dir\\sub\\name.tar.gz", "C:\\dir\\sub\\name.tar.gz", "C:\\dir\\sub", "C", "name.tar.gz", "name", "tar.gz"},
        {"C:/a/b/../c.txt", "C:\\a\\b\\..\\c.txt", "C:\\a\\b\\..", "C", "c.txt", "c", "txt"},
        {"C:\\a\\b\\..\\c", "C:\\a\\c", "C:\\a", "C", "c", "c", ""},
        {"C:\\file", "C:\\file", "C:", "C", "file", "file", ""},
        {"\\\\server\\share\\f.ini", "\\\\server\\share\\f.ini", "\\\\server\\share", "\\\\", "f.ini", "f", "ini"},
        {"Z:\\home\\u\\.profile", "Z:\\home\\u\\.profile", "Z:\\home\\u", "Z", ".profile", "", "profile"},
        {"Z:\\dir.d\\README", "Z:\\dir.d\\README", "Z:\\dir.d", "Z", "README", "README", ""},
        // A two-byte character whose second byte is the backslash code stays in its name.
        {"C:\\\x95\x5C.txt", "C:\\\x95\x5C.txt", "C:", "C", "\x95\x5C.txt", "\x95\x5C", "txt"},
    };
    for (const SplitCase& c : cases) {
        KxPathParts parts;
        EXPECT_EQ(&kxSplitPath(parts, c.path), &parts);
        EXPECT_STREQ(parts.mFullPath, c.full) << c.path;
        EXPECT_STREQ(parts.mDirectory, c.directory) << c.path;
        EXPECT_STREQ(parts.mDrive, c.drive) << c.path;
        EXPECT_STREQ(parts.mFileName, c.fileName) << c.path;
        EXPECT_STREQ(parts.mBaseName, c.baseName) << c.path;
        EXPECT_STREQ(parts.mExtension, c.extension) << c.path;
    }
}

TEST(KxPathTest, RelativePathsJoinTheEngineCurrentDirectory) {
    cCurrentDirectoryScope restore;
    // The host has no drive C; the engine takes the directory all the same.
    EXPECT_FALSE(kxSetCurrentDirectory("C:\\game"));
    EXPECT_STREQ(kxGetCurrentDirectory(), "C:\\game");
    KxPathParts parts;
    kxSplitPath(parts, "a.txt");
    EXPECT_STREQ(parts.mFullPath, "C:\\game\\a.txt");
    EXPECT_STREQ(parts.mDirectory, "C:\\game");
    kxSplitPath(parts, "sub/..\\b.bin");
    EXPECT_STREQ(parts.mFullPath, "C:\\game\\b.bin");

    ScratchDir scratch;
    std::string folder = enginePathOf(scratch.path());
    EXPECT_TRUE(kxSetCurrentDirectory(folder.c_str()));
    kxSplitPath(parts, "data\\x.arc");
    EXPECT_EQ(std::string(parts.mFullPath), folder + "\\data\\x.arc");
    EXPECT_EQ(std::string(parts.mDirectory), folder + "\\data");
    EXPECT_STREQ(parts.mDrive, "Z");
}

void expectAllEmpty(const KxPathParts& parts, const std::string& what) {
    for (const char* field : {parts.mFullPath, parts.mDirectory, parts.mDrive, parts.mFileName, parts.mBaseName,
                              parts.mExtension}) {
        EXPECT_STREQ(field, "") << what;
    }
}

TEST(KxPathTest, PathsOf260CharactersOrMoreGiveEmptyParts) {
    cCurrentDirectoryScope restore;
    KxPathParts parts;
    std::string longest = "C:\\" + std::string(256, 'a');  // 259 characters
    kxSplitPath(parts, longest.c_str());
    EXPECT_EQ(std::string(parts.mFullPath), longest);
    EXPECT_EQ(std::string(parts.mFileName), std::string(255, 'a'));  // parts hold 255

    kxSplitPath(parts, (longest + "b").c_str());
    expectAllEmpty(parts, "260 characters");
    kxSplitPath(parts, nullptr);
    expectAllEmpty(parts, "null");

    // A relative path that only the join makes too long.
    kxSetCurrentDirectory("C:\\game");
    kxSplitPath(parts, std::string(260 - 8, 'r').c_str());
    expectAllEmpty(parts, "joined");
    kxSplitPath(parts, std::string(259 - 8, 'r').c_str());
    EXPECT_EQ(std::strlen(parts.mFullPath), 259u);
}

TEST(KxPathTest, NormaliseInPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a/b/../c", "C:\\a\\b\\..\\c"},  // only the backslash form is a parent step
        {"C:\\a\\b\\..\\c", "C:\\a\\c"},
        {"C:\\a\\bcd\\..\\..\\e", "C:\\e"},
        {"C:\\a\\b\\..\\", "C:\\a\\"},
        {"C:\\\x95\x5C\\x", "C:\\\x95\x5C\\x"},
        {"C:\\\x95\x5C\\..\\b", "C:\\b"},           // the trail byte is no separator
        {"C:\\a\\\\b", "C:\\a\\b"},
        {"C:\\a\\\\\\b", "C:\\a\\\\b"},             // a run of three leaves two
        {"\\\\\\server\\x", "\\\\\\server\\x"},     // leading backslashes stay
        {"\\\\server\\share\\..\\x", "\\\\server\\x"},
        // Parent steps with nothing before them are dropped; the root stays.
        {"..\\a", "a"},
        {"\\\\..\\a", "\\\\a"},
        {"C:\\..\\..\\a", "C:\\a"},
        {"C:\\a\\..\\..\\b", "C:\\b"},
        {"a\\..\\b", "\\b"},
    };
    for (const auto& [input, expected] : cases) {
        char text[64];
        std::strcpy(text, input);
        char* end = kxNormalizePath(text);
        EXPECT_STREQ(text, expected) << input;
        EXPECT_EQ(end, text + std::strlen(expected)) << input;
    }
    EXPECT_EQ(kxNormalizePath(nullptr), nullptr);
}

TEST(KxPathTest, ScreenEmptiesPathsWithDoubledSeparators) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\a\\b", true},
        {"C:\\a\\\\b", false},
        {"C:\\a/\\b", false},
        {"C:\\a//b", false},
        {"a\\/", false},
        {"\\\\server\\share\\f", true},
        {"\\\\server\\\\share", false},
        {"\\\\\\server", true},  // the scan starts after the first two
        {"C:\\\x95\x5C\\x", true},
    };
    for (const auto& [path, kept] : cases) {
        char buffer[KX_PATH_SIZE];
        EXPECT_EQ(kxScreenPath(buffer, path), buffer);
        EXPECT_STREQ(buffer, kept ? path : "") << path;
    }
    char buffer[KX_PATH_SIZE];
    EXPECT_STREQ(kxScreenPath(buffer, nullptr), "");
    EXPECT_STREQ(kxScreenPath(buffer, std::string(260, 'a').c_str()), "");
    EXPECT_EQ(std::strlen(kxScreenPath(buffer, std::string(259, 'a').c_str())), 259u);
}

TEST(KxPathTest, CutsNeverSplitATwoByteCharacter) {
    EXPECT_EQ(kxPathCutLength("abcdef", 6, 4), 4u);
    EXPECT_EQ(kxPathCutLength("abc\x95\x5C" "d", 6, 4), 3u);
    EXPECT_EQ(kxPathCutLength("abc\x95\x5C" "d", 6, 5), 5u);
    EXPECT_EQ(kxPathCutLength("ab", 2, 8), 2u);
}

}  // namespace
