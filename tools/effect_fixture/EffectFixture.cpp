#include "EffectFixture.h"

#include "Effect2DFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nEffectFixture {

namespace {

void putAt(std::vector<uint8_t>& out, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) out[at + i] = uint8_t(value >> (8 * i));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void align4(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Appends the block and then its children, writing each child's offset
// from the block's start; answers the block's body offset.
uint32_t place(std::vector<uint8_t>& body, const Block& block) {
    align4(body);
    const size_t start = body.size();
    body.insert(body.end(), block.bytes().begin(), block.bytes().end());
    for (size_t i = 0; i < block.childCount(); ++i) {
        const uint32_t at = place(body, block.child(i));
        const uint64_t offset = at - start;
        if (block.childWidth(i) == 2 && offset > 0xFFFF) {
            std::fprintf(stderr, "effect fixture: a 16-bit offset of %llu\n", static_cast<unsigned long long>(offset));
            std::abort();
        }
        putAt(body, start + block.childAt(i), offset, block.childWidth(i));
    }
    return uint32_t(start);
}

uint32_t placeOptional(std::vector<uint8_t>& body, const std::optional<Block>& block) {
    return block ? place(body, *block) : 0;
}

std::vector<uint8_t> withHeader(std::vector<uint8_t> header, const std::vector<uint8_t>& body) {
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

uint32_t placeBlock(std::vector<uint8_t>& body, const Block& block) { return place(body, block); }
bool writeFixtureFile(const std::string& path, const std::vector<uint8_t>& bytes) { return writeFile(path, bytes); }

void Block::grow(size_t end) {
    if (mBytes.size() < end) mBytes.resize(end, 0);
}
Block& Block::u8(size_t at, uint8_t value) {
    grow(at + 1);
    mBytes[at] = value;
    return *this;
}
Block& Block::u16(size_t at, uint16_t value) {
    grow(at + 2);
    putAt(mBytes, at, value, 2);
    return *this;
}
Block& Block::u32(size_t at, uint32_t value) {
    grow(at + 4);
    putAt(mBytes, at, value, 4);
    return *this;
}
Block& Block::f32(size_t at, float value) { return u32(at, floatBits(value)); }
Block& Block::text(size_t at, const std::string& value, size_t field) {
    grow(at + field);
    std::memset(mBytes.data() + at, 0, field);
    std::memcpy(mBytes.data() + at, value.data(), value.size() < field ? value.size() : field);
    return *this;
}
Block& Block::linkPath(size_t at, const std::string& path) { return link(at, pathBlock(path)); }
Block& Block::addChild(size_t at, uint8_t width, Block child) {
    grow(at + width);
    mChildren.push_back(std::move(child));
    mChildAt.push_back(uint32_t(at));
    mChildWidth.push_back(width);
    return *this;
}

Block pathBlock(const std::string& path) {
    Block block(path.size() + 1);
    return block.text(0, path, path.size() + 1);
}

uint32_t floatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}
CurveKey floatKey(uint32_t time, float base, float range) { return {time, {floatBits(base), floatBits(range)}}; }
CurveKey colorKey(uint32_t time, uint32_t a, uint32_t b) { return {time, {a, b}}; }
CurveKey vectorKey(uint32_t time, std::array<float, 6> baseRange) {
    CurveKey key{time, {}};
    for (float value : baseRange) key.words.push_back(floatBits(value));
    return key;
}
CurveKey vector2Key(uint32_t time, std::array<float, 4> baseRange) {
    CurveKey key{time, {}};
    for (float value : baseRange) key.words.push_back(floatBits(value));
    return key;
}
CurveKey angleKey(uint32_t time, std::array<int32_t, 3> base, std::array<uint32_t, 3> range) {
    CurveKey key{time, {}};
    for (int i = 0; i < 3; ++i) {
        key.words.push_back(uint32_t(base[i]));
        key.words.push_back(range[i]);
    }
    return key;
}
CurveKey intKey(uint32_t time, uint16_t base, uint16_t range) { return {time, {uint32_t(base) | uint32_t(range) << 16}}; }

Block curveBlock(uint32_t headerBits, const std::vector<CurveKey>& keys) {
    std::vector<uint8_t> bytes;
    put32(bytes, (headerBits & ~0xFFu) | uint32_t(keys.size() & 0xFF));
    for (const CurveKey& key : keys) {
        put32(bytes, key.time);
        for (uint32_t word : key.words) put32(bytes, word);
    }
    Block block(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) block.u8(i, bytes[i]);
    return block;
}

std::vector<uint8_t> writeList(const List& list, Layout* layout) {
    const size_t tables = list.entries.size() * 16 + list.joints.size() * 4;
    std::vector<uint8_t> body(tables, 0);
    Layout placed;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const Entry& entry = list.entries[i];
        const std::optional<Block>* blocks[4] = {&entry.common, &entry.typeBlock, &entry.auxBlock, &entry.motionBlock};
        const uint8_t low[4] = {entry.joint, entry.type, entry.aux, entry.motion};
        std::array<uint32_t, 4> offsets{};
        for (int k = 0; k < 4; ++k) {
            offsets[k] = placeOptional(body, *blocks[k]);
            putAt(body, i * 16 + k * 4, uint64_t(offsets[k]) << 8 | low[k], 4);
        }
        placed.entryBlocks.push_back(offsets);
    }
    for (size_t j = 0; j < list.joints.size(); ++j) {
        const uint32_t at = place(body, list.joints[j]);
        putAt(body, list.entries.size() * 16 + j * 4, at, 4);
        placed.jointBlocks.push_back(at);
    }
    placed.unitCommon = placeOptional(body, list.unitCommon);
    placed.unitMotion = placeOptional(body, list.unitMotion);
    placed.unitJoint = placeOptional(body, list.unitJoint);
    placed.extra = placeOptional(body, list.extra);
    body.resize(body.size() + list.padding, 0);
    if (body.empty()) body.resize(4, 0);
    placed.bodySize = uint32_t(body.size());

    std::vector<uint8_t> header;
    put32(header, kListMagic);
    put32(header, kListVersion);
    put32(header, uint32_t(body.size()));
    put32(header, floatBits(list.baseFps));
    put16(header, uint16_t(list.entries.size()));
    put16(header, uint16_t(list.joints.size()));
    put32(header, list.flags);
    put32(header, list.reserved[0]);
    put32(header, list.reserved[1]);
    for (uint32_t offset : {placed.unitCommon, placed.unitMotion, placed.unitJoint, placed.extra}) put32(header, offset);
    if (layout != nullptr) *layout = placed;
    return withHeader(header, body);
}

Block commonBlock(uint16_t capacity, uint16_t perFrame) {
    Block block(192);
    block.u16(12, capacity).f32(64, 1.0f).u16(72, perFrame).u16(80, 60);
    // LOD type 6: no LOD.
    return block.u8(48, 0x60);
}

Block texturedTypeBlock(const std::string& texture, const std::string& animation, size_t extra) {
    Block block(624 + extra);
    block.u32(72, 0xFFFFFFFF).u32(76, 0xFFFFFFFF).f32(32, 1.0f).f32(40, 1.0f);
    block.u16(104, 1000).u16(106, 500).f32(108, 5.0f);
    block.text(112, texture).text(496, animation);
    return block;
}

Block motionBlock() { return Block(192); }

Block jointBlock() {
    Block block(112);
    return block.f32(8, 1.0f).f32(16, 1.0f).f32(24, 1.0f);
}

Block collisionBlock(const std::string& bounce, const std::string& finalHit) {
    Block block(36);
    Block first(144), second(144);
    first.text(0, bounce);
    second.text(0, finalHit);
    return block.link(28, std::move(first)).link(30, std::move(second));
}

Block extraBlock(const std::string& child) {
    Block block(12);
    if (child.empty()) return block;
    Block record(144);
    record.text(0, child).s32(140, -1);
    return block.link(10, std::move(record));
}

Block boundaryExtraBlock(uint32_t flags, uint32_t values, const Boundary& boundary) {
    Block block(12);
    block.u32(0, flags).u32(4, values);
    Block bounds(40);
    for (size_t k = 0; k < 3; ++k) bounds.f32(4 * k, boundary.boxMin[k]).f32(16 + 4 * k, boundary.boxMax[k]);
    bounds.f32(32, boundary.radius).f32(36, boundary.distanceSq);
    return block.link(8, std::move(bounds));
}

List endlessList() {
    List list;
    Entry entry;
    entry.common = commonBlock(4, 1);
    entry.common->u32(0, 0xFFFFFFFF).u32(4, 0xFFFFFFFF);
    list.entries.push_back(std::move(entry));
    list.joints.push_back(jointBlock());
    return list;
}

List loopingBillboard(const std::string& texture, const std::string& animation) {
    List list;
    Entry entry;
    entry.type = 0;
    entry.aux = 0x12;  // counted emission, fade mode 1
    entry.motion = 1;  // ballistic
    entry.common = commonBlock(16, 1);
    // Every group and material, so that any start mask plays it.
    entry.common->u32(0, 0xFFFFFFFF).u32(4, 0xFFFFFFFF);
    entry.typeBlock = texturedTypeBlock(texture, animation);
    Block aux(32);
    aux.u16(0, 10).u16(4, 30).u16(8, 10);
    entry.auxBlock = aux;
    Block motion = motionBlock();
    motion.f32(40, 1.0f);
    entry.motionBlock = motion;
    list.entries.push_back(std::move(entry));
    list.joints.push_back(jointBlock());
    return list;
}

std::vector<uint8_t> writeAnim(const std::vector<AnimPattern>& patterns, uint32_t attr, uint8_t flag) {
    std::vector<uint8_t> body(patterns.size() * 32, 0);
    for (size_t p = 0; p < patterns.size(); ++p) {
        const AnimPattern& pattern = patterns[p];
        const size_t record = p * 32;
        putAt(body, record, body.size(), 4);
        putAt(body, record + 4, pattern.frames.size(), 2);
        putAt(body, record + 16, uint32_t(pattern.gridX), 4);
        putAt(body, record + 20, uint32_t(pattern.gridY), 4);
        putAt(body, record + 24, pattern.columns, 2);
        putAt(body, record + 26, pattern.cells, 2);
        putAt(body, record + 28, pattern.cellEdge, 2);
        for (const AnimFrame& frame : pattern.frames) {
            for (uint16_t value : {frame.x, frame.y, frame.w, frame.h}) put16(body, value);
            for (float value : {frame.u0, frame.v0, frame.u1, frame.v1}) put32(body, floatBits(value));
        }
    }
    std::vector<uint8_t> header;
    put32(header, kAnimMagic);
    put32(header, kAnimVersion);
    put32(header, uint32_t(body.size()));
    put32(header, (attr & 0xFFFFFF) | uint32_t(flag) << 24);
    return withHeader(header, body);
}

std::vector<uint8_t> wholeTextureAnim() {
    AnimPattern pattern;
    pattern.frames.push_back(AnimFrame{0, 0, 8, 8, 0.0f, 0.0f, 1.0f, 1.0f});
    return writeAnim({pattern});
}

std::vector<uint8_t> gridAnim2x2() {
    AnimPattern all;
    std::vector<AnimPattern> patterns;
    for (uint16_t cell = 0; cell < 4; ++cell) {
        const uint16_t x = uint16_t(cell % 2 * 32), y = uint16_t(cell / 2 * 32);
        const AnimFrame frame{x, y, 32, 32, x / 64.0f, y / 64.0f, (x + 32) / 64.0f, (y + 32) / 64.0f};
        all.frames.push_back(frame);
        AnimPattern one;
        one.frames.push_back(frame);
        patterns.push_back(one);
    }
    all.columns = 2, all.cells = 4, all.cellEdge = 32;
    patterns.insert(patterns.begin(), all);
    return writeAnim(patterns);
}

Block billboardKindBlock(const BillboardKind& kind) {
    Block block(704);
    block.u32(0, kind.flags).u8(3, kind.drawByte).u32(24, kind.modeWord).u8(64, kind.colorMode);
    block.u32(72, kind.colorA).u32(76, kind.colorB).f32(40, kind.growth).s32(12, kind.kindValue);
    block.s32(96, kind.pivot[0]).s32(100, kind.pivot[1]);
    for (size_t i = 0; i < 4; ++i) block.f32(624 + 4 * i, kind.rotation[i]).f32(640 + 4 * i, kind.value[i]);
    block.f32(656, kind.damping);
    if (kind.light) block.link32(668, *kind.light);
    if (kind.fade) block.link(62, *kind.fade);
    if (!kind.texture.empty()) block.text(112, kind.texture);
    if (!kind.animation.empty()) block.text(496, kind.animation);
    return block;
}

Block sizeBillboardKindBlock(const SizeBillboardKind& kind) {
    BillboardKind common = kind.common;
    std::optional<Block> light = std::move(common.light);
    common.light.reset();
    Block block = billboardKindBlock(common);
    for (size_t i = 0; i < 4; ++i) block.f32(640 + 4 * i, kind.width[i]).f32(656 + 4 * i, kind.height[i]);
    block.f32(672, kind.factors[0]).f32(676, kind.factors[1]).f32(680, kind.common.damping).u32(684, 0);
    if (light) block.link32(688, *light);
    return block;
}

Block stripBillboardKindBlock(const StripBillboardKind& kind) {
    Block block = billboardKindBlock(kind.common);
    block.u8(672, kind.stripType).u8(673, kind.points).u8(674, kind.gradientMode).u8(675, kind.peak);
    block.u32(680, kind.colorA2).u32(684, kind.colorB2).u8(688, kind.subSprites);
    block.u32(804, 0);  // the block reaches the strip type 1 state word at 800
    return block;
}

Block polygonKindBlock(const PolygonKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    block.u32(804, 0);  // the axis kind's fields end at 800
    for (size_t i = 0; i < 6; ++i) {
        block.f32(624 + 4 * i, kind.rotation[i]).f32(648 + 4 * i, kind.rotationSpeed[i]);
        block.f32(752 + 4 * i, kind.axis[i]).f32(776 + 4 * i, kind.axisSpeed[i]);
    }
    block.u32(672, kind.mode).f32(676, kind.damping).u32(696, kind.subdivDistance);
    for (size_t i = 0; i < 2; ++i) {
        block.f32(704 + 4 * i, kind.width[i]).f32(712 + 4 * i, kind.height[i]);
        block.f32(720 + 4 * i, kind.widthRate[i]).f32(728 + 4 * i, kind.heightRate[i]);
    }
    for (size_t i = 0; i < 4; ++i) block.f32(736 + 4 * i, kind.cornerScale[i]);
    if (kind.uvScroll) block.link32(680, *kind.uvScroll);
    if (kind.rotationCurve) block.link32(684, *kind.rotationCurve);
    if (kind.widthCurve) block.link32(688, *kind.widthCurve);
    if (kind.heightCurve) block.link32(692, *kind.heightCurve);
    if (kind.axisCurve) block.link32(700, *kind.axisCurve);
    return block;
}

Block modelKindBlock(const ModelKind& kind) {
    Block block(384);
    block.u16(2, kind.fade ? 1 : 0).u32(24, kind.unitMode ? 1u << 16 : 0u).text(80, kind.model);
    for (size_t i = 0; i < 6; ++i) {
        block.f32(208 + 4 * i, kind.size[i]).f32(232 + 4 * i, kind.growth[i]);
        block.f32(272 + 4 * i, kind.rotation[i]).f32(296 + 4 * i, kind.angularSpeed[i]);
    }
    block.u32(320, kind.axes | (kind.startPart & 0x3FFu) << 12 | kind.startPartRange << 22);
    block.f32(324, kind.partClamp).f32(328, kind.partRate).u32(332, kind.modelFlags);
    if (kind.partCurve) block.link(68, *kind.partCurve);
    if (!kind.layers.empty()) {
        Block records(48 * kind.layers.size());
        for (size_t i = 0; i < kind.layers.size(); ++i) {
            const ModelLayer& l = kind.layers[i];
            const float values[9] = {l.u, l.uRange, l.v, l.vRange, l.uSpeed, l.uSpeedRange, l.vSpeed, l.vSpeedRange,
                                     l.decay};
            for (size_t k = 0; k < 9; ++k) records.f32(48 * i + 4 * k, values[k]);
        }
        block.link(372, Block(64)).link(374, records);
        block.u8(379, kind.layerByte != 0 ? kind.layerByte : uint8_t(kind.layers.size()));
    }
    if (!kind.pattern.empty()) {
        Block pattern(144);
        pattern.text(0, kind.pattern).u16(128, kind.patternFlags).f32(136, kind.patternRate);
        block.link(376, pattern).u8(378, kind.patternMask);
    }
    return block;
}

Block primModelKindBlock(const PrimModelKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    block.u8(2, uint8_t((common.flags >> 16 & 0xFEu) | (kind.fade ? 1u : 0u)));
    block.u32(624, kind.flags).u32(628, kind.orient).u8(631, kind.projection);
    block.u32(632, kind.colorA2).u32(636, kind.colorB2);
    const uint16_t counts[8] = {kind.segments, kind.segmentRepeat, kind.firstSegment, kind.lastSegment,
                                kind.bands,    kind.bandRepeat,    kind.firstBand,    kind.lastBand};
    for (size_t i = 0; i < 8; ++i) block.u16(640 + 2 * i, counts[i]);
    for (size_t i = 0; i < 6; ++i) {
        block.f32(656 + 4 * i, kind.scale[i]).f32(680 + 4 * i, kind.scaleSpeed[i]);
        block.f32(704 + 4 * i, kind.rotation[i]).f32(728 + 4 * i, kind.rotationSpeed[i]);
    }
    // Shape values 0 and 1, then their speeds, then 2 and 3 and theirs.
    constexpr size_t starts[4] = {752, 760, 784, 792}, speeds[4] = {768, 776, 800, 808};
    for (size_t n = 0; n < 4; ++n) {
        block.f32(starts[n], kind.shape[n][0]).f32(starts[n] + 4, kind.shape[n][1]);
        block.f32(speeds[n], kind.shapeSpeed[n][0]).f32(speeds[n] + 4, kind.shapeSpeed[n][1]);
        if (kind.shapeCurves[n]) block.link(848 + 2 * n, *kind.shapeCurves[n]);
    }
    block.f32(816, kind.angleFade[0]).f32(820, kind.angleFade[1]);
    block.f32(824, kind.angleCurve[0]).f32(828, kind.angleCurve[1]);
    block.u32(832, 0).u32(836, 0).u32(840, 0).u32(844, 0);
    if (kind.uvScroll) block.link32(832, *kind.uvScroll);
    if (kind.colorCurveB) block.link32(836, *kind.colorCurveB);
    if (kind.rotationCurve) block.link32(840, *kind.rotationCurve);
    if (kind.scaleCurve) block.link32(844, *kind.scaleCurve);
    block.f32(856, kind.damping).f32(860, kind.stretch);
    return block;
}

namespace {

// The chain parameters where the path code of path type 5 reads them in
// the path block at `path`: the strand fields for mode 0, the frame (and
// drift) fields for modes 1 and 2.
void pathChainFields(Block& block, size_t path, const PolylineKind::Chain& c, uint32_t mode, uint8_t points,
                     uint32_t bendFlags) {
    if (mode == 0) {
        block.u16(path + 2, c.settleSteps).f32(path + 8, c.length);
        block.f32(path + 32, c.forceScale).f32(path + 40, c.velocityKeep).f32(path + 48, c.correction);
        const float segments = points > 1 ? float(points - 1) : 0.0f;
        block.f32(path + 104, c.windScale).f32(path + 112, c.windFalloff * segments);
        // A count of 0 lets go of one end at birth: bit 16 the far end's hold, bit 17 the head's only.
        const uint32_t letGo = c.held == 1 ? 1u << 17 : c.held == 2 ? 1u << 16 : 0u;
        block.u32(path + 188, letGo);
    } else if (mode == 1 || mode == 2) {
        block.u32(path + 80, bendFlags | uint32_t(c.bendShape & 0xFu) << 12).f32(path + 88, c.bendAmount);
        if (mode == 2) {
            block.u16(path + 136, c.noiseCountdown);
            for (size_t i = 0; i < 3; ++i) {
                block.f32(path + 112 + 8 * i, c.noiseScale[i]).f32(path + 144 + 8 * i, c.noiseAmp[i]);
            }
        }
    }
}

// The strip line fields at `fields` (path word, segments, colour-2 curve and
// pair) and the path block at `path`.
void stripLineFields(Block& block, const StripLineKind& kind, size_t fields, size_t path) {
    for (size_t i = fields; i < path + 192; i += 4) block.u32(i, 0);
    block.u8(2, uint8_t((block.bytes()[2] & 0xFEu) | (kind.fade ? 1u : 0u)));
    const uint32_t word = uint32_t(kind.pathType) | uint32_t(kind.points) << 8 | uint32_t(kind.peak) << 16 |
                          uint32_t(kind.rampMode & 0xFu) << 24 | uint32_t(kind.stripKind & 0xFu) << 28;
    block.u32(fields, word).u16(fields + 4, kind.segments);
    block.u32(fields + 8, kind.colorA2).u32(fields + 12, kind.colorB2);
    block.u32(path, kind.pathFlags).u32(path + 4, kind.axes);
    if (kind.pathType == 5) pathChainFields(block, path, kind.chain, kind.stripKind, kind.points, kind.bendFlags);
    if (kind.color2Curve) block.link(fields + 6, *kind.color2Curve);
}

}  // namespace

Block adhesionKindBlock(const AdhesionKind& kind) {
    Block block = polygonKindBlock(kind.polygon);
    for (size_t at = 752; at < 768; at += 4) block.u32(at, 0);
    block.u8(752, kind.mode).u8(753, kind.flags).u8(754, kind.paramMode).u8(755, kind.paramCount);
    return block.f32(756, kind.paramValue).f32(760, kind.nearAt).f32(764, kind.depth);
}

Block strandParamsBlock(const StrandParams& strand) {
    Block block(144);
    block.u32(0, strand.flags).u32(4, strand.axes);
    const std::array<float, 2>* pairs[] = {&strand.length, &strand.lengthRate, &strand.bias, &strand.force,
                                           &strand.keep, &strand.stiffness};
    for (size_t p = 0; p < 6; ++p) block.f32(8 + 8 * p, (*pairs[p])[0]).f32(12 + 8 * p, (*pairs[p])[1]);
    for (size_t i = 0; i < 6; ++i) block.f32(56 + 4 * i, strand.forceA[i]).f32(80 + 4 * i, strand.forceB[i]);
    block.f32(104, strand.push[0]).f32(108, strand.push[1]);
    block.f32(112, strand.pushFalloff[0]).f32(116, strand.pushFalloff[1]);
    return block.f32(120, strand.elasticLimit).f32(124, strand.elasticPull).f32(128, strand.rateDecay);
}

Block clothKindBlock(const ClothKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    block.u32(892, 0);  // the strand parameter block ends at 896
    for (size_t i = 0; i < 6; ++i) {
        block.f32(624 + 4 * i, kind.rotation[i]).f32(648 + 4 * i, kind.rotationSpeed[i]);
    }
    block.u32(672, kind.mode).u8(674, kind.strands).u8(675, kind.points).f32(676, kind.bow);
    block.u8(680, kind.flutter).u8(681, kind.arches).f32(684, kind.damping);
    for (size_t i = 0; i < 2; ++i) {
        block.f32(720 + 4 * i, kind.archWidth[i]).f32(736 + 4 * i, kind.size[i]).f32(744 + 4 * i, kind.sizeRate[i]);
    }
    if (kind.rotationCurve) block.link32(728, *kind.rotationCurve);
    if (kind.sizeCurve) block.link32(732, *kind.sizeCurve);
    const Block strand = strandParamsBlock(kind.strand);
    for (size_t at = 0; at < 144; at += 4) {
        uint32_t word;
        std::memcpy(&word, strand.bytes().data() + at, 4);
        block.u32(752 + at, word);
    }
    return block;
}

Block polylineKindBlock(const PolylineKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    block.u32(876, 0);  // the path block of the longest chain state ends at 880
    for (size_t i = 624; i < 704; i += 4) block.u32(i, 0);  // no billboard fields below the path block
    block.u8(624, kind.pathType).u8(625, kind.points).u8(626, kind.colorMid).u8(627, kind.widthMid);
    block.u32(628, kind.modes).u32(632, kind.colorA2).u32(636, kind.colorB2);
    for (size_t i = 0; i < 2; ++i) {
        block.f32(640 + 4 * i, kind.width[i]).f32(648 + 4 * i, kind.widthRate[i]);
        block.f32(656 + 4 * i, kind.width2[i]).f32(664 + 4 * i, kind.width2Rate[i]);
        block.f32(672 + 4 * i, kind.texLength[i]);
    }
    block.u32(688, kind.pathFlags).u32(692, kind.chainAxes).u32(768, kind.bendFlags);
    block.f32(784, kind.envelope[0]).f32(788, kind.envelope[1]);
    if (kind.pathType == 5) pathChainFields(block, 688, kind.chain, kind.modes >> 8 & 0xFu, kind.points, kind.bendFlags);
    if (kind.color2Curve) block.link(680, *kind.color2Curve);
    if (kind.widthCurve) block.link(682, *kind.widthCurve);
    if (kind.width2Curve) block.link(684, *kind.width2Curve);
    if (kind.uvScroll) block.link(686, *kind.uvScroll);
    return block;
}

Block texlineKindBlock(const StripLineKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    stripLineFields(block, kind, 624, 640);
    return block;
}

Block lineKindBlock(const StripLineKind& kind) {
    BillboardKind common = kind.common;
    common.texture.clear(), common.animation.clear(), common.light.reset();
    common.modeWord = (common.modeWord & ~0xF0u) | (kind.gpu ? 1u << 4 : 0u);
    Block block = billboardKindBlock(common);
    stripLineFields(block, kind, 80, 96);
    return block;
}

Block polygonStripKindBlock(const PolygonStripKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    // The billboard fields from 624 lie under the strip's.
    for (size_t at = 0x270; at < 0x2D0; at += 4) block.u32(at, 0);
    block.u32(0, common.flags & ~1u).u16(2, kind.fade ? 1 : 0).s32(12, kind.vertexWord);
    block.u8(0x270, kind.history).u8(0x271, uint8_t((kind.tailMode & 0xF) | kind.split << 4));
    block.u8(0x272, kind.stripByte).u8(0x273, kind.steps).u16(0x274, kind.orientation);
    block.f32(0x27C, kind.pivot).u32(0x280, kind.colorA2).u32(0x284, kind.colorB2).f32(0x288, kind.damping);
    block.u16(0x28C, kind.freeze).u16(0x28E, kind.freezeRange);
    for (size_t i = 0; i < 6; ++i) block.f32(0x290 + 4 * i, kind.rotation[i]).f32(0x2A8 + 4 * i, kind.rotationSpeed[i]);
    block.f32(0x2C0, kind.width[0]).f32(0x2C4, kind.width[1]);
    block.f32(0x2C8, kind.widthRate[0]).f32(0x2CC, kind.widthRate[1]);
    if (kind.tailCurve) block.link(0x276, *kind.tailCurve);
    if (kind.rotationCurve) block.link(0x278, *kind.rotationCurve);
    if (kind.widthCurve) block.link(0x27A, *kind.widthCurve);
    return block;
}

Block trailKindBlock(const TrailKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    Block block = billboardKindBlock(common);
    // The billboard fields from 624 lie under the trail's.
    for (size_t at = 624; at < 704; at += 4) block.u32(at, 0);
    block.u32(0, common.flags & ~1u).u16(2, kind.fade ? 1 : 0).s32(12, kind.vertexWord).u32(80, kind.aspectWord);
    block.u32(624, uint32_t(kind.history) | uint32_t(kind.subdivisions & 0xF) << 16 |
                       uint32_t(kind.splitPoints & 0xF) << 20 | (kind.trailBits & 0xF000000u));
    block.u16(628, kind.interval).f32(644, kind.driftSpeed);
    block.f32(648, kind.texScale[0]).f32(652, kind.texScale[1]);
    block.f32(656, kind.width[0]).f32(660, kind.width[1]);
    block.f32(664, kind.widthRate[0]).f32(668, kind.widthRate[1]);
    for (size_t i = 0; i < 4; ++i) block.u16(672 + 4 * i, kind.ages[i][0]).u16(674 + 4 * i, kind.ages[i][1]);
    if (kind.colorCurve) block.link(66, *kind.colorCurve);
    if (kind.uvScroll) block.link(630, *kind.uvScroll);
    return block;
}

Block filterKindBlock(const FilterKind& kind) {
    Block block(0xB0);
    block.u32(0, kind.flags).f32(40, kind.growth).u32(0x40, kind.modeWord).u16(0x42, kind.priority);
    block.u16(0x46, kind.extraFirst).f32(0x48, kind.extraSecond).f32(0x4C, kind.occlusionRadius);
    block.f32(0x50, kind.window[0]).f32(0x54, kind.window[1]).f32(0x58, kind.windowStep[0]).f32(0x5C, kind.windowStep[1]);
    for (const auto& [at, word] : kind.modeWords) block.u32(0x60 + at, word);
    if (kind.fade) block.link(0x3E, *kind.fade);
    if (kind.colorCurve) block.link(0x44, *kind.colorCurve);
    return block;
}

Block billboardLightBlock(std::array<float, 3> offset, uint32_t color, float valueA, uint32_t valueB) {
    Block block(32);
    block.f32(0, offset[0]).f32(4, offset[1]).f32(8, offset[2]).u32(12, color).f32(16, valueA).u32(20, valueB);
    return block;
}

Block billboardFadeBlock(uint32_t flags, std::array<float, 4> distances, std::array<float, 2> angles, float floor) {
    Block block(48);
    block.u32(0, flags).f32(40, floor);
    for (size_t i = 0; i < 4; ++i) block.f32(16 + 4 * i, distances[i]);
    block.f32(32, angles[0]).f32(36, angles[1]);
    return block;
}

Block lensFlareKindBlock(const LensFlareKind& kind) {
    const size_t end = 416 + 32 * kind.elements.size();
    Block block(end + (kind.uvScroll ? 2 : 0));
    const uint8_t count = kind.count.value_or(uint8_t(kind.elements.size()));
    block.u32(4, kind.drawFlags).f32(40, kind.growth);
    block.u16(64, uint16_t(count | (kind.axisType & 0xF) << 8 | (kind.rotationOrder & 0xF) << 12));
    block.u16(66, kind.textureWord).u16(68, kind.fadeMargin);
    for (size_t i = 0; i < 6; ++i) block.f32(72 + 4 * i, kind.offset[i]);
    if (kind.fade) {
        for (size_t i = 0; i < 48 && i < kind.fade->bytes().size(); ++i) block.u8(96 + i, kind.fade->bytes()[i]);
    }
    for (size_t i = 0; i < 4; ++i) block.f32(144 + 4 * i, kind.shader[i]);
    if (!kind.animation.empty()) block.text(160, kind.animation);
    if (!kind.texture.empty()) block.text(288, kind.texture);
    for (size_t i = 0; i < kind.elements.size(); ++i) {
        const LensFlareElement& e = kind.elements[i];
        const size_t at = 416 + 32 * i;
        block.u32(at, uint32_t(e.frameSet) | uint32_t(e.frame) << 8 | uint32_t(e.textureParam) << 16);
        block.u32(at + 4, e.color).u16(at + 8, e.pivot[0]).u16(at + 10, e.pivot[1]).u32(at + 12, e.shading);
        block.f32(at + 16, e.scale).f32(at + 20, e.position).f32(at + 24, e.rotation).f32(at + 28, e.rotationPerDistance);
    }
    if (kind.offsetCurve) block.link(70, *kind.offsetCurve);
    if (kind.uvScroll) block.link(end, *kind.uvScroll);
    return block;
}

std::vector<uint8_t> writeStrip(const std::vector<StripPart>& parts, uint32_t joints) {
    std::vector<uint8_t> body(parts.size() * 4, 0);
    uint32_t vertices = 0, indices = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        const StripPart& part = parts[p];
        putAt(body, p * 4, body.size(), 4);
        put32(body, uint32_t(part.vertices.size()));
        put32(body, uint32_t(part.triangles.size()));
        for (const StripVertex& vertex : part.vertices) {
            for (float value : vertex.pos) put32(body, floatBits(value));
            for (uint8_t joint : vertex.joints) body.push_back(joint);
            for (float value : vertex.normal) put32(body, floatBits(value));
            body.push_back(0);
            for (uint8_t weight : vertex.weights) body.push_back(weight);
        }
        for (const std::array<uint16_t, 3>& triangle : part.triangles) {
            for (uint16_t index : triangle) put16(body, index);
            put16(body, 0);
        }
        vertices += uint32_t(part.vertices.size());
        indices += uint32_t(part.triangles.size() * 3);
    }
    if (body.empty()) body.resize(4, 0);
    std::vector<uint8_t> header;
    for (uint32_t word : {kStripMagic, kStripVersion, uint32_t(body.size()), 0u, uint32_t(parts.size()), joints,
                          vertices, indices})
        put32(header, word);
    return withHeader(header, body);
}

