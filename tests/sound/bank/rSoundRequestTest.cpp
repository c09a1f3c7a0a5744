#include "sound/bank/rSoundRequest.h"
#include "sound/bank/rSoundStreamRequest.h"

#include <gtest/gtest.h>

#include "sound/bank/rSoundBank.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/support/SoundResourceTest.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using Request = rSoundRequest;
using StreamRequest = rSoundStreamRequest;

std::vector<u8> toneBank() {
    kxfixture::SbkrFile file;
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 0, 0, 0));
    file.entries.back().data.set<u8>(4, 1);
    file.groups.push_back({1, false, false, 0, 1, 0, 0});
    return kxfixture::writeSbkr(file);
}

kxfixture::RequestRecords speakerRecords() {
    kxfixture::RequestRecords records;
    records.speakerSets.push_back({0, 2, 0});
    records.speakers.push_back({{0.0f, 0.0f, 5.0f}, {0.0f, 3.14159265f, 0.0f}, 0});
    records.speakers.push_back({{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, -1});
    records.curves.push_back({1, 0.0f, -20.0f, 0});
    records.points.push_back({0.5f, -6.0f});
    return records;
}

// Chains 1 -> 2 -> (its own number), 5 -> 7 (absent), and an entry numbered 0xFFFF.
kxfixture::SrqrFile requestFile() {
    kxfixture::SrqrFile file;
    file.entries.push_back(kxfixture::srqrEntry(1, Request::TYPE_PLAY, 2, 1, 0));
    file.entries.push_back(kxfixture::srqrEntry(2, Request::TYPE_RELEASE, 2, 0, -1));
    file.entries.push_back(kxfixture::srqrEntry(0xFFFF, Request::TYPE_STOP, -1, 0, -1));
    file.entries.push_back(kxfixture::srqrEntry(5, Request::TYPE_PLAY, 7, 1, 0));
    file.entries.back().set<s32>(132, 0);
    file.bankPaths = {"bank\\a"};
    file.records = speakerRecords();
    return file;
}

const u32 kOggId = rSoundSourceOggVorbis::DTI.getId();

kxfixture::StqrFile streamFile() {
    kxfixture::StqrFile file;
    file.sources.push_back({"bgm\\resident", {1, 2, 1, 4, 5, 6, kOggId, 8}});
    file.sources.push_back({"bgm\\streamed", {0, 0, 1, 0, 0, 0, kOggId, 0}});
    file.entries.push_back(kxfixture::stqrEntry(1, 1, StreamRequest::KIND_RESIDENT, -1, 0));
    file.entries.push_back(kxfixture::stqrEntry(2, 1, StreamRequest::KIND_STREAMED, 3, 1));
    file.entries.back().set<u32>(96, 2).set<s32>(128, 0);
    file.entries.back().set<u32>(76, 0x87654321u).set<u8>(81, 200).set<s16>(90, -5);
    file.entries.push_back(kxfixture::stqrEntry(3, 2, StreamRequest::KIND_STREAMED, 3, 1));
    file.records = speakerRecords();
    return file;
}

std::vector<u8> oggSource() {
    kxfixture::SngwFile file;
    file.pcm = kxfixture::sineWave(4000, 1, 48000);
    file.comments = kxfixture::sngwComments(0, 0);
    return kxfixture::writeSngw(file);
}

class rSoundRequestTest : public SoundResourceManagerTest {};

bool activeTwo(const StreamRequest*, u32 number, void*) { return number == 2; }

} // namespace

