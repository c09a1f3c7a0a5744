#pragma once
// Sound banks ("sbkr"): groups of weighted entries, each naming a sound
// source with its playback settings. A request plays a group: the weighted
// choice picks entries by note, velocity and a random draw, avoiding the
// entry played last where the group or entry asks for it.
#include <cstddef>
#include <vector>

#include "app/resource/cResource.h"

class rSoundSource;
class sSound;

class rSoundBank : public cResource {
    KX_DECLARE_CLASS(rSoundBank)

public:
    static constexpr u32 MAGIC = 0x524B4253; // "SBKR"
    static constexpr u32 VERSION = 4;
    static constexpr u32 HEADER_SIZE = 20;
    static constexpr u32 PATH_SIZE = 128;     // with the terminator
    static constexpr u32 ENTRY_DATA_SIZE = 80;
    static constexpr u8 ANY_NOTE = 255;

    // Flags of EntryData::mFlags.
    static constexpr u8 FLAG_FIXED_PITCH = 0x01;
    static constexpr u8 FLAG_RANDOM_VOLUME = 0x02;
    static constexpr u8 FLAG_RANDOM_PITCH = 0x04;
    static constexpr u8 FLAG_RANDOM_PAN = 0x08;
    static constexpr u8 FLAG_VOLUME_ENVELOPE = 0x10;
    static constexpr u8 FLAG_PITCH_ENVELOPE = 0x20;
    static constexpr u8 FLAG_NO_REPEAT = 0x40;
    // Flags of EntryData::mFlags2.
    static constexpr u8 FLAG2_COMPANION = 0x01;
    static constexpr u8 FLAG2_FILTER = 0x02;
    static constexpr u8 FLAG2_RANDOM_FILTER = 0x04;
    static constexpr u8 FLAG2_MUTED = 0x10;

    // The 80 bytes of an entry as the file holds them.
    struct EntryData {
        u32 mClassId;
        u8 mGenerator; // low four bits: tone generator kind, 0 sampled data
        u8 mFlags;
        u8 mFlags2;
        u8 mExclusiveGroup;
        u8 mWeight;
        u8 mVolume;
        u8 mRandomVolume[2];
        s8 mPanOffset;
        s8 mRandomPan[2];
        u8 mCompanionId;
        s16 mPitch;
        s16 mRandomPitch[2];
        u16 mDelay;
        u8 mVelocity[2];
        u8 mVelocityVolume[2];
        f32 mVelocityCurve[2];
        u16 mAttack;
        u16 mDecay;
        s16 mSustainSlope;
        u16 mRelease;
        u16 mPitchTime[2];
        s16 mPitchSlope;
        u16 mPitchRelease;
        u8 mSustainLevel;
        s8 mKeyScale;
        u8 mReserved54;
        s8 mPitchLevel[4];
        s8 mPitchKeyScale;
        u8 mReserved60;
        s8 mPitchRange;
        u16 mWindow[2]; // weight window low, high
        u8 mFilterType;
        u8 mFilterQ;
        s16 mFilterGain;
        u16 mFilterFrequency;
        u16 mRandomFilterRange;
        s8 mFilterVelocityTrack;
        u8 mRootNote;
        u8 mNote[2];
        u16 mSpacing; // low 12 bits, ms
    };
    static_assert(sizeof(EntryData) == ENTRY_DATA_SIZE && offsetof(EntryData, mVelocityCurve) == 28 &&
                  offsetof(EntryData, mPitchRange) == 61 && offsetof(EntryData, mSpacing) == 78);

    struct Entry {
        rSoundSource* mpSource; // counted reference, null without source
        EntryData mData;

        bool isCompanion() const { return (mData.mFlags2 & FLAG2_COMPANION) != 0; }
        bool isNoRepeat() const { return (mData.mFlags & FLAG_NO_REPEAT) != 0; }
    };

    struct Group {
        u32 mWord; // bits 0-15 number, 16 single voice, 17-26 entry count, 27 no repeat
        u32 mReserved;
        Entry* mpFirst;
        u32 mWeightWord; // bits 0-23 total weight, 24-31 range record id
        u32 mReserved2;

        u16 getNumber() const { return static_cast<u16>(mWord); }
        bool isSingleVoice() const { return (mWord >> 16 & 1) != 0; }
        u32 getEntryCount() const { return mWord >> 17 & 0x3FF; }
        bool isNoRepeat() const { return (mWord >> 27 & 1) != 0; }
        u32 getTotalWeight() const { return mWeightWord & 0xFFFFFF; }
        u8 getRangeId() const { return static_cast<u8>(mWeightWord >> 24); }
    };
    static_assert(sizeof(Group) == 24);

    struct Range {
        f32 mGain;
        u8 mId;
        u8 mReserved;
        s16 mPitch; // cents
    };
    static_assert(sizeof(Range) == 8);

    // Called for each chosen entry with its ordinal; false stops the choice.
    using Visitor = bool (*)(Entry* entry, void* context, u32 ordinal);

    ~rSoundBank() override;

    const char* getExtension() override { return "sbkr"; }
    bool load(KxStream& stream) override;
    bool postLoad() override;
    bool save(KxStream& stream) override;
    void unload() override;

    Group* findGroup(u32 number) const;
    Entry* getEntry(u32 index) const { return index < mEntries.size() ? const_cast<Entry*>(&mEntries[index]) : nullptr; }
    u32 indexOfEntry(const Entry* entry) const { return static_cast<u32>(entry - mEntries.data()); }
    const Range* findRange(u32 id) const;
    static bool isSelectorInRange(const Entry& entry, u32 note);

    // The weighted choice in group `groupNo`; `sound` keeps the log of the
    // entries last played (null: no repeat is avoided). The number of visits
    // that returned true.
    u32 forEachChosenEntry(Visitor visitor, void* context, u32 groupNo, u32 note, u32 velocity,
                           sSound* sound = nullptr);

    u32 getGroupCount() const { return static_cast<u32>(mGroups.size()); }
    u32 getEntryCount() const { return static_cast<u32>(mEntries.size()); }
    u32 getRangeCount() const { return static_cast<u32>(mRanges.size()); }
    const Group& getGroup(u32 index) const { return mGroups[index]; }
    const Range& getRange(u32 index) const { return mRanges[index]; }

private:
    bool parse(const std::vector<u8>& image);
    void releaseSources();
    // Visits an entry's companions in its group; false when a visit refused.
    bool visitCompanions(const Group& group, const Entry& entry, Visitor visitor, void* context, u32& count);

    std::vector<Group> mGroups;
    std::vector<Entry> mEntries;
    std::vector<Range> mRanges;
};
