#pragma once
// rStarCatalog ("stc"): stars on the celestial sphere. A file holds the
// magic "STAR", the version 0, the count N and N 16-byte records, each as
// in memory: right ascension and declination (radians), colour
// temperature (kelvin) and brightness (luminance Y).
#include "app/resource/cResource.h"

class rStarCatalog : public cResource {
    KX_DECLARE_CLASS(rStarCatalog)

public:
    static constexpr u32 MAGIC = 0x52415453;
    static constexpr u32 VERSION = 0;
    static constexpr u32 HEADER_BYTES = 12;

    struct Star {
        f32 mRightAscension;
        f32 mDeclination;
        f32 mTemperature;
        f32 mBrightness;
    };
    static_assert(sizeof(Star) == 16);

    rStarCatalog();
    ~rStarCatalog() override;
    const char* getExtension() override { return "stc"; }
    // Frees an earlier array first. False for a wrong magic or version, for
    // records that do not fit in the rest of the stream and for a short
    // read; a refusal leaves no stars.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { freeStars(); }

    // No bounds check: callers stay below getStarNum.
    // Null past the catalog's end.
    const Star* getStar(u32 index) const { return index < mStarNum ? mpStars + index : nullptr; }
    u32 getStarNum() const { return mStarNum; }

private:
    void freeStars();

    u32 mStarNum = 0;
    Star* mpStars = nullptr;
};
