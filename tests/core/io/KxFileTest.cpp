#include "core/io/KxFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/support/FileTestSupport.h"
#include "core/support/RecordingAllocator.h"
#include "core/system/KxErrorReporter.h"
#include "core/io/KxFileHooks.h"
#include "platform/os/Alertable.h"
#include "platform/os/LastError.h"

namespace {

// An add-on provider of the test's own: entries in memory, positions per handle.
namespace nTestAddOn {

struct OpenEntry {
    const std::string* data;
    u32 position;
};

std::map<std::string, std::string> gEntries;
std::map<u32, OpenEntry> gOpen;
u32 gNextHandle = 1;
u32 gCloses = 0;
u32 gAsyncReads = 0;
u32 gWaits = 0;
constexpr char kBroken[] = "addon\\broken.bin";  // listed, but cannot be opened

bool exists(const char* path) { return gEntries.count(path) != 0 || std::strcmp(path, kBroken) == 0; }

u32 open(const char* path) {
    auto entry = gEntries.find(path);
    if (entry == gEntries.end()) return KX_FILE_NO_ADDON;
    gOpen[gNextHandle] = {&entry->second, 0};
    return gNextHandle++;
}

u32 getSize(u32 handle) { return static_cast<u32>(gOpen.at(handle).data->size()); }

u32 read(u32 handle, void* buffer, u32 count) {
    OpenEntry& entry = gOpen.at(handle);
    u32 size = static_cast<u32>(entry.data->size());
    u32 n = entry.position >= size ? 0 : std::min(count, size - entry.position);
    std::memcpy(buffer, entry.data->data() + entry.position, n);
    entry.position += n;
    return n;
}

u32 seek(u32 handle, s32 offset, u32 whence) {
    OpenEntry& entry = gOpen.at(handle);
    s64 size = static_cast<s64>(entry.data->size());
    if (whence == 1) entry.position = static_cast<u32>(offset);
    if (whence == 2) entry.position = static_cast<u32>(std::clamp<s64>(entry.position + s64{offset}, 0, size));
    if (whence == 3) entry.position = static_cast<u32>(std::clamp<s64>(size - offset, 0, size));
    return entry.position;
}

void close(u32 handle) {
    gOpen.erase(handle);
    ++gCloses;
}

u32 readAsync(u32 handle, void* buffer, u32 count) {
    ++gAsyncReads;
    return read(handle, buffer, count);
}

u32 wait(u32) {
    ++gWaits;
    return 0;
}

}  // namespace nTestAddOn

class cAddOnScope {
public:
    explicit cAddOnScope(std::map<std::string, std::string> entries) {
        nTestAddOn::gEntries = std::move(entries);
        nTestAddOn::gOpen.clear();
        nTestAddOn::gCloses = nTestAddOn::gAsyncReads = nTestAddOn::gWaits = 0;
        kxFileAddOnHooks = {nTestAddOn::exists, nTestAddOn::open,  nTestAddOn::getSize,   nTestAddOn::read,
                            nTestAddOn::seek,   nTestAddOn::close, nTestAddOn::readAsync, nTestAddOn::wait};
    }
    ~cAddOnScope() { kxFileAddOnHooks = {}; }
    cAddOnScope(const cAddOnScope&) = delete;
    cAddOnScope& operator=(const cAddOnScope&) = delete;
};

class KxFileTest : public ::testing::Test {
protected:
    // A host file of `bytes` and its engine path.
    std::string makeFile(const std::string& name, const std::string& bytes) {
        writeHostFile(mScratch.host(name), bytes);
        return enginePathOf(mScratch.host(name));
    }
    std::string engine(const std::string& name) const { return enginePathOf(mScratch.path()) + "\\" + name; }

