#pragma once
// rGrass2Setting ("gr2s"): the eight blade settings one channel of a second
// grass field draws with. File (little-endian): u32 version 10, u32 count 8,
// then the eight setting records of the grass field's format.
#include "fx/grass/rGrass.h"

class rGrass2Setting : public cResource {
    KX_DECLARE_CLASS(rGrass2Setting)

public:
    static constexpr u32 VERSION = 10;
    static constexpr u32 COUNT = rGrass::SETTING_COUNT;

    rGrass2Setting();

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "gr2s"; }
    // False for another version or count; else every record's load.
    bool load(KxStream& stream) override;
    bool loadBytes(const u8* bytes, u64 size);
    bool save(KxStream& stream) override;

    rGrass::cSetting mSettingList[COUNT];
};
