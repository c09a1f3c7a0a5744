#include "sound/bank/rSoundBank.h"

#include <gtest/gtest.h>

#include "core/math/KxRandom.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/support/SoundResourceManager.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/system/sSound.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using Bank = rSoundBank;

std::vector<u8> adpcmSource(u32 version = 1) {
    kxfixture::XsewFile file;
    file.data = kxfixture::encodeMsAdpcm(std::vector<int16_t>(256, 1000), 1);
    file.version = version;
    return kxfixture::writeXsew(file);
}

const u32 kAdpcmId = rSoundSourceMSADPCM::DTI.getId();

// Records the chosen entries' indices; stops after `limit` visits.
struct Visits {
    const Bank* bank;
    std::vector<u32> chosen;
    u32 limit = 100;
};
bool record(Bank::Entry* entry, void* context, u32 ordinal) {
    Visits& visits = *static_cast<Visits*>(context);
    EXPECT_EQ(ordinal, visits.chosen.size());
    if (visits.chosen.size() >= visits.limit) return false;
    visits.chosen.push_back(visits.bank->indexOfEntry(entry));
    return true;
}
std::vector<u32> choose(Bank& bank, u32 group, u32 note, u32 velocity, sSound* sound = nullptr, u32 limit = 100) {
    Visits visits{&bank, {}, limit};
    const u32 count = bank.forEachChosenEntry(record, &visits, group, note, velocity, sound);
    EXPECT_EQ(count, visits.chosen.size());
    return visits.chosen;
}

kxfixture::SbkrEntry noted(kxfixture::SbkrEntry entry, u8 low, u8 high) {
    entry.data.set<u8>(76, low).set<u8>(77, high);
    return entry;
}

// Group 1: weights 30 and 70 over [0, 29] and [30, 99], a weight-0 entry
// for notes 40-50 and a companion (id 9) of the second entry. Group 2: two
// equal entries with the no-repeat bit. Group 3: no entries.
kxfixture::SbkrFile bankFile() {
    kxfixture::SbkrFile file;
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 30, 0, 29));
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 70, 30, 99));
    file.entries.back().data.set<u8>(15, 9);
    file.entries.push_back(noted(kxfixture::sbkrEntry("", 0, 0, 0, 0), 40, 50));
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 0, 0, 0));
    file.entries.back().data.set<u8>(6, 0x01).set<u8>(15, 9);
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 50, 0, 49));
    file.entries.push_back(kxfixture::sbkrEntry("", 0, 50, 50, 99));
    for (auto& entry : file.entries) entry.data.set<u8>(4, 1); // tone generators: no sources needed
    file.groups.push_back({1, false, false, 0, 4, 100, 7});
    file.groups.push_back({2, false, true, 4, 2, 100, 0});
    file.groups.push_back({3, true, false, 6, 0, 0, 0});
    file.ranges.push_back({0.5f, 7, -100});
    return file;
}

class rSoundBankTest : public SoundResourceManagerTest {};

} // namespace

TEST_F(rSoundBankTest, LoadsSourcesThroughTheManagerAndSavesBack) {
    writeResource("se\\good", "xsew", adpcmSource());
    writeResource("se\\broken", "xsew", adpcmSource(7));
    kxfixture::SbkrFile file;
    file.entries.push_back(kxfixture::sbkrEntry("se\\good", kAdpcmId, 0, 0, 0));
    file.entries.push_back(kxfixture::sbkrEntry("se\\broken", kAdpcmId, 0, 0, 0));
    file.entries.push_back(kxfixture::sbkrEntry("se\\good", 0x12345, 0, 0, 0)); // unknown class
    file.entries.push_back(kxfixture::sbkrEntry(std::string(200, 'x'), kAdpcmId, 0, 0, 0)); // cut, missing
    file.groups.push_back({5, false, false, 0, 4, 0, 0});
    file.ranges.push_back({0.25f, 3, 50});
    writeResource("bank\\a", "sbkr", kxfixture::writeSbkr(file));

    Bank* bank = request<Bank>("bank\\a");
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->isLoaded());
    ASSERT_EQ(bank->getEntryCount(), 4u);
    rSoundSource* good = bank->getEntry(0)->mpSource;
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->isInMemory()); // post-load read the file into memory
    EXPECT_STREQ(good->getPath(), "se\\good");
    EXPECT_EQ(bank->getEntry(1)->mpSource, nullptr); // failed to load: dropped
    EXPECT_EQ(bank->getEntry(2)->mpSource, nullptr);
    EXPECT_EQ(bank->getEntry(3)->mpSource, nullptr);
    ASSERT_NE(bank->findGroup(5), nullptr);
    EXPECT_EQ(bank->findGroup(5)->getEntryCount(), 4u);
    EXPECT_EQ(bank->findGroup(6), nullptr);
    ASSERT_NE(bank->findRange(3), nullptr);
    EXPECT_EQ(bank->findRange(3)->mPitch, 50);
    EXPECT_EQ(bank->findRange(4), nullptr);

    // The saved bank: dropped sources as empty entries with class 0.
    file.entries[1].path.clear();
    file.entries[2].path.clear();
    file.entries[3].path.clear();
    for (int i : {1, 2, 3}) file.entries[i].data.set<u32>(0, 0);
    EXPECT_EQ(savedBytes(*bank), kxfixture::writeSbkr(file));
    mpManager->release(bank);
}