TEST_F(rSoundRequestTest, ChainsBanksAndSpeakerSets) {
    writeResource("bank\\a", "sbkr", toneBank());
    const kxfixture::SrqrFile file = requestFile();
    writeResource("req\\a", "srqr", kxfixture::writeSrqr(file));
    Request* request = this->request<Request>("req\\a");
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(request->isLoaded());
    EXPECT_EQ(request->getBankPaths(), std::vector<std::string>{"bank\\a"});
    EXPECT_EQ(request->getNumberTable().size(), 6u);
    Request::Entry* first = request->findEntry(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->mpBank, nullptr);
    EXPECT_NE(first->mpBank->findGroup(1), nullptr);
    EXPECT_EQ(first->mpBank, request->findEntry(5)->mpBank);
    Request::Entry* second = request->nextEntry(*first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mNo, 2u);
    EXPECT_EQ(second->mpBank, nullptr);
    EXPECT_EQ(request->nextEntry(*second), nullptr); // its own number ends the chain
    EXPECT_EQ(request->nextEntry(*request->findEntry(5)), nullptr);
    EXPECT_EQ(request->findEntry(0xFFFF), nullptr); // no slot in the table
    EXPECT_EQ(request->findEntry(3), nullptr);

    const cSoundSpeakerSetData* set = request->findEntry(5)->mpSpeakerSet;
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(first->mpSpeakerSet, nullptr);
    ASSERT_EQ(set->mSpeakerNum, 2u);
    ASSERT_NE(set->mpSpeakers[0].mpCurve, nullptr);
    EXPECT_EQ(set->mpSpeakers[0].mpCurve->mpPoints[0].mValue, -6.0f);
    EXPECT_EQ(set->mpSpeakers[1].mpCurve, nullptr);
    const KxMatrix44 identity = KxMatrix44::identity();
    EXPECT_NEAR(cSoundSpeakerSetData::evaluateSpeaker(set, 0, identity, identity, {}).w, 1.0f, 1e-5f);

    EXPECT_EQ(savedBytes(*request), kxfixture::writeSrqr(file));
    mpManager->release(request);
}

TEST(rSoundRequestFileTest, NumbersOfOnlyNoneAreFoundBySearch) {
    kxfixture::SrqrFile file;
    file.entries.push_back(kxfixture::srqrEntry(0xFFFF, Request::TYPE_STOP, -1, 0, -1));
    OwnedResource<Request> request(kxfixture::writeSrqr(file));
    ASSERT_TRUE(request.load());
    EXPECT_TRUE(request->getNumberTable().empty());
    EXPECT_EQ(request->findEntry(0xFFFF), request->getEntry(0));
    EXPECT_TRUE(request->getBankPaths().empty());
    OwnedResource<Request> empty(kxfixture::writeSrqr({}));
    ASSERT_TRUE(empty.load());
    bool saved = true;
    savedBytes(*empty.p, &saved);
    EXPECT_FALSE(saved); // written only with entries
}

TEST(rSoundRequestFileTest, ReferencesOutsideTheirTablesFail) {
    struct Case {
        const char* name;
        void (*change)(kxfixture::SrqrFile&);
    };
    const Case cases[] = {
        {"bank index past the path table", [](kxfixture::SrqrFile& f) { f.entries[0].set<s32>(84, 1); }},
        {"negative bank index", [](kxfixture::SrqrFile& f) { f.entries[0].set<s32>(84, -2); }},
        {"speaker set index", [](kxfixture::SrqrFile& f) { f.entries[3].set<s32>(132, 1); }},
        {"speakers of a set", [](kxfixture::SrqrFile& f) { f.records.speakerSets[0].first = 1; }},
        {"curve of a speaker", [](kxfixture::SrqrFile& f) { f.records.speakers[1].curve = 1; }},
        {"points of a curve", [](kxfixture::SrqrFile& f) { f.records.curves[0].count = 2; }},
    };
    for (const Case& c : cases) {
        kxfixture::SrqrFile file = requestFile();
        c.change(file);
        OwnedResource<Request> request(kxfixture::writeSrqr(file));
        EXPECT_FALSE(request.load()) << c.name;
        EXPECT_EQ(request->getEntryCount(), 0u) << c.name;
    }
    const std::vector<u8> good = kxfixture::writeSrqr(requestFile());
    auto patched = [&](size_t at, u64 value, size_t width) {
        std::vector<u8> bytes = good;
        std::memcpy(bytes.data() + at, &value, width);
        return bytes;
    };
    const std::pair<const char*, std::vector<u8>> bad[] = {
        {"entries past the file", patched(8, 40, 4)},
        {"version 4", patched(4, 4, 4)},
        {"speaker sets past the file", patched(40, good.size(), 8)},
        {"speaker sets over the entries", patched(40, 72, 8)},
        {"curves without offset", patched(56, ~0ull, 8)},
        {"path table past the file", patched(32, good.size() + 8, 8)},
    };
    for (const auto& [name, bytes] : bad) {
        OwnedResource<Request> request(bytes);
        EXPECT_FALSE(request.load()) << name;
    }
}

