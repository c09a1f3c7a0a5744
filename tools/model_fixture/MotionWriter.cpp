#include "model_fixture/MotionWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

void patch64(std::vector<uint8_t>& bytes, uint32_t offset, uint64_t value) {
    patch32(bytes, offset, uint32_t(value));
    patch32(bytes, offset + 4, uint32_t(value >> 32));
}

uint32_t readFlags(const std::vector<uint8_t>& bytes, uint32_t record) {
    uint32_t flags = 0;
    for (int i = 0; i < 4; ++i) flags |= uint32_t(bytes[record + 64 + i]) << (8 * i);
    return flags;
}

void alignTo(std::vector<uint8_t>& out, size_t alignment) {
    while (out.size() % alignment != 0) out.push_back(0);
}

// A signed 14-bit field of encoding 6: the value times 4096.
uint64_t fixed14(float value) {
    const long scaled = std::clamp(std::lround(value * 4096.0f), -8192L, 8191L);
    return uint64_t(scaled) & 0x3FFF;
}

uint32_t field(const VectorKey& key, const TrackBounds& bounds, int axis, uint32_t bits) {
    return quantise(key.value[axis], bounds.scale[axis], bounds.bias[axis], bits);
}

void encodeKey(std::vector<uint8_t>& out, uint8_t kind, const VectorKey& key, const TrackBounds& b) {
    const auto& v = key.value;
    const uint32_t d = key.duration;
    switch (kind) {
        case 3:
            putFloats(out, v.data(), 3);
            put32(out, d);
            break;
        case 4:
            for (int axis = 0; axis < 3; ++axis) put16(out, uint16_t(field(key, b, axis, 16)));
            put16(out, uint16_t(d));
            break;
        case 5:
            for (int axis = 0; axis < 3; ++axis) put8(out, uint8_t(field(key, b, axis, 8)));
            put8(out, uint8_t(d));
            break;
        case 6:
            put64(out, uint64_t(d & 0xFF) << 56 | fixed14(v[0]) << 42 | fixed14(v[1]) << 28 | fixed14(v[2]) << 14 |
                           fixed14(v[3]));
            break;
        case 7:
            put32(out, (d & 0xF) << 28 | field(key, b, 0, 7) << 21 | field(key, b, 1, 7) << 14 |
                           field(key, b, 2, 7) << 7 | field(key, b, 3, 7));
            break;
        case 8: putFloats(out, v.data(), 3); break;
        case 9: putFloats(out, v.data(), 4); break;
        case 11:
        case 12:
        case 13:
            put32(out, (d & 0xF) << 28 | field(key, b, 3, 14) << 14 | field(key, b, kind - 11, 14));
            break;
        case 14: {
            const uint32_t x = field(key, b, 0, 11), y = field(key, b, 1, 11), z = field(key, b, 2, 11),
                           w = field(key, b, 3, 11);
            put16(out, uint16_t(x | (y >> 6) << 11));
            put16(out, uint16_t((y & 0x3F) | (z >> 1) << 6));
            put16(out, uint16_t((z & 1) | w << 1 | (d & 0xF) << 12));
            break;
        }
        case 15: {
            const uint32_t x = field(key, b, 0, 9), y = field(key, b, 1, 9), z = field(key, b, 2, 9),
                           w = field(key, b, 3, 9);
            put8(out, uint8_t(x >> 1));
            put8(out, uint8_t((x & 1) | (y >> 2) << 1));
            put8(out, uint8_t((y & 3) | (z >> 3) << 2));
            put8(out, uint8_t((z & 7) | (w >> 4) << 3));
            put8(out, uint8_t((w & 15) | (d & 0xF) << 4));
            break;
        }
        default: break;
    }
}

void writeTrack(std::vector<uint8_t>& out, const TrackSpec& track) {
    put8(out, track.kind);
    put8(out, track.usage);
    put8(out, track.jointType);
    put8(out, track.jointNo);
    putF(out, track.weight);
    putZeros(out, 8);
    put64(out, 0);  // keys, patched
    putFloats(out, track.constant.data(), 4);
    put64(out, 0);  // bounds, patched
}

