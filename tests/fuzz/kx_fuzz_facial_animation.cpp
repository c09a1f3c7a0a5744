// Loads fuzzer bytes as a facial animation. For one that loads, every track
// is walked as a player walks it (findKey from the previous key, evaluate on
// that segment) over its frames and at frames that are not finite, and
// every key is reached through getKey, so any key read outside the arrays
// shows; the resource is then saved, and the saved bytes must load again.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model/resource/rFacialAnimation.h"

namespace {

constexpr u32 MAX_FRAMES = 256;
volatile f32 gSink = 0.0f;

void walkTrack(const rFacialAnimation& animation, u32 track) {
    const u32 frames = animation.getFrameCount() < MAX_FRAMES ? animation.getFrameCount() : MAX_FRAMES;
    s32 cursor = animation.findKey(track, 0.0f, 0);
    for (u32 f = 0; f < frames; ++f) {
        cursor = animation.findKey(track, f32(f), cursor);
        gSink = gSink + animation.evaluate(track, f32(f) + 0.5f, cursor);
    }
    const f32 odd[] = {-1.0f, 1e30f, -1e30f, std::numeric_limits<f32>::infinity(),
                       std::numeric_limits<f32>::quiet_NaN()};
    for (f32 time : odd) {
        gSink = gSink + animation.evaluate(track, time, animation.findKey(track, time, 0));
        gSink = gSink + animation.evaluate(track, time, -5) + animation.evaluate(track, time, 0x7FFFFFFF);
    }
    if (animation.getKey(track, -1) != nullptr) abort();
    for (s32 k = 0; const KxFCurveKeyData* key = animation.getKey(track, k); ++k) gSink = gSink + key->value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rFacialAnimation* animation = kxNew<rFacialAnimation>();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (animation->load(stream)) {
        for (u32 track = 0; track <= animation->getTrackNum(); ++track) walkTrack(*animation, track);
        std::vector<uint8_t> saved(size);
        KxMemoryStream out;
        out.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::WRITABLE);
        animation->save(out);
        rFacialAnimation* again = kxNew<rFacialAnimation>();
        KxMemoryStream back;
        back.attach(saved.data(), static_cast<u32>(saved.size()), KxMemoryStream::READABLE);
        if (!again->load(back) || again->getTrackNum() != animation->getTrackNum()) abort();
        kxDelete(again);
    }
    kxDelete(animation);
    return 0;
}
