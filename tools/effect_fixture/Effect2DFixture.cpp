#include "Effect2DFixture.h"

namespace nEffectFixture {

namespace {

constexpr size_t kEntryTable = 832;

void putWord(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// Copies the bytes of `inner` into `outer` at `at` (its children are not
// taken: curves of inner blocks are linked on the outer one).
void inlineBytes(Block& outer, size_t at, const Block& inner) {
    for (size_t i = 0; i < inner.bytes().size(); ++i) outer.u8(at + i, inner.bytes()[i]);
}

void linkOptional32(Block& block, size_t at, const std::optional<Block>& child) {
    if (child) block.link32(at, *child);
}
void linkOptional16(Block& block, size_t at, const std::optional<Block>& child) {
    if (child) block.link(at, *child);
}

size_t kindBytes(uint8_t kind) {
    static constexpr size_t bytes[5] = {688, 752, 704, 160, 348};
    return kind < 5 ? bytes[kind] : 74;
}

void patternPart(Block& block, const E2DParticle& particle) {
    block.u8(80, particle.pattern[0]).u8(81, particle.pattern[1]);
    block.u8(82, particle.startFrame[0]).u8(83, particle.startFrame[1]);
    block.u32(84, particle.patternFlags).f32(88, particle.frameSpeed).f32(92, particle.frameBound);
    for (size_t i = 0; i < 3; ++i) block.text(112 + 128 * i, particle.textures[i]);
    block.text(496, particle.patternPath);
}

// The strip word at `word`, pair B at `pairAt`, the colour B curve at
// `curveAt` and the strip block at `stripAt` with its mode's curves.
void stripPart(Block& block, const E2DParticle& particle, size_t word, size_t pairAt, size_t curveAt, size_t stripAt) {
    block.u32(word, particle.stripWord).u32(pairAt, particle.colorB[0]).u32(pairAt + 4, particle.colorB[1]);
    linkOptional32(block, curveAt, particle.colorBCurve);
    inlineBytes(block, stripAt, particle.strip);
    const bool line = (particle.stripWord & 0xF) == 2;
    linkOptional32(block, stripAt + (line ? 40 : 56), particle.stripCurves[0]);
    linkOptional32(block, stripAt + (line ? 44 : 60), particle.stripCurves[1]);
}

void kindPart(Block& block, const E2DParticle& particle) {
    switch (particle.kind) {
        case 0:
            patternPart(block, particle);
            block.f32(624, particle.size[0]).f32(628, particle.size[1]);
            block.f32(640, particle.size[2]).f32(644, particle.size[3]);
            break;
        case 1:
            patternPart(block, particle);
            block.u32(628, particle.secondWord);
            stripPart(block, particle, 624, 632, 672, 688);
            break;
        case 2:
            patternPart(block, particle);
            stripPart(block, particle, 624, 632, 628, 640);
            break;
        case 3:
            stripPart(block, particle, 80, 88, 84, 96);
            break;
        case 4:
            block.text(80, particle.modelPath);
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<uint8_t> writeE2D(const E2DFile& file, E2DLayout* layout) {
    std::vector<uint8_t> data(kEntryTable + 16 * file.entries.size(), 0);
    for (size_t i = 0; i < 64 && i < file.setting.bytes().size(); ++i) data[i] = file.setting.bytes()[i];
    for (size_t i = 0; i < 3; ++i) {
        for (size_t c = 0; c < file.targets[i].size() && c < 127; ++c) data[64 + 128 * i + c] = uint8_t(file.targets[i][c]);
        for (size_t c = 0; c < file.textures[i].size() && c < 127; ++c) data[448 + 128 * i + c] = uint8_t(file.textures[i][c]);
    }
    E2DLayout placed;
    for (size_t n = 0; n < file.entries.size(); ++n) {
        const E2DEntry& entry = file.entries[n];
        const std::optional<Block>* records[4] = {&entry.emitter, &entry.particle, &entry.fade, &entry.motion};
        const uint8_t types[4] = {entry.emitterType, entry.kind, entry.fadeType, entry.motionType};
        std::array<uint32_t, 4> offsets{};
        for (size_t w = 0; w < 4; ++w) {
            if (!*records[w]) continue;
            while (data.size() % 16 != 0) data.push_back(0);
            offsets[w] = placeBlock(data, **records[w]);
            putWord(data, kEntryTable + 16 * n + 4 * w, offsets[w] << 8 | types[w]);
        }
        placed.records.push_back(offsets);
    }
    placed.dataSize = uint32_t(data.size());
    std::vector<uint8_t> out(32, 0);
    putWord(out, 0, kE2DMagic);
    putWord(out, 4, kE2DVersion);
    putWord(out, 8, placed.dataSize);
    putWord(out, 12, uint32_t(file.entries.size()));
    putWord(out, 16, floatBits(file.baseFps));
    out.insert(out.end(), data.begin(), data.end());
    if (layout != nullptr) *layout = placed;
    return out;
}

Block e2dEmitterBlock(const E2DEmitter& e) {
    Block block(112);
    block.u32(0, e.group).u32(4, e.material).u32(8, e.capacity).s32(12, e.seed);
    block.f32(16, e.offset[0]).f32(20, e.offset[1]);
    const std::array<uint16_t, 2>* ranges[5] = {&e.delay, &e.perStep, &e.cycles, &e.duration, &e.interval};
    for (size_t i = 0; i < 5; ++i) block.u16(28 + 4 * i, (*ranges[i])[0]).u16(30 + 4 * i, (*ranges[i])[1]);
    block.f32(48, e.growth[0]).f32(52, e.growth[1]).u32(56, e.wrap).s32(60, e.joint);
    for (size_t i = 0; i < 4; ++i) block.f32(64 + 4 * i, e.shape[i]);
    block.u8(80, e.shapeKind).u8(81, e.direction).u8(82, e.byStep).u32(84, e.divisions);
    block.f32(88, e.blend[0]).f32(92, e.blend[1]).f32(104, e.rotation[0]).f32(108, e.rotation[1]);
    linkOptional32(block, 96, e.countCurve);
    linkOptional32(block, 100, e.shapeCurve);
    return block;
}

Block e2dParticleBlock(const E2DParticle& p) {
    Block block(kindBytes(p.kind));
    for (size_t i = 0; i < 3; ++i) block.u32(8 * i, p.passes[i][0]).u32(8 * i + 4, p.passes[i][1]);
    block.u32(24, p.modeWord).f32(28, 1.0f).u32(32, p.colorA[0]).u32(36, p.colorA[1]);
    block.f32(40, p.factor[0]).f32(44, p.factor[1]).f32(48, p.scale[0]).f32(52, p.scale[1]);
    block.f32(56, p.scaleRate[0]).f32(60, p.scaleRate[1]);
    linkOptional16(block, 64, p.factorCurve);
    linkOptional16(block, 66, p.colorCurve);
    linkOptional16(block, 68, p.scaleCurve);
    linkOptional16(block, 70, p.frameCurve);
    kindPart(block, p);
    // Blocks reached from the record sit inside it, after the kind's fields.
    size_t end = (block.bytes().size() + 15) & ~size_t(15);
    if (p.passBlock) {
        inlineBytes(block, end, *p.passBlock);
        block.u16(72, uint16_t(end));
        linkOptional32(block, end + 28, p.passCurve);
        end += 32;
    }
    if (p.kind == 4 && p.scroll) {
        inlineBytes(block, end, *p.scroll);
        block.u32(344, uint32_t(end));
        linkOptional32(block, end + 48, p.scrollCurves[0]);
        linkOptional32(block, end + 52, p.scrollCurves[1]);
    }
    return block;
}

E2DEntry spriteEntry(const std::string& texture, const std::string& pattern, uint32_t capacity) {
    E2DEmitter emitter;
    emitter.capacity = capacity;
    E2DParticle particle;
    particle.textures[0] = texture;
    particle.patternPath = pattern;
    E2DEntry entry;
    entry.emitter = e2dEmitterBlock(emitter);
    entry.particle = e2dParticleBlock(particle);
    return entry;
}

E2DFile spriteEffect(const std::string& texture, const std::string& pattern) {
    E2DFile file;
    file.entries.push_back(spriteEntry(texture, pattern));
    return file;
}

std::vector<uint8_t> screenEffect2D(const std::string& texture, const std::string& pattern) {
    E2DFile file;
    file.baseFps = 30.0f;
    file.setting.u32(4, 100);  // draw priority
    // Draw mode 1 (the main pass: mode 0 is drawn by no view) and pass
    // choice 1, the screen pass, whose positions are pixels of viewport 0
    // whatever the scene's camera.
    file.setting.u8(0, 1).u8(1, 1);
    // Sparks: one burst of twelve on a ring, evenly spaced, flying outwards.
    E2DEmitter ring;
    ring.capacity = 12, ring.perStep = {12, 0}, ring.seed = 18;
    ring.shapeKind = 3, ring.divisions = 12, ring.direction = 1, ring.shape = {24, 0, 24, 0};
    ring.blend = {1.0f, 0.0f};
    E2DParticle spark;
    spark.textures[0] = texture, spark.patternPath = pattern;
    spark.pattern = {1, 3}, spark.colorA = {0xFFFFE080u, 0xFFFFFFFFu}, spark.modeWord = 0x01;
    spark.size = {24, 8, 24, 0};
    E2DEntry sparks;
    sparks.emitterType = 0;
    sparks.emitter = e2dEmitterBlock(ring);
    sparks.particle = e2dParticleBlock(spark);
    sparks.fadeType = 1, sparks.fade = Block(16).u16(0, 2).u16(4, 6).u16(8, 12);
    sparks.motionType = 2, sparks.motion = Block(56).f32(8, 6.0f).f32(12, 2.0f).f32(48, 0.9f);
    // Glow: one large sprite at the centre, fading in and out.
    E2DEmitter centre;
    centre.capacity = 1;
    E2DParticle glow;
    glow.textures[0] = texture, glow.patternPath = pattern;
    glow.colorA = {0x80FFC060u, 0x80FFC060u}, glow.size = {96, 0, 96, 0};
    E2DEntry halo;
    halo.emitterType = 0;
    halo.emitter = e2dEmitterBlock(centre);
    halo.particle = e2dParticleBlock(glow);
    halo.fadeType = 1, halo.fade = Block(16).u16(0, 6).u16(4, 4).u16(8, 10);
    file.entries = {halo, sparks};
    return writeE2D(file);
}

std::vector<uint8_t> spriteStripEffect2D(const std::string& texture, const std::string& pattern) {
    E2DFile file;
    file.baseFps = 30.0f;
    file.setting.u8(0, 1).u8(1, 1).u16(24, 480).u16(26, 320);  // the screen pass, the reference screen
    E2DEmitter row;
    row.capacity = 8, row.perStep = {1, 0}, row.duration = {uint16_t(kSpriteStripSprites), 0};
    E2DParticle sprite;
    sprite.passes[0] = {1, 1};  // alpha-blended
    sprite.textures[0] = texture, sprite.patternPath = pattern;
    sprite.pattern = {1, 0}, sprite.colorA = {0xFF2080FFu, 0xFF2080FFu};
    sprite.factor = {1.0f, 0.0f}, sprite.size = {0.375f, 0.0f, 0.375f, 0.0f};
    Block spriteBlock = e2dParticleBlock(sprite);
    spriteBlock.s32(96, 16).s32(100, 16);  // the pivot: the cell's centre
    E2DEntry sprites;
    sprites.emitter = e2dEmitterBlock(row);
    sprites.particle = spriteBlock;
    sprites.fadeType = 1, sprites.fade = Block(16).u16(0, 2).u16(4, 2).u16(8, 3);
    // Motion: angle 0 (right) at the speed (offset 8), no acceleration or gravity.
    sprites.motionType = 1, sprites.motion = Block(56).f32(8, kSpriteStripSpeed);
    E2DEmitter below;
    below.capacity = 1, below.offset = {0.0f, kSpriteStripBelow};
    E2DParticle strip = sprite;
    strip.kind = 1;
    strip.colorA = {0xFF60FF40u, 0xFF60FF40u};
    strip.stripWord = 2 | 2u << 8;
    strip.strip.f32(16, kSpriteStripLength);  // the line's length
    Block stripBlock = e2dParticleBlock(strip);
    stripBlock.f32(640, kSpriteStripWidth);  // kind 1's size
    E2DEntry strips;
    strips.kind = 1, strips.emitterType = 0;
    strips.emitter = e2dEmitterBlock(below);
    strips.particle = stripBlock;
    strips.fadeType = 1, strips.fade = Block(16).u16(0, 3).u16(4, 4).u16(8, 4);
    // Right at 6 pixels a step, the line along its way.
    strips.motionType = 1, strips.motion = Block(56).f32(8, 6.0f);
    file.entries = {sprites, strips};
    return writeE2D(file);
}

bool writeEffect2DSeeds(const std::string& folder) {
    const std::string base = folder + "/";
    // A sprite with curves on every field that takes one, faded and moving.
    E2DFile sprite = spriteEffect("tex\\white", "efx\\pattern");
    {
        E2DEmitter emitter;
        emitter.shapeKind = 3, emitter.divisions = 4, emitter.direction = 1, emitter.shape = {20, 5, 10, 5};
        emitter.countCurve = curveBlock(0, {intKey(0, 1, 2), intKey(10, 3, 0)});
        emitter.shapeCurve = curveBlock(0, {vector2Key(0, {1, 2, 3, 4}), vector2Key(8, {5, 6, 7, 8})});
        E2DParticle particle;
        particle.textures[0] = "tex\\white";
        particle.patternPath = "efx\\pattern";
        particle.modeWord = 0x11;
        particle.factorCurve = curveBlock(0, {floatKey(0, 10, 5), floatKey(4, 20, 0)});
        particle.colorCurve = curveBlock(0, {colorKey(0, 0xFF0000FF, 0xFF00FF00), colorKey(5, 0x80FFFFFF, 0)});
        particle.passBlock = Block(32).u32(0, 1);
        particle.passCurve = curveBlock(0, {floatKey(0, 0, 1), floatKey(9, 1, 0)});
        E2DEntry& entry = sprite.entries[0];
        entry.emitter = e2dEmitterBlock(emitter);
        entry.particle = e2dParticleBlock(particle);
        entry.fadeType = 3;
        entry.fade = Block(8).u16(0, 4).link32(4, curveBlock(0, {floatKey(0, 1, 0), floatKey(6, 0, 0)}));
        entry.motionType = 1;
        entry.motion = Block(56).f32(8, 2.0f).link32(40, curveBlock(0, {vector2Key(0, {1, 0, 1, 0})}));
    }
    // Strips of both placed modes and a model with a scroll block.
    E2DFile strips;
    for (uint32_t mode : {1u, 2u}) {
        E2DParticle strip;
        strip.kind = 3;
        strip.stripWord = mode | 2u << 4 | 5u << 8 | 1u << 16;
        strip.stripCurves[1] = curveBlock(0, {floatKey(0, 1, 0), floatKey(3, 2, 0)});
        E2DEntry entry;
        entry.kind = 3;
        entry.emitter = e2dEmitterBlock({});
        entry.particle = e2dParticleBlock(strip);
        entry.fadeType = 7;
        entry.fade = Block(48).f32(4, 0.5f).f32(8, 1.0f).f32(20, 1.0f).u16(32, 10);
        strips.entries.push_back(entry);
    }
    E2DParticle model;
    model.kind = 4;
    model.modelPath = "mdl\\box";
    model.scroll = Block(64).f32(16, 0.1f);
    model.scrollCurves[0] = curveBlock(0, {floatKey(0, 0, 1)});
    E2DEntry modelEntry;
    modelEntry.kind = 4;
    modelEntry.emitter = e2dEmitterBlock({});
    modelEntry.particle = e2dParticleBlock(model);
    strips.entries.push_back(modelEntry);
    strips.targets[0] = "tex\\target";
    return writeFixtureFile(base + "effect2d_sprite.e2d", writeE2D(sprite)) &&
           writeFixtureFile(base + "effect2d_strips.e2d", writeE2D(strips)) &&
           writeFixtureFile(base + "effect2d_pattern.ean", gridAnim2x2());
}

}  // namespace nEffectFixture