TEST_F(rSoundRequestTest, StreamSourcesLoadResidentOrOnDemand) {
    writeResource("bgm\\resident", "sngw", oggSource());
    writeResource("bgm\\streamed", "sngw", oggSource());
    const kxfixture::StqrFile file = streamFile();
    writeResource("req\\stream", "stqr", kxfixture::writeStqr(file));
    StreamRequest* request = this->request<StreamRequest>("req\\stream");
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(request->isLoaded());
    ASSERT_EQ(request->getSourceCount(), 2u);
    StreamRequest::Source* resident = request->getSource(0);
    StreamRequest::Source* streamed = request->getSource(1);
    ASSERT_NE(resident->mpResource, nullptr);
    EXPECT_TRUE(resident->mpResource->isInMemory());
    EXPECT_EQ(resident->mLoadFlags, 1u);
    EXPECT_EQ(resident->mValues[3], 4u);
    EXPECT_EQ(streamed->mpResource, nullptr);
    EXPECT_EQ(streamed->mLoadFlags, 0x105u);
    EXPECT_STREQ(streamed->mpPath, "bgm\\streamed");
    EXPECT_EQ(streamed->getChannels(), 1u);

    StreamRequest::Entry* two = request->findEntry(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->mpSource, streamed);
    EXPECT_EQ(request->nextEntry(*two), request->findEntry(3));
    EXPECT_EQ(request->nextEntry(*request->findEntry(3)), nullptr);
    ASSERT_NE(two->mpSpeakerSet, nullptr);
    EXPECT_EQ(two->mpSpeakerSet->mSpeakerNum, 2u);
    const std::pair<u32, s32> slots[] = {{0, 1}, {1, 2}, {7, 8}, {8, 0}, {9, 200}, {15, -5}, {16, 0}};
    for (const auto& [n, value] : slots) EXPECT_EQ(two->getParamSlot(n), value) << n;

    rSoundSource* loaded = request->getSourceResource(*streamed);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mSamples, 4000u);
    EXPECT_EQ(request->getSourceResource(*streamed), loaded);
    request->releaseIdleSources(activeTwo, nullptr); // a voice of number 2 plays
    EXPECT_EQ(streamed->mpResource, loaded);
    request->releaseIdleSources();
    EXPECT_EQ(streamed->mpResource, nullptr);
    EXPECT_NE(resident->mpResource, nullptr);

    EXPECT_EQ(savedBytes(*request), kxfixture::writeStqr(file));
    mpManager->release(request);
}

TEST_F(rSoundRequestTest, StreamFilesWithBadSourcesFail) {
    writeResource("bgm\\resident", "sngw", oggSource());
    struct Case {
        const char* name;
        void (*change)(kxfixture::StqrFile&);
    };
    const Case cases[] = {
        {"a source no entry uses", [](kxfixture::StqrFile& f) { f.sources.push_back(f.sources[1]); }},
        {"no channels", [](kxfixture::StqrFile& f) { f.sources[1].values[2] = 0; }},
        {"nine channels", [](kxfixture::StqrFile& f) { f.sources[1].values[2] = 9; }},
        {"a path of 259 characters", [](kxfixture::StqrFile& f) { f.sources[1].path = std::string(259, 'p'); }},
        {"a source index past the sources", [](kxfixture::StqrFile& f) { f.entries[2].set<s32>(92, 2); }},
        {"a resident source of no source class", [](kxfixture::StqrFile& f) { f.sources[0].values[6] = 77; }},
        {"a speaker set index", [](kxfixture::StqrFile& f) { f.entries[0].set<s32>(128, 3); }},
    };
    for (const Case& c : cases) {
        kxfixture::StqrFile file = streamFile();
        c.change(file);
        OwnedResource<StreamRequest> request(kxfixture::writeStqr(file));
        EXPECT_FALSE(request.load()) << c.name;
        EXPECT_EQ(request->getSourceCount(), 0u) << c.name;
    }
    kxfixture::StqrFile longest = streamFile();
    longest.sources[1].path = std::string(258, 'p');
    OwnedResource<StreamRequest> fits(kxfixture::writeStqr(longest));
    EXPECT_TRUE(fits.load());
}