void writeMotionRecord(std::vector<uint8_t>& out, const MotionSpec& motion, uint32_t trackNum) {
    put64(out, 0);  // tracks, patched
    put32(out, trackNum);
    put32(out, motion.frames);
    put32(out, uint32_t(motion.loopFrame));
    putZeros(out, 12);
    putZeros(out, 32);
    uint32_t flags = motion.flags & ~(0x1Fu << 16);
    flags |= uint32_t(std::min<size_t>(motion.keyFrames.size(), 31)) << 16;
    if (motion.shareTracksWith >= 0) flags |= kFlagSharedTracks;
    put32(out, flags);
    put32(out, 0);
    put64(out, 0);  // sequence, patched
    put64(out, 0);  // key-frame tracks, patched
}

// Writes a motion's track array with its keys and bounds; the address of the array.
uint32_t writeTracks(std::vector<uint8_t>& out, const std::vector<TrackSpec>& tracks) {
    alignTo(out, 8);
    const uint32_t array = uint32_t(out.size());
    for (const TrackSpec& track : tracks) writeTrack(out, track);
    for (size_t i = 0; i < tracks.size(); ++i) {
        const uint32_t record = array + uint32_t(i) * kTrackSize;
        if (!tracks[i].keys.empty()) {
            alignTo(out, 4);
            patch64(out, record + 16, out.size());
            out.insert(out.end(), tracks[i].keys.begin(), tracks[i].keys.end());
        }
        if (tracks[i].bounds) {
            alignTo(out, 4);
            patch64(out, record + 40, out.size());
            putFloats(out, tracks[i].bounds->scale.data(), 4);
            putFloats(out, tracks[i].bounds->bias.data(), 4);
        }
    }
    return array;
}

uint32_t writeSequence(std::vector<uint8_t>& out, const std::array<std::vector<SpanSpec>, 4>& pages) {
    alignTo(out, 8);
    const uint32_t block = uint32_t(out.size());
    for (const auto& spans : pages) {
        putZeros(out, 64);
        put32(out, uint32_t(spans.size()));
        put32(out, 0);
        put64(out, 0);
    }
    for (size_t page = 0; page < pages.size(); ++page) {
        alignTo(out, 8);
        patch64(out, block + uint32_t(page) * kPageSize + 72, out.size());
        for (const SpanSpec& span : pages[page]) {
            put32(out, span.bits);
            put32(out, uint32_t(span.length));
        }
    }
    return block;
}

uint32_t writeKeyFrames(std::vector<uint8_t>& out, const std::vector<KeyFrameTrackSpec>& tracks) {
    alignTo(out, 8);
    const uint32_t array = uint32_t(out.size());
    for (const KeyFrameTrackSpec& track : tracks) {
        put32(out, track.valueKind | uint32_t(track.id) << 8);
        put32(out, uint32_t(track.keys.size()));
        put64(out, 0);
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        alignTo(out, 8);
        patch64(out, array + uint32_t(i) * 16 + 8, out.size());
        for (const KeyFrameKeySpec& key : tracks[i].keys) {
            put32(out, key.interpolation | uint32_t(key.frame) << 8);
            put32(out, key.value);
            putF(out, key.tangentOut);
            putF(out, key.tangentIn);
        }
    }
    return array;
}

}  // namespace

uint32_t quantise(float value, float scale, float bias, uint32_t bits) {
    const float range = float((1u << bits) - 1 - 15);
    const float stored = scale != 0.0f ? 8.0f + std::round(range * (value - bias) / scale) : 8.0f;
    return uint32_t(std::clamp(stored, 0.0f, float((1u << bits) - 1)));
}

std::vector<uint8_t> encodeKeys(uint8_t kind, const std::vector<VectorKey>& keys, const TrackBounds& bounds) {
    std::vector<uint8_t> out;
    for (const VectorKey& key : keys) encodeKey(out, kind, key, bounds);
    return out;
}

