#pragma once
// Writer of motion lists ("lmt") for tests, fuzz seeds and benchmarks: key
// encoders for every track encoding, motion records with tracks, sequence
// pages and key-frame channels, shared track arrays, and a set of valid and
// broken files. Records are aligned to 8 bytes, key arrays to 4; every
// offset is resolved when the file is written.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

inline constexpr uint32_t kMotionMagic = 0x00544D4C;  // "LMT\0"
inline constexpr uint16_t kMotionVersion = 67;
inline constexpr uint32_t kMotionSize = 88;
inline constexpr uint32_t kTrackSize = 48;
inline constexpr uint32_t kPageSize = 80;
inline constexpr uint32_t kFlagSharedTracks = 1u << 24;

// One key of a vector or quaternion track: its value (x, y, z, w) and the
// frames to the next key (0 ends the track).
struct VectorKey {
    std::array<float, 4> value{};
    uint32_t duration = 0;
};
// Scale and bias of the quantised encodings.
struct TrackBounds {
    std::array<float, 4> scale{1, 1, 1, 1};
    std::array<float, 4> bias{};
};

// The key bytes of an encoding (0-15); quantised components go through the
// bounds, u = 8 + round(D x (v - bias) / scale), clamped to the field.
std::vector<uint8_t> encodeKeys(uint8_t kind, const std::vector<VectorKey>& keys, const TrackBounds& bounds = {});
// The stored field of a quantised value (bits 7, 8, 9, 11, 14 or 16).
uint32_t quantise(float value, float scale, float bias, uint32_t bits);

struct TrackSpec {
    uint8_t kind = 0;
    uint8_t usage = 0;
    uint8_t jointType = 2;
    uint8_t jointNo = 0;
    float weight = 1.0f;
    std::array<float, 4> constant{};
    std::vector<uint8_t> keys;  // encoded keys; empty: no key array
    std::optional<TrackBounds> bounds;
};

struct SpanSpec {
    uint32_t bits = 0;
    int32_t length = 0;
};

struct KeyFrameKeySpec {
    uint8_t interpolation = 0;  // 0 hold, 1 linear, 2 Hermite
    uint16_t frame = 0;
    uint32_t value = 0;  // s32 or f32 bits
    float tangentOut = 0.0f;
    float tangentIn = 0.0f;
};
struct KeyFrameTrackSpec {
    uint8_t valueKind = 0;  // 0 s32, 1 f32
    uint16_t id = 0;
    std::vector<KeyFrameKeySpec> keys;
};

struct MotionSpec {
    std::vector<TrackSpec> tracks;
    uint32_t frames = 1;
    int32_t loopFrame = -1;
    uint32_t flags = 0;  // bits 16-20 are filled from the key-frame tracks
    // Four pages of spans; unset: no sequence block.
    std::optional<std::array<std::vector<SpanSpec>, 4>> pages;
    std::vector<KeyFrameTrackSpec> keyFrames;
    // An earlier motion whose track array this one uses instead of its own.
    int shareTracksWith = -1;
};

struct MotionListSpec {
    uint32_t magic = kMotionMagic;
    uint16_t version = kMotionVersion;
    std::vector<std::optional<MotionSpec>> motions;  // unset: an empty entry
};

// Where the writer put the records (file offsets), for patching.
struct MotionSections {
    std::vector<uint32_t> motions;      // 0 for empty entries
    std::vector<uint32_t> trackArrays;  // per motion
    std::vector<uint32_t> sequences;    // per motion, 0 for none
    std::vector<uint32_t> keyFrames;    // per motion, 0 for none
    uint32_t end = 0;
};

std::vector<uint8_t> writeMotionList(const MotionListSpec& list, MotionSections* sections = nullptr);

// A track of an encoding with keys, on a joint number (255: none).
TrackSpec encodedTrack(uint8_t kind, uint8_t usage, uint8_t jointNo, const std::vector<VectorKey>& keys,
                       std::optional<TrackBounds> bounds = std::nullopt);
// Rotations by `angle` radians about y and about z.
std::array<float, 4> turnAboutY(float angle);
std::array<float, 4> turnAboutZ(float angle);

// The motions of the generated figure (ModelWriter's figure()), by entry:
// 0 a walk of 60 frames looping to frame 10: a root translation of +1
//   along z a frame, the left arm (2) turning about z, one sequence span a
//   frame (frame f sets bit f of page 0, or bit f - 32 of page 1) and two
//   key-frame channels with keys at frames 0 (value 0, linear) and 10
//   (value 10), integer (identifier 1) and float (identifier 2);
// 1 the same motion without loop;
// 2 a turn of 10 frames without loop: the root rotation goes from the
//   identity at frame 0 to 30 degrees about y at frame 1;
// 3 a pose of 30 frames looping to 0: the left arm turned a quarter about z
//   at (0.5, 0.25, 0), the head turned a quarter about y;
// 4 a lift of 30 frames: the left arm turned a half about z with weight 0.5
//   and moved to (1, 0, 0) with weight 1, the spine moved to (0, 1, 0);
// 5 a stretch of 30 frames: the spine scaled by 2;
// 6 a climb of 40 frames looping to frame 0: a root translation of
//   (0, 0.5, 1) a frame;
// 7 a looping motion of 0 frames and no tracks;
// 8 an aim of 30 frames: a rotation track on the spine giving it joint
//   type 5 (so joint 2 gets type 2 and joint 3 type 20).
MotionListSpec figureMotions();
// One looping motion of `frames` frames on jointTree(joints): every joint a
// rotation track of encoding 7 and a translation track of encoding 4, one
// key a frame.
MotionListSpec treeMotion(uint32_t joints, uint32_t frames);
// One looping motion of 60 frames on skinnedArm(): the elbow (joint 1, at
// (1, 0, 0)) turns about z from 0 at frame 0 to a quarter at frame 30 and
// back at frame 60; the shoulder stays.
MotionListSpec armMotion();
// One looping walk of 60 frames on skinnedLegs(): a root translation of
// (0, 0, 1.2) over the motion, the hips (joints 1 and 5) swinging a
// quarter turn apart about x in opposite phase, the knees (2 and 6)
// bending in their swing.
MotionListSpec legsWalk();
std::array<float, 4> turnAboutX(float angle);

// The channels a joint-adjustment motion holds for one joint: its joint
// number, its rotation and translation (both constant), and the joint type
// its tracks carry (2: none).
struct PoseChannel {
    uint8_t jointNo = 0;
    std::array<float, 4> translation{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    uint8_t jointType = 2;
};
// One looping motion of 10 frames with a rotation and a translation track
// (encodings 6 and 3, one key) for each channel: the poses, goals and pole
// vectors that the joint adjustment's solvers read.
MotionListSpec poseMotion(const std::vector<PoseChannel>& channels);

// A motion per track encoding 0-15 (tracks on joint numbers 10, 20 and 30),
// a looping walk with root tracks, sequence pages and key-frame channels,
// and a second motion that shares the first one's tracks.
MotionListSpec sampleMotionList();
// A track of `keys` keys of encoding 7 (rotations about y), one frame each.
std::vector<uint8_t> longRotationTrack(uint32_t keys);

// Valid lists, and lists a careful loader refuses.
std::vector<Named> validMotionFiles();
std::vector<Named> brokenMotionFiles();

}  // namespace nModelFixture
