#pragma once
// Writers of the effect files: effect lists ("efl") built from entry
// descriptions with every offset resolved, and the side files the lists name
// ("ean", "efs", "vts", "nls"). They follow the file layouts alone and link
// nothing of the engine, so that fixtures check the readers, not copy them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nEffectFixture {

// A block of list data: its own bytes, set by field, and the blocks it
// reaches by offsets measured from its start. The writer places every child
// after its parent at a 4-byte boundary and writes the offsets.
class Block {
public:
    explicit Block(size_t size = 0) : mBytes(size, 0) {}

    Block& u8(size_t at, uint8_t value);
    Block& u16(size_t at, uint16_t value);
    Block& u32(size_t at, uint32_t value);
    Block& s32(size_t at, int32_t value) { return u32(at, uint32_t(value)); }
    Block& f32(size_t at, float value);
    // A NUL-terminated text in a fixed field of `field` bytes.
    Block& text(size_t at, const std::string& value, size_t field = 128);
    // A 16-bit (or 32-bit) offset at `at` that names `child`.
    Block& link(size_t at, Block child) { return addChild(at, 2, std::move(child)); }
    Block& link32(size_t at, Block child) { return addChild(at, 4, std::move(child)); }
    // A path reached by a 16-bit offset.
    Block& linkPath(size_t at, const std::string& path);

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    // Child i: the block, where its offset goes and the offset's width.
    size_t childCount() const { return mChildren.size(); }
    const Block& child(size_t i) const { return mChildren[i]; }
    uint32_t childAt(size_t i) const { return mChildAt[i]; }
    uint8_t childWidth(size_t i) const { return mChildWidth[i]; }

private:
    Block& addChild(size_t at, uint8_t width, Block child);
    void grow(size_t end);

    std::vector<uint8_t> mBytes;
    std::vector<Block> mChildren;
    std::vector<uint32_t> mChildAt;
    std::vector<uint8_t> mChildWidth;
};

// Appends the block and then its children (each at a 4-byte boundary,
// its offset written from the block's start); answers the block's offset.
uint32_t placeBlock(std::vector<uint8_t>& body, const Block& block);
// Writes the bytes to a host file; false when that fails.
bool writeFixtureFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A NUL-terminated path as a block of its own.
Block pathBlock(const std::string& path);

// A curve key: its time and the words after it (floats as their bits).
struct CurveKey {
    uint32_t time = 0;
    std::vector<uint32_t> words;
};
uint32_t floatBits(float value);
CurveKey floatKey(uint32_t time, float base, float range);
CurveKey colorKey(uint32_t time, uint32_t a, uint32_t b);
CurveKey vectorKey(uint32_t time, std::array<float, 6> baseRange);
CurveKey vector2Key(uint32_t time, std::array<float, 4> baseRange);
CurveKey angleKey(uint32_t time, std::array<int32_t, 3> base, std::array<uint32_t, 3> range);
CurveKey intKey(uint32_t time, uint16_t base, uint16_t range);
// Header bits of a curve besides its key count.
inline constexpr uint32_t kCurveSingleColor = 1u << 9;
inline constexpr uint32_t kCurveLoop = 1u << 30;
inline constexpr uint32_t curveInterpolation(uint32_t kind) { return (kind & 7) << 27; }
inline constexpr uint32_t curveTimeSource(uint32_t source) { return (source & 7) << 24; }
// The header (key count from the keys) and the keys.
Block curveBlock(uint32_t headerBits, const std::vector<CurveKey>& keys);

// One list entry: the four blocks of its descriptor and their low bytes.
struct Entry {
    uint8_t joint = 0;
    uint8_t type = 0;
    uint8_t aux = 0;      // emission mode in bits 0-3, fade mode in 4-7
    uint8_t motion = 0;   // motion kind in bits 0-3, class variant in 4-7
    std::optional<Block> common, typeBlock, auxBlock, motionBlock;
};

struct List {
    float baseFps = 30.0f;
    uint32_t flags = 0x100;  // unit generator type, unit move type, joint sharing
    uint32_t reserved[2] = {0, 0};
    std::vector<Entry> entries;
    std::vector<Block> joints;
    std::optional<Block> unitCommon, unitMotion, unitJoint, extra;
    // Zero bytes after the blocks (a body of a given size).
    size_t padding = 0;
};

