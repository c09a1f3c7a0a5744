#include "sound/system/cSoundLastEntryLog.h"

#include <gtest/gtest.h>

#include "sound/system/sSound.h"

namespace {

// Stand-ins for bank resources: only their addresses are compared.
const cResource* bank(int n) { return reinterpret_cast<const cResource*>(static_cast<uintptr_t>(0x1000 * n)); }

TEST(SoundLastEntryLogTest, FindsWhatWasRecordedPerBankAndGroup) {
    cSoundLastEntryLog log;
    EXPECT_EQ(log.find(bank(1), 0), -1);
    log.record(bank(1), 3, 7, 10);
    log.record(bank(2), 3, 9, 11);
    log.record(bank(1), 4, 0xFFFF, 12);
    EXPECT_EQ(log.find(bank(1), 3), 7);
    EXPECT_EQ(log.find(bank(2), 3), 9);
    EXPECT_EQ(log.find(bank(1), 4), 0xFFFF); // a 16-bit entry, not -1
    EXPECT_EQ(log.find(bank(2), 4), -1);
    EXPECT_EQ(log.find(nullptr, 0), -1);
    EXPECT_EQ(log.cursor(), 3u);
    log.record(nullptr, 0, 1, 13); // would read as empty: not logged
    EXPECT_EQ(log.cursor(), 3u);
}

TEST(SoundLastEntryLogTest, AFullLogOverwritesTheSmallestSerial) {
    cSoundLastEntryLog log;
    const u32 serials[16] = {50, 40, 60, 30, 70, 30, 80, 90, 91, 92, 93, 94, 95, 96, 97, 98};
    for (u32 i = 0; i < 16; ++i) log.record(bank(1), static_cast<u16>(i), static_cast<u16>(i), serials[i]);
    EXPECT_EQ(log.cursor(), 3u); // serial 30 first at slot 3, again at 5
    log.record(bank(2), 0, 1, 0x10064); // only the low half (100) is kept
    EXPECT_EQ(log.slot(3).mSerial, 100);
    EXPECT_EQ(log.cursor(), 5u);
    EXPECT_EQ(log.find(bank(1), 3), -1);
    EXPECT_EQ(log.find(bank(2), 0), 1);
}

TEST(SoundLastEntryLogTest, ForgettingEmptiesTheGroupAndFreesTheCursor) {
    cSoundLastEntryLog log;
    for (u32 i = 0; i < 16; ++i) log.record(bank(1), static_cast<u16>(i % 4), static_cast<u16>(i), 100 + i);
    EXPECT_EQ(log.cursor(), 0u); // full: the smallest serial
    log.forget(bank(1), 2);      // slots 2, 6, 10 and 14
    EXPECT_EQ(log.find(bank(1), 2), -1);
    EXPECT_EQ(log.find(bank(1), 1), 1);
    EXPECT_EQ(log.cursor(), 2u); // the first emptied slot; later ones keep it
    log.forget(bank(2), 1);      // another bank's group: nothing
    EXPECT_EQ(log.find(bank(1), 1), 1);

    // An empty slot under the cursor stays the cursor.
    log.record(bank(3), 0, 5, 200); // fills slot 2, the cursor moves to slot 6
    EXPECT_EQ(log.cursor(), 6u);
    log.forget(bank(1), 3);
    EXPECT_EQ(log.cursor(), 6u);
    log.clear();
    EXPECT_EQ(log.cursor(), 0u);
    EXPECT_EQ(log.find(bank(3), 0), -1);
}

TEST(SoundLastEntryLogTest, TheSoundSystemServesTheLog) {
    sSound* sound = kxNew<sSound>();
    sound->recordLastEntry(bank(1), 2, 5, 1);
    EXPECT_EQ(sound->findLastEntry(bank(1), 2), 5);
    sound->forgetLastEntry(bank(1), 2);
    EXPECT_EQ(sound->findLastEntry(bank(1), 2), -1);
    kxDelete(sound);
}

} // namespace