std::vector<uint8_t> writeVertices(const std::vector<std::array<float, 4>>& vertices, std::optional<uint32_t> count) {
    std::vector<uint8_t> body;
    for (const std::array<float, 4>& vertex : vertices)
        for (float value : vertex) put32(body, floatBits(value));
    std::vector<uint8_t> header;
    for (uint32_t word : {kVerticesMagic, kVerticesVersion, uint32_t(body.size()),
                          count.value_or(uint32_t(vertices.size()))})
        put32(header, word);
    return withHeader(header, body);
}

std::vector<uint8_t> writeNulls(uint16_t count, uint32_t type, uint16_t version) {
    std::vector<uint8_t> out;
    put32(out, kNullsMagic);
    put16(out, version);
    put16(out, count);
    put32(out, type);
    for (uint16_t i = 0; i < count; ++i) out.insert(out.end(), kNullsRecord, uint8_t(i));
    return out;
}

namespace {

// A list with an entry of every kind of block the readers check: curves of
// each form, a collision block, a unit entry, an extra block with a child.
List seedList() {
    List list = loopingBillboard("tex\\seed", "efx\\seed");
    Entry& entry = list.entries[0];
    entry.typeBlock->link(56, curveBlock(curveInterpolation(1), {floatKey(0, 0, 1), floatKey(10, 1, 0), floatKey(20, 0, 0)}));
    entry.typeBlock->link(68, curveBlock(curveInterpolation(2) | kCurveLoop,
                                         {intKey(0, 0, 3), intKey(5, 1, 0), intKey(9, 2, 1), intKey(15, 0, 0)}));
    entry.common->link(180, curveBlock(0, {intKey(0, 1, 2), intKey(30, 4, 0)}));
    entry.common->link(182, curveBlock(curveInterpolation(0), {vectorKey(0, {1, 0, 1, 0, 1, 0}), vectorKey(8, {2, 1, 2, 1, 2, 1})}));
    entry.motionBlock->link(6, collisionBlock("efx\\hit", ""));
    entry.motionBlock->link(56, curveBlock(0, {angleKey(0, {0, 1024, 0}, {0, 0, 4095}), angleKey(4, {2048, 0, 0}, {0, 0, 0})}));
    Entry second;
    second.type = 5;
    second.motion = 3;
    second.common = commonBlock();
    Block model(384);
    model.text(80, "mdl\\seed").linkPath(376, "efx\\seed");
    second.typeBlock = model;
    second.motionBlock = Block(384);
    second.motionBlock->text(128, "efx\\path");
    list.entries.push_back(std::move(second));
    list.flags = 0x111;  // a unit generator of type 1 moving by kind 1
    list.unitCommon = commonBlock();
    list.unitMotion = motionBlock();
    list.extra = extraBlock("efx\\child");
    return list;
}

}  // namespace

