#include "fx/grass/rGrass2Setting.h"

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rGrass2Setting, cResource, 0);

rGrass2Setting::rGrass2Setting() { mAttr = 0x16; }

void rGrass2Setting::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::fieldArray(this, "mSettingList", KX_PROP_TYPE_CLASS, mSettingList, COUNT,
                                    KX_PROP_READONLY | KX_PROP_ARRAY));
}

bool rGrass2Setting::loadBytes(const u8* bytes, u64 size) {
    nGrassFile::Reader reader{bytes, bytes != nullptr ? size : 0, 0};
    u32 version = 0;
    u32 count = 0;
    if (!reader.take(version) || !reader.take(count) || version != VERSION || count != COUNT) return false;
    bool ok = true;
    for (rGrass::cSetting& setting : mSettingList) ok = setting.load(reader) && ok;
    return ok;
}

bool rGrass2Setting::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    return loadBytes(file.bytes(), file.size());
}

bool rGrass2Setting::save(KxStream& stream) {
    bool ok = nGrassFile::put(stream, VERSION) && nGrassFile::put(stream, COUNT);
    for (const rGrass::cSetting& setting : mSettingList) ok = ok && setting.save(stream);
    return ok;
}