std::vector<uint8_t> writeMotionList(const MotionListSpec& list, MotionSections* sections) {
    std::vector<uint8_t> out;
    put32(out, list.magic);
    put16(out, list.version);
    put16(out, uint16_t(list.motions.size()));
    putZeros(out, 8 * list.motions.size());
    MotionSections at;
    at.motions.assign(list.motions.size(), 0);
    at.trackArrays.assign(list.motions.size(), 0);
    at.sequences.assign(list.motions.size(), 0);
    at.keyFrames.assign(list.motions.size(), 0);
    for (size_t i = 0; i < list.motions.size(); ++i) {
        if (!list.motions[i]) continue;
        const MotionSpec& motion = *list.motions[i];
        const bool shared = motion.shareTracksWith >= 0 && size_t(motion.shareTracksWith) < i &&
                            list.motions[size_t(motion.shareTracksWith)];
        const uint32_t trackNum =
            uint32_t(shared ? list.motions[size_t(motion.shareTracksWith)]->tracks.size() : motion.tracks.size());
        alignTo(out, 8);
        const uint32_t record = uint32_t(out.size());
        at.motions[i] = record;
        patch64(out, 8 + 8 * uint32_t(i), record);
        writeMotionRecord(out, motion, trackNum);
        at.trackArrays[i] = shared ? at.trackArrays[size_t(motion.shareTracksWith)] : writeTracks(out, motion.tracks);
        if (trackNum != 0) patch64(out, record, at.trackArrays[i]);
        if (motion.pages) {
            at.sequences[i] = writeSequence(out, *motion.pages);
            patch64(out, record + 72, at.sequences[i]);
        }
        if (!motion.keyFrames.empty()) {
            at.keyFrames[i] = writeKeyFrames(out, motion.keyFrames);
            patch64(out, record + 80, at.keyFrames[i]);
        }
    }
    at.end = uint32_t(out.size());
    if (sections != nullptr) *sections = at;
    return out;
}

std::array<float, 4> turnAboutY(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }
std::array<float, 4> turnAboutZ(float angle) { return {0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)}; }

TrackSpec encodedTrack(uint8_t kind, uint8_t usage, uint8_t jointNo, const std::vector<VectorKey>& keys,
                       std::optional<TrackBounds> bounds) {
    TrackSpec track;
    track.kind = kind;
    track.usage = usage;
    track.jointNo = jointNo;
    track.bounds = bounds;
    track.keys = encodeKeys(kind, keys, bounds.value_or(TrackBounds{}));
    return track;
}

namespace {

constexpr float kQuarter = 1.5707964f;

uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

MotionSpec figureWalk(int32_t loopFrame) {
    MotionSpec walk;
    walk.frames = 60;
    walk.loopFrame = loopFrame;
    walk.tracks.push_back(encodedTrack(3, 4, 255, {{{0, 0, 0, 0}, 59}, {{0, 0, 59, 0}, 0}}));
    walk.tracks.push_back(encodedTrack(6, 0, 2, {{turnAboutZ(0), 59}, {turnAboutZ(kQuarter), 0}}));
    walk.pages = std::array<std::vector<SpanSpec>, 4>{};
    // Spans of a page follow each other from frame 0: page 1 starts with 32 frames of no bits.
    (*walk.pages)[1].push_back({0, 32});
    for (uint32_t f = 0; f < 64; ++f) (*walk.pages)[f / 32].push_back({1u << (f % 32), 1});
    walk.keyFrames.push_back({0, 1, {{1, 0, 0, 0, 0}, {1, 10, 10, 0, 0}}});
    walk.keyFrames.push_back({1, 2, {{1, 0, floatBits(0.0f), 0, 0}, {1, 10, floatBits(10.0f), 0, 0}}});
    return walk;
}

}  // namespace

MotionListSpec figureMotions() {
    MotionListSpec list;
    list.motions.push_back(figureWalk(10));
    list.motions.push_back(figureWalk(-1));
    MotionSpec turn;
    turn.frames = 10;
    turn.tracks.push_back(encodedTrack(6, 3, 255, {{turnAboutY(0), 1}, {turnAboutY(kQuarter / 3), 0}}));
    list.motions.push_back(turn);
    MotionSpec pose;
    pose.frames = 30;
    pose.loopFrame = 0;
    pose.tracks.push_back(encodedTrack(6, 0, 2, {{turnAboutZ(kQuarter), 0}}));
    pose.tracks.push_back(encodedTrack(3, 1, 2, {{{0.5f, 0.25f, 0, 0}, 0}}));
    pose.tracks.push_back(encodedTrack(6, 0, 6, {{turnAboutY(kQuarter), 0}}));
    list.motions.push_back(pose);
    MotionSpec lift;
    lift.frames = 30;
    lift.tracks.push_back(encodedTrack(6, 0, 2, {{turnAboutZ(2 * kQuarter), 0}}));
    lift.tracks.back().weight = 0.5f;
    lift.tracks.push_back(encodedTrack(3, 1, 2, {{{1, 0, 0, 0}, 0}}));
    lift.tracks.push_back(encodedTrack(3, 1, 1, {{{0, 1, 0, 0}, 0}}));
    list.motions.push_back(lift);
    MotionSpec stretch;
    stretch.frames = 30;
    stretch.tracks.push_back(encodedTrack(3, 2, 1, {{{2, 2, 2, 0}, 0}}));
    list.motions.push_back(stretch);
    MotionSpec climb;
    climb.frames = 40;
    climb.loopFrame = 0;
    climb.tracks.push_back(encodedTrack(3, 4, 255, {{{0, 0, 0, 0}, 39}, {{0, 19.5f, 39, 0}, 0}}));
    list.motions.push_back(climb);
    MotionSpec endless;
    endless.frames = 0;
    endless.loopFrame = 0;
    list.motions.push_back(endless);
    MotionSpec aim;
    aim.frames = 30;
    aim.tracks.push_back(encodedTrack(6, 0, 1, {{turnAboutY(0), 0}}));
    aim.tracks.back().jointType = 5;
    list.motions.push_back(aim);
    return list;
}

