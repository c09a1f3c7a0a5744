#pragma once
// SE request resources ("srqr"): numbered requests, each a chain of entries
// that play a bank group or stop voices. The file stays in memory and its
// references become pointers; banks load with the resource.
#include <cstddef>
#include <string>
#include <vector>

#include "app/resource/cResource.h"
#include "sound/bank/SoundRequestRecords.h"

class rSoundBank;

class rSoundRequest : public cResource {
    KX_DECLARE_CLASS(rSoundRequest)

public:
    static constexpr u32 MAGIC = 0x52515253; // "SRQR"
    static constexpr u32 VERSION = 5;
    static constexpr u32 HEADER_SIZE = 72;

    static constexpr s32 TYPE_PLAY = 1;
    static constexpr s32 TYPE_RELEASE = 2;
    static constexpr s32 TYPE_STOP = 3;

    struct Entry {
        u16 mNo;
        u8 mNote;     // 255: any note
        u8 mVelocity;
        s32 mCategory;
        s32 mType;
        u8 mMatchMode;
        u8 mReserved13;
        s16 mMatchKey[3];
        u8 mPriority;
        u8 mStealEqual;
        u8 mReserved22[2];
        u8 mMaxVoices;
        u8 mReserved25[3];
        s16 mNextNo;
        s16 mGroupNo;
        s16 mPanAngle;
        u8 mReserved34[2];
        f32 mVolume;
        f32 mReverbSend;
        s32 mPitch;
        s32 mDelay;
        s16 mRetriggerTime;
        u8 mReserved54[2];
        u32 mVolumeCurveNo;
        u32 mReverbCurveNo;
        u32 mDirectionalNo;
        u8 mReserved68[4];
        u8 mDuckingDepth;
        u8 mDuckingParameter;
        u8 mWithout3d;
        u8 mReserved75;
        s16 mDuckingTime;
        u8 mReserved78[6];
        s32 mBankIndex;
        union {
            u64 mBankRef;
            rSoundBank* mpBank;
        };
        u64 mReserved96;
        f32 mLfeLevel;
        u32 mLfeCurveNo;
        u32 mCenterRate;
        s16 mEqSlot;
        s16 mReverbSlot;
        s16 mOutputGroup;
        u8 mReserved122[2];
        f32 mInnerRadius;
        f32 mDopplerFactor;
        s32 mSpeakerSetIndex;
        union {
            u64 mSpeakerSetRef;
            const cSoundSpeakerSetData* mpSpeakerSet;
        };
    };
    static_assert(sizeof(Entry) == 144 && offsetof(Entry, mBankIndex) == 84 && offsetof(Entry, mLfeLevel) == 104 &&
                  offsetof(Entry, mSpeakerSetIndex) == 132);

    ~rSoundRequest() override;

    const char* getExtension() override { return "srqr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    Entry* findEntry(u32 number) const;
    // The entry the chain goes on with; null at its end (-1, or the entry's own number).
    Entry* nextEntry(const Entry& entry) const;
    u32 getEntryCount() const { return mEntryCount; }
    Entry* getEntry(u32 index) const { return index < mEntryCount ? entries() + index : nullptr; }
    const std::vector<std::string>& getBankPaths() const { return mBankPaths; }
    const std::vector<u16>& getNumberTable() const { return mTable; }
    const SoundRequestRecords& getRecords() const { return mRecords; }

private:
    Entry* entries() const { return reinterpret_cast<Entry*>(mImage.data() + HEADER_SIZE); }
    bool parse();
    bool readBankPaths();

    mutable std::vector<u8> mImage;
    u32 mEntryCount = 0;
    std::vector<std::string> mBankPaths;
    SoundRequestRecords mRecords;
    std::vector<u32> mNumbers;
    std::vector<u16> mTable;
};

// The entry a chain goes on with, shared by the SE and stream requests: null
// when the next number is -1 or the entry's own.
template <class Request, class Entry>
Entry* kxSoundNextEntry(const Request& request, const Entry& entry) {
    if (entry.mNextNo == -1 || static_cast<u16>(entry.mNextNo) == entry.mNo) return nullptr;
    return request.findEntry(static_cast<u16>(entry.mNextNo));
}
