#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/resource/ResourceTestClasses.h"
#include "app/resource/sResource.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "platform/os/Thread.h"

namespace {

// Until the count reaches `wanted`: several decompression threads can pass
// it between two looks.
bool waitUntil(const std::atomic<u32>& value, u32 wanted) {
    for (int i = 0; i < 10000 && value.load() < wanted; ++i) nOs::sleep(1);
    return value.load() >= wanted;
}

std::string deflated(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                        data.size(), 6),
              Z_OK);
    out.resize(size);
    return out;
}

std::string randomBytes(size_t count, u32 seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

}  // namespace

TEST_F(ResourceManagerTest, QueuedRequestsLoadOnTheLoaderThread) {
    writeResource("q\\one.tst", "queued");
    cResource* queued = mpManager->getResource(&rTestBlob::DTI, "q\\one", sResource::OPTION_ASYNC | 0x4 | 0x20);
    ASSERT_NE(queued, nullptr);
    ASSERT_TRUE(waitForState(queued, cResource::STATE_LOADED | cResource::STATE_FAILED));
    EXPECT_EQ(queued->getState(), cResource::STATE_LOADED);
    EXPECT_EQ(static_cast<rTestBlob*>(queued)->mData, "queued");
    EXPECT_EQ(queued->getAttr() & 0x240u, 0x240u);
    EXPECT_EQ(queued->getTag(), 2u);
    // The loader dropped the queue's reference.
    for (int i = 0; i < 1000 && queued->getRefCount() != 1; ++i) nOs::sleep(1);
    EXPECT_EQ(queued->getRefCount(), 1);
    cResource* again = mpManager->getResource(&rTestBlob::DTI, "q\\one", sResource::OPTION_ASYNC);
    EXPECT_EQ(again, queued);
    mpManager->release(again);
    mpManager->release(queued);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 1u);
}

TEST_F(ResourceManagerTest, ReleasedQueuedRequestIsLoadedThenDestroyed) {
    writeResource("r\\block.tst", "blocks the loader");
    writeResource("r\\dropped.tst", "dropped");
    ResourceCounts& counts = resourceCounts();
    counts.mHoldLoads = true;
    cResource* block = mpManager->getResource(&rTestBlob::DTI, "r\\block", sResource::OPTION_ASYNC);
    ASSERT_TRUE(waitUntil(counts.mLoadsWaiting, 1));
    cResource* dropped = mpManager->getResource(&rTestBlob::DTI, "r\\dropped", sResource::OPTION_ASYNC);
    EXPECT_EQ(dropped->getRefCount(), 2);
    mpManager->release(dropped);
    EXPECT_EQ(counts.mDestroyed.load(), 0u);
    counts.mHoldLoads = false;
    ASSERT_TRUE(waitUntil(counts.mDestroyed, 1));
    EXPECT_EQ(counts.mLoads.load(), 2u);
    EXPECT_EQ(counts.mPostLoads.load(), 2u);
    mpManager->release(block);
}

// A stepped run waits at each frame until the loads it queued are served.
TEST_F(ResourceManagerTest, WaitingForQueuedLoadsEndsWhenEveryOneIsServed) {
    EXPECT_TRUE(mpManager->waitForQueuedLoads(0)) << "nothing queued";
    writeResource("w\\first.tst", "first");
    writeResource("w\\second.tst", "second");
    ResourceCounts& counts = resourceCounts();
    counts.mHoldLoads = true;
    cResource* first = mpManager->getResource(&rTestBlob::DTI, "w\\first", sResource::OPTION_ASYNC);
    cResource* second = mpManager->getResource(&rTestBlob::DTI, "w\\second", sResource::OPTION_ASYNC);
    ASSERT_TRUE(waitUntil(counts.mLoadsWaiting, 1));
    EXPECT_FALSE(mpManager->waitForQueuedLoads(20)) << "the loader is held";
    counts.mHoldLoads = false;
    EXPECT_TRUE(mpManager->waitForQueuedLoads(5000));
    EXPECT_EQ(first->getState(), cResource::STATE_LOADED);
    EXPECT_EQ(second->getState(), cResource::STATE_LOADED);
    mpManager->release(first);
    mpManager->release(second);
}