    ScratchDir mScratch;
};

TEST_F(KxFileTest, ModesDecideAccessCreationAndTruncation) {
    struct ModeCase {
        u32 mode;
        bool canRead, canWrite, isAsync, keepsContents;
    };
    const ModeCase cases[] = {
        {KxFile::MODE_READ, true, false, false, true},
        {KxFile::MODE_SECTOR_READ, true, false, true, true},
        {KxFile::MODE_WRITE_NEW, false, true, false, false},
        {KxFile::MODE_WRITE, false, true, false, true},
        {KxFile::MODE_READ_WRITE_NEW, true, true, false, false},
        {KxFile::MODE_READ_WRITE, true, true, false, true},
    };
    for (const ModeCase& c : cases) {
        std::string path = makeFile("f.bin", "abc");
        KxFile file(path.c_str(), c.mode);
        EXPECT_EQ(file.getMode(), c.mode);
        EXPECT_EQ(file.canRead(), c.canRead) << c.mode;
        EXPECT_EQ(file.canWrite(), c.canWrite) << c.mode;
        EXPECT_EQ(file.isAsync(), c.isAsync) << c.mode;
        EXPECT_EQ(file.getSize(), c.keepsContents ? 3u : 0u) << c.mode;
        EXPECT_STREQ(file.getPath(), path.c_str());

        // Reading modes want the file; writing modes make it.
        std::string missing = engine("missing.bin");
        EXPECT_EQ(file.open(missing.c_str(), c.mode), c.canWrite) << c.mode;
        EXPECT_EQ(file.getMode(), c.canWrite ? c.mode : KxFile::MODE_CLOSED);
        file.close();
        ::unlink(mScratch.host("missing.bin").c_str());
    }
    KxFile probe;
    EXPECT_FALSE(probe.isReadMode(KxFile::MODE_CLOSED));
    EXPECT_FALSE(probe.isWriteMode(KxFile::MODE_CLOSED));
    EXPECT_FALSE(probe.canRead());
}

TEST_F(KxFileTest, RefusedOpensLeaveTheFileClosed) {
    std::string path = makeFile("f.bin", "abc");
    std::string doubled = enginePathOf(mScratch.path()) + "\\\\f.bin";
    std::string created = enginePathOf(mScratch.path()) + "\\\\new.bin";
    std::string tooLong = engine(std::string(260, 'n'));
    KxFile file(path.c_str(), KxFile::MODE_READ);
    for (const auto& [candidate, mode] : std::vector<std::pair<const char*, u32>>{
             {doubled.c_str(), KxFile::MODE_READ},
             {created.c_str(), KxFile::MODE_WRITE_NEW},
             {tooLong.c_str(), KxFile::MODE_WRITE_NEW},
             {nullptr, KxFile::MODE_READ},
             {path.c_str(), KxFile::MODE_CLOSED},
             {path.c_str(), 23},
         }) {
        EXPECT_FALSE(file.open(candidate, mode)) << (candidate ? candidate : "null") << " " << mode;
        EXPECT_EQ(file.getMode(), KxFile::MODE_CLOSED);
        EXPECT_STREQ(file.getPath(), "");
    }
    EXPECT_FALSE(kxFileExists(engine("new.bin").c_str()));
}

TEST_F(KxFileTest, ConstructionAndPlacement) {
    std::string path = makeFile("f.bin", "abc");
    KxFile* closed = kxNew<KxFile>();
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->getMode(), KxFile::MODE_CLOSED);
    EXPECT_STREQ(closed->getPath(), "");
    EXPECT_FALSE(closed->isAddOn());
    EXPECT_EQ(closed->getLastError(), 0u);
    delete closed;

    cRecordingAllocator allocator;
    cSlotOverride slot(40, &allocator);
    cRecordSlotOverride record(KxFile::DTI, 40);
    KxFile* placed = new (32u) KxFile(path.c_str(), KxFile::MODE_READ);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(allocator.mAllocs, 1u);
    EXPECT_EQ(allocator.mLastAlignment, 32u);
    EXPECT_EQ(allocator.mLastSize, sizeof(KxFile));
    EXPECT_EQ(placed->getMode(), KxFile::MODE_READ);
    delete placed;
    EXPECT_EQ(allocator.mLastFreed, allocator.mpLastBlock);

    allocator.mRefuse = true;
    EXPECT_EQ(new (16u) KxFile(path.c_str(), KxFile::MODE_READ), nullptr);
}

TEST_F(KxFileTest, SectorBufferComesFromTheTemporarySlot) {
    std::string path = makeFile("f.bin", "abc");
    cRecordingAllocator temporary;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);
    {
        KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
        EXPECT_EQ(temporary.mAllocs, 1u);
        EXPECT_EQ(temporary.mLastSize, u64{KxFile::SECTOR_SIZE});
        EXPECT_EQ(temporary.mLastAlignment, 16u);
    }
    EXPECT_EQ(temporary.mFrees, 1u);

    // Without a sector buffer there is no sector read.
    temporary.mRefuse = true;
    KxFile file;
    EXPECT_FALSE(file.open(path.c_str(), KxFile::MODE_SECTOR_READ));
    EXPECT_EQ(file.getMode(), KxFile::MODE_CLOSED);
    EXPECT_EQ(file.getLastError(), nOs::kErrorNotEnoughMemory);
}

