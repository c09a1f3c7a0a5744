#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/resource/ResourceTestClasses.h"
#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "archive/ArchiveFixture.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/property/KxPropertyList.h"
#include "platform/os/Thread.h"

using nArchiveFixture::Archive;
using nArchiveFixture::Entry;
using nArchiveFixture::compressibleBytes;
using nArchiveFixture::randomBytes;

namespace {

Entry blob(const std::string& path, std::string data, u32 quality = 0) {
    Entry entry;
    entry.path = path;
    entry.className = "rTestBlob";
    entry.quality = quality;
    entry.data = std::move(data);
    return entry;
}

Archive archiveOf(std::vector<Entry> entries) {
    Archive archive;
    archive.entries = std::move(entries);
    return archive;
}

// Background archives load sequentially on the loader thread, with reads
// that complete in the background.
enum class Mode { sync, queued, background };
const char* nameOf(Mode mode) {
    return mode == Mode::sync ? "sync" : (mode == Mode::queued ? "queued" : "background");
}
constexpr Mode kAllModes[] = {Mode::sync, Mode::queued, Mode::background};

}  // namespace

class ArchiveTest : public ResourceManagerTest {
protected:
    void writeArchive(const std::string& path, const Archive& archive) {
        writeResource(path + ".arc", nArchiveFixture::build(archive));
    }

    // The archive, loaded, or null; a queued request is waited for. A
    // failed queued archive is released and null returned, its state kept.
    rArchive* load(const std::string& path, Mode mode, u32 options = 0) {
        mLastState = 0;
        if (mode == Mode::sync) {
            return static_cast<rArchive*>(
                mpManager->getResource(&rArchive::DTI, path.c_str(), sResource::OPTION_SYNC | options));
        }
        if (mode == Mode::background) options |= sResource::OPTION_BACKGROUND;
        cResource* archive =
            mpManager->getResource(&rArchive::DTI, path.c_str(), sResource::OPTION_ASYNC | options);
        if (archive == nullptr) return nullptr;
        EXPECT_TRUE(waitForState(archive, cResource::STATE_LOADED | cResource::STATE_FAILED));
        mLastState = archive->getState();
        if (!archive->isLoaded()) {
            mpManager->release(archive);
            return nullptr;
        }
        return static_cast<rArchive*>(archive);
    }

    rTestBlob* find(const std::string& path) {
        cResource* found = mpManager->findResource(sResource::makeKey(&rTestBlob::DTI, path.c_str()));
        if (found != nullptr) mpManager->release(found);  // the archive still holds it
        return static_cast<rTestBlob*>(found);
    }

    // The loader thread drops its reference to a queued archive just after
    // the load: a release by the holder destroys it a moment later.
    static bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 5000 && !condition(); ++i) nOs::sleep(1);
        return condition();
    }

    static u32 propertyU32(KxObject* object, const char* name) {
        KxPropertyList list;
        object->buildPropertyList(list);
        const KxProperty* property = list.findByName(name);
        return property != nullptr ? static_cast<u32>(property->getAsInteger()) : 0xDEADu;
    }

    u32 mLastState = 0;
};

TEST_F(ArchiveTest, EntriesLoadInEveryModeAndGoWithTheArchive) {
    for (Mode mode : kAllModes) {
        SCOPED_TRACE(nameOf(mode));
        const std::string p = std::string(nameOf(mode)) + "\\";
        std::vector<Entry> entries = {blob(p + "a", "first entry"), blob(p + "b", compressibleBytes(700, 1)),
                                      blob(p + "c", randomBytes(300, 2))};
        entries.push_back(blob(p + "crossing", randomBytes(200 * 1024, 3)));  // over a block boundary
        entries.push_back(blob(p + "aligned", randomBytes(5000, 4)));
        entries.back().alignTo = nArchiveFixture::BLOCK;
        entries.push_back(blob(p + "huge", randomBytes(1200 * 1024, 5)));  // more than the ring packed
        entries.push_back(blob(p + "after gap", compressibleBytes(300000, 6)));
        entries.back().gapBefore = 300 * 1024;
        entries.push_back(blob(p + "last", "z"));
        writeArchive(p + "pack", archiveOf(entries));

        resourceCounts().mDestroyed = 0;
        resourceCounts().mPostLoads = 0;
        rArchive* archive = load(p + "pack", mode);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->getResourceNum(), entries.size());
        EXPECT_EQ(propertyU32(archive, "ResourceNum"), entries.size());
        u32 total = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            rTestBlob* entry = find(entries[i].path);
            ASSERT_NE(entry, nullptr) << entries[i].path;
            EXPECT_EQ(archive->getEntry(static_cast<u32>(i)), entry);
            EXPECT_TRUE(entry->isLoaded());
            EXPECT_TRUE(entry->mData == entries[i].data) << entries[i].path;
            EXPECT_EQ(entry->getRefCount(), 1);
            total += static_cast<u32>(entries[i].data.size());
        }
        EXPECT_EQ(archive->getTotalSize(), total);
        {
            KxPropertyList list;
            archive->buildPropertyList(list);
            KxProperty* resources = list.findByName("Resources");
            ASSERT_NE(resources, nullptr);
            ASSERT_EQ(resources->getArrayCount(), entries.size());
            resources->mIndex = 3;
            EXPECT_EQ(resources->getObject(), archive->getEntry(3));
        }
        EXPECT_EQ(resourceCounts().mPostLoads.load(), entries.size());
        mpManager->release(archive);
        EXPECT_TRUE(eventually([&] { return resourceCounts().mDestroyed.load() == entries.size(); }));
        EXPECT_EQ(find(entries[0].path), nullptr);
    }
}

