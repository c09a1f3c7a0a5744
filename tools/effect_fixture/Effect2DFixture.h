#pragma once
// Writer of 2D screen effects ("e2d"): the header, the setting, the six
// paths, the entry table and the parameter records, each record placed after
// the table at a 16-byte boundary with its curves after it and every offset
// resolved (curve offsets from their record's start). Records are described
// field by field; fields a description leaves out can be set on the block.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EffectFixture.h"

namespace nEffectFixture {

inline constexpr uint32_t kE2DMagic = 0x00443245;
inline constexpr uint32_t kE2DVersion = 0x20120306;

struct E2DEntry {
    uint8_t emitterType = 1, kind = 0, fadeType = 0, motionType = 0;
    std::optional<Block> emitter, particle, fade, motion;
};

struct E2DFile {
    float baseFps = 60.0f;
    Block setting{64};
    std::array<std::string, 3> targets, textures;
    std::vector<E2DEntry> entries;
};

// Where the records went (data block offsets, 0 for none) and the data size.
struct E2DLayout {
    std::vector<std::array<uint32_t, 4>> records;
    uint32_t dataSize = 0;
};
std::vector<uint8_t> writeE2D(const E2DFile& file, E2DLayout* layout = nullptr);

// E2DEmitterParam.
struct E2DEmitter {
    uint32_t group = 0xFFFFFFFF, material = 0xFFFFFFFF;
    uint32_t capacity = 8;
    int32_t seed = 7;
    std::array<float, 2> offset{};
    std::array<uint16_t, 2> delay{}, perStep{1, 0}, cycles{1, 0}, duration{1, 0}, interval{};
    std::array<float, 2> growth{};
    uint32_t wrap = 0;
    int32_t joint = -1;
    std::array<float, 4> shape{};  // half length / radius x, spread x, half length / radius y, spread y
    uint8_t shapeKind = 0, direction = 0, byStep = 0;
    uint32_t divisions = 0;
    std::array<float, 2> blend{}, rotation{};
    std::optional<Block> countCurve, shapeCurve;
};
Block e2dEmitterBlock(const E2DEmitter& emitter);

// E2DParticleParam with the parts of its kind.
struct E2DParticle {
    uint8_t kind = 0;
    std::array<std::array<uint32_t, 2>, 3> passes{{{1, 0}, {1, 0}, {1, 0}}};  // pass flags, pass id
    uint32_t modeWord = 0;  // word 24: colour mode byte, hook nibble, bit 16, ...
    std::array<uint32_t, 2> colorA{0xFFFFFFFF, 0xFFFFFFFF};
    std::array<float, 2> factor{256.0f, 0.0f}, scale{1.0f, 0.0f}, scaleRate{};
    std::optional<Block> factorCurve, colorCurve, scaleCurve, frameCurve;
    // The pass parameter block (32 bytes) and its range curve, placed inside
    // the record after its kind's fields.
    std::optional<Block> passBlock, passCurve;
    // Kinds 0-2.
    std::array<uint8_t, 2> pattern{}, startFrame{};
    uint32_t patternFlags = 0;
    float frameSpeed = 0.0f, frameBound = 0.0f;
    std::array<std::string, 3> textures;
    std::string patternPath;
    // Kind 0 sizes: width, height (base, range each).
    std::array<float, 4> size{1.0f, 0.0f, 1.0f, 0.0f};
    // Kinds 1-3: the strip word, kind 1's second-colour and size word, pair B,
    // the colour B curve and the strip block with its curves.
    uint32_t stripWord = 0, secondWord = 0;
    std::array<uint32_t, 2> colorB{0xFFFFFFFF, 0xFFFFFFFF};
    std::optional<Block> colorBCurve;
    Block strip{64};
    std::array<std::optional<Block>, 2> stripCurves;  // mode 1: spread, angle; mode 2: angle, length
    // Kind 4.
    std::string modelPath;
    std::optional<Block> scroll;  // 64 bytes, placed inside the record
    std::array<std::optional<Block>, 2> scrollCurves;
};
Block e2dParticleBlock(const E2DParticle& particle);

// One sprite entry drawing `texture` with pattern table `pattern` from an
// emitter of `capacity` particles.
E2DEntry spriteEntry(const std::string& texture, const std::string& pattern, uint32_t capacity = 8);
// An effect of one sprite entry.
E2DFile spriteEffect(const std::string& texture, const std::string& pattern);

// The sample screen effect: a soft glow fading in and out at the effect's
// position under a ring of twelve sparks of the pattern grid that burst
// outwards and fade, both single shots drawing `texture` with `pattern`.
std::vector<uint8_t> screenEffect2D(const std::string& texture, const std::string& pattern);

// A sprite emitter and a strip emitter for checking frames against the
// data: sprites of a quarter of `pattern`'s first 32 x 32 cell born one a
// step for kSpriteStripSprites steps, flying right at kSpriteStripSpeed
// pixels a step while they fade in, hold and fade out; below them one strip
// of two points kSpriteStripLength long and kSpriteStripWidth wide that
// slides right, fading in and out. Alpha-blended in the screen pass, whose
// positions are pixels of the reference screen.
inline constexpr uint32_t kSpriteStripSprites = 6;
inline constexpr float kSpriteStripSpeed = 20.0f;
inline constexpr float kSpriteStripLength = 160.0f;
inline constexpr float kSpriteStripWidth = 12.0f;
inline constexpr float kSpriteStripBelow = 80.0f;
std::vector<uint8_t> spriteStripEffect2D(const std::string& texture, const std::string& pattern);

// Writes the e2d seeds of the fuzz targets into `folder`.
bool writeEffect2DSeeds(const std::string& folder);

}  // namespace nEffectFixture
