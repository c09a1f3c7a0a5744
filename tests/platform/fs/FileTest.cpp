#include "platform/fs/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/ScratchDir.h"
#include "platform/fs/FsError.h"
#include "platform/fs/HostPath.h"
#include "platform/os/Alertable.h"

namespace {

using nFs::File;
using nFs::OpenMode;
using nFs::SeekFrom;

std::string enginePath(const std::string& hostPath) {
    std::string engine;
    EXPECT_TRUE(nFs::toEnginePath(hostPath, engine));
    return engine;
}

void writeHostFile(const std::string& hostPath, const std::string& content) {
    std::ofstream(hostPath, std::ios::binary) << content;
}

std::string readHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string counting(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i);
    return bytes;
}

TEST(File, ReadsA100ByteFileIn7ByteStepsWithEveryByteOnce) {
    ScratchDir dir;
    writeHostFile(dir.host("data.bin"), counting(100));
    File file;
    ASSERT_TRUE(file.open(enginePath(dir.host("data.bin")).c_str(), OpenMode::Read));
    std::string seen;
    std::vector<u32> counts;
    char step[7];
    while (u32 got = file.read(step, sizeof(step))) {
        counts.push_back(got);
        seen.append(step, got);
    }
    EXPECT_EQ(seen, counting(100));
    EXPECT_EQ(counts.size(), 15u);
    EXPECT_EQ(counts.back(), 2u);
    EXPECT_EQ(file.lastError(), nOs::kErrorSuccess);
}

