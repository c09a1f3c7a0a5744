#include "fx/movie/rMovie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "core/support/FileTestSupport.h"
#include "platform/ScratchDir.h"

namespace {

// A resource manager in a scratch start directory with one movie file under
// each root.
class MovieResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        writeMovieFile("nativeDX11x64/movie/op.wmv", "native-disk");
        writeMovieFile("resource/movie/op.wmv", "source-disk");
        writeMovieFile("nativeDX11x64/movie/op.mem.wmv", "native-memory");
        writeMovieFile("resource/movie/op.mem.wmv", "source-memory!");
        mRoot = enginePathOf(mDir.path());
        ASSERT_TRUE(kxSetCurrentDirectory(mRoot.c_str()));
        mpManager = kxNew<sResource>();
        ASSERT_NE(mpManager, nullptr);
    }
    void TearDown() override {
        kxDelete(mpManager);
        mScope.reset();
    }
    void writeMovieFile(const std::string& relative, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(mDir.host(relative)).parent_path());
        writeHostFile(mDir.host(relative), content);
    }
    rMovie* get(const KxDTI* record) {
        return static_cast<rMovie*>(mpManager->getResource(const_cast<KxDTI*>(record), "movie\\op", sResource::OPTION_SYNC));
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    std::string mRoot;
    sResource* mpManager = nullptr;
};

TEST_F(MovieResourceTest, EachClassResolvesUnderItsRootAndAnswersItsWay) {
    struct MovieCase {
        const KxDTI* record;
        u32 attr;
        const char* file;     // on disk: the path's tail; in memory: null
        const char* content;  // in memory: the bytes
    };
    const MovieCase cases[] = {
        {&rMovieOnDisk::DTI, 0x810, "\\nativeDX11x64\\movie\\op.wmv", nullptr},
        {&rMovieOnDiskInterMediate::DTI, 0x808, "\\resource\\movie\\op.wmv", nullptr},
        {&rMovieOnMemory::DTI, 0x10, nullptr, "native-memory"},
        {&rMovieOnMemoryInterMediate::DTI, 0x8, nullptr, "source-memory!"},
    };
    for (const MovieCase& c : cases) {
        SCOPED_TRACE(c.record->getName());
        rMovie* movie = get(c.record);
        ASSERT_NE(movie, nullptr);
        EXPECT_TRUE(movie->isLoaded());
        EXPECT_EQ(movie->getAttr() & 0xFFF, c.attr);
        if (c.file != nullptr) {
            EXPECT_TRUE(movie->isOnDisk());
            EXPECT_FALSE(movie->isOnMemory());
            EXPECT_EQ(movie->getData(), nullptr);
            EXPECT_EQ(movie->getDataSize(), 0u);
            EXPECT_EQ(std::string(movie->getFilePath()), mRoot + c.file);
            EXPECT_STREQ(movie->getExtension(), "wmv");
        } else {
            EXPECT_TRUE(movie->isOnMemory());
            EXPECT_EQ(movie->getFilePath(), nullptr);
            ASSERT_NE(movie->getData(), nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(movie->getData()) % 16, 0u);
            EXPECT_EQ(std::string(static_cast<const char*>(movie->getData()), movie->getDataSize()), c.content);
            EXPECT_STREQ(movie->getExtension(), "mem.wmv");
        }
        mpManager->release(movie);
    }
}

TEST(MovieResource, UnsetAndReleasedStatesAnswerAsThePlayerExpects) {
    rMovieOnDisk disk;
    ASSERT_NE(disk.getFilePath(), nullptr);
    EXPECT_STREQ(disk.getFilePath(), "");

    // Not a file stream: refused, and a path from before is dropped.
    char other[4] = {};
    KxMemoryStream memory;
    memory.attach(other, sizeof other, KxMemoryStream::READABLE);
    EXPECT_FALSE(disk.load(memory));
    EXPECT_STREQ(disk.getFilePath(), "");

    char bytes[40] = "movie bytes";
    KxMemoryStream source;
    source.attach(bytes, sizeof bytes, KxMemoryStream::READABLE);
    rMovieOnMemory held;
    ASSERT_TRUE(held.load(source));
    EXPECT_EQ(held.getDataSize(), 40u);
    held.release();
    EXPECT_EQ(held.getData(), nullptr);
    EXPECT_EQ(held.getDataSize(), 40u);

    rMovie base;
    EXPECT_EQ(base.getFilePath(), nullptr);
    EXPECT_EQ(base.getData(), nullptr);
    EXPECT_FALSE(base.load(source));
}

TEST(MovieResource, MemoryLoadFailsOnAShortStream) {
    // A stream that claims more than it delivers.
    class ShortStream : public KxMemoryStream {
    public:
        u32 getSize() const override { return 64; }
    };
    char bytes[8] = {};
    ShortStream shortStream;
    shortStream.attach(bytes, sizeof bytes, KxMemoryStream::READABLE);
    rMovieOnMemory movie;
    EXPECT_FALSE(movie.load(shortStream));
    EXPECT_EQ(movie.getData(), nullptr);
}

} // namespace