struct ReadCase {
    u32 position;
    u32 count;
    u32 misalign;  // bytes the destination lies past a 16-byte boundary
};

// Whole middle sectors go to aligned destinations directly, to others one by one.
const ReadCase kReadCases[] = {
    {0, 9000, 0},    {1, 8998, 1},    {2047, 2050, 0}, {2048, 4096, 0}, {2048, 4096, 2},
    {100, 50, 0},    {3000, 6000, 3}, {2000, 100, 0},  {0, 2048, 0},    {8191, 809, 1},
};

TEST_F(KxFileTest, SectorReadsDeliverTheBytesAtAnyPositionAndAlignment) {
    const std::string bytes = patternBytes(9000);
    std::string path = makeFile("sectors.bin", bytes);
    for (bool async : {false, true}) {
        KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
        ASSERT_EQ(file.getMode(), KxFile::MODE_SECTOR_READ);
        EXPECT_EQ(file.getSize(), 9000u);
        for (const ReadCase& c : kReadCases) {
            std::vector<u8> storage(c.count + 32, 0xEE);
            u8* destination = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 15) / 16 * 16) +
                              c.misalign;
            EXPECT_EQ(file.seek(static_cast<s32>(c.position), KxFile::FROM_START), c.position);
            u32 got = async ? file.readAsync(destination, c.count) : file.read(destination, c.count);
            EXPECT_EQ(got, c.count) << c.position << "+" << c.count << " async " << async;
            EXPECT_EQ(file.tell(), c.position + c.count);
            EXPECT_TRUE(file.waitAsync());
            EXPECT_FALSE(file.isBusy());
            EXPECT_EQ(std::memcmp(destination, bytes.data() + c.position, c.count), 0)
                << c.position << "+" << c.count << " async " << async;
        }
    }
}

TEST_F(KxFileTest, SectorReadsStopAtTheEnd) {
    std::string path = makeFile("five.bin", patternBytes(5000));
    KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
    char buffer[200];
    file.seek(2000, KxFile::FROM_START);
    EXPECT_EQ(file.read(buffer, 100), 100u);
    EXPECT_EQ(file.tell(), 2100u);
    file.seek(4995, KxFile::FROM_START);
    EXPECT_EQ(file.read(buffer, 10), 5u);
    EXPECT_EQ(file.tell(), 5000u);
    EXPECT_EQ(file.read(buffer, 10), 0u);
    file.seek(6000, KxFile::FROM_START);
    EXPECT_EQ(file.readAsync(buffer, 10), 0u);
    EXPECT_EQ(file.tell(), 6000u);
}

TEST_F(KxFileTest, SectorModeKeepsItsOwnPosition) {
    std::string path = makeFile("hundred.bin", patternBytes(100));
    KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
    struct SeekCase {
        u32 from;
        s32 offset;
        u32 whence;
        u32 expected;
    };
    const SeekCase cases[] = {
        {0, 10, KxFile::FROM_END, 90},       {0, 200, KxFile::FROM_END, 0},  {80, 50, KxFile::FROM_CURRENT, 100},
        {0, 500, KxFile::FROM_START, 500},   {10, -20, KxFile::FROM_CURRENT, 0},
        {30, 0, KxFile::FROM_END, 100},      {30, -5, KxFile::FROM_END, 100},
    };
    for (const SeekCase& c : cases) {
        file.seek(static_cast<s32>(c.from), KxFile::FROM_START);
        EXPECT_EQ(file.seek(c.offset, c.whence), c.expected) << c.from << " " << c.offset << " " << c.whence;
        EXPECT_EQ(file.tell(), c.expected);
    }
    file.seek(42, KxFile::FROM_START);
    EXPECT_EQ(file.seek(5, 4), 0u);
    EXPECT_EQ(file.tell(), 42u);
}

TEST_F(KxFileTest, OtherModesSeekThroughTheSystem) {
    std::string path = makeFile("hundred.bin", patternBytes(100));
    KxFile file(path.c_str(), KxFile::MODE_READ);
    EXPECT_EQ(file.seek(10, KxFile::FROM_START), 10u);
    EXPECT_EQ(file.seek(5, KxFile::FROM_CURRENT), 15u);
    EXPECT_EQ(file.seek(5, KxFile::FROM_END), 105u);  // the distance is added to the end
    EXPECT_EQ(file.seek(-10, KxFile::FROM_END), 90u);
    EXPECT_EQ(file.seek(3, 0), 0u);
    EXPECT_EQ(file.tell(), 90u);
    EXPECT_EQ(file.seek(-1, KxFile::FROM_START), 0xFFFFFFFFu);
    EXPECT_EQ(file.getLastError(), nOs::kErrorNegativeSeek);
    char buffer[4];
    file.seek(0, KxFile::FROM_START);
    EXPECT_EQ(file.read(buffer, 4), 4u);
    EXPECT_EQ(file.tell(), 4u);
}

