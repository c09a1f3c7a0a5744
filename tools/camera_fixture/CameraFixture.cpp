#include "CameraFixture.h"

#include <cstring>

namespace kxfixture {

namespace {

template <class T>
void put(std::vector<uint8_t>& out, size_t at, T value) {
    if (out.size() < at + sizeof(value)) out.resize(at + sizeof(value));
    std::memcpy(out.data() + at, &value, sizeof(value));
}

template <class T>
void append(std::vector<uint8_t>& out, T value) {
    put(out, out.size(), value);
}

// Appends `bytes` at a 16-byte boundary; its offset, or 0 for nothing.
uint64_t appendBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return 0;
    out.resize((out.size() + 15) & ~size_t{15});
    const uint64_t offset = out.size();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return offset;
}

void writeVectorTrack(std::vector<uint8_t>& out, size_t at, const LcmVectorTrack& track) {
    put(out, at, track.kind);
    put(out, at + 4, track.word);
    for (int i = 0; i < 4; ++i) put(out, at + 24 + 4 * i, track.constant[i]);
    put(out, at + 16, appendBlock(out, track.keys));
    if (track.bounds) {
        std::vector<uint8_t> bounds(32);
        std::memcpy(bounds.data(), track.bounds->data(), 32);
        put(out, at + 40, appendBlock(out, bounds));
    }
}

void writeFloatTrack(std::vector<uint8_t>& out, size_t at, const LcmFloatTrack& track) {
    put(out, at, track.kind);
    put(out, at + 8, track.bias);
    put(out, at + 12, track.scale);
    put(out, at + 16, appendBlock(out, track.keys));
}

}  // namespace

std::vector<uint8_t> writeOcc(const std::vector<OccQuad>& quads, uint32_t version) {
    std::vector<uint8_t> out;
    append<uint32_t>(out, 0x0043434F);
    append(out, version);
    append(out, static_cast<uint32_t>(quads.size()));
    for (const OccQuad& quad : quads) {
        append<uint8_t>(out, quad.active ? 1 : 0);
        for (const auto& corner : quad.corners) {
            for (float value : corner) append(out, value);
        }
    }
    return out;
}

std::vector<uint8_t> writeLcm(const std::vector<std::optional<LcmCut>>& cuts, uint16_t version) {
    std::vector<uint8_t> out;
    append<uint32_t>(out, 0x004D434C);
    append(out, version);
    append(out, static_cast<uint16_t>(cuts.size()));
    out.resize(8 + 8 * cuts.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (!cuts[i]) continue;
        const LcmCut& cut = *cuts[i];
        const uint64_t at = appendBlock(out, std::vector<uint8_t>(240));
        put(out, 8 + 8 * i, at);
        put(out, at, cut.nearPlane);
        put(out, at + 12, cut.farPlane);
        for (size_t limit = 0; limit < 4; ++limit) put(out, at + 16 + 2 * limit, cut.rotationLimits[limit]);
        put(out, at + 4, cut.startFov);
        put(out, at + 8, cut.endFov);
        put(out, at + 32, cut.frameCount);
        put(out, at + 36, cut.fovType);
        writeVectorTrack(out, at + 48, cut.eye);
        writeVectorTrack(out, at + 96, cut.target);
        writeVectorTrack(out, at + 144, cut.rotation);
        writeFloatTrack(out, at + 192, cut.fov);
    }
    return out;
}

std::vector<uint8_t> vectorKeys(const std::vector<VectorKey>& keys) {
    std::vector<uint8_t> out;
    for (const VectorKey& key : keys) {
        append(out, key.x);
        append(out, key.y);
        append(out, key.z);
        append(out, key.duration);
    }
    return out;
}

std::vector<uint8_t> floatKeys(const std::vector<FloatKey>& keys) {
    std::vector<uint8_t> out;
    for (const FloatKey& key : keys) {
        append(out, key.value);
        append(out, key.duration);
    }
    return out;
}

LcmVectorTrack constantTrack(float x, float y, float z, float w) {
    LcmVectorTrack track;
    track.kind = 1;
    track.constant = {x, y, z, w};
    return track;
}

}  // namespace kxfixture
