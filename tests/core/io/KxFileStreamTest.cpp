#include "core/io/KxFileStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/support/FileTestSupport.h"
#include "core/io/KxFile.h"

namespace {

// A closed file that records what the stream asks of it.
class cRecordingFile : public KxFile {
public:
    u32 seek(s32 offset, u32 whence) override
    {
        mSeeks.emplace_back(offset, whence);
        return 77;
    }
    u32 readAsync(void*, u32 count) override
    {
        mAsyncReads.push_back(count);
        return count;
    }
    bool waitAsync() override
    {
        ++mWaits;
        return true;
    }
    bool isBusy() const override { return true; }

    std::vector<std::pair<s32, u32>> mSeeks;
    std::vector<u32> mAsyncReads;
    u32 mWaits = 0;
};

class KxFileStreamOnDisk : public ::testing::Test {
protected:
    std::string engine(const std::string& name) const { return enginePathOf(mScratch.host(name)); }

    ScratchDir mScratch;
};

void expectNeutral(KxFileStream& stream)
{
    u8 bytes[4] = {};
    EXPECT_EQ(stream.getFile(), nullptr);
    EXPECT_FALSE(stream.canRead());
    EXPECT_FALSE(stream.canWrite());
    EXPECT_FALSE(stream.canSeek());
    EXPECT_FALSE(stream.isAsync());
    EXPECT_FALSE(stream.isBusy());
    EXPECT_EQ(stream.tell(), 0u);
    EXPECT_EQ(stream.getSize(), 0u);
    EXPECT_EQ(stream.read(bytes, 4), 0u);
    EXPECT_EQ(stream.readAsync(bytes, 4), 0u);
    EXPECT_EQ(stream.write(bytes, 4), 0u);
    EXPECT_EQ(stream.seek(1, KxStream::FROM_START), 0u);
    stream.waitAsync();
    stream.close();
    EXPECT_TRUE(stream.isValid());
}

} // namespace

TEST(KxFileStream, WithoutAFileEverythingIsNeutral)
{
    KxFileStream* pStream = kxNew<KxFileStream>();
    ASSERT_NE(pStream, nullptr);
    expectNeutral(*pStream);
    delete pStream;
}

TEST(KxFileStream, OriginsAreThoseOfTheFileOneHigher)
{
    cRecordingFile file;
    KxFileStream stream(&file);
    EXPECT_EQ(stream.seek(7, KxStream::FROM_START), 77u);
    EXPECT_EQ(stream.seek(-3, KxStream::FROM_CURRENT), 77u);
    EXPECT_EQ(stream.seek(0, KxStream::FROM_END), 77u);
    EXPECT_EQ(stream.seek(0, 3), 0u);
    EXPECT_EQ(stream.seek(0, 0xFFFFFFFF), 0u);
    const std::vector<std::pair<s32, u32>> expected = {
        {7, KxFile::FROM_START}, {-3, KxFile::FROM_CURRENT}, {0, KxFile::FROM_END}};
    EXPECT_EQ(file.mSeeks, expected);

    // The background operations go to the file as they are.
    u8 bytes[8];
    EXPECT_EQ(stream.readAsync(bytes, 8), 8u);
    stream.waitAsync();
    EXPECT_TRUE(stream.isBusy());
    EXPECT_EQ(file.mAsyncReads, std::vector<u32>{8});
    EXPECT_EQ(file.mWaits, 1u);
}

TEST_F(KxFileStreamOnDisk, ReadsWritesAndSeeksThroughTheFile)
{
    KxFile file(engine("data.bin").c_str(), KxFile::MODE_READ_WRITE_NEW);
    ASSERT_TRUE(file.canWrite());
    KxFileStream* pStream = kxNewStream<KxFileStream>(&file);
    ASSERT_NE(pStream, nullptr);
    EXPECT_TRUE(pStream->canRead());
    EXPECT_TRUE(pStream->canWrite());
    EXPECT_TRUE(pStream->canSeek());
    EXPECT_FALSE(pStream->isAsync());

    const std::string bytes = patternBytes(100);
    EXPECT_EQ(pStream->write(bytes.data(), 100), 100u);
    EXPECT_EQ(pStream->tell(), 100u);
    EXPECT_EQ(pStream->getSize(), 100u);
    EXPECT_EQ(pStream->seek(0, KxStream::FROM_END), 100u);
    EXPECT_EQ(pStream->seek(10, KxStream::FROM_START), 10u);
    pStream->skip(5);
    EXPECT_EQ(pStream->tell(), 15u);
    std::string read(20, '\0');
    EXPECT_EQ(pStream->read(read.data(), 20), 20u);
    EXPECT_EQ(read, bytes.substr(15, 20));
    EXPECT_EQ(pStream->seek(-5, KxStream::FROM_CURRENT), 30u);

    // Deleting the stream leaves the file open for its owner.
    delete pStream;
    EXPECT_EQ(file.getMode(), KxFile::MODE_READ_WRITE_NEW);
    EXPECT_EQ(file.tell(), 30u);
}

TEST_F(KxFileStreamOnDisk, CapabilitiesFollowTheFilesMode)
{
    writeHostFile(mScratch.host("in.bin"), "abcdef");
    KxFile reading(engine("in.bin").c_str(), KxFile::MODE_READ);
    KxFileStream stream(&reading);
    EXPECT_TRUE(stream.canRead());
    EXPECT_FALSE(stream.canWrite());
    EXPECT_TRUE(stream.canSeek());
    EXPECT_EQ(stream.write("xyz", 3), 0u);
    EXPECT_EQ(readHostFile(mScratch.host("in.bin")), "abcdef");

    KxFile writing(engine("out.bin").c_str(), KxFile::MODE_WRITE_NEW);
    stream.setFile(&writing);
    EXPECT_FALSE(stream.canRead());
    EXPECT_TRUE(stream.canWrite());
    EXPECT_TRUE(stream.canSeek());
    char byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), 0u);
    EXPECT_EQ(stream.write("xyz", 3), 3u);
    EXPECT_EQ(reading.getMode(), KxFile::MODE_READ);  // the previous file is left as it is

    KxFile sectors(engine("in.bin").c_str(), KxFile::MODE_SECTOR_READ);
    stream.setFile(&sectors);
    EXPECT_TRUE(stream.isAsync());
    EXPECT_EQ(stream.getSize(), 6u);

    KxFile closed;
    stream.setFile(&closed);
    EXPECT_FALSE(stream.canSeek());
    EXPECT_EQ(stream.read(&byte, 1), 0u);
}

TEST_F(KxFileStreamOnDisk, CloseClosesTheFileAndForgetsIt)
{
    KxFile file(engine("data.bin").c_str(), KxFile::MODE_WRITE_NEW);
    KxFileStream stream(&file);
    EXPECT_EQ(stream.write("abc", 3), 3u);
    stream.close();
    EXPECT_EQ(file.getMode(), KxFile::MODE_CLOSED);
    EXPECT_EQ(readHostFile(mScratch.host("data.bin")), "abc");
    expectNeutral(stream);

    ASSERT_TRUE(file.open(engine("data.bin").c_str(), KxFile::MODE_READ));
    stream.setFile(&file);
    char read[3] = {};
    EXPECT_EQ(stream.read(read, 3), 3u);
    EXPECT_EQ(std::string(read, 3), "abc");
}
