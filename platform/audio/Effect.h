#pragma once
// The base of the program's own effects, over the library's effect base: one
// in-place float buffer in and out, formats matching on both sides, and a
// 4-byte parameter block. The object outlives every voice whose chain holds it.
#include <array>
#include <memory>

#include "platform/types.h"

namespace nAudio {

using Guid = std::array<u8, 16>;

class Effect {
public:
    explicit Effect(const Guid& classId);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // What a chain entry takes.
    void* handle();
    // The channel count of the format locked for processing (0 before).
    u32 channels() const { return mChannels; }

    // Registration as the library reports it (for checks).
    u32 registrationFlags() const;
    const Guid& classId() const { return mClassId; }

    // `valid` is false for a buffer flagged silent; the effect may change
    // `validOut` to say what its output holds.
    virtual void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) = 0;

    struct Shim;

private:
    Guid mClassId;
    u32 mChannels = 0;
    std::unique_ptr<Shim> mpShim;

    friend struct EffectAccess;
};

} // namespace nAudio
