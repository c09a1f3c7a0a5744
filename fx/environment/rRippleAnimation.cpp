#include "fx/environment/rRippleAnimation.h"

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rRippleAnimation, cResource, 0);

bool rRippleAnimation::parse(const u8* bytes, u32 size, u32& sequenceNum, u32& frameNum) {
    using nEffectFile::readAt;
    if (bytes == nullptr || size < HEADER_BYTES) return false;
    if (readAt<u32>(bytes, 0) != MAGIC || readAt<u32>(bytes, 4) != VERSION) return false;
    const u64 sequences = readAt<u32>(bytes, 8), frames = readAt<u32>(bytes, 12);
    const u64 framesAt = HEADER_BYTES + sequences * SEQUENCE_BYTES;
    if (framesAt + frames * FRAME_BYTES > size) return false;
    for (u64 s = 0; s < sequences; ++s) {
        const u64 at = HEADER_BYTES + s * SEQUENCE_BYTES;
        const u64 first = readAt<u32>(bytes, at), count = readAt<u32>(bytes, at + 4);
        // Frame indices are 16-bit in the ripple entries.
        if (first + count > frames || count > 0xFFFF) return false;
    }
    sequenceNum = u32(sequences);
    frameNum = u32(frames);
    return true;
}

void rRippleAnimation::assign(const u8* bytes, u32 sequenceNum, u32 frameNum) {
    using nEffectFile::readAt;
    mSequences.resize(sequenceNum);
    for (u32 s = 0; s < sequenceNum; ++s) {
        const u64 at = HEADER_BYTES + u64(s) * SEQUENCE_BYTES;
        mSequences[s] = {readAt<u32>(bytes, at), readAt<u32>(bytes, at + 4)};
    }
    const u64 framesAt = HEADER_BYTES + u64(sequenceNum) * SEQUENCE_BYTES;
    mFrames.resize(frameNum);
    for (u32 f = 0; f < frameNum; ++f) {
        const u64 at = framesAt + u64(f) * FRAME_BYTES;
        mFrames[f] = {readAt<s16>(bytes, at), readAt<s16>(bytes, at + 2), readAt<s16>(bytes, at + 4),
                      readAt<s16>(bytes, at + 6)};
    }
}

bool rRippleAnimation::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    u32 sequences = 0, frames = 0;
    if (!parse(file.bytes(), file.size(), sequences, frames)) return false;
    unload();
    assign(file.bytes(), sequences, frames);
    return true;
}

void rRippleAnimation::unload() {
    mSequences.clear();
    mFrames.clear();
}

const rRippleAnimation::Rect* rRippleAnimation::getFrame(u32 sequence, u32 frame) const {
    if (sequence >= mSequences.size()) return nullptr;
    const Sequence& s = mSequences[sequence];
    if (frame >= s.mFrameNum) return nullptr;
    const u64 index = u64(s.mFirstFrame) + frame;
    return index < mFrames.size() ? &mFrames[index] : nullptr;
}