// Where the writer put the blocks, as body offsets (0 for none).
struct Layout {
    std::vector<std::array<uint32_t, 4>> entryBlocks;
    std::vector<uint32_t> jointBlocks;
    uint32_t unitCommon = 0, unitMotion = 0, unitJoint = 0, extra = 0;
    uint32_t bodySize = 0;
};

inline constexpr uint32_t kListMagic = 0x004C4645;
inline constexpr uint32_t kListVersion = 0x20170921;
inline constexpr uint32_t kListHeader = 48;

std::vector<uint8_t> writeList(const List& list, Layout* layout = nullptr);

// Blocks of the usual sizes with their common fields set.
Block commonBlock(uint16_t capacity = 16, uint16_t perFrame = 1);
// A type block of the three-texture layout (624 bytes and `extra` more).
Block texturedTypeBlock(const std::string& texture, const std::string& animation, size_t extra = 0);
Block motionBlock();
Block jointBlock();
// A collision block with its two child-effect records.
Block collisionBlock(const std::string& bounce, const std::string& finalHit);
// A list extra block whose child block names `child` (empty: no child block).
Block extraBlock(const std::string& child);
// The boundary of a list extra block: box minimum and maximum and sphere
// radius per unit of effect size, and the squared distance limit.
struct Boundary {
    std::array<float, 3> boxMin{-1, -1, -1}, boxMax{1, 1, 1};
    float radius = 1.0f;
    float distanceSq = 1e12f;
};
// A list extra block with its flag and value words and a boundary block.
Block boundaryExtraBlock(uint32_t flags, uint32_t values, const Boundary& boundary);
// One billboard entry of every group and material, emitting in endless
// cycles and naming no resources: an effect that plays it keeps playing.
List endlessList();
// One looping billboard entry (type 0, endless emission cycles) drawing `texture`
// animated by `animation`.
List loopingBillboard(const std::string& texture, const std::string& animation);

