#include "sound/preset/rSoundEQ.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "sound/preset/SoundPresetFile.h"

KX_DEFINE_CLASS(rSoundEQ, cResource, 0);
KX_DEFINE_CLASS_NAMED(rSoundEQ::cEQData, "rSoundEQ::cEQData", KxObject, 0);

using Data = rSoundEQ::cEQData;

namespace {

// The file's Q default, a little short of 1 / sqrt(2).
constexpr f32 kFileQ = 0.70710700f;

} // namespace

Data::cEQData()
    : mId(0xFFFFFFFFu), mCategory(0), mEnable(0), mLowType(0), mHighType(0), mLowFreq(100.0f), mLowGain(0.0f),
      mLowQ(kFileQ), mMidLowFreq(400.0f), mMidLowGain(0.0f), mMidLowQ(kFileQ), mMidHighFreq(1000.0f),
      mMidHighGain(0.0f), mMidHighQ(kFileQ), mHighFreq(4000.0f), mHighGain(0.0f), mHighQ(kFileQ) {}

void Data::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mId", KX_PROP_TYPE_U32, &mId));
    list.add(KxProperty::field(this, "mCategory", KX_PROP_TYPE_U32, &mCategory));
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_U32, &mEnable));
    list.add(KxProperty::field(this, "mLowType", KX_PROP_TYPE_U32, &mLowType));
    list.add(KxProperty::field(this, "mHighType", KX_PROP_TYPE_U32, &mHighType));
    const char* names[12] = {"mLowFreq",     "mLowGain",     "mLowQ",     "mMidLowFreq", "mMidLowGain", "mMidLowQ",
                             "mMidHighFreq", "mMidHighGain", "mMidHighQ", "mHighFreq",   "mHighGain",   "mHighQ"};
    f32* values = &mLowFreq;
    for (u32 i = 0; i < 12; ++i) list.add(KxProperty::field(this, names[i], KX_PROP_TYPE_F32, values + i));
}

void Data::set(const u8* record, u32 id, u32 category, const char*) {
    if (record == nullptr) return;
    mId = id;
    mCategory = category;
    mEnable = kxSoundPresetValue<u32>(record + 0);
    mLowType = kxSoundPresetValue<u32>(record + 4);
    mHighType = kxSoundPresetValue<u32>(record + 8);
    f32* values = &mLowFreq;
    for (u32 i = 0; i < 12; ++i) values[i] = kxSoundPresetValue<f32>(record + 12 + i * 4);
}

rSoundEQ::rSoundEQ() = default;

rSoundEQ::~rSoundEQ() = default;

bool rSoundEQ::load(KxStream& stream) {
    SoundPresetFile file;
    if (!file.read(stream, MAGIC, VERSION, RECORD_SIZE)) return false;
    std::copy(file.header, file.header + 8, mHeader);
    mHeaderWord = file.word;
    const bool made = mPresets.fill(file, RECORD_SIZE, [](Data& preset, const u8* record) {
        preset.set(record + 8, kxSoundPresetValue<u32>(record), kxSoundPresetValue<u32>(record + 4));
    });
    if (!made) return false;
    // Without its table the set still answers, by search.
    if (!mPresets.buildTable()) mPresets.dropTable();
    return true;
}

void rSoundEQ::unload() { mPresets.clear(); }

Data* rSoundEQ::findData(u32 id) const { return mPresets.find(id); }
