#include "sound/preset/rSoundReverb.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/KxSoundLevel.h"
#include "sound/preset/SoundPresetFile.h"

KX_DEFINE_CLASS(rSoundReverb, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundReverb::cSoundReverbData, "rSoundReverb::cSoundReverbData", KxObject, 0);

using ReverbData = rSoundReverb::cSoundReverbData;

ReverbData::cSoundReverbData()
    : mId(0xFFFFFFFFu), mOutputLevel(kxSoundFullLevelDb), mRoom(-10000), mRoomHF(0), mDecayTime(1.0f),
      mDecayHFRatio(0.5f), mReflections(-10000), mReflectionsDelay(0.02f), mReverb(-10000), mReverbDelay(0.04f),
      mDiffusion(100.0f), mDensity(100.0f), mHFReference(5000.0f), mEarlyReflectionScaler(100.0f),
      mLFreference(20000.0f), mRoomLF(-400.0f) {}

void ReverbData::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "mOutputLevel", KX_PROP_TYPE_F32, &mOutputLevel));
    list.add(KxProperty::field(this, "mRoom", KX_PROP_TYPE_S32, &mRoom));
    list.add(KxProperty::field(this, "mRoomHF", KX_PROP_TYPE_S32, &mRoomHF));
    list.add(KxProperty::field(this, "mDecayTime", KX_PROP_TYPE_F32, &mDecayTime));
    list.add(KxProperty::field(this, "mDecayHFRatio", KX_PROP_TYPE_F32, &mDecayHFRatio));
    list.add(KxProperty::field(this, "mReflections", KX_PROP_TYPE_S32, &mReflections));
    list.add(KxProperty::field(this, "mReflectionsDelay", KX_PROP_TYPE_F32, &mReflectionsDelay));
    list.add(KxProperty::field(this, "mReverb", KX_PROP_TYPE_S32, &mReverb));
    list.add(KxProperty::field(this, "mReverbDelay", KX_PROP_TYPE_F32, &mReverbDelay));
    list.add(KxProperty::field(this, "mDiffusion", KX_PROP_TYPE_F32, &mDiffusion));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity));
    list.add(KxProperty::field(this, "mHFReference", KX_PROP_TYPE_F32, &mHFReference));
    list.add(KxProperty::field(this, "mEarlyReflectionScaler", KX_PROP_TYPE_F32, &mEarlyReflectionScaler, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mLFreference", KX_PROP_TYPE_F32, &mLFreference, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mRoomLF", KX_PROP_TYPE_F32, &mRoomLF, KX_PROP_READONLY));
}

void ReverbData::set(const u8* record, u32 id, f32 outputLevel, const char*) {
    if (record == nullptr) return;
    mId = id;
    mOutputLevel = outputLevel;
    mRoom = kxSoundPresetValue<s32>(record + 0);
    mRoomHF = kxSoundPresetValue<s32>(record + 4);
    mDecayTime = kxSoundPresetValue<f32>(record + 8);
    mDecayHFRatio = kxSoundPresetValue<f32>(record + 12);
    mReflections = kxSoundPresetValue<s32>(record + 16);
    mReflectionsDelay = kxSoundPresetValue<f32>(record + 20);
    mReverb = kxSoundPresetValue<s32>(record + 24);
    mReverbDelay = kxSoundPresetValue<f32>(record + 28);
    mDiffusion = kxSoundPresetValue<f32>(record + 32);
    mDensity = kxSoundPresetValue<f32>(record + 36);
    mHFReference = kxSoundPresetValue<f32>(record + 40);
    mEarlyReflectionScaler = kxSoundPresetValue<f32>(record + 44);
    mLFreference = kxSoundPresetValue<f32>(record + 48);
    mRoomLF = kxSoundPresetValue<f32>(record + 52);
}

rSoundReverb::rSoundReverb() = default;

rSoundReverb::~rSoundReverb() = default;

void rSoundReverb::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::arrayAccessor<&rSoundReverb::getPreset, nullptr, &rSoundReverb::getCount>(this, "mReverb",
                                                                                                  KX_PROP_TYPE_CLASS));
    cResource::buildPropertyList(list);
}

bool rSoundReverb::load(KxStream& stream) {
    SoundPresetFile file;
    if (!file.read(stream, MAGIC, VERSION, RECORD_SIZE)) return false;
    std::copy(file.header, file.header + 8, mHeader);
    mHeaderWord = file.word;
    const bool made = mPresets.fill(file, RECORD_SIZE, [](ReverbData& preset, const u8* record) {
        preset.set(record + 8, kxSoundPresetValue<u32>(record), kxSoundPresetValue<f32>(record + 4));
    });
    if (!made) return false;
    if (!mPresets.buildTable()) {
        mPresets.clear();
        return false;
    }
    return true;
}

void rSoundReverb::unload() { mPresets.clear(); }

ReverbData* rSoundReverb::findData(u32 id) const { return mPresets.find(id); }