TEST_F(ResourceManagerTest, StopFailsQueuedRequestsWithoutLoadingThem) {
    ResourceCounts& counts = resourceCounts();
    std::vector<cResource*> queued;
    for (int i = 0; i < 4; ++i) {
        writeResource("s\\" + std::to_string(i) + ".tst", "data");
    }
    counts.mHoldLoads = true;
    for (int i = 0; i < 4; ++i) {
        const std::string path = "s\\" + std::to_string(i);
        queued.push_back(mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::OPTION_ASYNC));
        if (i == 0) {
            ASSERT_TRUE(waitUntil(counts.mLoadsWaiting, 1));
        }
    }
    std::thread stopper([this] { mpManager->stop(); });
    for (int i = 0; i < 1000 && !mpManager->isQuitting(); ++i) nOs::sleep(1);
    for (int i = 0; i < 1000 && (queued[3]->getState() & cResource::STATE_CANCELLED) == 0; ++i) nOs::sleep(1);
    counts.mHoldLoads = false;
    stopper.join();
    EXPECT_EQ(counts.mLoads.load(), 1u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_NE(queued[i]->getState() & cResource::STATE_FAILED, 0u) << i;
        EXPECT_EQ(queued[i]->getRefCount(), 1) << i;
    }
    // After the stop a queued request fails at once.
    cResource* late = mpManager->getResource(&rTestBlob::DTI, "s\\late", sResource::OPTION_ASYNC);
    EXPECT_EQ(late->getState(), cResource::STATE_FAILED);
    queued.push_back(late);
    for (cResource* resource : queued) mpManager->release(resource);
}

TEST_F(ResourceManagerTest, RequestsBeyondAFullQueueFail) {
    ResourceCounts& counts = resourceCounts();
    writeResource("full\\block.tst", "data");
    counts.mHoldLoads = true;
    std::vector<cResource*> held;
    held.push_back(mpManager->getResource(&rTestBlob::DTI, "full\\block", sResource::OPTION_ASYNC));
    ASSERT_TRUE(waitUntil(counts.mLoadsWaiting, 1));
    for (u32 i = 0; i < sResource::QUEUE_CAPACITY; ++i) {
        const std::string path = "full\\" + std::to_string(i);
        held.push_back(mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::OPTION_ASYNC));
        ASSERT_EQ(held.back()->getState(), 0u) << i;
    }
    cResource* beyond = mpManager->getResource(&rTestBlob::DTI, "full\\beyond", sResource::OPTION_ASYNC);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->getState(), cResource::STATE_FAILED);
    held.push_back(beyond);
    counts.mHoldLoads = false;
    for (cResource* resource : held) {
        ASSERT_TRUE(waitForState(resource, cResource::STATE_LOADED | cResource::STATE_FAILED));
    }
    for (cResource* resource : held) mpManager->release(resource);
}

// Archive streaming: a file of back-to-back zlib streams, entries added with
// their offsets relative to the first one's data.
class ResourceStreamTest : public ResourceManagerTest {
protected:
    struct Entry {
        std::string path;
        std::string data;
        u32 gapBefore = 0;       // filler bytes in front of the packed data
        s32 unpackedDelta = 0;   // declared size minus the true size
        s32 packedDelta = 0;
        s32 offsetDelta = 0;
        bool flipByte = false;
        bool noPackedBytes = false;
    };

    // Streams the entries; fills mResources (null for refused entries).
    bool stream(std::vector<Entry> entries, u32 header = 100) {
        std::string file(header, 'h');
        std::vector<u32> offsets;
        std::vector<std::string> packed;
        for (const Entry& entry : entries) {
            file.append(entry.gapBefore, 'g');
            offsets.push_back(static_cast<u32>(file.size() - header));
            packed.push_back(deflated(entry.data));
            if (entry.flipByte) packed.back()[packed.back().size() / 2] ^= 0x55;
            if (entry.noPackedBytes) packed.back().clear();
            file += packed.back();
        }
        writeHostFile(mDir.host("stream.bin"), file);
        KxFile handle;
        const std::string path = mRoot + "\\stream.bin";
        if (!handle.open(path.c_str(), KxFile::MODE_READ)) return false;
        KxFileStream fileStream(&handle);
        fileStream.seek(static_cast<s32>(header), KxStream::FROM_START);
        if (mpArchive == nullptr) {
            mpArchive = mpManager->getResource(&rTestBlob::DTI, "archive", sResource::OPTION_CREATE_ONLY);
        }
        mpManager->beginStream(&fileStream);
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            mResources.push_back(mpManager->addStreamEntry(
                entry.path.c_str(), &rTestBlob::DTI, offsets[i] + entry.offsetDelta,
                static_cast<u32>(packed[i].size() + entry.packedDelta),
                static_cast<u32>(entry.data.size() + entry.unpackedDelta), 3));
        }
        const bool result = mpManager->streamArchive(mpArchive);
        handle.close();
        return result;
    }

    void TearDown() override {
        for (cResource* resource : mResources) mpManager->release(resource);
        mpManager->release(mpArchive);
        ResourceManagerTest::TearDown();
    }

    std::vector<cResource*> mResources;
    cResource* mpArchive = nullptr;
};

