#pragma once
// rEffect2D ("e2d"): a 2D screen effect. Its layers are not interpreted yet:
// the file is read whole and kept, so that owners can fetch, hold and
// release it by path like any resource.
#include "app/resource/cResource.h"

class rEffect2D : public cResource {
    KX_DECLARE_CLASS(rEffect2D)

public:
    // Larger files are refused rather than read.
    static constexpr u32 SIZE_LIMIT = 16u << 20;

    ~rEffect2D() override;
    const char* getExtension() override { return "e2d"; }
    bool postLoad() override { return true; }
    // False past SIZE_LIMIT or without memory; the previous bytes stay then.
    bool load(KxStream& stream) override;
    void unload() override;

    const u8* getData() const { return mpData; }
    u32 getDataSize() const { return mDataSize; }

private:
    void freeData();
    u8* mpData = nullptr;
    u32 mDataSize = 0;
};
