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
    explicit Effect(const Guid& classId, u32 parameterBytes = 4);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // What a chain entry takes.
    void* handle();
    // The channel count of the format locked for processing (0 before).
    u32 channels() const { return mChannels; }
    // The sample rate of that format (0 before).
    u32 rate() const { return mRate; }
    u32 parameterBytes() const { return mParameterBytes; }
    // Hands the effect a new parameter block of `parameterBytes`, taken at
    // the next buffer. The library's voice call for this keeps a copy that
    // it never frees, so the program's effects take their blocks here.
    bool setParameters(const void* data, u32 bytes);

    // Registration as the library reports it (for checks).
    u32 registrationFlags() const;
    const Guid& classId() const { return mClassId; }

    // `valid` is false for a buffer flagged silent; the effect may change
    // `validOut` to say what its output holds.
    virtual void process(f32* samples, bool valid, u32 frames, u32 channels, bool& validOut) = 0;
    // The parameter block in force for the buffer about to be processed,
    // handed over on the processing thread before each `process`.
    virtual void parameters(const void* block, u32 bytes) {
        (void)block;
        (void)bytes;
    }

    struct Shim;

private:
    Guid mClassId;
    u32 mChannels = 0;
    u32 mRate = 0;
    u32 mParameterBytes = 4;
    std::unique_ptr<Shim> mpShim;

    friend struct EffectAccess;
};

} // namespace nAudio
