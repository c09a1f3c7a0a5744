#pragma once
// cEffectBlock: a bounded view of one block of an effect list body. Every
// read is measured from the block's start and answers 0 (or an empty path,
// an invalid view, no curve) when it would leave the body, so readers of
// the list never step outside the bytes loaded. The list checks at load that
// each block holds the fields its kind has (effectListBlocks.h); entries that
// fail that check are never bound.
#include <cstring>

#include "fx/particle/cEffectCurve.h"
#include "platform/types.h"

class cEffectBlock {
public:
    cEffectBlock() = default;
    // The block at body offset `offset`; invalid for offset 0 or outside the body.
    cEffectBlock(const u8* body, u32 bodySize, u32 offset)
        : mpBody(offset != 0 && offset < bodySize ? body : nullptr),
          mBodySize(mpBody != nullptr ? bodySize : 0),
          mOffset(mpBody != nullptr ? offset : 0) {}

    bool isValid() const { return mpBody != nullptr; }
    explicit operator bool() const { return isValid(); }
    u32 getOffset() const { return mOffset; }
    // Bytes from the block's start to the body's end.
    u32 getAvailable() const { return mBodySize - mOffset; }
    bool holds(u64 at, u64 size) const { return isValid() && at + size <= getAvailable(); }
    const u8* data() const { return isValid() ? mpBody + mOffset : nullptr; }

    template <class T>
    T get(u32 at) const {
        T value{};
        if (holds(at, sizeof(T))) std::memcpy(&value, mpBody + mOffset + at, sizeof(T));
        return value;
    }
    u8 u8At(u32 at) const { return get<u8>(at); }
    u16 u16At(u32 at) const { return get<u16>(at); }
    u32 u32At(u32 at) const { return get<u32>(at); }
    s32 s32At(u32 at) const { return get<s32>(at); }
    f32 f32At(u32 at) const { return get<f32>(at); }

    // A NUL-terminated text starting at `at`; "" when it does not end inside the body.
    const char* text(u64 at) const;
    bool textEnds(u64 at) const;
    // The path in a fixed field at `at`.
    const char* pathField(u32 at) const { return text(at); }
    // The path at the 16-bit offset stored at `at`; "" for offset 0.
    const char* pathAt(u32 at) const {
        const u16 offset = u16At(at);
        return offset != 0 ? text(offset) : "";
    }
    // The block that starts `offset` bytes into this one (offset 0: this block).
    cEffectBlock view(u32 offset) const { return offset == 0 ? *this : subAt(offset); }
    // The block at the 16-bit (or 32-bit) offset stored at `at`.
    cEffectBlock sub(u32 at) const { return subAt(u16At(at)); }
    cEffectBlock sub32(u32 at) const { return subAt(u32At(at)); }
    // The curve at the 16-bit (or 32-bit) offset stored at `at`, with keys of
    // `keySize` bytes; null when absent, outside the body or not rising.
    const cEffectCurve* curve(u32 at, u32 keySize) const { return curveAt(u16At(at), keySize); }
    const cEffectCurve* curve32(u32 at, u32 keySize) const { return curveAt(u32At(at), keySize); }
    const cEffectCurve* curveAt(u64 offset, u32 keySize) const {
        if (offset == 0 || !holds(offset, 4)) return nullptr;
        return cEffectCurve::at(data() + offset, getAvailable() - offset, keySize);
    }

private:
    cEffectBlock subAt(u64 offset) const {
        if (offset == 0 || !holds(offset, 1)) return {};
        return cEffectBlock(mpBody, mBodySize, u32(mOffset + offset));
    }

    const u8* mpBody = nullptr;
    u32 mBodySize = 0;
    u32 mOffset = 0;
};