TEST_F(KxFileTest, AsynchronousMiddleArrivesByTheWait) {
    const std::string bytes = patternBytes(1 << 20);
    std::string path = makeFile("big.bin", bytes);
    KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
    std::vector<u8> buffer(bytes.size());
    file.seek(100, KxFile::FROM_START);
    EXPECT_EQ(file.readAsync(buffer.data(), 1000000), 1000000u);
    EXPECT_EQ(file.tell(), 1000100u);  // at once
    EXPECT_TRUE(file.waitAsync());
    EXPECT_FALSE(file.isBusy());
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data() + 100, 1000000), 0);

    // The next read completes an outstanding one first.
    file.seek(0, KxFile::FROM_START);
    EXPECT_EQ(file.readAsync(buffer.data(), 1 << 19), 1u << 19);
    EXPECT_EQ(file.read(buffer.data() + (1 << 19), 1 << 19), 1u << 19);
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), bytes.size()), 0);
}

TEST_F(KxFileTest, ShortReadsAreReportedAsShortCounts) {
    std::string path = makeFile("shrinks.bin", patternBytes(5000));
    KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
    ASSERT_EQ(::truncate(mScratch.host("shrinks.bin").c_str(), 3000), 0);
    std::vector<u8> buffer(5000);
    EXPECT_EQ(file.read(buffer.data(), 4000), 3000u);
    EXPECT_EQ(file.getLastError(), nOs::kErrorHandleEof);
    EXPECT_EQ(file.tell(), 3000u);
    EXPECT_EQ(std::memcmp(buffer.data(), patternBytes(3000).data(), 3000), 0);

    // Two whole sectors in the background: the wait tells of the shortfall.
    file.seek(0, KxFile::FROM_START);
    EXPECT_EQ(file.readAsync(buffer.data(), 4096), 4096u);
    EXPECT_FALSE(file.waitAsync());
    EXPECT_EQ(file.getLastError(), nOs::kErrorHandleEof);
    EXPECT_TRUE(file.waitAsync());
}

TEST_F(KxFileTest, CloseWaitsForTheBackgroundRead) {
    const std::string bytes = patternBytes(1 << 20);
    std::string path = makeFile("big.bin", bytes);
    std::vector<u8> buffer(bytes.size());
    KxFile* file = kxNew<KxFile>();
    ASSERT_TRUE(file->open(path.c_str(), KxFile::MODE_SECTOR_READ));
    EXPECT_EQ(file->readAsync(buffer.data(), 1 << 20), 1u << 20);
    delete file;
    EXPECT_FALSE(nOs::sleepAlertable(0));  // nothing left to complete
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), bytes.size()), 0);

    // Closed by another thread: the bytes are in place when close returns.
    std::fill(buffer.begin(), buffer.end(), 0);
    KxFile other(path.c_str(), KxFile::MODE_SECTOR_READ);
    EXPECT_EQ(other.readAsync(buffer.data(), 1 << 20), 1u << 20);
    std::thread closer([&other] { other.close(); });
    closer.join();
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), bytes.size()), 0);
    EXPECT_FALSE(other.isBusy());
    nOs::sleepAlertable(0);
}

TEST_F(KxFileTest, LargeSectorsFallBackToPlainReads) {
    std::string path = makeFile("f.bin", patternBytes(100));
    for (u32 bytesPerSector : {512u, 2048u, 4096u}) {
        cSectorSizeScope sectors(bytesPerSector);
        KxFile file(path.c_str(), KxFile::MODE_SECTOR_READ);
        bool sectorMode = bytesPerSector <= KxFile::SECTOR_SIZE;
        EXPECT_EQ(file.getMode(), sectorMode ? KxFile::MODE_SECTOR_READ : KxFile::MODE_READ) << bytesPerSector;
        EXPECT_EQ(file.isAsync(), sectorMode);
        char buffer[10];
        EXPECT_EQ(file.read(buffer, 10), 10u);
        EXPECT_EQ(file.tell(), 10u);
        EXPECT_EQ(file.seek(-5, KxFile::FROM_END), sectorMode ? 100u : 95u);
    }
}

