#include "RippleAnimationWriter.h"

namespace nTextureFixture {

namespace {

void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void putHalf(std::vector<uint8_t>& out, int16_t value) {
    out.push_back(uint8_t(uint16_t(value)));
    out.push_back(uint8_t(uint16_t(value) >> 8));
}

}  // namespace

std::vector<uint8_t> writeRippleAnimation(const RippleAnimation& animation) {
    std::vector<uint8_t> out;
    putWord(out, 0x414C5052);
    putWord(out, 1);
    putWord(out, uint32_t(animation.sequences.size()));
    putWord(out, uint32_t(animation.frames.size()));
    for (const RippleSequence& sequence : animation.sequences) {
        putWord(out, sequence.firstFrame);
        putWord(out, sequence.frameCount);
    }
    for (const RippleFrame& frame : animation.frames) {
        putHalf(out, frame.x);
        putHalf(out, frame.y);
        putHalf(out, frame.width);
        putHalf(out, frame.height);
        out.insert(out.end(), 16, 0);
    }
    return out;
}

}  // namespace nTextureFixture