namespace {

// A particle node entry (type 25, four particles, one cycle of 20 frames)
// and a swarm of it played by a unit generator.
List nodeSeedList() {
    List list;
    Entry node;
    node.type = 25;
    node.aux = 0x10;
    node.common = commonBlock(4, 1);
    Block type(632);
    type.u16(610, 1).u16(612, 20).u8(617, 1).f32(92, 3.0f).f32(40, 1.0f);
    for (uint32_t k = 0; k < 4; ++k) type.f32(352 + 2 * 64 + k * 16 + 12, 255.0f).f32(352 + 3 * 64 + k * 16, 1.0f);
    node.typeBlock = type;
    node.auxBlock = Block(48);
    list.entries.push_back(node);
    list.joints.push_back(jointBlock());
    list.flags = 0x112;  // a counted unit generator moving by kind 1
    list.unitCommon = commonBlock(8, 2);
    list.unitMotion = motionBlock();
    return list;
}

}  // namespace

namespace {

// A polygon that turns, grows by its rates, scrolls its texture and
// subdivides: the seeds reach every polygon step.
PolygonKind turningPolygon() {
    PolygonKind kind;
    kind.mode = 4 | 2u << 16 | 3u << 20 | 1u << 24 | 1u << 29;
    kind.rotationSpeed = {0.1f, 0.0f, 0.0f, 0.0f, 0.2f, 0.1f};
    kind.widthRate = {0.01f, 0.0f};
    kind.heightRate = {-0.01f, 0.0f};
    kind.uvScroll = Block(64).f32(16, 0.3f).f32(24, 0.2f);
    kind.axisSpeed = {0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return kind;
}

std::vector<PrimModelKind> primModelSeeds() {
    PrimModelKind ring;
    ring.flags = 2u << 4 | 6u << 12 | 1u << 16 | 0xFu << 28;
    ring.bands = 3, ring.lastBand = 2, ring.orient = 1;
    ring.shape = {{{0.5f, 0.1f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.0f}}};
    ring.shapeSpeed = {{{0.01f, 0.0f}, {0.02f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}};
    ring.angleFade = {0.3f, 1.2f};
    PrimModelKind disc = ring;
    disc.flags = 2u << 4 | 6u << 12;
    disc.shapeCurves[1] = curveBlock(0, {floatKey(0, 0.5f, 0.0f), floatKey(30, 2.0f, 0.0f)});
    PrimModelKind sheet;
    sheet.flags = 4 | 1u << 4 | 6u << 12 | 2u << 16;
    sheet.segments = 5, sheet.lastSegment = 4, sheet.bands = 4, sheet.lastBand = 3, sheet.orient = 2;
    sheet.shape = {{{1.0f, 0.0f}, {2.0f, 0.0f}, {-0.5f, 0.0f}, {0.5f, 0.0f}}};
    PrimModelKind textured = sheet;
    textured.flags = 5 | 1u << 4 | 6u << 12;
    textured.segmentRepeat = 1, textured.bandRepeat = 2;
    textured.uvScroll = Block(64).f32(16, 0.3f).f32(24, 0.2f);
    PrimModelKind texturedRing = ring;
    texturedRing.flags = 1 | 2u << 4 | 6u << 12 | 0xFu << 28;
    texturedRing.segmentRepeat = 3, texturedRing.bandRepeat = 1;
    // A ramped dome with the view-angle fade, a tiled and a projected sphere.
    PrimModelKind sphere;
    sphere.flags = 2 | 1u << 4 | 6u << 12 | 2u << 16 | 0x3u << 28;
    sphere.segments = 12, sphere.lastSegment = 11, sphere.bands = 6, sphere.lastBand = 3, sphere.orient = 2;
    sphere.shape = {{{1.0f, 0.2f}, {0.0f, 0.0f}, {0.8f, 0.0f}, {0.1f, 0.0f}}};
    sphere.angleFade = {0.3f, 1.2f};
    PrimModelKind tiled = sphere;
    tiled.flags = 3 | 2u << 4 | 6u << 12;
    tiled.firstSegment = 2, tiled.lastSegment = 9, tiled.firstBand = 1, tiled.lastBand = 5;
    tiled.segmentRepeat = 2, tiled.bandRepeat = 1;
    PrimModelKind projected = tiled;
    projected.projection = 1;
    projected.flags |= 0x1u << 28;
    return {ring, disc, sheet, textured, texturedRing, sphere, tiled, projected};
}

// A cloth of 3 x 5 points under two forces, the wind push and the flutter,
// one arch, warmed up by two steps; `fade` sets the kind's fade switch.
ClothKind windyCloth(uint32_t fade) {
    ClothKind kind;
    kind.common.flags = fade;
    kind.strands = 3, kind.points = 5, kind.flutter = 1, kind.bow = 0.5f, kind.arches = 1;
    kind.archWidth = {0.2f, 0.1f};
    kind.size = {0.5f, 0.2f};
    kind.rotationSpeed = {0.0f, 0.0f, 0.05f, 0.0f, 0.0f, 0.0f};
    kind.strand.flags = 1u << 4 | 2u << 16;
    kind.strand.bias = {0.3f, 0.2f};
    kind.strand.keep = {0.9f, 0.0f};
    kind.strand.push = {0.2f, 0.0f};
    kind.strand.pushFalloff = {0.5f, 0.0f};
    kind.strand.forceB = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return kind;
}

// A seed of the particle-kinds target: its 36-byte head (pattern set-up,
// draw flags, frames, blend, pivot, kind selector, variant, kind block
// length), the kind block and the 2 x 2 pattern grid.
// A looping flip-book of four parts with a pattern and two scrolling layers.
Block modelSeedKind() {
    ModelKind kind;
    kind.modelFlags = 0x3;
    kind.partRate = 0.5f;
    kind.layers = {ModelLayer{0.25f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.1f, 0.0f, 0.9f}, ModelLayer{}};
    kind.pattern = "cells.ean";
    kind.patternFlags = 3;
    kind.patternRate = 5.0f;
    return modelKindBlock(kind);
}

std::vector<uint8_t> particleKindsSeed(uint8_t selector, uint8_t variant, const Block& kind) {
    std::vector<uint8_t> out;
    const uint16_t flags = 0x3;  // advancing, looping
    out.push_back(uint8_t(flags)), out.push_back(uint8_t(flags >> 8));
    out.insert(out.end(), 6, 0);  // draw flags
    for (const float f : {0.0f, 0.5f, 1.5f, 0.5f}) {
        const uint32_t bits = floatBits(f);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
    }
    out.insert(out.end(), 8, 0);  // pivot
    out.push_back(selector), out.push_back(variant);
    const uint16_t bytes = uint16_t(kind.bytes().size());
    out.push_back(uint8_t(bytes)), out.push_back(uint8_t(bytes >> 8));
    out.insert(out.end(), kind.bytes().begin(), kind.bytes().end());
    const std::vector<uint8_t> grid = gridAnim2x2();
    out.insert(out.end(), grid.begin() + 16, grid.end());  // the image body, read in place
    return out;
}

// Lens flares (selector 18: type 7): three elements along the line with
// frames, flips, pivots and turning by distance, their light faded past
// the edge with the parameter block; one light that follows an offset
// curve; and one whose element scrolls by the block after the elements.
bool writeLensFlareSeeds(const std::string& base) {
    LensFlareKind flare;
    flare.axisType = 0, flare.fadeMargin = 40, flare.textureWord = 0x3000 | 5;
    flare.fade = billboardFadeBlock(1u << 1 | 1u << 29, {0, 0, 100, 200}, {0, 0}, 0.25f);
    flare.shader = {1.0f, 0.5f, 0.25f, 0.0f};
    LensFlareElement a;
    a.frame = 3, a.pivot = {16, 16}, a.shading = 200, a.scale = 2.0f, a.rotation = 1.0f, a.rotationPerDistance = 0.1f;
    LensFlareElement b = a;
    b.frameSet = 1, b.frame = 9, b.position = 0.5f, b.color = 0x80FF8040u, b.textureParam = 7;
    LensFlareElement c = a;
    c.frameSet = 200, c.position = 1.0f, c.pivot = {64, 0};
    flare.elements = {a, b, c};
    LensFlareKind curved;
    curved.offsetCurve = curveBlock(curveInterpolation(1), {vectorKey(0, {0, 0.5f, 0, 0, 0, 0}),
                                                            vectorKey(8, {1.0f, 0, 0.5f, 0.5f, 0, 0})});
    curved.elements = {a};
    LensFlareKind scrolled;
    scrolled.elements = {a};
    scrolled.uvScroll = Block(64).f32(16, 0.1f).f32(24, -0.2f).f32(32, 1.0f);
    return writeFile(base + "particle_kinds_lens_flare.bin", particleKindsSeed(18, 0, lensFlareKindBlock(flare))) &&
           writeFile(base + "particle_kinds_lens_flare_curve.bin",
                     particleKindsSeed(18, 0, lensFlareKindBlock(curved))) &&
           writeFile(base + "particle_kinds_lens_flare_scroll.bin",
                     particleKindsSeed(18, 0, lensFlareKindBlock(scrolled)));
}

// Lights, light shafts and forces (selectors 19-21: types 10, 21, 24): a
// point light on a colour curve, a spot whose range shrinks and whose cone
// and spread run to their limits; shafts drawn faded, as units, and of one
// slice; a direction wind that turns and a line wind of three points.
bool writeUnitKindSeeds(const std::string& base) {
    LightKind point;
    point.flags = 0x12, point.colorA = 0xFF0080FFu, point.colorB = 0x80FFFFFFu, point.colorMode = 1;
    point.colorCurve = curveBlock(curveInterpolation(1),
                                  {colorKey(0, 0xFF0000FFu, 0xFF00FF00u), colorKey(8, 0xFFFF0000u, 0x80FFFFFFu)});
    LightKind spot;
    spot.kind = 1, spot.axisWord = 0x602, spot.startRate = {-10.0f, 5.0f}, spot.endRate = {-40.0f, 0.0f};
    spot.coneRate = {-6.0f, 1.0f}, spot.spreadRate = {50.0f, 0.0f};
    spot.rotationSpeed = {0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f};
    LightShaftKind faded;
    faded.slices = 6, faded.farAlpha = 0.0f, faded.ease = {0.0f, 1.0f}, faded.farSize = 3.0f;
    faded.common.flags = 1;
    faded.common.fade = billboardFadeBlock(1u << 2, {0, 0, 100, 200}, {0, 0}, 0);
    LightShaftKind units;
    units.unitMode = true, units.nearDistance = 1.0f, units.farDistance = 5.0f, units.orientation = 0x600;
    LightShaftKind single;
    single.slices = 1, single.nearDistance = 0.5f;
    ForceKind direction;
    direction.shape = 1, direction.rotationSpeed = {0.1f, 0.0f, 0.0f, 0.0f, 0.2f, 0.0f};
    ForceKind line;
    line.shape = 2, line.points = 3, line.windGroup = 5;
    return writeFile(base + "particle_kinds_light_point.bin", particleKindsSeed(19, 0, lightKindBlock(point))) &&
           writeFile(base + "particle_kinds_light_spot.bin", particleKindsSeed(19, 0, lightKindBlock(spot))) &&
           writeFile(base + "particle_kinds_light_shaft_faded.bin",
                     particleKindsSeed(20, 0, lightShaftKindBlock(faded))) &&
           writeFile(base + "particle_kinds_light_shaft_units.bin",
                     particleKindsSeed(20, 0, lightShaftKindBlock(units))) &&
           writeFile(base + "particle_kinds_light_shaft_single.bin",
                     particleKindsSeed(20, 0, lightShaftKindBlock(single))) &&
           writeFile(base + "particle_kinds_force_direction.bin", particleKindsSeed(21, 0, forceKindBlock(direction))) &&
           writeFile(base + "particle_kinds_force_line.bin", particleKindsSeed(21, 0, forceKindBlock(line)));
}

}  // namespace

bool writeSeeds(const std::string& folder) {
    const std::string base = folder + "/";
    BillboardKind spinning;
    spinning.rotation = {0.0f, 3.0f, 0.1f, 0.2f};
    spinning.value = {1.0f, 2.0f, 0.5f, 0.0f};
    if (!writeFile(base + "particle_kinds_billboard.bin", particleKindsSeed(0, 0, billboardKindBlock(spinning))) ||
        !writeFile(base + "particle_kinds_lite.bin", particleKindsSeed(0, 0x10, billboardKindBlock({}))) ||
        !writeFile(base + "particle_kinds_strip.bin", particleKindsSeed(1, 0, stripBillboardKindBlock({}))) ||
        !writeFile(base + "particle_kinds_size.bin", particleKindsSeed(2, 0, sizeBillboardKindBlock({}))) ||
        !writeFile(base + "particle_kinds_polygon.bin", particleKindsSeed(3, 0, polygonKindBlock(turningPolygon()))) ||
        !writeFile(base + "particle_kinds_lite_polygon.bin", particleKindsSeed(3, 0x10, polygonKindBlock({}))) ||
        !writeFile(base + "particle_kinds_axis_polygon.bin", particleKindsSeed(4, 0, polygonKindBlock(turningPolygon()))) ||
        !writeFile(base + "particle_kinds_cloth.bin", particleKindsSeed(8, 0, clothKindBlock(windyCloth(0)))) ||
        !writeFile(base + "particle_kinds_cloth_faded.bin", particleKindsSeed(8, 0, clothKindBlock(windyCloth(1)))) ||
        !writeFile(base + "particle_kinds_adhesion.bin", particleKindsSeed(9, 0, adhesionKindBlock({}))) ||
        !writeFile(base + "particle_kinds_model.bin", particleKindsSeed(10, 0, modelSeedKind()))) {
        return false;
    }
    // Primitive models (selector 7): a view-faded ramped ring with soft
    // edges, a growing disc, a sheet, a textured sheet with repeats, a
    // textured ring, a faded dome, a tiled and a projected sphere.
    const std::vector<PrimModelKind> prims = primModelSeeds();
    for (size_t n = 0; n < prims.size(); ++n) {
        Block block = primModelKindBlock(prims[n]);
        block.u32(4, 1u << 19);
        if (!writeFile(base + "particle_kinds_prim_model_" + std::to_string(n) + ".bin",
                       particleKindsSeed(7, 0, block))) {
            return false;
        }
    }
    // Texture lines and lines (selectors 10-13: types 3, 13, 4, 14): a
    // ramped trail, a tessellated straight strip, a trimmed GPU trail and a
    // view-faded chain.
    StripLineKind trail;
    trail.points = 6, trail.rampMode = 2, trail.peak = 2, trail.colorA2 = trail.colorB2 = 0x80FF0000u;
    StripLineKind straight;
    straight.pathType = 5, straight.points = 4, straight.stripKind = 3, straight.segments = 2, straight.rampMode = 1;
    StripLineKind gpu = trail;
    gpu.gpu = true, gpu.segments = 1;
    StripLineKind chain;
    chain.pathType = 5, chain.points = 5, chain.stripKind = 0, chain.fade = true;
    chain.chain.length = 1.0f, chain.chain.forceScale = 0.5f, chain.chain.velocityKeep = 0.5f;
    Block trimmed = lineKindBlock(gpu);
    trimmed.u32(4, 1u << 17);
    if (!writeFile(base + "particle_kinds_texline.bin", particleKindsSeed(10, 0, texlineKindBlock(trail))) ||
        !writeFile(base + "particle_kinds_texline_attached.bin", particleKindsSeed(11, 0, texlineKindBlock(straight))) ||
        !writeFile(base + "particle_kinds_line_gpu.bin", particleKindsSeed(12, 0, trimmed)) ||
        !writeFile(base + "particle_kinds_line_chain.bin", particleKindsSeed(13, 0, lineKindBlock(chain)))) {
        return false;
    }
    // Filters (selector 15: type 9): a world-centred blur with the fade and
    // occlusion fields, a two-corrector colour correction, point god rays
    // and a bloom whose window shrinks. Polygon strips (selector 16: type
    // 15): a stepped strip split across its width, and a faded one that
    // freezes.
    FilterKind blur;
    blur.modeWord = 0xD00, blur.flags = 0x840000, blur.window = {1.0f, 5.0f};
    blur.fade = billboardFadeBlock(1u << 16, {0, 0, 100, 200}, {0, 0}, 0);
    blur.modeWords = {{0, 1u << 16 | 8u << 8}};
    FilterKind correct;
    correct.modeWord = 1, correct.modeWords = {{0, floatBits(2.0f)}, {0x20, 1u | 128u << 8}};
    FilterKind rays;
    rays.modeWord = 2, rays.modeWords = {{0x40, 0x11u | 0x3Fu << 8 | 4u << 16}};
    FilterKind bloom;
    bloom.modeWord = 0x203, bloom.window = {10.0f, 12.0f}, bloom.windowStep = {-4.0f, -20.0f};
    PolygonStripKind split;
    split.history = 6, split.steps = 3, split.split = 2, split.tailMode = 1, split.widthRate = {0.1f, 0.0f};
    split.rotationSpeed = {0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f};
    PolygonStripKind frozen;
    frozen.history = 4, frozen.steps = 1, frozen.freeze = 2, frozen.fade = true;
    frozen.common.fade = billboardFadeBlock(1u << 2, {0, 0, 100, 200}, {0, 0}, 0);
    if (!writeFile(base + "particle_kinds_filter_blur.bin", particleKindsSeed(15, 0, filterKindBlock(blur))) ||
        !writeFile(base + "particle_kinds_filter_correct.bin", particleKindsSeed(15, 0, filterKindBlock(correct))) ||
        !writeFile(base + "particle_kinds_filter_rays.bin", particleKindsSeed(15, 0, filterKindBlock(rays))) ||
        !writeFile(base + "particle_kinds_filter_bloom.bin", particleKindsSeed(15, 0, filterKindBlock(bloom))) ||
        !writeFile(base + "particle_kinds_polygon_strip.bin", particleKindsSeed(16, 0, polygonStripKindBlock(split))) ||
        !writeFile(base + "particle_kinds_polygon_strip_faded.bin",
                   particleKindsSeed(16, 0, polygonStripKindBlock(frozen)))) {
        return false;
    }
    // Trails (selector 17: type 26): a drifting timed trail that grows,
    // fades and scrolls, smoothed with seams to spare; and a faded trail
    // sampled every frame.
    TrailKind timed;
    timed.history = 6, timed.interval = 2, timed.subdivisions = 2, timed.splitPoints = 2;
    timed.trailBits = 1u << 24 | 1u << 26, timed.driftSpeed = 0.2f, timed.widthRate = {0.05f, 0.0f};
    timed.texScale = {40.0f, 0.0f};
    timed.ages = {{{1, 2}, {6, 2}, {4, 0}, {5, 1}}};
    timed.uvScroll = Block(64);
    TrailKind everyFrame;
    everyFrame.history = 4, everyFrame.interval = 0, everyFrame.fade = true;
    everyFrame.common.fade = billboardFadeBlock(1u << 2, {0, 0, 100, 200}, {0, 0}, 0);
    if (!writeFile(base + "particle_kinds_trail.bin", particleKindsSeed(17, 0, trailKindBlock(timed))) ||
        !writeFile(base + "particle_kinds_trail_faded.bin", particleKindsSeed(17, 0, trailKindBlock(everyFrame)))) {
        return false;
    }
    if (!writeLensFlareSeeds(base) || !writeUnitKindSeeds(base)) return false;
    StripPart part;
    part.vertices.resize(3);
    part.vertices[1].pos[0] = 1.0f;
    part.vertices[2].pos[1] = 1.0f;
    part.vertices[2].joints[1] = 1;
    part.vertices[2].weights[0] = 128;
    part.triangles.push_back({0, 1, 2});
    AnimPattern grid;
    grid.frames.resize(2);
    grid.columns = 4;
    grid.cells = 8;
    grid.cellEdge = 16;
    return writeFile(base + "billboard.efl", writeList(loopingBillboard("tex\\a", "efx\\a"))) &&
           writeFile(base + "kinds.efl", writeList(seedList())) &&
           writeFile(base + "nodes.efl", writeList(nodeSeedList())) &&
           writeFile(base + "patterns.ean", writeAnim({grid, AnimPattern{}}, 0x123456, 1)) &&
           writeFile(base + "whole.ean", wholeTextureAnim()) &&
           writeFile(base + "triangle.efs", writeStrip({part, StripPart{}}, 2)) &&
           writeFile(base + "points.vts", writeVertices({{0, 0, 0, 1}, {1, 2, 3, 1}})) &&
           writeFile(base + "nulls.nls", writeNulls(2, 7)) && writeFile(base + "empty.nls", writeNulls(0, 1)) &&
           writeEffect2DSeeds(folder);
}

Block forceKindBlock(const ForceKind& kind) {
    Block block(256);
    block.text(64, kind.windPath).u8(192, kind.shape).u8(193, kind.points).u32(196, kind.windGroup);
    block.u16(200, kind.axisWord);
    for (size_t i = 0; i < 6; ++i) block.f32(208 + 4 * i, kind.rotation[i]).f32(232 + 4 * i, kind.rotationSpeed[i]);
    return block;
}

Block lightShaftKindBlock(const LightShaftKind& kind) {
    BillboardKind common = kind.common;
    common.light.reset();
    if (kind.unitMode) common.modeWord |= 1u << 16;
    Block block = billboardKindBlock(common);
    // The billboard fields from 624 lie under the shaft's.
    for (size_t at = 0x270; at < 0x2C8; at += 4) block.u32(at, 0);
    block.s32(12, kind.vertexWord).f32(32, kind.factor[0]).f32(36, kind.factor[1]);
    for (size_t i = 0; i < 6; ++i) block.f32(0x270 + 4 * i, kind.rotation[i]).f32(0x288 + 4 * i, kind.rotationSpeed[i]);
    block.u16(0x2A0, kind.orientation).u8(0x2A2, kind.slices).f32(0x2A4, kind.damping).u32(0x2A8, kind.rotationMode);
    block.f32(0x2AC, kind.farAlpha).f32(0x2B0, kind.nearDistance).f32(0x2B4, kind.farDistance);
    block.f32(0x2B8, kind.nearSize).f32(0x2BC, kind.farSize).f32(0x2C0, kind.ease[0]).f32(0x2C4, kind.ease[1]);
    if (kind.colorCurve) block.link(0x42, *kind.colorCurve);
    return block;
}

Block lightKindBlock(const LightKind& kind) {
    Block block(208);
    const auto pair = [&block](size_t at, const std::array<float, 2>& v) { block.f32(at, v[0]).f32(at + 4, v[1]); };
    pair(32, kind.factor), pair(40, kind.growth);
    block.u32(64, kind.flags).u8(68, kind.colorMode).u8(69, kind.kind).u32(72, kind.colorA).u32(76, kind.colorB);
    pair(80, kind.start), pair(88, kind.startRate), pair(96, kind.end), pair(104, kind.endRate);
    block.u32(112, kind.shadowGroup0).u32(116, kind.shadowGroup1).u16(124, kind.axisWord);
    for (size_t i = 0; i < 6; ++i) block.f32(128 + 4 * i, kind.rotation[i]).f32(152 + 4 * i, kind.rotationSpeed[i]);
    pair(176, kind.cone), pair(184, kind.coneRate), pair(192, kind.spread), pair(200, kind.spreadRate);
    if (kind.colorCurve) block.link(70, *kind.colorCurve);
    return block;
}

}  // namespace nEffectFixture