TEST_F(KxFileTest, SetSizeKeepsThePosition) {
    std::string path = engine("sized.bin");
    KxFile file(path.c_str(), KxFile::MODE_READ_WRITE_NEW);
    std::string bytes = patternBytes(100);
    EXPECT_EQ(file.write(bytes.data(), 100), 100u);
    file.seek(80, KxFile::FROM_START);
    file.setSize(50);
    EXPECT_EQ(file.getSize(), 50u);
    EXPECT_EQ(file.tell(), 80u);
    file.setSize(200);
    EXPECT_EQ(file.getSize(), 200u);
    EXPECT_EQ(file.tell(), 80u);
}

TEST_F(KxFileTest, AddOnEntriesGoThroughTheHooksInBothReadModes) {
    const std::string entry = patternBytes(5000);
    cAddOnScope addOns(std::map<std::string, std::string>{{"addon\\data.bin", entry}});
    cSectorSizeScope sectors(4096);  // no sector check for entries
    for (u32 mode : {KxFile::MODE_READ, KxFile::MODE_SECTOR_READ}) {
        KxFile file("addon\\data.bin", mode);
        ASSERT_TRUE(file.isAddOn());
        EXPECT_EQ(file.getMode(), mode);
        EXPECT_EQ(file.getSize(), 5000u);
        std::vector<u8> buffer(6000);
        EXPECT_EQ(file.read(buffer.data(), 6000), 5000u);
        EXPECT_EQ(file.tell(), 5000u);
        EXPECT_EQ(file.read(buffer.data(), 10), 0u);
        EXPECT_EQ(file.seek(100, KxFile::FROM_START), 100u);
        EXPECT_EQ(file.tell(), 100u);
        EXPECT_EQ(file.readAsync(buffer.data(), 50), 50u);
        EXPECT_TRUE(file.waitAsync());
        EXPECT_EQ(std::memcmp(buffer.data(), entry.data() + 100, 50), 0);
        EXPECT_EQ(file.seek(10, KxFile::FROM_END), 4990u);
        EXPECT_EQ(file.read(buffer.data(), 100), 10u);

        EXPECT_EQ(file.write(buffer.data(), 10), 0u);
        file.setSize(10);
        EXPECT_EQ(file.getSize(), 5000u);
    }
    EXPECT_EQ(nTestAddOn::gCloses, 2u);
    EXPECT_TRUE(nTestAddOn::gOpen.empty());
    EXPECT_EQ(nTestAddOn::gAsyncReads, 1u);  // mode 17 reads at once
    EXPECT_GE(nTestAddOn::gWaits, 1u);
}

TEST_F(KxFileTest, AddOnEntriesAreNeverWrittenOrHalfOpened) {
    cAddOnScope addOns(std::map<std::string, std::string>{{"addon\\data.bin", "abc"}});
    KxFile file;
    for (u32 mode : {KxFile::MODE_WRITE_NEW, KxFile::MODE_WRITE, KxFile::MODE_READ_WRITE_NEW, KxFile::MODE_READ_WRITE}) {
        EXPECT_FALSE(file.open("addon\\data.bin", mode)) << mode;
        EXPECT_EQ(file.getMode(), KxFile::MODE_CLOSED);
    }
    EXPECT_FALSE(file.open(nTestAddOn::kBroken, KxFile::MODE_READ));
    EXPECT_FALSE(file.isAddOn());
    EXPECT_TRUE(nTestAddOn::gOpen.empty());

    // Paths no package lists are files of the system.
    std::string path = makeFile("f.bin", "abc");
    EXPECT_TRUE(file.open(path.c_str(), KxFile::MODE_READ));
    EXPECT_FALSE(file.isAddOn());
}

void printMessage(const char* message, void*) { std::fprintf(stderr, "[%s]", message); }

TEST_F(KxFileTest, FailedWriteIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            KxFile full("Z:\\dev\\full", KxFile::MODE_WRITE_NEW);
            full.write("0123456789", 10);
        },
        ::testing::ExitedWithCode(1), "^\\[Failed open file\\. Z:\\\\dev\\\\full 112\n\\]$");

    std::string path = makeFile("f.bin", "abc");
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback(printMessage, nullptr);
            KxFile readOnly(path.c_str(), KxFile::MODE_READ);
            readOnly.write("x", 1);
        },
        ::testing::ExitedWithCode(1), "^\\[Failed open file\\. Z:.*f\\.bin 5\n\\]$");
}

}  // namespace
