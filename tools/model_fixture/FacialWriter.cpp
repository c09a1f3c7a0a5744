#include "model_fixture/FacialWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

std::vector<uint8_t> writeFacial(const FacialSpec& spec) {
    std::vector<uint8_t> out;
    put32(out, spec.magic);
    put32(out, spec.version);
    put32(out, spec.trackCountOverride >= 0 ? uint32_t(spec.trackCountOverride) : uint32_t(spec.tracks.size()));
    put32(out, spec.frames);
    put32(out, uint32_t(spec.eyeRight));
    put32(out, uint32_t(spec.eyeLeft));
    put8(out, spec.eyeFixed);
    out.insert(out.end(), spec.uninterpreted.begin(), spec.uninterpreted.end());
    for (const FacialTrack& track : spec.tracks) {
        put32(out, uint32_t(track.keys.size()));
        putF(out, track.defaultValue);
        for (const FacialKey& key : track.keys) {
            put32(out, uint32_t(key.frame));
            put32(out, key.interpolation);
            const float fields[] = {key.value, key.rtany, key.ltany, key.right, key.left, key.rtanx, key.ltanx};
            putFloats(out, fields, 7);
        }
    }
    return out;
}

FacialSpec sampleFacial() {
    FacialSpec spec;
    spec.eyeRight = 2;
    spec.eyeLeft = 3;
    for (size_t i = 0; i < spec.uninterpreted.size(); ++i) spec.uninterpreted[i] = uint8_t(0xA0 + i);
    const FacialTrack eye{0.0f, {{0, 2, 0.0f}, {50, 2, 0.25f}, {99, 2, -0.25f}}};
    spec.tracks = {eye, eye, eye, eye};
    FacialTrack everyKind{0.5f, {}};
    for (uint32_t kind = 0; kind <= 4; ++kind) {
        FacialKey key{int32_t(kind * 20), kind, float(kind) * 0.2f};
        key.rtany = 0.1f;
        key.ltany = -0.1f;
        key.right = key.value;
        key.left = key.value + 0.1f;
        key.rtanx = 5.0f;
        key.ltanx = 5.0f;
        everyKind.keys.push_back(key);
    }
    everyKind.keys.push_back({99, 1, 1.0f});
    spec.tracks.push_back(everyKind);
    spec.tracks.push_back({0.75f, {}});
    return spec;
}

std::vector<Named> validFacialFiles() {
    std::vector<Named> files;
    FacialSpec empty;
    files.push_back({"no tracks", writeFacial(empty)});
    FacialSpec eyes = sampleFacial();
    eyes.tracks.resize(4);
    files.push_back({"eye tracks only", writeFacial(eyes)});
    files.push_back({"every interpolation", writeFacial(sampleFacial())});
    FacialSpec fixed = sampleFacial();
    fixed.eyeFixed = 1;
    files.push_back({"eyes fixed", writeFacial(fixed)});
    return files;
}

std::vector<Named> brokenFacialFiles() {
    std::vector<Named> files;
    FacialSpec magic = sampleFacial();
    magic.magic ^= 1;
    files.push_back({"wrong magic", writeFacial(magic)});
    FacialSpec version = sampleFacial();
    version.version += 1;
    files.push_back({"version off by one", writeFacial(version)});
    FacialSpec tooMany = sampleFacial();
    tooMany.trackCountOverride = 0x7FFFFFFF;
    files.push_back({"track count past the file", writeFacial(tooMany)});
    std::vector<uint8_t> keysPast = writeFacial(sampleFacial());
    keysPast[kFacialHeaderSize] = 0xFF;  // the first track's key count
    keysPast[kFacialHeaderSize + 3] = 0x0F;
    files.push_back({"keys past the end", keysPast});
    std::vector<uint8_t> cut = writeFacial(sampleFacial());
    cut.resize(kFacialHeaderSize + 8 + kFacialKeySize + 10);
    files.push_back({"cut inside a key", cut});
    std::vector<uint8_t> shortHeader = writeFacial(FacialSpec{});
    shortHeader.resize(30);
    files.push_back({"cut inside the header", shortHeader});
    return files;
}

}  // namespace nModelFixture