TEST_F(rSoundBankTest, BadLayoutsFail) {
    struct Case {
        const char* name;
        void (*change)(kxfixture::SbkrFile&);
    };
    const Case cases[] = {
        {"first entry past the entries", [](kxfixture::SbkrFile& f) { f.groups[2].first = 7; }},
        {"entries past the entries", [](kxfixture::SbkrFile& f) { f.groups[1].count = 3; }},
        {"ranges missing", [](kxfixture::SbkrFile& f) { f.ranges.clear(); }},
    };
    for (const Case& c : cases) {
        kxfixture::SbkrFile file = bankFile();
        c.change(file);
        std::vector<u8> bytes = kxfixture::writeSbkr(file);
        if (file.ranges.empty()) bytes[16] = 1; // one range announced
        OwnedResource<Bank> bank(bytes);
        EXPECT_FALSE(bank.load()) << c.name;
        EXPECT_EQ(bank->getGroupCount(), 0u) << c.name;
    }
    std::vector<u8> truncated = kxfixture::writeSbkr(bankFile());
    truncated.resize(truncated.size() - 20);
    OwnedResource<Bank> cut(truncated);
    EXPECT_FALSE(cut.load());
    std::vector<u8> version = kxfixture::writeSbkr(bankFile());
    version[4] = 3;
    OwnedResource<Bank> old(version);
    EXPECT_FALSE(old.load());
}

TEST_F(rSoundBankTest, WeightedChoiceFollowsTheDraw) {
    OwnedResource<Bank> bank(kxfixture::writeSbkr(bankFile()));
    ASSERT_TRUE(bank.load());
    EXPECT_EQ(bank->findGroup(1)->getRangeId(), 7u);
    kxGlobalRandom.setSeed(1234);
    for (int draw = 0; draw < 20; ++draw) {
        KxRandom next = kxGlobalRandom.snapshot();
        const u32 r = next.next() % 100;
        // Note 45 takes the weight-0 entry too; entry 1 brings its companion.
        const std::vector<u32> expected = r < 30 ? std::vector<u32>{0, 2} : std::vector<u32>{1, 3, 2};
        EXPECT_EQ(choose(*bank.p, 1, 45, 100), expected) << r;
    }
    // Note 255 never excludes; a note outside every range chooses nothing.
    kxGlobalRandom.setSeed(99);
    const u32 r = kxGlobalRandom.snapshot().next() % 100;
    EXPECT_EQ(choose(*bank.p, 1, 255, 100), (r < 30 ? std::vector<u32>{0, 2} : std::vector<u32>{1, 3, 2}));
    EXPECT_TRUE(choose(*bank.p, 1, 200, 100).empty());
    // A velocity outside the ranges, an empty group, a missing group.
    const std::pair<u32, u32> nothing[] = {{1, 200}, {3, 100}, {9, 100}};
    for (const auto& [group, velocity] : nothing) EXPECT_TRUE(choose(*bank.p, group, 45, velocity).empty()) << group;
    // A refusing visitor stops the walk, among companions too: one visit only.
    EXPECT_EQ(choose(*bank.p, 1, 45, 100, nullptr, 1).size(), 1u);
    EXPECT_EQ(choose(*bank.p, 1, 45, 100, nullptr, 0).size(), 0u);
}

TEST_F(rSoundBankTest, ExcludedWeightsStillPlayWeightZeroEntries) {
    kxfixture::SbkrFile file = bankFile();
    file.entries[0] = noted(file.entries[0], 0, 10);
    file.entries[1] = noted(file.entries[1], 0, 10);
    OwnedResource<Bank> bank(kxfixture::writeSbkr(file));
    ASSERT_TRUE(bank.load());
    EXPECT_EQ(choose(*bank.p, 1, 45, 100), std::vector<u32>{2});
}

TEST_F(rSoundBankTest, NoRepeatGroupAlternates) {
    OwnedResource<Bank> bank(kxfixture::writeSbkr(bankFile()));
    ASSERT_TRUE(bank.load());
    sSound* sound = kxNew<sSound>();
    ASSERT_NE(sound, nullptr);
    kxGlobalRandom.setSeed(7);
    std::vector<u32> played;
    for (u32 i = 0; i < 12; ++i) {
        const std::vector<u32> chosen = choose(*bank.p, 2, 60, 100, sound);
        ASSERT_EQ(chosen.size(), 1u);
        played.push_back(chosen[0]);
        sound->recordLastEntry(bank.p, 2, static_cast<u16>(chosen[0]), i);
    }
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << i;
    // The choice consumed the log: without a new record, no entry is avoided.
    choose(*bank.p, 2, 60, 100, sound);
    EXPECT_EQ(sound->findLastEntry(bank.p, 2), -1);
    kxDelete(sound);
}
