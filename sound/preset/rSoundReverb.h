#pragma once
// Reverb presets ("revr"): numbered I3DL2 reverb settings with an output level.
#include <vector>

#include "app/resource/cResource.h"
#include "core/object/KxObject.h"
#include "sound/preset/SoundPresetFile.h"

class rSoundReverb : public cResource {
    KX_DECLARE_CLASS(rSoundReverb)

public:
    static constexpr u32 MAGIC = 0x52564552; // "REVR"
    static constexpr u16 VERSION = 2;
    static constexpr u32 RECORD_SIZE = 64;

    class cSoundReverbData : public KxObject {
        KX_DECLARE_CLASS(cSoundReverbData)

    public:
        cSoundReverbData();
        void buildPropertyList(KxPropertyList& list) override;
        // Fills the preset from the record's 56 bytes after id and level.
        virtual void set(const u8* record, u32 id, f32 outputLevel, const char* name = nullptr);

        u32 mId;
        f32 mOutputLevel;
        s32 mRoom;
        s32 mRoomHF;
        f32 mDecayTime;
        f32 mDecayHFRatio;
        s32 mReflections;
        f32 mReflectionsDelay;
        s32 mReverb;
        f32 mReverbDelay;
        f32 mDiffusion;
        f32 mDensity;
        f32 mHFReference;
        f32 mEarlyReflectionScaler;
        f32 mLFreference;
        f32 mRoomLF;
    };

    rSoundReverb();
    ~rSoundReverb() override;

    // "mReverb", the presets in file order as class values, then the
    // resource's own properties.
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "revr"; }
    bool load(KxStream& stream) override;
    void unload() override;

    cSoundReverbData* findData(u32 id) const;
    u32 getCount() const { return mPresets.count(); }
    KxObject* getPreset(u32 index) const { return mPresets.at(index); }
    u32 getHeaderWord() const { return mHeaderWord; }

private:
    SoundPresetList<cSoundReverbData> mPresets;
    u8 mHeader[8] = {};
    u32 mHeaderWord = 0;
};
