#pragma once
// rNulls ("nls"): 240-byte null records and a type word made by tools;
// nothing interprets them, they load, save and show their properties. A
// 12-byte header (magic "NLS\0", u16 version 5, u16 record count, u32 type)
// and the records.
#include "app/resource/cResource.h"

class rNulls : public cResource {
    KX_DECLARE_CLASS(rNulls)

public:
    static constexpr u32 MAGIC = 0x00534C4E;
    static constexpr u16 VERSION = 5;
    static constexpr u32 HEADER_BYTES = 12;
    static constexpr u32 RECORD_BYTES = 240;
    static constexpr u32 ATTR = 18;
    static constexpr u32 PROPERTY_ATTR = 1;

    rNulls();
    ~rNulls() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "nls"; }
    bool postLoad() override { return true; }
    // False for a short header or records, a wrong magic or version, or no
    // memory; the previous records, count and type stay then.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    u8* mpData = nullptr;
    u32 NullsCount = 0;
    u32 mType = 1;

private:
    void freeData();
};