TEST(File, ReadLoopsOverShortCounts) {
    ScratchDir dir;
    const std::string fifo = dir.host("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::ofstream out(fifo, std::ios::binary);
        for (int i = 0; i < 10; ++i) {
            out << counting(100).substr(i * 10, 10) << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    File file;
    ASSERT_TRUE(file.open(enginePath(fifo).c_str(), OpenMode::Read));
    std::string buffer(100, 'x');
    EXPECT_EQ(file.read(buffer.data(), 100), 100u);
    writer.join();
    EXPECT_EQ(buffer, counting(100));
    EXPECT_EQ(file.read(buffer.data(), 100), 0u);
}

TEST(File, ModesCreateTruncateAndAllowAsWindowsDoes) {
    struct Row {
        OpenMode mode;
        bool opensMissing;
        bool keepsContent;
        bool reads;
        bool writes;
    } rows[] = {
        {OpenMode::Read, false, true, true, false},
        {OpenMode::ReadAsync, false, true, true, false},
        {OpenMode::CreateWrite, true, false, false, true},
        {OpenMode::OpenWrite, true, true, false, true},
        {OpenMode::CreateReadWrite, true, false, true, true},
        {OpenMode::OpenReadWrite, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        ScratchDir dir;
        writeHostFile(dir.host("old.txt"), "hello");
        File file;
        ASSERT_TRUE(file.open(enginePath(dir.host("old.txt")).c_str(), row.mode));
        EXPECT_EQ(file.lastError(), row.opensMissing ? nOs::kErrorAlreadyExists : nOs::kErrorSuccess);
        EXPECT_EQ(file.canRead(), row.reads);
        EXPECT_EQ(file.canWrite(), row.writes);
        EXPECT_EQ(file.size(), row.keepsContent ? 5u : 0u);
        char byte = 0;
        EXPECT_EQ(file.read(&byte, 1), row.reads && row.keepsContent ? 1u : 0u);
        if (!row.reads) {
            EXPECT_EQ(file.lastError(), nOs::kErrorAccessDenied);
        }
        EXPECT_EQ(file.write("!", 1), row.writes ? 1u : 0u);
        if (!row.writes) {
            EXPECT_EQ(file.lastError(), nOs::kErrorAccessDenied);
        }
        file.close();

        EXPECT_EQ(file.open(enginePath(dir.host("new.txt")).c_str(), row.mode), row.opensMissing);
        EXPECT_EQ(file.lastError(), row.opensMissing ? nOs::kErrorSuccess : nOs::kErrorFileNotFound);
    }
}

TEST(File, WritersShareWithNobodyAndReadersWithReaders) {
    ScratchDir dir;
    writeHostFile(dir.host("shared.txt"), "keep");
    const std::string path = enginePath(dir.host("shared.txt"));
    File first, second;
    ASSERT_TRUE(first.open(path.c_str(), OpenMode::Read));
    EXPECT_TRUE(second.open(path.c_str(), OpenMode::ReadAsync));
    second.close();
    EXPECT_FALSE(second.open(path.c_str(), OpenMode::CreateWrite));
    EXPECT_EQ(second.lastError(), nOs::kErrorSharingViolation);
    EXPECT_EQ(readHostFile(dir.host("shared.txt")), "keep");  // the refused create truncated nothing
    first.close();
    ASSERT_TRUE(first.open(path.c_str(), OpenMode::OpenReadWrite));
    EXPECT_FALSE(second.open(path.c_str(), OpenMode::Read));
    EXPECT_EQ(second.lastError(), nOs::kErrorSharingViolation);
}

TEST(File, OpenReportsWindowsErrors) {
    ScratchDir dir;
    ::mkdir(dir.host("folder").c_str(), 0755);
    File file;
    struct Case {
        std::string path;
        OpenMode mode;
        u32 error;
    } cases[] = {
        {dir.host("missing.txt"), OpenMode::Read, nOs::kErrorFileNotFound},
        {dir.host("nowhere/missing.txt"), OpenMode::Read, nOs::kErrorPathNotFound},
        {dir.host("nowhere/new.txt"), OpenMode::CreateWrite, nOs::kErrorPathNotFound},
        {dir.host("folder"), OpenMode::Read, nOs::kErrorAccessDenied},
        {dir.host("folder"), OpenMode::CreateWrite, nOs::kErrorAccessDenied},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(file.open(enginePath(c.path).c_str(), c.mode)) << c.path;
        EXPECT_EQ(file.lastError(), c.error) << c.path;
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_FALSE(file.open("C:\\x.txt", OpenMode::Read));
    EXPECT_EQ(file.lastError(), nOs::kErrorPathNotFound);
    char byte;
    EXPECT_EQ(file.read(&byte, 1), 0u);
    EXPECT_EQ(file.lastError(), nOs::kErrorInvalidHandle);
    EXPECT_EQ(file.seek(0, SeekFrom::Begin), nFs::kInvalidPosition);
}

TEST(File, SeeksFromEachOriginAndTruncatesAtThePosition) {
    ScratchDir dir;
    File file;
    ASSERT_TRUE(file.open(enginePath(dir.host("seek.bin")).c_str(), OpenMode::CreateReadWrite));
    ASSERT_EQ(file.write(counting(100).data(), 100), 100u);
    EXPECT_EQ(file.seek(10, SeekFrom::Begin), 10u);
    EXPECT_EQ(file.seek(5, SeekFrom::Current), 15u);
    EXPECT_EQ(file.seek(-3, SeekFrom::Current), 12u);
    EXPECT_EQ(file.seek(-10, SeekFrom::End), 90u);
    EXPECT_EQ(file.seek(20, SeekFrom::End), 120u);  // beyond the end is allowed
    EXPECT_EQ(file.seek(-200, SeekFrom::Current), nFs::kInvalidPosition);
    EXPECT_EQ(file.lastError(), nOs::kErrorNegativeSeek);
    EXPECT_EQ(file.seek(0, SeekFrom::Current), 120u);  // the failed seek moved nothing
    EXPECT_EQ(file.seek(0x7FFFFFFF, SeekFrom::Current), 120u + 0x7FFFFFFFu);
    EXPECT_EQ(file.seek(0x7FFFFFFF, SeekFrom::Current), nFs::kInvalidPosition);
    EXPECT_EQ(file.lastError(), nOs::kErrorInvalidParameter);

    EXPECT_EQ(file.seek(40, SeekFrom::Begin), 40u);
    EXPECT_TRUE(file.setEnd());
    EXPECT_EQ(file.size(), 40u);
    EXPECT_EQ(file.seek(0, SeekFrom::Current), 40u);
    EXPECT_EQ(file.seek(60, SeekFrom::Begin), 60u);
    EXPECT_TRUE(file.setEnd());
    file.close();
    std::string expected = counting(40) + std::string(20, '\0');
    EXPECT_EQ(readHostFile(dir.host("seek.bin")), expected);

    ASSERT_TRUE(file.open(enginePath(dir.host("seek.bin")).c_str(), OpenMode::Read));
    EXPECT_FALSE(file.setEnd());
    EXPECT_EQ(file.lastError(), nOs::kErrorAccessDenied);
}

struct AsyncResult {
    int runs = 0;
    u32 error = 0xDEAD;
    u32 bytes = 0xDEAD;
    std::thread::id thread;
};

nFs::ReadCompletion recordInto(AsyncResult& result) {
    return [&result](u32 error, u32 bytes) {
        ++result.runs;
        result.error = error;
        result.bytes = bytes;
        result.thread = std::this_thread::get_id();
    };
}

void waitUntilRun(const AsyncResult& result) {
    for (int i = 0; i < 100 && result.runs == 0; ++i) nOs::sleepAlertable(100);
}

TEST(File, AsyncReadCompletesOnlyInTheIssuersAlertableWait) {
    ScratchDir dir;
    writeHostFile(dir.host("async.bin"), counting(100));
    File file;
    ASSERT_TRUE(file.open(enginePath(dir.host("async.bin")).c_str(), OpenMode::ReadAsync));
    std::string buffer(40, 'x');
    AsyncResult result;
    ASSERT_TRUE(file.readAt(30, buffer.data(), 40, recordInto(result)));
    EXPECT_EQ(file.lastError(), nOs::kErrorIoPending);

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.runs, 0);  // not before a wait
    bool ranElsewhere = true;
    std::thread other([&] { ranElsewhere = nOs::sleepAlertable(200); });
    other.join();
    EXPECT_FALSE(ranElsewhere);
    EXPECT_EQ(result.runs, 0);  // not on another thread

    EXPECT_TRUE(nOs::sleepAlertable(nOs::kInfinite));
    EXPECT_EQ(result.runs, 1);
    EXPECT_EQ(result.thread, std::this_thread::get_id());
    EXPECT_EQ(result.error, nOs::kErrorSuccess);
    EXPECT_EQ(result.bytes, 40u);
    EXPECT_EQ(buffer, counting(100).substr(30, 40));
    EXPECT_FALSE(nOs::sleepAlertable(0));
}

TEST(File, AsyncReadsReportShortReadsEndOfFileAndWrongModes) {
    ScratchDir dir;
    writeHostFile(dir.host("async.bin"), counting(100));
    const std::string path = enginePath(dir.host("async.bin"));
    File file;
    ASSERT_TRUE(file.open(path.c_str(), OpenMode::ReadAsync));
    std::string head(10, 'x'), tail(10, 'x'), beyond(10, 'x');
    AsyncResult headResult, tailResult, beyondResult;
    ASSERT_TRUE(file.readAt(0, head.data(), 10, recordInto(headResult)));
    ASSERT_TRUE(file.readAt(95, tail.data(), 10, recordInto(tailResult)));
    ASSERT_TRUE(file.readAt(200, beyond.data(), 10, recordInto(beyondResult)));
    file.close();  // waits for the reads; their completions stay queued
    waitUntilRun(beyondResult);
    EXPECT_EQ(headResult.bytes, 10u);
    EXPECT_EQ(head, counting(10));
    EXPECT_EQ(tailResult.error, nOs::kErrorSuccess);
    EXPECT_EQ(tailResult.bytes, 5u);
    EXPECT_EQ(tail.substr(0, 5), counting(100).substr(95));
    EXPECT_EQ(beyondResult.error, nOs::kErrorHandleEof);
    EXPECT_EQ(beyondResult.bytes, 0u);
    EXPECT_EQ(beyond, std::string(10, 'x'));

    ASSERT_TRUE(file.open(path.c_str(), OpenMode::Read));
    EXPECT_FALSE(file.readAt(0, head.data(), 10, recordInto(headResult)));
    EXPECT_EQ(file.lastError(), nOs::kErrorInvalidParameter);
}

}  // namespace