TEST_F(ResourceStreamTest, EntriesUnpackOnTheDecompressionThreads) {
    // Small entries, one larger than the ring (incompressible, so it is read
    // and reclaimed in blocks), a gap to skip and an entry at a block edge.
    std::vector<Entry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back({"p\\small" + std::to_string(i), patternBytes(300 + i)});
    entries.push_back({"p\\huge", randomBytes(1536 * 1024, 7)});
    entries.push_back({"p\\after", patternBytes(5000), 400 * 1024});
    entries.push_back({"p\\text", std::string(300000, 'z')});
    entries.push_back({"p\\last", randomBytes(200 * 1024, 9), 131072});
    ASSERT_TRUE(stream(entries));
    ASSERT_EQ(mResources.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        cResource* resource = mResources[i];
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->getState(), cResource::STATE_LOADED) << entries[i].path;
        EXPECT_TRUE(static_cast<rTestBlob*>(resource)->mData == entries[i].data) << entries[i].path;
        EXPECT_EQ(resource->getSize(), entries[i].data.size());
        EXPECT_EQ(resource->getQuality(), 3u);
        EXPECT_NE(resource->getTag(), 0u);
    }
    EXPECT_EQ(resourceCounts().mPostLoads.load(), entries.size());
}

TEST_F(ResourceStreamTest, SharedEntryIsNeitherUnpackedNorPostLoadedAgain) {
    writeResource("shared\\one.tst", "loaded before");
    cResource* earlier = mpManager->getResource(&rTestBlob::DTI, "shared\\one", sResource::OPTION_SYNC);
    ASSERT_NE(earlier, nullptr);
    mResources.push_back(earlier);
    ASSERT_TRUE(stream({{"shared\\one", "other bytes"}, {"shared\\two", "fresh"}}));
    EXPECT_EQ(mResources[1], earlier);
    EXPECT_EQ(static_cast<rTestBlob*>(earlier)->mData, "loaded before");
    EXPECT_EQ(resourceCounts().mLoads.load(), 2u);
    EXPECT_EQ(resourceCounts().mPostLoads.load(), 2u);
    EXPECT_EQ(mResources[2]->getState(), cResource::STATE_LOADED);
}