TEST_F(ArchiveTest, BadHeadersFailWithoutMakingEntries) {
    Archive good = archiveOf({blob("h\\one", "data")});
    struct Case {
        const char* name;
        Archive archive;
    };
    std::vector<Case> cases = {{"version 6", good}, {"version 8", good}, {"seven bytes", good},
                               {"unknown magic", good}, {"short table", good}};
    cases[0].archive.version = 6;
    cases[1].archive.version = 8;
    cases[2].archive.cutTo = 7;
    cases[3].archive.magic = "ARCX";
    cases[4].archive.cutTo = 8 + 100;
    for (Mode mode : {Mode::sync, Mode::queued}) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " " + nameOf(mode));
            const std::string path = "h\\" + std::string(nameOf(mode)) + std::to_string(i);
            writeArchive(path, cases[i].archive);
            EXPECT_EQ(load(path, mode), nullptr);
            EXPECT_EQ(find("h\\one"), nullptr);
        }
    }
    EXPECT_EQ(resourceCounts().mLoads.load(), 0u);
}

TEST_F(ArchiveTest, EncipheredArchiveIsCancelled) {
    Archive archive = archiveOf({blob("e\\one", "data")});
    archive.magic = "ARCC";
    writeArchive("e\\pack", archive);
    EXPECT_EQ(load("e\\pack", Mode::sync), nullptr);
    EXPECT_EQ(load("e\\pack", Mode::queued), nullptr);
    EXPECT_EQ(mLastState, cResource::STATE_FAILED | cResource::STATE_CANCELLED);
    EXPECT_EQ(resourceCounts().mLoads.load(), 0u);
}

TEST_F(ArchiveTest, EmptyArchiveLoads) {
    writeArchive("z\\empty", Archive{});
    for (Mode mode : {Mode::sync, Mode::queued}) {
        rArchive* archive = load("z\\empty", mode);
        ASSERT_NE(archive, nullptr) << nameOf(mode);
        EXPECT_EQ(archive->getResourceNum(), 0u);
        mpManager->release(archive);
    }
}

TEST_F(ArchiveTest, KeyListSharesLiveResourcesAndLeavesTheRestNull) {
    writeResource("k\\live.tst", "live");
    cResource* live = mpManager->getResource(&rTestBlob::DTI, "k\\live", sResource::OPTION_SYNC);
    ASSERT_NE(live, nullptr);
    writeArchive("k\\keys", Archive::keyList({nArchiveFixture::resourceKey("rTestBlob", "k\\live"),
                                              nArchiveFixture::resourceKey("rTestBlob", "k\\absent"),
                                              nArchiveFixture::resourceKey("rNoSuchClass", "k\\live")}));
    rArchive* archive = load("k\\keys", Mode::sync);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getResourceNum(), 3u);
    EXPECT_EQ(archive->getEntry(0), live);
    EXPECT_EQ(archive->getEntry(1), nullptr);
    EXPECT_EQ(archive->getEntry(2), nullptr);
    EXPECT_EQ(live->getRefCount(), 2);
    mpManager->release(archive);
    EXPECT_EQ(live->getRefCount(), 1);
    mpManager->release(live);
}

