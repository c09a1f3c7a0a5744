// Takes fuzzer bytes as an effect animation ("ean"): every pattern the body
// could hold and every frame of each read through the checked look-ups and
// the 2D particles' frame look-up, then saved and loaded again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect2d/Effect2DRoutines.h"

namespace {
volatile u32 gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), u32(size), KxMemoryStream::READABLE);
    rEffectAnim* anim = kxNew<rEffectAnim>();
    if (anim->load(stream)) {
        // Pattern numbers come from lists, so try past the records too.
        for (u32 n = 0; n <= anim->mDataSize / rEffectAnim::PATTERN_BYTES + 1; ++n) {
            rEffectAnim::Pattern pattern;
            if (anim->getPattern(n, pattern)) gSink = pattern.mCells;
            const u32 frames = anim->getFrameNum(n);
            for (u32 f = 0; f <= frames && f < 4096; ++f) {
                rEffectAnim::Frame frame;
                if (anim->getFrame(n, f, frame)) gSink = frame.mW;
            }
            // The 2D particles' look-up with states and times from outside.
            static constexpr u32 states[] = {0x1, 0x3, 0x5, 0x8001, 0x2001, 0x0};
            static constexpr f32 times[][2] = {{0.0f, 1.0f}, {3.5f, 0.5f}, {1e9f, -1e9f}, {-2.0f, 70000.0f}};
            for (u32 state : states) {
                for (const auto& t : times) {
                    rEffectAnim::Frame frame;
                    if (effectAnimFrame(state | n << 16, 0xFFFF, anim, t[0], t[1], 0.6f, frame)) gSink = frame.mX;
                }
            }
        }
        std::vector<uint8_t> out(anim->mDataSize + 16);
        KxMemoryStream written;
        written.attach(out.data(), u32(out.size()), KxMemoryStream::WRITABLE);
        if (!anim->save(written)) abort();
        KxMemoryStream again;
        again.attach(out.data(), u32(out.size()), KxMemoryStream::READABLE);
        rEffectAnim* reloaded = kxNew<rEffectAnim>();
        if (!reloaded->load(again) || reloaded->mDataSize != anim->mDataSize) abort();
        kxDelete(reloaded);
    }
    kxDelete(anim);
    return 0;
}