MotionListSpec poseMotion(const std::vector<PoseChannel>& channels) {
    MotionSpec motion;
    motion.frames = 10;
    motion.loopFrame = 0;
    for (const PoseChannel& channel : channels) {
        motion.tracks.push_back(encodedTrack(6, 0, channel.jointNo, {{channel.rotation, 0}}));
        motion.tracks.back().jointType = channel.jointType;
        motion.tracks.push_back(encodedTrack(3, 1, channel.jointNo, {{channel.translation, 0}}));
        motion.tracks.back().jointType = channel.jointType;
    }
    MotionListSpec list;
    list.motions.push_back(motion);
    return list;
}

MotionListSpec treeMotion(uint32_t joints, uint32_t frames) {
    MotionSpec motion;
    motion.frames = frames;
    motion.loopFrame = 0;
    const TrackBounds unit{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    for (uint32_t j = 0; j < joints; ++j) {
        std::vector<VectorKey> rotations, translations;
        for (uint32_t f = 0; f <= frames; ++f) {
            const float phase = 0.05f * float(f) + 0.1f * float(j);
            const uint32_t duration = f < frames ? 1 : 0;
            rotations.push_back({turnAboutY(std::sin(phase)), duration});
            translations.push_back({{0.1f * std::cos(phase), 0.25f, 0.1f * std::sin(phase), 0}, duration});
        }
        motion.tracks.push_back(encodedTrack(7, 0, uint8_t(j), rotations, unit));
        motion.tracks.push_back(encodedTrack(4, 1, uint8_t(j), translations, unit));
    }
    MotionListSpec list;
    list.motions.push_back(motion);
    return list;
}

MotionListSpec armMotion() {
    MotionSpec motion;
    motion.frames = 60;
    motion.loopFrame = 0;
    const TrackBounds unit{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    motion.tracks.push_back(encodedTrack(6, 0, 0, {{turnAboutZ(0), 0}}));
    motion.tracks.push_back(encodedTrack(4, 1, 0, {{{0, 0, 0, 0}, 0}}, unit));
    motion.tracks.push_back(encodedTrack(6, 0, 1, {{turnAboutZ(0), 30}, {turnAboutZ(kQuarter), 30}, {turnAboutZ(0), 0}}));
    motion.tracks.push_back(encodedTrack(4, 1, 1, {{{1, 0, 0, 0}, 0}}, unit));
    MotionListSpec list;
    list.motions.push_back(motion);
    return list;
}

std::array<float, 4> turnAboutX(float angle) { return {std::sin(angle / 2), 0, 0, std::cos(angle / 2)}; }

MotionListSpec legsWalk() {
    MotionSpec walk;
    walk.frames = 60;
    walk.loopFrame = 0;
    const TrackBounds unit{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    walk.tracks.push_back(encodedTrack(3, 4, 255, {{{0, 0, 0, 0}, 59}, {{0, 0, 1.2f, 0}, 0}}));
    constexpr float kSwing = kQuarter / 2;
    const struct {
        uint8_t hip;
        float x, phase;
    } legs[2] = {{1, 0.2f, 1.0f}, {5, -0.2f, -1.0f}};
    for (const auto& leg : legs) {
        walk.tracks.push_back(encodedTrack(6, 0, leg.hip, {{turnAboutX(-kSwing * leg.phase), 30},
                                                           {turnAboutX(kSwing * leg.phase), 30},
                                                           {turnAboutX(-kSwing * leg.phase), 0}}));
        walk.tracks.push_back(encodedTrack(4, 1, leg.hip, {{{leg.x, 0, 0, 0}, 0}}, unit));
        const float bend = kSwing * (leg.phase > 0 ? 1.0f : 0.0f);
        walk.tracks.push_back(encodedTrack(6, 0, uint8_t(leg.hip + 1), {{turnAboutX(bend), 30},
                                                                        {turnAboutX(kSwing - bend), 30},
                                                                        {turnAboutX(bend), 0}}));
        walk.tracks.push_back(encodedTrack(4, 1, uint8_t(leg.hip + 1), {{{0, -0.45f, 0, 0}, 0}}, unit));
    }
    MotionListSpec list;
    list.motions.push_back(walk);
    return list;
}

std::vector<uint8_t> longRotationTrack(uint32_t keys) {
    TrackBounds bounds{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    std::vector<VectorKey> list;
    for (uint32_t i = 0; i < keys; ++i) list.push_back({turnAboutY(0.01f * float(i)), i + 1 < keys ? 1u : 0u});
    return encodeKeys(7, list, bounds);
}

MotionListSpec sampleMotionList() {
    MotionListSpec list;
    const TrackBounds unit{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    const TrackBounds wide{{20, 20, 20, 0}, {-10, -10, -10, 0}};
    for (uint8_t kind = 0; kind < 16; ++kind) {
        MotionSpec motion;
        motion.frames = 30;
        const bool quaternion = kind == 6 || kind == 7 || kind == 9 || kind >= 11;
        std::vector<VectorKey> keys;
        if (quaternion) {
            keys = {{turnAboutY(0.0f), 10}, {turnAboutY(1.0f), 10}, {turnAboutY(2.0f), 10}, {turnAboutY(2.5f), 0}};
        } else {
            keys = {{{0, 1, 2, 0}, 10}, {{3, -1, 5, 0}, 10}, {{-4, 0, 1, 0}, 10}, {{1, 1, 1, 0}, 0}};
        }
        if (kind == 8 || kind == 9) {  // one frame a key
            keys.clear();
            for (uint32_t f = 0; f < 31; ++f) {
                keys.push_back({quaternion ? turnAboutY(0.1f * float(f)) : std::array<float, 4>{float(f), 0, -float(f), 0}, 1});
            }
        }
        std::optional<TrackBounds> bounds;
        if (kind == 4 || kind == 5) bounds = wide;
        if (kind == 7 || kind >= 11) bounds = unit;
        if (kind >= 11 && kind <= 13) {
            // One axis turns; the other two components come from the bias.
            TrackBounds axis{{0, 0, 0, 2}, {0, 0, 0, -1}};
            axis.scale[kind - 11] = 2;
            axis.bias[kind - 11] = -1;
            bounds = axis;
            for (VectorKey& key : keys) std::swap(key.value[1], key.value[kind - 11]);
        }
        TrackSpec rotation = encodedTrack(kind, quaternion || kind <= 2 || kind == 10 ? 0 : 1, 10, keys, bounds);
        if (kind == 1 || kind == 2) rotation.constant = {0.5f, -0.5f, 0.25f, 1.0f};
        motion.tracks.push_back(rotation);
        motion.tracks.push_back(encodedTrack(3, 1, 20, {{{0, 1, 0, 0}, 15}, {{0, 2, 0, 0}, 15}, {{0, 3, 0, 0}, 0}}));
        list.motions.push_back(motion);
    }
    // A looping walk with root tracks, pages and key-frame channels.
    MotionSpec walk;
    walk.frames = 40;
    walk.loopFrame = 0;
    walk.flags = 1;
    walk.tracks.push_back(encodedTrack(3, 4, 255, {{{0, 0, 0, 0}, 40}, {{0, 0, 40, 0}, 0}}));
    walk.tracks.push_back(encodedTrack(9, 3, 255, {{turnAboutY(0.0f), 1}, {turnAboutY(0.0f), 0}}));
    walk.tracks.push_back(encodedTrack(6, 0, 30, {{turnAboutY(0.5f), 20}, {turnAboutY(-0.5f), 20}, {turnAboutY(0.5f), 0}}));
    walk.tracks.back().jointType = 4;
    walk.pages = std::array<std::vector<SpanSpec>, 4>{};
    (*walk.pages)[0] = {{1, 10}, {2, 20}, {4, 10}};
    (*walk.pages)[2] = {{0x80000000u, 40}};
    walk.keyFrames.push_back({0, 7, {{1, 0, 5, 0, 0}, {0, 20, uint32_t(-3), 0, 0}}});
    KeyFrameTrackSpec floats{1, 8, {}};
    const float values[] = {0.0f, 1.0f};
    for (int k = 0; k < 2; ++k) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[k], 4);
        floats.keys.push_back({2, uint16_t(k * 39), bits, 0.5f, -0.5f});
    }
    walk.keyFrames.push_back(floats);
    list.motions.push_back(walk);
    // An empty entry, then a motion that shares the walk's track array.
    list.motions.push_back(std::nullopt);
    MotionSpec shared = walk;
    shared.shareTracksWith = 16;
    shared.pages.reset();
    shared.keyFrames.clear();
    list.motions.push_back(shared);
    return list;
}

std::vector<Named> validMotionFiles() {
    std::vector<Named> files;
    files.push_back({"sample", writeMotionList(sampleMotionList())});
    MotionListSpec empty;
    files.push_back({"no motions", writeMotionList(empty)});
    MotionListSpec longTrack;
    MotionSpec motion;
    motion.frames = 600;
    TrackSpec track;
    track.kind = 7;
    track.keys = longRotationTrack(600);
    track.bounds = TrackBounds{{2, 2, 2, 2}, {-1, -1, -1, -1}};
    motion.tracks.push_back(track);
    longTrack.motions.push_back(motion);
    files.push_back({"600 keys", writeMotionList(longTrack)});
    // The sharing bit on both sharers, and on neither: every field is
    // relocated once either way.
    for (const bool both : {true, false}) {
        MotionSections at;
        std::vector<uint8_t> bytes = writeMotionList(sampleMotionList(), &at);
        const uint32_t record = both ? at.motions[16] : at.motions[18];
        const uint32_t flags = readFlags(bytes, record);
        patch32(bytes, record + 64, both ? flags | kFlagSharedTracks : flags & ~kFlagSharedTracks);
        files.push_back({both ? "sharing bit on both" : "sharing bit on neither", bytes});
    }
    {
        // A negative span count has no spans.
        MotionSections at;
        std::vector<uint8_t> bytes = writeMotionList(sampleMotionList(), &at);
        patch32(bytes, at.sequences[16] + 64, uint32_t(-1));
        files.push_back({"span count -1", bytes});
    }
    // The last key does not end the track and reaches the file's end: the
    // cursor stops on the last key inside the image.
    MotionListSpec open;
    MotionSpec last;
    last.frames = 100;
    last.tracks.push_back(encodedTrack(3, 1, 10, {{{1, 2, 3, 0}, 5}, {{4, 5, 6, 0}, 5}}));
    open.motions.push_back(last);
    files.push_back({"keys without a final key", writeMotionList(open)});
    return files;
}

std::vector<Named> brokenMotionFiles() {
    std::vector<Named> files;
    MotionListSpec list = sampleMotionList();
    for (uint16_t version : {66, 68}) {
        list.version = version;
        files.push_back({"version " + std::to_string(version), writeMotionList(list)});
    }
    list = sampleMotionList();
    list.magic = 0x004D544C;  // "LTM"
    files.push_back({"magic LTM", writeMotionList(list)});
    MotionSections at;
    const std::vector<uint8_t> sample = writeMotionList(sampleMotionList(), &at);
    auto patched = [&](const char* name, uint32_t offset, uint64_t value) {
        std::vector<uint8_t> bytes = sample;
        patch64(bytes, offset, value);
        files.push_back({name, bytes});
    };
    patched("motion past the end", 8, at.end);
    patched("motion inside the header", 8, 4);
    patched("track array over the motion table", at.motions[0], 8);
    patched("key array past the end", at.trackArrays[0] + kTrackSize + 16, at.end + 16);
    patched("bounds past the end", at.trackArrays[4] + 40, at.end - 8);
    patched("track array inside another motion", at.motions[1], at.motions[2] + 8);
    {
        std::vector<uint8_t> bytes = sample;
        patch32(bytes, at.motions[0] + 8, 0x10000000);
        files.push_back({"track count beyond the file", bytes});
        bytes = sample;
        patch32(bytes, at.sequences[16] + 64, 0x7FFFFFFF);
        files.push_back({"span count 2^31 - 1", bytes});
        bytes = sample;
        patch32(bytes, at.keyFrames[16] + 4, 1000000);
        files.push_back({"key-frame key count beyond the file", bytes});
    }
    std::vector<uint8_t> cut = sample;
    cut.resize(at.motions[0] + 40);
    files.push_back({"cut inside the first motion", cut});
    return files;
}

}  // namespace nModelFixture
