#pragma once
// EQ presets ("equr"): numbered settings of the four-band equaliser.
#include <vector>

#include "app/resource/cResource.h"
#include "core/object/KxObject.h"
#include "sound/preset/SoundPresetFile.h"

class rSoundEQ : public cResource {
    KX_DECLARE_CLASS(rSoundEQ)

public:
    static constexpr u32 MAGIC = 0x52555145; // "EQUR"
    static constexpr u16 VERSION = 1;
    static constexpr u32 RECORD_SIZE = 68;

    class cEQData : public KxObject {
        KX_DECLARE_CLASS(cEQData)

    public:
        cEQData();
        void buildPropertyList(KxPropertyList& list) override;
        // Fills the preset from the record's 60 bytes after id and category.
        virtual void set(const u8* record, u32 id, u32 category, const char* name = nullptr);

        u32 mId;
        u32 mCategory;
        u32 mEnable; // band mask
        u32 mLowType;
        u32 mHighType;
        f32 mLowFreq, mLowGain, mLowQ;
        f32 mMidLowFreq, mMidLowGain, mMidLowQ;
        f32 mMidHighFreq, mMidHighGain, mMidHighQ;
        f32 mHighFreq, mHighGain, mHighQ;
    };

    rSoundEQ();
    ~rSoundEQ() override;

    const char* getExtension() override { return "equr"; }
    bool load(KxStream& stream) override;
    void unload() override;

    cEQData* findData(u32 id) const;
    u32 getCount() const { return mPresets.count(); }

private:
    SoundPresetList<cEQData> mPresets;
    u8 mHeader[8] = {};
    u32 mHeaderWord = 0;
};
