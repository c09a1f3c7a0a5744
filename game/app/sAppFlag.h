#pragma once
// The game flag store: every progress bit of both episode sets and of the
// collection, each a bit of a fixed-size flag table. Most callers address a
// flag by (type, index); the launcher's episode-set value picks the table a
// type means (the same numbers reach different tables in the two sets).
// Flag i of a table is bit i % 32 of word i / 32.
#include "app/unit/cSystem.h"

class KxPropertyList;

// A flag table of N words: "On All", "Off All" and the words "mRaw".
template <u32 N>
class cFlagTable : public KxObject {
public:
    static constexpr u32 WORD_COUNT = N;
    static constexpr s32 FLAG_COUNT = static_cast<s32>(N * 32);

    void buildPropertyList(KxPropertyList& list) override;
    void onAll();
    void offAll();
    bool test(s32 index) const;
    void assign(s32 index, bool on);

    u32 mRaw[N] = {};
};

#define KX_DECLARE_FLAG_TABLE(Name, words)      \
    class Name : public cFlagTable<words> {     \
        KX_DECLARE_CLASS(Name)                  \
    };

KX_DECLARE_FLAG_TABLE(cAchievementFlag, 3)
KX_DECLARE_FLAG_TABLE(cMusicSongsNewFlag, 3)
KX_DECLARE_FLAG_TABLE(cMusicVoiceNewFlag, 3)
KX_DECLARE_FLAG_TABLE(cArtNewFlag, 3)
KX_DECLARE_FLAG_TABLE(cExtraNewFlag, 2)
namespace nDLC::nVask {
KX_DECLARE_FLAG_TABLE(cDLCArtNewFlag, 1)
KX_DECLARE_FLAG_TABLE(cDLCSongNewFlag, 1)
}  // namespace nDLC::nVask
KX_DECLARE_FLAG_TABLE(cSysFlagVX, 3)
KX_DECLARE_FLAG_TABLE(cSce00FlagVX, 4)
KX_DECLARE_FLAG_TABLE(cSce01FlagVX, 8)
KX_DECLARE_FLAG_TABLE(cSce02FlagVX, 8)
KX_DECLARE_FLAG_TABLE(cSce03FlagVX, 8)
KX_DECLARE_FLAG_TABLE(cSce04FlagVX, 10)
KX_DECLARE_FLAG_TABLE(cSce05FlagVX, 4)
KX_DECLARE_FLAG_TABLE(cSce07FlagVX, 6)
KX_DECLARE_FLAG_TABLE(cRetryFlagVX, 4)
KX_DECLARE_FLAG_TABLE(cMovieFlagVX, 1)
KX_DECLARE_FLAG_TABLE(cOpDemoFlagVX, 1)
KX_DECLARE_FLAG_TABLE(cPluginFlagVX, 1)
KX_DECLARE_FLAG_TABLE(cReadFlagVX, 1775)
KX_DECLARE_FLAG_TABLE(cSysFlagQK, 3)
KX_DECLARE_FLAG_TABLE(cSce00FlagQK, 3)
KX_DECLARE_FLAG_TABLE(cSce01FlagQK, 8)
KX_DECLARE_FLAG_TABLE(cSce02FlagQK, 8)
KX_DECLARE_FLAG_TABLE(cSce03FlagQK, 8)
KX_DECLARE_FLAG_TABLE(cSce04FlagQK, 8)
KX_DECLARE_FLAG_TABLE(cSce05FlagQK, 4)
KX_DECLARE_FLAG_TABLE(cSce07FlagQK, 6)
KX_DECLARE_FLAG_TABLE(cRetryFlagQK, 7)
KX_DECLARE_FLAG_TABLE(cMovieFlagQK, 1)
KX_DECLARE_FLAG_TABLE(cOpDemoFlagQK, 1)
KX_DECLARE_FLAG_TABLE(cPluginFlagQK, 1)
KX_DECLARE_FLAG_TABLE(cReadFlagQK, 2174)
KX_DECLARE_FLAG_TABLE(cDLCCostumeChangeFlag, 1)
KX_DECLARE_FLAG_TABLE(cDLCNewFlag, 3)
KX_DECLARE_FLAG_TABLE(cDbgFlag, 1)
#undef KX_DECLARE_FLAG_TABLE

// The bit tests of one table width, shared by the tables of both sets.
bool appFlagTestBit128(const cFlagTable<4>& table, s32 index);
bool appFlagTestBit256(const cFlagTable<8>& table, s32 index);
bool appFlagTestBit320(const cFlagTable<10>& table, s32 index);

class sAppFlag : public cSystem {
    KX_DECLARE_CLASS(sAppFlag)

public:
    static constexpr u32 FLAG_RULE_COUNT = 67;
    static constexpr u32 FLAG_STACK_SIZE = 8;
    static constexpr u32 TYPE_COUNT = 10;