TEST_F(ArchiveTest, EntryQualityFollowsTheArchiveQuality) {
    struct Case {
        u32 options;  // the archive's quality
        u32 bits;
        u32 expected;
    };
    const Case cases[] = {{0, 3, 3}, {0, 7, 4}, {0, 0, 0}, {sResource::OPTION_QUALITY_1, 0, 0},
                          {sResource::OPTION_QUALITY_1, 3, 2}, {sResource::OPTION_QUALITY_4, 1, 3}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = "q\\" + std::to_string(i);
        writeArchive(path, archiveOf({blob(path + "\\entry", "quality", cases[i].bits)}));
        rArchive* archive = load(path, Mode::sync, cases[i].options);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->getEntry(0)->getQuality(), cases[i].expected) << "case " << i;
        mpManager->release(archive);
    }
}

TEST_F(ArchiveTest, ClassWithoutResourceRecordFailsSyncButLeavesANullStreamedEntry) {
    // An id no record has, and the id of a class that is not a resource:
    // neither is ever made.
    const std::vector<std::pair<const char*, Entry>> strangers = {{"unknown", blob("u\\x", "unknown")},
                                                                  {"system", blob("u\\y", "system")}};
    for (const auto& [name, base] : strangers) {
        SCOPED_TRACE(name);
        Entry stranger = base;
        if (std::string(name) == "unknown") {
            stranger.rawClassId = 0x7ABCDEF1;
        } else {
            stranger.className = "sResource";
        }
        const std::string path = std::string("u\\") + name;
        writeArchive(path, archiveOf({blob(path + "\\before", "one"), stranger, blob(path + "\\after", "two")}));
        EXPECT_EQ(load(path, Mode::sync), nullptr);
        rArchive* archive = load(path, Mode::queued);
        ASSERT_NE(archive, nullptr);
        EXPECT_NE(archive->getEntry(0), nullptr);
        EXPECT_EQ(archive->getEntry(1), nullptr);
        ASSERT_NE(archive->getEntry(2), nullptr);
        EXPECT_EQ(static_cast<rTestBlob*>(archive->getEntry(2))->mData, "two");
        mpManager->release(archive);
        EXPECT_EQ(sResource::getInstance(), mpManager);
    }
}

TEST_F(ArchiveTest, EntryOfAnEarlierArchiveIsSharedNotUnpackedAgain) {
    for (Mode mode : {Mode::sync, Mode::queued}) {
        SCOPED_TRACE(nameOf(mode));
        const std::string p = std::string("s\\") + nameOf(mode);
        writeArchive(p + "first", archiveOf({blob(p + "\\shared", "first copy")}));
        writeArchive(p + "second", archiveOf({blob(p + "\\shared", "second copy"), blob(p + "\\own", "own")}));
        rArchive* first = load(p + "first", mode);
        ASSERT_NE(first, nullptr);
        const u32 loads = resourceCounts().mLoads.load();
        const u32 postLoads = resourceCounts().mPostLoads.load();
        rArchive* second = load(p + "second", mode);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getEntry(0), first->getEntry(0));
        EXPECT_EQ(static_cast<rTestBlob*>(second->getEntry(0))->mData, "first copy");
        EXPECT_EQ(resourceCounts().mLoads.load(), loads + 1);
        EXPECT_EQ(resourceCounts().mPostLoads.load(), postLoads + 1);
        mpManager->release(first);
        EXPECT_TRUE(second->getEntry(0)->isLoaded());
        mpManager->release(second);
    }
}

TEST_F(ArchiveTest, NestedArchiveCountsEightBytesAnEntryAndEightMore) {
    std::vector<Entry> inner;
    for (int i = 0; i < 10; ++i) inner.push_back(blob("n\\inner" + std::to_string(i), "inner data"));
    Entry nested;
    nested.path = "n\\nested";
    nested.className = "rArchive";
    nested.data = nArchiveFixture::build(archiveOf(inner));
    for (Mode mode : {Mode::sync, Mode::queued}) {
        SCOPED_TRACE(nameOf(mode));
        const std::string path = std::string("n\\outer") + nameOf(mode);
        writeArchive(path, archiveOf({blob(path + "\\plain", std::string(100, 'p')), nested}));
        rArchive* outer = load(path, mode);
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->getTotalSize(), 88u + 100u);
        EXPECT_EQ(propertyU32(outer, "TotalSize"), 88u + 100u);
        ASSERT_NE(find("n\\inner9"), nullptr);
        EXPECT_EQ(find("n\\inner9")->mData, "inner data");
        mpManager->release(outer);
        EXPECT_TRUE(eventually([&] { return find("n\\inner9") == nullptr; }));
    }
}

