#pragma once
// rEffectList ("efl"): the data of one particle effect. A 48-byte header
// (magic "EFL\0", version 0x20170921, body size, base frame rate, entry and
// joint counts, list flags, the unit entry's block offsets) and a body kept
// as stored, whose descriptor and joint tables are reached by body offsets.
// This form loads and checks the container; the generators that bind to its
// entries are not built from it.
#include <vector>

#include "app/resource/cResource.h"

class rEffectList : public cResource {
    KX_DECLARE_CLASS(rEffectList)

public:
    static constexpr u32 MAGIC = 0x004C4645;
    static constexpr u32 VERSION = 0x20170921;
    static constexpr u32 HEADER_BYTES = 48;
    static constexpr u32 ATTR = 22;
    static constexpr u32 DESCRIPTOR_BYTES = 16;
    // Bodies beyond this are refused before anything is allocated.
    static constexpr u32 BODY_MAX = 64u << 20;

    rEffectList() { mAttr = ATTR; }
    const char* getExtension() override { return "efl"; }
    // False for a wrong magic or version, a body size of 0, above BODY_MAX
    // or past the stream's end, or tables that do not fit the body.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    u32 getListNum() const { return mListNum; }
    u32 getJointNum() const { return mJointNum; }
    f32 getBaseFps() const { return mBaseFps; }
    const std::vector<u8>& getBody() const { return mBody; }
    // The body offset of joint n's block; 0 outside the table.
    u32 getJointOffset(u32 n) const;

private:
    u8 mHeader[HEADER_BYTES] = {};
    std::vector<u8> mBody;
    f32 mBaseFps = 0.0f;
    u32 mListNum = 0;
    u32 mJointNum = 0;
};
