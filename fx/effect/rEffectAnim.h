#pragma once
// rEffectAnim ("ean"): the texture patterns of effects. A 16-byte header
// (magic "EAN\0", version 0x20120224, body size, a 24-bit attribute and a
// flag byte) and a body kept as stored: 32-byte pattern records indexed by
// pattern number (the body holds no count) and the 24-byte frame records
// they name. The pattern number comes from the effect list, not the file, so
// readers take records only through the checked look-ups below.
#include "app/resource/cResource.h"

class rEffectAnim : public cResource {
    KX_DECLARE_CLASS(rEffectAnim)

public:
    static constexpr u32 MAGIC = 0x004E4145;
    static constexpr u32 VERSION = 0x20120224;
    static constexpr u32 HEADER_BYTES = 16;
    static constexpr u32 PATTERN_BYTES = 32;
    static constexpr u32 FRAME_BYTES = 24;
    static constexpr u32 ATTR = 22;

    struct Pattern {
        u32 mFrameOffset;
        u16 mFrameNum;
        s32 mGridX;
        s32 mGridY;
        u16 mColumns;
        u16 mCells;
        u16 mCellEdge;
    };
    struct Frame {
        u16 mX, mY, mW, mH;
        f32 mLeft, mTop, mRight, mBottom;
    };

    rEffectAnim();
    ~rEffectAnim() override;

    const char* getExtension() override { return "ean"; }
    bool postLoad() override { return true; }
    // False for an empty or short stream, a wrong magic or version, a body
    // size of 0 or past the stream's end, or no memory; the previous body
    // stays unless the new one could not be allocated.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // Pattern `n` when its record lies inside the body.
    bool getPattern(u32 n, Pattern& out) const;
    // Frame `frame` of pattern `n` when the pattern's frame records lie
    // inside the body and the frame is below its count.
    bool getFrame(u32 n, u32 frame, Frame& out) const;
    // The frame count of pattern `n` when all its frames lie inside; else 0.
    u32 getFrameNum(u32 n) const;

    u32 mDataSize = 0;
    u32 mHeaderAttr = 0;
    u8 mHeaderFlag = 0;
    u8* mpData = nullptr;

private:
    void freeData();
};
