#pragma once
// Writers of the camera subsystem's binary fixtures: occluder files "occ" and
// camera lists "lcm". Each follows the file layout alone and links nothing of
// the engine, so fixtures test the readers against the format.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kxfixture {

// ---- Occluders ----

struct OccQuad {
    bool active = true;
    // Corners x, y, z, w in order around the quad.
    std::array<std::array<float, 4>, 4> corners{};
};
std::vector<uint8_t> writeOcc(const std::vector<OccQuad>& quads, uint32_t version = 3411);

// ---- Camera lists ----

// A vector or quaternion track: an encoding, the cursor's word, the keys as
// bytes (back to back), a constant and an optional bounds record.
struct LcmVectorTrack {
    uint8_t kind = 0;
    uint32_t word = 0;
    std::vector<uint8_t> keys;
    std::array<float, 4> constant{};
    std::optional<std::array<float, 8>> bounds;  // scale x, y, z, w, bias x, y, z, w
};
struct LcmFloatTrack {
    uint8_t kind = 0;
    float bias = 0.0f;  // the constant of encoding 2
    float scale = 0.0f;
    std::vector<uint8_t> keys;
};
struct LcmCut {
    uint32_t frameCount = 2;
    uint32_t fovType = 0;
    int32_t startFov = 0;  // also read as the depth start
    int32_t endFov = 0;    // and the depth end
    int32_t nearPlane = 0;
    int32_t farPlane = 0;
    // Rotation limits: negative X, positive X, positive Y, negative Y.
    std::array<uint16_t, 4> rotationLimits{};
    LcmVectorTrack eye;
    LcmVectorTrack target;
    LcmVectorTrack rotation;
    LcmFloatTrack fov;
};
// Cuts by number; an empty entry is stored as offset 0.
std::vector<uint8_t> writeLcm(const std::vector<std::optional<LcmCut>>& cuts, uint16_t version = 5);

// Keys of encoding 3 (float x, y, z, u32 duration) and of float encoding 3
// (float value, u32 duration). End a track with a duration of 0.
struct VectorKey {
    float x, y, z;
    uint32_t duration;
};
std::vector<uint8_t> vectorKeys(const std::vector<VectorKey>& keys);
struct FloatKey {
    float value;
    uint32_t duration;
};
std::vector<uint8_t> floatKeys(const std::vector<FloatKey>& keys);
// A constant vector track (encoding 1).
LcmVectorTrack constantTrack(float x, float y, float z, float w);

}  // namespace kxfixture
