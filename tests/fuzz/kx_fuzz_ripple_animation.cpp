// Takes fuzzer bytes as a ripple animation file ("rpla"): the checks, then
// every frame of every sequence of an accepted file looked up, and lookups
// just past the tables refused. Seeds come from the file writer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSeeds.h"
#include "fx/environment/rRippleAnimation.h"
#include "texture/RippleAnimationWriter.h"

namespace {
volatile s32 gSink;

void writeSeeds(const std::string& folder) {
    nTextureFixture::RippleAnimation sheet;
    sheet.sequences = {{0, 3}, {3, 1}, {2, 0}};
    sheet.frames = {{0, 0, 32, 32}, {32, 0, 32, 32}, {64, 0, 32, 32}, {0, 32, -8, 16}};
    writeFuzzSeed(folder + "/ripples.rpla", nTextureFixture::writeRippleAnimation(sheet));
    writeFuzzSeed(folder + "/empty.rpla", nTextureFixture::writeRippleAnimation({}));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = fuzzSeedFolder()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    u32 sequences = 0, frames = 0;
    if (!rRippleAnimation::parse(data, u32(size), sequences, frames)) return 0;
    rRippleAnimation animation;
    animation.assign(data, sequences, frames);
    for (u32 s = 0; s < animation.getSequenceNum(); ++s) {
        const u32 count = animation.getFrameNum(s);
        for (u32 f = 0; f < count; ++f) {
            const rRippleAnimation::Rect* rect = animation.getFrame(s, f);
            if (rect == nullptr) abort();
            gSink = rect->mX + rect->mWidth;
        }
        if (animation.getFrame(s, count) != nullptr) abort();
    }
    if (animation.getFrame(sequences, 0) != nullptr) abort();
    return 0;
}
