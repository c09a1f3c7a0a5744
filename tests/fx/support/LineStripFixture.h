#pragma once
// A strip of one part of four vertices along x at 0, 1, 2 and 3, loaded
// into `strip` from the fixture writer's bytes.
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectStrip.h"

inline bool loadLineStrip(rEffectStrip& strip) {
    nEffectFixture::StripPart part;
    part.vertices.resize(4);
    for (u32 i = 0; i < 4; ++i) part.vertices[i].pos[0] = f32(i);
    std::vector<uint8_t> bytes = nEffectFixture::writeStrip({part}, 0);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return strip.load(stream);
}
