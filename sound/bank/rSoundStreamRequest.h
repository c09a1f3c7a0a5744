#pragma once
// Stream request resources ("stqr"): numbered requests over music and voice
// sources. Resident sources load with the resource; streamed ones are
// requested when a voice first needs them and released when idle.
#include <cstddef>
#include <string>
#include <vector>

#include "app/resource/cResource.h"
#include "sound/bank/SoundRequestRecords.h"

class rSoundSource;

class rSoundStreamRequest : public cResource {
    KX_DECLARE_CLASS(rSoundStreamRequest)

public:
    static constexpr u32 MAGIC = 0x52515453; // "STQR"
    static constexpr u32 VERSION = 8;
    static constexpr u32 HEADER_SIZE = 80;
    static constexpr u32 SOURCE_SIZE = 40;
    static constexpr u32 MAX_PATH_LENGTH = 258;
    static constexpr u32 MAX_CHANNELS = 8;

    static constexpr u32 KIND_RESIDENT = 0;
    static constexpr u32 KIND_STREAMED = 1;

    struct Source {
        const char* mpPath = nullptr;
        u32 mValues[8] = {}; // +16 channel count, +32 class id, the others kept
        u32 mSourceKind = 0;
        u32 mLoadFlags = 0;
        s32 mIndex = -1;
        rSoundSource* mpResource = nullptr;

        u32 getChannels() const { return mValues[2]; }
        u32 getClassId() const { return mValues[6]; }
    };

    struct Entry {
        u16 mNo;
        u8 mReserved2[2];
        u32 mCategory;
        s32 mType;
        u32 mSourceKind;
        u8 mMatchMode;
        u8 mReserved17;
        s16 mMatchKey[3];
        u8 mPriority;
        u8 mStealEqual;
        u8 mReserved26[2];
        u8 mMaxVoices;
        u8 mReserved29[3];
        s16 mNextNo;
        s16 mPanAngle;
        f32 mVolume;
        f32 mReverbSend;
        s32 mPitch;
        s32 mDelay;
        s16 mRetriggerTime;
        u8 mReserved54[2];
        u32 mVolumeCurveNo;
        u32 mReverbCurveNo;
        u32 mDirectionalNo;
        u32 mFadeTime;
        u32 mReplaceFadeTime;
        u32 mParamSlotNibbles; // slots 0-7
        u8 mParamSlotBytes[4]; // slots 8-11
        s16 mParamSlotWords[4]; // slots 12-15
        s32 mSourceIndex;
        u32 mLoadMode;
        f32 mLfeLevel;
        u32 mCenterRate;
        u32 mLfeCurveNo;
        s16 mEqSlot;
        s16 mReverbSlot;
        s16 mOutputGroup;
        u8 mReserved118[2];
        f32 mInnerRadius;
        f32 mDopplerFactor;
        s32 mSpeakerSetIndex;
        u8 mReserved132[4];
        union {
            u64 mSpeakerSetRef;
            const cSoundSpeakerSetData* mpSpeakerSet;
        };
        union {
            u64 mSourceRef;
            Source* mpSource;
        };

        s32 getParamSlot(u32 n) const;
    };
    static_assert(sizeof(Entry) == 152 && offsetof(Entry, mSourceIndex) == 92 && offsetof(Entry, mEqSlot) == 112 &&
                  offsetof(Entry, mSpeakerSetRef) == 136);

    // Whether the sound system has an active voice of a request number.
    using ActiveQuery = bool (*)(const rSoundStreamRequest* request, u32 number, void* context);

    ~rSoundStreamRequest() override;

    const char* getExtension() override { return "stqr"; }
    bool load(KxStream& stream) override;
    bool postLoad() override;
    bool save(KxStream& stream) override;
    void unload() override;

    Entry* findEntry(u32 number) const;
    Entry* nextEntry(const Entry& entry) const;
    rSoundSource* getSourceResource(Source& source);
    // Releases the streamed sources that no resident entry and no active voice uses.
    void releaseIdleSources(ActiveQuery active = nullptr, void* context = nullptr);

    u32 getEntryCount() const { return mEntryCount; }
    Entry* getEntry(u32 index) const { return index < mEntryCount ? mpEntries + index : nullptr; }
    u32 getSourceCount() const { return static_cast<u32>(mSources.size()); }
    Source* getSource(u32 index) { return index < mSources.size() ? &mSources[index] : nullptr; }
    const std::vector<u16>& getNumberTable() const { return mTable; }

private:
    bool parse();
    bool readSources(u64 offset, u32 count);
    bool requestSource(Source& source);

    std::vector<u8> mImage;
    Entry* mpEntries = nullptr;
    u32 mEntryCount = 0;
    std::vector<Source> mSources;
    // The paths copied out of the image, whose records binding rewrites.
    std::vector<std::string> mPaths;
    SoundRequestRecords mRecords;
    std::vector<u32> mNumbers;
    std::vector<u16> mTable;
};