TEST_F(ResourceStreamTest, BrokenEntriesFailTheArchiveWithoutHanging) {
    struct Case {
        const char* name;
        Entry broken;
    };
    const std::string data = randomBytes(90000, 3);
    const Case cases[] = {
        {"short stream", {"x\\short", data, 0, 5000}},            // unpacked size beyond what inflates
        {"past the end", {"x\\end", data, 0, 0, 100}},            // packed size reaches past the file
        {"offset beyond", {"x\\beyond", data, 0, 0, 0, 1 << 24}},
        {"zlib error", {"x\\flipped", data, 0, 0, 0, 0, true}},
        {"no packed bytes at the end", {"x\\nothing", data, 0, 0, 0, 0, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const u32 before = static_cast<u32>(mResources.size());
        EXPECT_FALSE(stream({{std::string("x\\good_") + c.name, "good"}, c.broken}));
        ASSERT_EQ(mResources.size(), before + 2);
        EXPECT_EQ(mResources[before + 1]->getState(), cResource::STATE_FAILED);
        EXPECT_EQ(static_cast<rTestBlob*>(mResources[before + 1])->mData.size() <= data.size(), true);
        mpManager->release(mpArchive);
        mpArchive = nullptr;
    }
}

TEST_F(ResourceStreamTest, CancelledArchiveStopsStreaming) {
    mpArchive = mpManager->getResource(&rTestBlob::DTI, "archive", sResource::OPTION_CREATE_ONLY);
    mpArchive->setState(cResource::STATE_CANCELLED);
    EXPECT_FALSE(stream({{"c\\one", randomBytes(400000, 1)}, {"c\\two", "x"}}));
    // Nothing handed out is left looking as if it were still loading.
    for (cResource* resource : mResources) EXPECT_NE(resource->getState(), 0u);
}

TEST_F(ResourceStreamTest, StreamingTableRefusesEntriesBeyondItsSize) {
    mpManager->beginStream(nullptr);
    for (u32 i = 0; i < sResource::STREAM_CAPACITY; ++i) {
        const std::string path = "t\\" + std::to_string(i);
        mResources.push_back(mpManager->addStreamEntry(path.c_str(), &rTestBlob::DTI, i, 1, 1, 2));
        ASSERT_NE(mResources.back(), nullptr);
    }
    EXPECT_EQ(mpManager->addStreamEntry("t\\beyond", &rTestBlob::DTI, 0, 1, 1, 2), nullptr);
    EXPECT_EQ(mpManager->findResource(sResource::makeKey(&rTestBlob::DTI, "t\\beyond")), nullptr);
}

// An archive-like class whose load streams its entries, as archives do on
// the loader thread. Layout: u32 count; per entry u32 offset, packed size,
// unpacked size and a 32-byte path; then the zlib streams.
class rTestPack : public cResource {
    KX_DECLARE_CLASS(rTestPack)

public:
    rTestPack() { mAttr = ATTR_NATIVE; }
    ~rTestPack() override {
        for (cResource* entry : mEntries) sResource::getInstance()->release(entry);
    }
    const char* getExtension() override { return "tpk"; }
    bool load(KxStream& stream) override {
        u32 count = 0;
        if (stream.read(&count, 4) != 4 || count > 16) return false;
        struct Row {
            u32 offset, packed, unpacked;
            char path[32];
        } rows[16];
        if (stream.read(rows, count * sizeof(Row)) != count * sizeof(Row)) return false;
        sResource* manager = sResource::getInstance();
        manager->beginStream(&stream);
        for (u32 i = 0; i < count; ++i) {
            rows[i].path[31] = '\0';
            mEntries.push_back(manager->addStreamEntry(rows[i].path, &rTestBlob::DTI, rows[i].offset,
                                                       rows[i].packed, rows[i].unpacked, 2));
        }
        return manager->streamArchive(this);
    }

    std::vector<cResource*> mEntries;
};

KX_DEFINE_CLASS(rTestPack, cResource, 0);

namespace {

std::string packOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string table;
    std::string body;
    const u32 count = static_cast<u32>(entries.size());
    table.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& [path, data] : entries) {
        const std::string packed = deflated(data);
        const u32 row[3] = {static_cast<u32>(body.size()), static_cast<u32>(packed.size()),
                            static_cast<u32>(data.size())};
        table.append(reinterpret_cast<const char*>(row), sizeof(row));
        std::string name(32, '\0');
        name.replace(0, path.size(), path);
        table += name;
        body += packed;
    }
    return table + body;
}

}  // namespace

TEST_F(ResourceManagerTest, QueuedArchiveStreamsItsEntriesFromTheLoaderThread) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"k\\one", randomBytes(200000, 1)}, {"k\\two", patternBytes(90000)}, {"k\\three", randomBytes(1200000, 2)}};
    writeResource("k\\pack.tpk", packOf(entries));
    cResource* pack = mpManager->getResource(&rTestPack::DTI, "k\\pack", sResource::OPTION_ASYNC);
    ASSERT_TRUE(waitForState(pack, cResource::STATE_LOADED | cResource::STATE_FAILED));
    EXPECT_EQ(pack->getState(), cResource::STATE_LOADED);
    for (const auto& [path, data] : entries) {
        cResource* entry = mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::OPTION_FIND_ONLY);
        ASSERT_NE(entry, nullptr) << path;
        EXPECT_EQ(entry->getState(), cResource::STATE_LOADED);
        EXPECT_TRUE(static_cast<rTestBlob*>(entry)->mData == data) << path;
        mpManager->release(entry);
    }
    mpManager->release(pack);
}

TEST_F(ResourceManagerTest, StopDuringStreamingEndsTheArchiveFailed) {
    ResourceCounts& counts = resourceCounts();
    writeResource("h\\pack.tpk", packOf({{"h\\one", randomBytes(300000, 4)}, {"h\\two", randomBytes(300000, 5)},
                                         {"h\\three", randomBytes(300000, 6)}, {"h\\four", randomBytes(9000, 8)}}));
    counts.mHoldLoads = true;
    cResource* pack = mpManager->getResource(&rTestPack::DTI, "h\\pack", sResource::OPTION_ASYNC);
    ASSERT_TRUE(waitUntil(counts.mLoadsWaiting, 1));
    std::thread stopper([this] { mpManager->stop(); });
    for (int i = 0; i < 1000 && !mpManager->isQuitting(); ++i) nOs::sleep(1);
    counts.mHoldLoads = false;
    stopper.join();
    EXPECT_NE(pack->getState() & cResource::STATE_FAILED, 0u);
    for (cResource* entry : static_cast<rTestPack*>(pack)->mEntries) {
        EXPECT_NE(entry->getState() & (cResource::STATE_LOADED | cResource::STATE_FAILED), 0u) << entry->getPath();
    }
    mpManager->release(pack);
}
