#pragma once
// Writers of the sound resources' binary fixtures: curve sets "scsr",
// directional sets "sdsr", banks "sbkr", SE requests "srqr" and stream
// requests "stqr". Each follows the file layout alone.
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

namespace kxfixture {

using CurvePoints = std::vector<std::pair<float, float>>;

struct ScsrCurve {
    float maxDistance = 100.0f;
    float zeroValue = 1.0f;
    float endValue = 0.0f;
    CurvePoints points;
};
struct ScsrFile {
    std::vector<std::array<int16_t, 4>> index; // unused, volume, reverb, LFE
    std::vector<ScsrCurve> curves;
};
std::vector<uint8_t> writeScsr(const ScsrFile& file);

// The curve records shared by directional sets and request files.
struct DirectionalCurve {
    float zeroValue = 0.0f;
    float piValue = 0.0f;
    CurvePoints points;
};
struct SdsrFile {
    std::vector<std::pair<uint32_t, int32_t>> index; // number, curve (-1 none)
    std::vector<DirectionalCurve> curves;
};
std::vector<uint8_t> writeSdsr(const SdsrFile& file);

// A fixed-size record filled field by field at byte offsets.
template <size_t N>
struct Record {
    std::array<uint8_t, N> bytes{};
    template <class T>
    Record& set(size_t offset, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
};

// Bank entries: the 80 bytes after the path, offsets as the file has them.
struct SbkrEntry {
    std::string path;  // empty: no source
    Record<80> data;
};
// An entry of class `classId` chosen for any velocity and any note, with a
// weight and its window, at unit volume (root note 60).
SbkrEntry sbkrEntry(const std::string& path, uint32_t classId, uint8_t weight, uint16_t windowLow,
                    uint16_t windowHigh);
struct SbkrGroup {
    uint16_t number = 0;
    bool singleVoice = false;
    bool noRepeat = false;
    uint64_t first = 0;
    uint32_t count = 0;
    uint32_t totalWeight = 0;
    uint8_t rangeId = 0;
};
struct SbkrRange {
    float gain = 1.0f;
    uint8_t id = 0;
    int16_t pitch = 0;
};
struct SbkrFile {
    std::vector<SbkrGroup> groups;
    std::vector<SbkrEntry> entries;
    std::vector<SbkrRange> ranges;
};
std::vector<uint8_t> writeSbkr(const SbkrFile& file);

// The record arrays of request files, with index references (-1 none).
struct SpeakerSetRecord {
    uint32_t mode = 0;
    uint32_t count = 0;
    int64_t first = -1;
};
struct SpeakerRecord {
    float position[3] = {};
    float angle[3] = {};
    int64_t curve = -1;
};
struct CurveRecord {
    uint32_t count = 0;
    float zeroValue = 0.0f;
    float piValue = 0.0f;
    int64_t first = -1;
};
struct RequestRecords {
    std::vector<SpeakerSetRecord> speakerSets;
    std::vector<SpeakerRecord> speakers;
    std::vector<CurveRecord> curves;
    CurvePoints points;
};

// SE request entries (144 bytes): number at 0, type at 8, next number at 28,
// group at 30, bank index at 84, speaker set at 132.
Record<144> srqrEntry(uint16_t number, int32_t type, int16_t next, int16_t group, int32_t bankIndex);
struct SrqrFile {
    std::vector<Record<144>> entries;
    std::vector<std::string> bankPaths;
    RequestRecords records;
};
std::vector<uint8_t> writeSrqr(const SrqrFile& file);

// Stream request sources and entries (152 bytes): number at 0, type at 8,
// source kind at 12, next number at 32, source index at 92, load mode at 96,
// speaker set at 128.
struct StqrSource {
    std::string path;
    uint32_t values[8] = {0, 0, 2, 0, 0, 0, 0, 0}; // channels at +16, class id at +32
};
Record<152> stqrEntry(uint16_t number, int32_t type, uint32_t kind, int16_t next, int32_t sourceIndex);
struct StqrFile {
    std::vector<StqrSource> sources;
    std::vector<Record<152>> entries;
    RequestRecords records;
};
std::vector<uint8_t> writeStqr(const StqrFile& file);

} // namespace kxfixture
