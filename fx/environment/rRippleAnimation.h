#pragma once
// rRippleAnimation ("rpla"): the frames of the water's ripple sheet. A file
// holds the magic "RPLA", the version 1, the sequence count S and the frame
// count F; then S 8-byte sequence records (first frame, frame count) and F
// 24-byte frame records, each a texel rectangle of the sheet (x, y, width,
// height as signed 16-bit values) followed by 16 bytes the ripple pass does
// not read.
#include <vector>

#include "app/resource/cResource.h"

class rRippleAnimation : public cResource {
    KX_DECLARE_CLASS(rRippleAnimation)

public:
    static constexpr u32 MAGIC = 0x414C5052;
    static constexpr u32 VERSION = 1;
    static constexpr u32 HEADER_BYTES = 16;
    static constexpr u32 SEQUENCE_BYTES = 8;
    static constexpr u32 FRAME_BYTES = 24;

    struct Rect {
        s16 mX, mY, mWidth, mHeight;
    };
    struct Sequence {
        u32 mFirstFrame, mFrameNum;
    };

    rRippleAnimation() = default;
    const char* getExtension() override { return "rpla"; }
    bool postLoad() override { return true; }
    // False for a wrong magic or version, tables past the file's end, or a
    // sequence whose frames leave the frame table; a refusal keeps nothing.
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override;

    // The checks of load on the file's bytes, and the tables' counts.
    static bool parse(const u8* bytes, u32 size, u32& sequenceNum, u32& frameNum);
    // Takes an already parsed file.
    void assign(const u8* bytes, u32 sequenceNum, u32 frameNum);

    u32 getSequenceNum() const { return u32(mSequences.size()); }
    u32 getFrameNum(u32 sequence) const {
        return sequence < mSequences.size() ? mSequences[sequence].mFrameNum : 0;
    }
    // The rectangle of frame `frame` of `sequence`; null outside the tables.
    const Rect* getFrame(u32 sequence, u32 frame) const;

private:
    std::vector<Sequence> mSequences;
    std::vector<Rect> mFrames;
};
