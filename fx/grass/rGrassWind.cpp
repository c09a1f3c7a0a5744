#include "fx/grass/rGrassWind.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "fx/grass/uGrassWind.h"

KX_DEFINE_CLASS(rGrassWind, cResource, 0);
KX_DEFINE_CLASS_NAMED(rGrassWind::cParamSet, "rGrassWind::cParamSet", KxObject, 0);

// ---- Parameter sets ----

rGrassWind::cParamSet::~cParamSet() { freeKeys(); }

void rGrassWind::cParamSet::freeKeys() {
    nEffectFile::freeBody(&DTI, mpParams);
    mpParams = nullptr;
    mParamNum = 0;
}

void rGrassWind::cParamSet::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_STRING, &mName, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mParamNum", KX_PROP_TYPE_U32, &mParamNum, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mMax", KX_PROP_TYPE_F32, &mMax));
    list.add(KxProperty::field(this, "mMin", KX_PROP_TYPE_F32, &mMin));
    list.add(KxProperty::arrayAccessor<&cParamSet::getKey, &cParamSet::setKey, &cParamSet::getKeyCount>(
        this, "reinterpret_cast<u32*>(mpParams)", KX_PROP_TYPE_U32));
}

bool rGrassWind::cParamSet::setKeys(const void* keys, u32 count) {
    u32* copy = nullptr;
    // Four bytes a key must fit the allocator's 32-bit size.
    if (count > UINT32_MAX / 4) return false;
    if (count != 0) {
        copy = reinterpret_cast<u32*>(nEffectFile::allocBody(&DTI, count * 4));
        if (copy == nullptr) return false;
        std::memcpy(copy, keys, u64(count) * 4);
    }
    freeKeys();
    mpParams = copy;
    mParamNum = count;
    return true;
}

bool rGrassWind::cParamSet::load(Reader& reader) {
    u32 length = 0;
    if (!reader.take(length) || length >= NAME_BUFFER || u64(length) + 1 > reader.left()) return false;
    char name[NAME_BUFFER];
    reader.take(name, u64(length) + 1);
    name[length] = '\0';
    f32 max = 0.0f, min = 0.0f;
    u32 count = 0;
    if (!reader.take(max) || !reader.take(min) || !reader.take(count)) return false;
    // The count is checked against the bytes left before anything is allocated.
    if (u64(count) * 4 > reader.left()) return false;
    if (!setKeys(reader.mpBytes + reader.mAt, count)) return false;
    reader.mAt += u64(count) * 4;
    mName = name;
    mMax = max;
    mMin = min;
    return true;
}

bool rGrassWind::cParamSet::save(KxStream& stream) const {
    const u32 length = mName.length();
    bool ok = nGrassFile::put(stream, length) && stream.write(mName.text(), length + 1) == length + 1;
    ok = ok && nGrassFile::put(stream, mMax) && nGrassFile::put(stream, mMin) && nGrassFile::put(stream, mParamNum);
    return ok && (mParamNum == 0 || stream.write(mpParams, mParamNum * 4) == mParamNum * 4);
}

f32 rGrassWind::cParamSet::sample(f32 playTime) const {
    const u32 n = mParamNum;
    if (n == 0) return 0.0f;
    // The search takes the whole frame, the interpolation the exact time.
    const f32 frame = std::trunc(playTime);
    u32 j = 0;
    while (j < n && f32(keyFrame(mpParams[j])) <= frame) ++j;
    if (j == n) return keyValue(mpParams[n - 1]);
    const u32 a = j == 0 ? 0 : j - 1;
    const f32 frameA = f32(keyFrame(mpParams[a]));
    if (frameA > frame) return keyValue(mpParams[a]);
    const f32 frameB = f32(keyFrame(mpParams[a + 1]));
    const f32 t = (playTime - frameA) / (frameB - frameA);
    const f32 from = keyValue(mpParams[a]);
    return from + (keyValue(mpParams[a + 1]) - from) * t;
}

// ---- The resource ----

rGrassWind::rGrassWind() : mDTI(uGrassWindDirection::DTI.getId()) {
    mAttr = 0x12;
    mParamSetArray.setAutoDelete(true);
}

rGrassWind::~rGrassWind() { unload(); }

void rGrassWind::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mMaxFrame", KX_PROP_TYPE_U32, &mMaxFrame));
    list.add(KxProperty::field(this, "mDTI", KX_PROP_TYPE_U32, &mDTI));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_U32, &mPriority));
    list.add(KxProperty::field(this, "mLoop", KX_PROP_TYPE_BOOL, &mLoop));
    list.add(KxProperty::field(this, "mAutoDeath", KX_PROP_TYPE_BOOL, &mAutoDeath));
    list.add(KxProperty::field(this, "mParamSetArray", KX_PROP_TYPE_CLASS, &mParamSetArray));
}

void rGrassWind::unload() { mParamSetArray.deleteAll(true); }

bool rGrassWind::addParamSet(cParamSet* set) { return mParamSetArray.push(set); }

bool rGrassWind::loadBytes(const u8* bytes, u64 size) {
    Reader reader{bytes, bytes != nullptr ? size : 0, 0};
    u32 magic = 0, dti = 0, maxFrame = 0, priority = 0, count = 0;
    u16 version = 0, reserved = 0;
    u8 loop = 0, autoDeath = 0;
    if (!reader.take(magic) || !reader.take(version) || magic != MAGIC || version != VERSION) return false;
    if (!reader.take(reserved) || !reader.take(dti) || !reader.take(maxFrame) || !reader.take(priority) ||
        !reader.take(loop) || !reader.take(autoDeath) || !reader.take(count)) {
        return false;
    }
    // A set takes at least 13 bytes (length, terminator, two floats, count).
    if (u64(count) * 13 > reader.left()) return false;
    KxArray sets;
    sets.setAutoDelete(true);
    for (u32 i = 0; i < count; ++i) {
        cParamSet* set = static_cast<cParamSet*>(cParamSet::DTI.newInstance());
        if (set == nullptr) return false;
        if (!sets.push(set)) {
            kxDelete(set);
            return false;
        }
        if (!set->load(reader)) return false;
    }
    unload();
    sets.setAutoDelete(false);
    for (u32 i = 0; i < count; ++i) {
        KxObject* set = sets.get(i);
        if (!mParamSetArray.push(set)) kxDelete(set);
    }
    mDTI = dti;
    mMaxFrame = maxFrame;
    mPriority = priority;
    mLoop = loop != 0;
    mAutoDeath = autoDeath != 0;
    return true;
}

bool rGrassWind::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    return loadBytes(file.bytes(), file.size());
}

bool rGrassWind::save(KxStream& stream) {
    u32 saved = 0;
    for (u32 i = 0; i < getParamSetNum(); ++i) saved += getParamSet(i) != nullptr && getParamSet(i)->isSaved();
    const u16 reserved = 0;
    const u8 flags[2] = {u8(mLoop), u8(mAutoDeath)};
    bool ok = nGrassFile::put(stream, MAGIC) && nGrassFile::put(stream, VERSION) && nGrassFile::put(stream, reserved) && nGrassFile::put(stream, mDTI);
    ok = ok && nGrassFile::put(stream, mMaxFrame) && nGrassFile::put(stream, mPriority) && stream.write(flags, 2) == 2 && nGrassFile::put(stream, saved);
    for (u32 i = 0; ok && i < getParamSetNum(); ++i) {
        const cParamSet* set = getParamSet(i);
        if (set != nullptr && set->isSaved()) ok = set->save(stream);
    }
    return ok;
}