    struct StackEntry {
        s16 type = -1;
        s16 index = -1;
        s32 saved = 0;
    };

    sAppFlag();
    ~sAppFlag() override;
    static sAppFlag* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;

    // By the live set's addressing; an index out of the type's range, a set
    // value other than 1 to 3 or a type without a table reads false and
    // writes nothing. A type of 10 or more (negative ones too) under a live
    // set is a program error and ends the program.
    bool getFlag(u32 type, s32 index) const;
    // By the addressing of episode set `set` (1 or 2) whatever set is live;
    // any other set reads false.
    bool getFlagOfSet(s32 set, u32 type, s32 index) const;
    void setFlag(u32 type, s32 index);
    void clearFlag(u32 type, s32 index);
    void setFlag(u32 type, s32 index, bool on) { on ? setFlag(type, index) : clearFlag(type, index); }

    // Runs the derived-flag rule keyed by `index` in the live set's list of
    // `type`: when every source is set the target is set (never cleared).
    // Set VX, type 5, key 128: past scene 3 of the VX manager the second rule
    // of that key decides, with its sources read as heard topics.
    void applyDerivedFlags(u32 type, s32 index);

    // Up to eight flags saved for a while: a push fails for a flag already
    // held or a full stack; a pop restores the saved value and fails for a
    // flag not held.
    bool pushFlag(u32 type, s32 index);
    bool popFlag(u32 type, s32 index);
    void clearFlagStack();
    const StackEntry& getStackEntry(u32 slot) const { return mFlagStack[slot]; }

    // The reset on entering the launcher screen: the scenario tables 00 to
    // 04 of both sets and a few system flags.
    void clearScenarioFlags();
    // Empties the saved-flag stack without restoring the saved values.
    void clearSavedFlags() { clearFlagStack(); }
    void resetForMenu() { clearScenarioFlags(); }

    // The episode flag word of set 1 or 2 (bit 3 cleared by the area starts
    // that reset sound, bit 5 keeps the loading indicator hidden); null for
    // any other set.
    u32* getEpisodeFlagWord(s32 set) { return set == 1 || set == 2 ? &mEpisodeFlagWord[set - 1] : nullptr; }

    s32 mFlagRule[FLAG_RULE_COUNT];
    cAchievementFlag mAchievementFlag;
    cMusicSongsNewFlag mMusicSongsNewFlag;
    cMusicVoiceNewFlag mMusicVoiceNewFlag;
    cArtNewFlag mArtNewFlag;
    cExtraNewFlag mExtraNewFlag;
    nDLC::nVask::cDLCArtNewFlag mArtDLCNewFlag;
    nDLC::nVask::cDLCSongNewFlag mSongDLCNewFlag;
    cSysFlagVX mSysFlagVX;
    cSce00FlagVX mSce00FlagVX;
    cSce01FlagVX mSce01FlagVX;
    cSce02FlagVX mSce02FlagVX;
    cSce03FlagVX mSce03FlagVX;
    cSce04FlagVX mSce04FlagVX;
    cSce05FlagVX mSce05FlagVX;
    cSce07FlagVX mSce07FlagVX;
    cRetryFlagVX mRetryFlagVX;
    cMovieFlagVX mMovieFlagVX;
    cOpDemoFlagVX mOpDemoFlagVX;
    cPluginFlagVX mPluginFlagVX;
    cReadFlagVX mReadFlagVX;
    cSysFlagQK mSysFlagQK;
    cSce00FlagQK mSce00FlagQK;
    cSce01FlagQK mSce01FlagQK;
    cSce02FlagQK mSce02FlagQK;
    cSce03FlagQK mSce03FlagQK;
    cSce04FlagQK mSce04FlagQK;
    cSce05FlagQK mSce05FlagQK;
    cSce07FlagQK mSce07FlagQK;
    cRetryFlagQK mRetryFlagQK;
    cMovieFlagQK mMovieFlagQK;
    cOpDemoFlagQK mOpDemoFlagQK;
    cPluginFlagQK mPluginFlagQK;
    cReadFlagQK mReadFlagQK;
    cDLCCostumeChangeFlag mDLCCostumeChangeFlag;
    cDLCNewFlag mDLCNewFlag;
    cDbgFlag mDbgFlag;
    StackEntry mFlagStack[FLAG_STACK_SIZE];
    u32 mEpisodeFlagWord[2] = {};

private:
    // The words and flag count a type reaches under the live set; null when
    // it reaches none. `writing` picks the collection's write column.
    struct Target {
        u32* words = nullptr;
        s32 limit = 0;
    };
    Target target(u32 type, bool writing) const;
    Target targetIn(s32 set, u32 type, bool writing) const;
    template <class Table>
    static Target of(const Table& table) {
        return {const_cast<u32*>(table.mRaw), Table::FLAG_COUNT};
    }

    static sAppFlag* mpInstance;
};