// Faults in the data: each fails the archive in every mode, never hangs, and
// leaves nothing referenced once the archive is gone.
TEST_F(ArchiveTest, DamagedArchivesFailAndLeaveNothingBehind) {
    const std::string data = randomBytes(90000, 11);
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    std::vector<Case> cases(7);
    for (Case& c : cases) c.entries = {blob("d\\good", "good"), blob("d\\bad", data), blob("d\\tail", "tail")};
    cases[0].name = "flipped deflate byte";
    cases[0].entries[1].flipDeflateByte = true;
    cases[1].name = "truncated stream";
    cases[1].entries[1].truncateBy = 5000;
    cases[2].name = "offset past the end";
    cases[2].entries[1].rawOffset = 1 << 24;
    cases[3].name = "packed size past the end";
    cases[3].entries[2].packedDelta = 100;
    cases[4].name = "decreasing offsets";
    cases[4].entries[2].rawOffset = 8 + 3 * 144;
    cases[5].name = "path without NUL";
    cases[5].entries[1].pathWithoutNul = true;
    cases[6].name = "data inside the table";
    cases[6].entries[0].rawOffset = 8;
    for (Mode mode : kAllModes) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " " + nameOf(mode));
            const std::string path = "d\\" + std::string(nameOf(mode)) + std::to_string(i);
            writeArchive(path, archiveOf(cases[i].entries));
            EXPECT_EQ(load(path, mode), nullptr);
            // Every entry made is destroyed, loaded or not.
            EXPECT_TRUE(eventually([] { return resourceCounts().mCreated.load() == resourceCounts().mDestroyed.load(); }));
        }
    }
}

TEST_F(ArchiveTest, QueuedArchiveBeyondTheStreamingTableUnpacksInOrder) {
    std::vector<Entry> entries;
    for (u32 i = 0; i <= sResource::STREAM_CAPACITY; ++i) entries.push_back(blob("m\\" + std::to_string(i), "x"));
    writeArchive("m\\many", archiveOf(entries));
    rArchive* archive = load("m\\many", Mode::queued);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getResourceNum(), sResource::STREAM_CAPACITY + 1);
    EXPECT_NE(find("m\\4096"), nullptr);
    EXPECT_EQ(resourceCounts().mPostLoads.load(), sResource::STREAM_CAPACITY + 1);
    mpManager->release(archive);
}

TEST_F(ArchiveTest, FailedArchiveKeepsItsEntriesUnlessItStreamed) {
    writeArchive("f\\pack", archiveOf({blob("f\\good", "good"), blob("f\\bad", "bad data")}));
    for (Mode mode : {Mode::queued, Mode::background}) {
        SCOPED_TRACE(nameOf(mode));
        const u32 options = sResource::OPTION_ASYNC | (mode == Mode::background ? sResource::OPTION_BACKGROUND : 0);
        cResource* archive = mpManager->getResource(&rArchive::DTI, "f\\pack", options);
        ASSERT_TRUE(waitForState(archive, cResource::STATE_LOADED | cResource::STATE_FAILED));
        EXPECT_EQ(archive->getState(), cResource::STATE_FAILED);
        rArchive* failed = static_cast<rArchive*>(archive);
        if (mode == Mode::background) {
            ASSERT_NE(failed->getEntry(0), nullptr);
            EXPECT_TRUE(failed->getEntry(0)->isLoaded());
        } else {
            EXPECT_EQ(failed->getResourceNum(), 0u);
            EXPECT_EQ(find("f\\good"), nullptr);
        }
        mpManager->release(archive);
        EXPECT_TRUE(eventually([&] { return find("f\\good") == nullptr; }));
    }
}

TEST(ArchiveFixtureTest, IdsAndKeysFollowThePublishedRule) {
    EXPECT_EQ(nArchiveFixture::jamCrc("123456789"), 0x340BC6D9u);
    EXPECT_EQ(nArchiveFixture::classId("rArchive"), 0x73850D05u);
    EXPECT_EQ(nArchiveFixture::resourceKey("rArchive", "sample\\title\\title"), 0x73850D05F34F9D3Dull);
    EXPECT_EQ(nArchiveFixture::pathHash("\\a\\\\b"), nArchiveFixture::pathHash("a\\b"));
    // The engine agrees with the fixtures.
    EXPECT_EQ(rArchive::DTI.getId(), 0x73850D05u);
    EXPECT_EQ(sResource::makeKey(&rTestBlob::DTI, "\\x\\\\y"), nArchiveFixture::resourceKey("rTestBlob", "x\\y"));
}