// Kind blocks of the billboard family: fields at the offsets the kinds
// read, sub-blocks linked after them.
struct BillboardKind {
    uint8_t drawByte = 1;          // alpha blending
    uint32_t flags = 0;            // bit 0 the fade
    uint32_t modeWord = 0;         // word 24: GPU mode bits 4-7, light type bits 8-11
    uint32_t colorA = 0xFFFFFFFF;  // the colour pair
    uint32_t colorB = 0xFFFFFFFF;
    uint8_t colorMode = 0;
    float growth = 1.0f;           // the base's growth at offset 40
    std::array<float, 4> rotation{};  // rotation base, range, speed base, range
    std::array<float, 4> value{1.0f, 0.0f, 0.0f, 0.0f};  // vertex value base, range, rate base, range
    float damping = 1.0f;
    int32_t kindValue = 0;
    std::array<int32_t, 2> pivot{};
    std::optional<Block> light;  // billboardLightBlock
    std::optional<Block> fade;   // billboardFadeBlock
    std::string texture, animation;  // the paths of the first texture and the pattern image
};
// Type 0 (and the light-weight variant).
Block billboardKindBlock(const BillboardKind& kind);
// Type 20: width and height (base, range, rate base, rate range each) and their factors.
struct SizeBillboardKind {
    BillboardKind common;
    std::array<float, 4> width{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> height{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 2> factors{1.0f, 1.0f};
};
Block sizeBillboardKindBlock(const SizeBillboardKind& kind);
// Type 19: strip type and point count, gradient mode and peak, the second
// colour pair, sub-sprites and the path block at 704.
struct StripBillboardKind {
    BillboardKind common;
    uint8_t stripType = 1;
    uint8_t points = 4;
    uint8_t gradientMode = 0;
    uint8_t peak = 0;
    uint32_t colorA2 = 0xFFFFFFFF, colorB2 = 0xFFFFFFFF;
    uint8_t subSprites = 0;
};
Block stripBillboardKindBlock(const StripBillboardKind& kind);
// Types 2 (Polygon, or LitePolygon with the variant byte 16 and up) and 23
// (AxisPolygon): the polygon fields from offset 624; the mode word packs the
// plane axis (bits 0-3), rotation order (4-7), direction axis (8-11),
// pivot type (16-19), view axis (20-23), subdivisions (24-27), frame order
// (28) and per-particle orientation (29).
struct PolygonKind {
    BillboardKind common;  // rotation, value and light unused
    std::array<float, 6> rotation{}, rotationSpeed{};  // {base, range} for x, y, z
    uint32_t mode = 4;
    float damping = 1.0f;
    std::optional<Block> uvScroll;  // 64 bytes: offsets, speeds, the float at 32, curves at 48/52
    std::optional<Block> rotationCurve, widthCurve, heightCurve, axisCurve;
    uint32_t subdivDistance = 0;
    std::array<float, 2> width{1.0f, 0.0f}, height{1.0f, 0.0f};
    std::array<float, 2> widthRate{}, heightRate{};
    std::array<float, 4> cornerScale{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 6> axis{1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}, axisSpeed{};
};
Block polygonKindBlock(const PolygonKind& kind);
// Types 1 and 12 (Polyline, or LitePolyline for type 1 with the variant byte
// 16 and up): the polyline fields from offset 624 and the path block at 688.
// The modes word packs the colour gradient (bits 0-3), width gradient
// (4-7), chain mode (8-11) and subdivisions (12-15).
struct PolylineKind {
    BillboardKind common;  // rotation, value and light unused
    uint8_t pathType = 0;
    uint8_t points = 4;
    uint8_t colorMid = 0, widthMid = 0;
    uint32_t modes = 4u << 8;
    uint32_t colorA2 = 0xFFFFFFFF, colorB2 = 0xFFFFFFFF;
    std::array<float, 2> width{1.0f, 0.0f}, widthRate{}, width2{1.0f, 0.0f}, width2Rate{};
    std::array<float, 2> texLength{1.0f, 0.0f};
    std::optional<Block> color2Curve, widthCurve, width2Curve, uvScroll;
    // Path block words: wind on the simulated chain (688 bit 4), its axes
    // (692), the bend flags (768) and the ease envelope (784, 788).
    uint32_t pathFlags = 0, chainAxes = 0, bendFlags = 0;
    std::array<float, 2> envelope{1.0f / 3.0f, 2.0f / 3.0f};
    // Chain parameters in the path block of path type 5 (no random range),
    // written by the chain mode of `modes`. Mode 0: the length, the settle
    // steps, force scale, velocity keep and correction, the wind scale and
    // falloff per point (used with pathFlags bit 4) and the held ends (0
    // both, 1 the head alone, 2 the far end alone). Modes 1 and 2: the bend
    // shape and amount; mode 2 the noise amplitude and per-axis scale and
    // the frames between redraws of the offsets.
    struct Chain {
        float length = 0.0f;
        uint16_t settleSteps = 0;
        float forceScale = 0.0f, velocityKeep = 0.0f, correction = 0.0f;
        float windScale = 0.0f, windFalloff = 0.0f;
        uint8_t held = 0;
        uint8_t bendShape = 0;
        float bendAmount = 0.0f;
        std::array<float, 3> noiseAmp{}, noiseScale{};
        uint16_t noiseCountdown = 0;
    } chain;
};
Block polylineKindBlock(const PolylineKind& kind);
// Types 3 and 13 (Texline: the fields from 624, the path block at 640) and
// 4 and 14 (Line: from 80, the path block at 96, the GPU flag in bits 4-7
// of byte 24). The path word packs the path type, point count, peak point,
// colour ramp mode (bits 24-27) and strip kind (28-31); the view fade is
// bit 0 of the byte at 2; the path block holds the flags and axes words
// and, for path type 5, the chain fields of the strip kind.
struct StripLineKind {
    BillboardKind common;  // rotation, value and light unused
    bool fade = false;
    bool gpu = false;
    uint8_t pathType = 0, points = 4, peak = 0, rampMode = 0, stripKind = 4;
    uint16_t segments = 0;
    uint32_t colorA2 = 0xFFFFFFFF, colorB2 = 0xFFFFFFFF;
    std::optional<Block> color2Curve;
    uint32_t pathFlags = 0, axes = 0, bendFlags = 0;
    PolylineKind::Chain chain;
};
Block texlineKindBlock(const StripLineKind& kind);
Block lineKindBlock(const StripLineKind& kind);
// Type 15 (PolygonStrip): the strip fields from 0x270 over the billboard
// layout's common fields (colour curve at 0x42 and pair at 0x48, fade block
// at 0x3E, the view fade bit 0 of the 16-bit flags at 2). The orientation
// word packs the axis type (bits 0-3) and two orientation modes (4-7, 8-11).
struct PolygonStripKind {
    BillboardKind common;  // rotation, value and light unused
    bool fade = false;
    int32_t vertexWord = 0;
    uint8_t history = 4, tailMode = 0, split = 0, stripByte = 0, steps = 1;
    uint16_t orientation = 0x600;  // axis +X, no direction axis
    std::optional<Block> tailCurve, rotationCurve, widthCurve;
    float pivot = 0.5f;
    uint32_t colorA2 = 0xFFFFFFFF, colorB2 = 0xFFFFFFFF;
    float damping = 1.0f;
    uint16_t freeze = 0, freezeRange = 0;
    std::array<float, 6> rotation{}, rotationSpeed{};  // {base, range} for x, y, z
    std::array<float, 2> width{1.0f, 0.0f}, widthRate{};
};
Block polygonStripKindBlock(const PolygonStripKind& kind);
// Type 26 (Trail): the trail fields from 624 over the billboard layout's
// common fields (fade block at 62, colour mode at 64, colour curve at 66,
// pair at 72, the fade switch bit 0 of the 16-bit flags at 2). The trail
// word packs n (bits 0-15), the subdivisions (16-19), the split points
// (20-23) and the timing (24), fixed width window (25) and whole-trail
// fade (26) bits; `ages` are {base, range} of the growth start, recording,
// full-alpha and fade times.
struct TrailKind {
    BillboardKind common;  // rotation, value and light unused
    bool fade = false;
    int32_t vertexWord = 0;
    uint32_t aspectWord = 0;  // the word at 80
    uint16_t history = 4;
    uint8_t subdivisions = 0, splitPoints = 0;
    uint32_t trailBits = 0;  // bits 24-27 of the trail word
    uint16_t interval = 1;
    std::optional<Block> colorCurve, uvScroll;
    float driftSpeed = 0.0f;
    std::array<float, 2> texScale{1.0f, 0.0f}, width{1.0f, 0.0f}, widthRate{};
    std::array<std::array<uint16_t, 2>, 4> ages{};
};
Block trailKindBlock(const TrailKind& kind);
// Type 9 (Filter): the filter fields from 0x3E (fade block) to 0xB0. The
// word at 0x40 holds the mode in its low byte and the flags 0x100 (extra
// pair), 0x200 (window grows), 0x400 (occlusion sphere) and 0x800
// (occlusion blur width); `modeFields` are written from 0x60 as given.
struct FilterKind {
    uint32_t flags = 0;  // word 0: both of 0x840000 keep fade directions
    uint32_t modeWord = 0;
    uint16_t priority = 0;
    std::optional<Block> colorCurve, fade;
    uint16_t extraFirst = 0;
    float extraSecond = 0.0f, occlusionRadius = 0.0f;
    std::array<float, 2> window{}, windowStep{};
    float growth = 1.0f;
    std::vector<std::pair<size_t, uint32_t>> modeWords;  // (offset from 0x60, word)
};
Block filterKindBlock(const FilterKind& kind);
// Type 6 (PrimModel): the primitive-model fields from offset 624. The flags
// word packs the primitive kind (bits 0-3), the mesh axis (4-7), the
// rotation order (8-11), the direction axis (12-15), the gradient mode
// (16-19), the orientation axis type (24-27) and the view-angle fade
// (28-31); the orientation word the gradient band (bits 0-15) and the frame
// product (20, 21). The fade flag is bit 0 of the byte at 2.
struct PrimModelKind {
    BillboardKind common;  // rotation, value and light unused
    bool fade = false;
    uint32_t flags = 6u << 12;
    uint32_t orient = 0;
    uint8_t projection = 0;
    uint32_t colorA2 = 0xFFFFFFFF, colorB2 = 0xFFFFFFFF;
    uint16_t segments = 16, segmentRepeat = 0, firstSegment = 0, lastSegment = 15;
    uint16_t bands = 1, bandRepeat = 0, firstBand = 0, lastBand = 0;
    std::array<float, 6> scale{1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}, scaleSpeed{};
    std::array<float, 6> rotation{}, rotationSpeed{};
    // {base, range} of the four shape values' start and speed.
    std::array<std::array<float, 2>, 4> shape{}, shapeSpeed{};
    std::array<float, 2> angleFade{0.0f, 0.0f};
    std::array<float, 2> angleCurve{1.0f / 3.0f, 2.0f / 3.0f};
    std::optional<Block> uvScroll, colorCurveB, rotationCurve, scaleCurve;
    std::array<std::optional<Block>, 4> shapeCurves;
    float damping = 1.0f, stretch = 0.0f;
};
Block primModelKindBlock(const PrimModelKind& kind);
// The model kind's main block (384 bytes): the model path at 80, the part
// animation (model flags at 332, rate at 328, start part number in bits
// 12-21 of the axes word at 320), unit size, and the optional part curve,
// UV scroll sub-block, texture-layer records and pattern block.
struct ModelLayer {
    float u = 0, uRange = 0, v = 0, vRange = 0;
    float uSpeed = 0, uSpeedRange = 0, vSpeed = 0, vSpeedRange = 0;
    float decay = 1.0f;
};
struct ModelKind {
    std::string model = "box4.mod";
    uint32_t modelFlags = 0;
    float partRate = 0.0f;
    uint32_t startPart = 0, startPartRange = 0;
    uint32_t axes = 2u << 4;  // axis mode 2; rotation order 0
    float partClamp = 100.0f;
    bool unitMode = false;
    bool fade = false;
    std::array<float, 6> size{1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}, growth{};
    std::array<float, 6> rotation{}, angularSpeed{};
    std::optional<Block> partCurve;
    // A UV scroll sub-block is written whenever layers are given.
    std::vector<ModelLayer> layers;
    uint8_t layerByte = 0;  // 0: the layer count
    // The pattern block: image path, flags, rate; mask byte at 378.
    std::string pattern;
    uint16_t patternFlags = 0;
    float patternRate = 0.0f;
    uint8_t patternMask = 1;
};
Block modelKindBlock(const ModelKind& kind);
// The strand parameter block (144 bytes) of the cloth kind: the flags word
// (bit 4 wind push, bits 16-31 warm-up steps), the axes word (force A axis
// type bits 0-3, order 4-7; force B 8-15) and the {base, range} pairs.
struct StrandParams {
    uint32_t flags = 0;
    uint32_t axes = 3;  // force A along -Y
    std::array<float, 2> length{1.0f, 0.0f}, lengthRate{}, bias{}, force{1.0f, 0.0f};
    std::array<float, 2> keep{}, stiffness{1.0f, 0.0f}, push{}, pushFalloff{};
    std::array<float, 6> forceA{}, forceB{};
    float elasticLimit = 1.0f, elasticPull = 0.0f, rateDecay = 1.0f;
};
Block strandParamsBlock(const StrandParams& strand);
// Type 17 (ClothPolygon): the polygon mode word and rotation ranges, then
// the cloth's M x N, bow, flutter, arch count, damping, arch width, size
// and size rate, and the strand parameter block at 752.
struct ClothKind {
    BillboardKind common;  // rotation, value and light unused
    std::array<float, 6> rotation{}, rotationSpeed{};
    uint32_t mode = 4;
    uint8_t strands = 2, points = 2;
    float bow = 0.0f;
    uint8_t flutter = 0, arches = 0;
    float damping = 1.0f;
    std::array<float, 2> archWidth{}, size{1.0f, 0.0f}, sizeRate{};
    std::optional<Block> rotationCurve, sizeCurve;
    StrandParams strand;
};
Block clothKindBlock(const ClothKind& kind);
// Type 18 (Adhesion): the polygon block, then from 752 the decal mode (0
// one decal, else one a triangle), the flags (bit 0 project every step),
// the parameter set's mode, count and value, and the projection volume's
// near distance and depth.
struct AdhesionKind {
    PolygonKind polygon;
    uint8_t mode = 0, flags = 0, paramMode = 0, paramCount = 0;
    float paramValue = 0.0f, nearAt = 0.0f, depth = 2.0f;
};
Block adhesionKindBlock(const AdhesionKind& kind);
// The light sub-block: constant offset, colour and values A and B.
Block billboardLightBlock(std::array<float, 3> offset, uint32_t color, float valueA, uint32_t valueB);
// The 48-byte fade block: flags, the near and far distances, the angles and floor.
Block billboardFadeBlock(uint32_t flags, std::array<float, 4> distances, std::array<float, 2> angles, float floor);

// Type 7 (LensFlare), which has no draw block: the draw flags at 4 and the
// growth at 40 as the other kinds, the element-count word at 64 (count,
// axis type in bits 8-11, rotation order in 12-15), the texture word at 66
// (texture id in bits 0-10, flip u, flip v and turn in bits 12-14), the
// fade margin at 68, the offset curve at 70, the offset angle ranges at 72,
// the fade block at 96, the shader parameters at 144, the animation and
// texture paths at 160 and 288 and the 32-byte elements from 416.
struct LensFlareElement {
    uint8_t frameSet = 0, frame = 0;
    uint16_t textureParam = 0;
    uint32_t color = 0xFFFFFFFF;
    std::array<uint16_t, 2> pivot{};
    uint32_t shading = 128;
    float scale = 1.0f, position = 0.0f, rotation = 0.0f, rotationPerDistance = 0.0f;
};
struct LensFlareKind {
    uint32_t drawFlags = 0;
    uint8_t axisType = 4, rotationOrder = 0;
    uint16_t textureWord = 0;
    uint16_t fadeMargin = 0;
    std::array<float, 6> offset{};  // {base, range} of the three angles
    std::optional<Block> offsetCurve;
    std::optional<Block> fade;  // 48 bytes, written in place
    std::array<float, 4> shader{};
    float growth = 1.0f;
    std::string texture, animation;
    std::vector<LensFlareElement> elements;
    // The texture-scroll block, named by the u16 after the elements.
    std::optional<Block> uvScroll;
    // The count byte when it should not match the elements written.
    std::optional<uint8_t> count;
};
Block lensFlareKindBlock(const LensFlareKind& kind);

// Type 24 (force): the grass-wind path at 64, the shape kind (0 point,
// 1 direction, 2 line) at 192, the line's point count at 193, the wind
// group at 196, the direction's axis word at 200 and its rotation and
// rotation-speed ranges ({base, range} per angle) at 208 and 232.
struct ForceKind {
    std::string windPath;
    uint8_t shape = 0, points = 0;
    uint32_t windGroup = 1;
    uint16_t axisWord = 4;
    std::array<float, 6> rotation{}, rotationSpeed{};
};
Block forceKindBlock(const ForceKind& kind);

// Type 10 (light): the factor pair ({base, range}) at 32, the growth pair
// at 40, the light flags
// at 64 (0x2 plain attribute 0x42, 0x10 balanced mode), the colour mode at
// 68, the kind (0 point, 1 spot) at 69, the colour curve named at 70, the
// colour pair at 72; {base, range} of the start, start rate, end and end
// rate from 80; the shadow groups at 112; for spots the axis word at 124,
// rotation and rotation-speed ranges at 128 and 152, {base, range} of the
// cone, cone rate, spread and spread rate from 176.
struct LightKind {
    std::array<float, 2> factor{1.0f, 0.0f}, growth{1.0f, 0.0f};
    uint32_t flags = 0;
    uint8_t colorMode = 0, kind = 0;
    std::optional<Block> colorCurve;
    uint32_t colorA = 0xFFFFFFFF, colorB = 0xFFFFFFFF;
    std::array<float, 2> start{100.0f, 0.0f}, startRate{}, end{300.0f, 0.0f}, endRate{};
    uint32_t shadowGroup0 = 1, shadowGroup1 = 0;
    uint16_t axisWord = 0x604;  // +Z, no direction axis
    std::array<float, 6> rotation{}, rotationSpeed{};
    std::array<float, 2> cone{30.0f, 0.0f}, coneRate{}, spread{10.0f, 0.0f}, spreadRate{};
};
Block lightKindBlock(const LightKind& kind);

// Type 21 (light shaft): the shaft fields from 0x270 over the billboard
// layout's common fields (colour curve at 0x42 and pair at 0x48, fade block
// at 0x3E, the fade switch bit 0 of the flags at 0, unit mode bit 16 of the
// word at 0x18): rotation and rotation-speed ranges ({base, range} per
// angle) at 0x270 and 0x288, the orientation word (axis type bits 0-3) at
// 0x2A0, the slice count at 0x2A2, damping, rotation mode, far-end alpha
// factor, near and far distances, near and far slice sizes (the near size
// is the unit's field of view) and the ease values a, b from 0x2A4; the
// factor pair ({base, range}) at 32.
struct LightShaftKind {
    BillboardKind common;  // rotation, value and light unused
    std::array<float, 2> factor{1.0f, 0.0f};
    bool unitMode = false;
    int32_t vertexWord = 0;
    uint16_t orientation = 0x604;  // along +Z, no direction axis
    uint8_t slices = 4;
    float damping = 1.0f;
    uint32_t rotationMode = 0;
    float farAlpha = 1.0f, nearDistance = 0.0f, farDistance = 1.0f, nearSize = 0.5f, farSize = 0.5f;
    std::array<float, 2> ease{1.0f / 3.0f, 2.0f / 3.0f};
    std::array<float, 6> rotation{}, rotationSpeed{};
    std::optional<Block> colorCurve;
};
Block lightShaftKindBlock(const LightShaftKind& kind);

// "ean": pattern records and their frames.
struct AnimFrame {
    uint16_t x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};
struct AnimPattern {
    std::vector<AnimFrame> frames;
    int32_t gridX = 0, gridY = 0;
    uint16_t columns = 0, cells = 0, cellEdge = 0;
};
inline constexpr uint32_t kAnimMagic = 0x004E4145;
inline constexpr uint32_t kAnimVersion = 0x20120224;
std::vector<uint8_t> writeAnim(const std::vector<AnimPattern>& patterns, uint32_t attr = 0, uint8_t flag = 0);
// One pattern of one frame covering the whole texture.
std::vector<uint8_t> wholeTextureAnim();
// Four 32 x 32 cells of a 64 x 64 texture: pattern 0 runs through the
// cells left to right, top to bottom; patterns 1-4 are one cell each.
std::vector<uint8_t> gridAnim2x2();

// "efs": parts of vertices and triangles.
struct StripVertex {
    float pos[3] = {0, 0, 0};
    uint8_t joints[4] = {0, 0, 0, 0};
    float normal[3] = {0, 1, 0};
    uint8_t weights[3] = {0, 0, 0};  // of joints 1-3, in 255ths
};
struct StripPart {
    std::vector<StripVertex> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
};
inline constexpr uint32_t kStripMagic = 0x00534645;
inline constexpr uint32_t kStripVersion = 0x20080912;
std::vector<uint8_t> writeStrip(const std::vector<StripPart>& parts, uint32_t joints);

// "vts": vertices; `count` overrides the header's vertex count when given.
inline constexpr uint32_t kVerticesMagic = 0x00535456;
inline constexpr uint32_t kVerticesVersion = 0x20080811;
std::vector<uint8_t> writeVertices(const std::vector<std::array<float, 4>>& vertices,
                                   std::optional<uint32_t> count = std::nullopt);

// "nls": `count` records of 240 bytes, record i filled with byte i.
inline constexpr uint32_t kNullsMagic = 0x00534C4E;
inline constexpr uint32_t kNullsRecord = 240;
std::vector<uint8_t> writeNulls(uint16_t count, uint32_t type, uint16_t version = 5);

// Writes the seed files of every effect reader into `folder`; false when a
// file cannot be written.
bool writeSeeds(const std::string& folder);

}  // namespace nEffectFixture
