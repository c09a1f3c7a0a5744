#include "sound_fixture/SoundResourceFixture.h"

#include <cstring>

namespace kxfixture {

namespace {

class Bytes {
public:
    template <class T>
    void put(T value) {
        const size_t at = out.size();
        out.resize(at + sizeof(T));
        std::memcpy(out.data() + at, &value, sizeof(T));
    }
    template <class T>
    void patch(size_t at, T value) {
        std::memcpy(out.data() + at, &value, sizeof(T));
    }
    void text(const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
    void align(size_t boundary) {
        while (out.size() % boundary != 0) out.push_back(0);
    }
    std::vector<uint8_t> out;
};

constexpr uint64_t kNone = ~0ull;

} // namespace

std::vector<uint8_t> writeScsr(const ScsrFile& file) {
    Bytes b;
    b.put<uint32_t>(0x52534353);
    b.put<uint32_t>(2);
    b.put<uint32_t>(static_cast<uint32_t>(file.index.size()));
    b.put<uint32_t>(static_cast<uint32_t>(file.curves.size()));
    for (const auto& record : file.index) {
        for (int16_t value : record) b.put<int16_t>(value);
    }
    const size_t offsets = b.out.size();
    for (size_t i = 0; i < file.curves.size(); ++i) b.put<uint64_t>(0);
    for (size_t i = 0; i < file.curves.size(); ++i) {
        const ScsrCurve& curve = file.curves[i];
        b.patch<uint64_t>(offsets + 8 * i, b.out.size());
        b.put<uint32_t>(static_cast<uint32_t>(curve.points.size()));
        b.put<float>(curve.maxDistance);
        b.put<float>(curve.zeroValue);
        b.put<float>(curve.endValue);
        for (const auto& [position, value] : curve.points) {
            b.put<float>(position);
            b.put<float>(value);
        }
    }
    return b.out;
}

std::vector<uint8_t> writeSdsr(const SdsrFile& file) {
    Bytes b;
    b.put<uint32_t>(0x52534453);
    b.put<uint32_t>(2);
    b.put<uint32_t>(static_cast<uint32_t>(file.index.size()));
    b.put<uint32_t>(static_cast<uint32_t>(file.curves.size()));
    const size_t curves = 16 + 16 * file.index.size();
    for (const auto& [number, curve] : file.index) {
        b.put<uint32_t>(number);
        b.put<uint32_t>(0);
        b.put<uint64_t>(curve < 0 ? kNone : curves + 24 * static_cast<uint64_t>(curve));
    }
    size_t points = curves + 24 * file.curves.size();
    for (const DirectionalCurve& curve : file.curves) {
        b.put<uint32_t>(static_cast<uint32_t>(curve.points.size()));
        b.put<float>(curve.zeroValue);
        b.put<float>(curve.piValue);
        b.put<uint32_t>(0);
        b.put<uint64_t>(curve.points.empty() ? kNone : points);
        points += 8 * curve.points.size();
    }
    for (const DirectionalCurve& curve : file.curves) {
        for (const auto& [position, value] : curve.points) {
            b.put<float>(position);
            b.put<float>(value);
        }
    }
    return b.out;
}

SbkrEntry sbkrEntry(const std::string& path, uint32_t classId, uint8_t weight, uint16_t windowLow,
                    uint16_t windowHigh) {
    SbkrEntry entry;
    entry.path = path;
    entry.data.set<uint32_t>(0, classId).set<uint8_t>(8, weight).set<uint8_t>(9, 127);
    entry.data.set<uint8_t>(24, 0).set<uint8_t>(25, 127).set<uint8_t>(27, 127);
    entry.data.set<uint16_t>(62, windowLow).set<uint16_t>(64, windowHigh);
    entry.data.set<uint8_t>(75, 60).set<uint8_t>(76, 0).set<uint8_t>(77, 127);
    return entry;
}

std::vector<uint8_t> writeSbkr(const SbkrFile& file) {
    Bytes b;
    b.put<uint32_t>(0x524B4253);
    b.put<uint32_t>(4);
    b.put<uint32_t>(static_cast<uint32_t>(file.groups.size()));
    b.put<uint32_t>(static_cast<uint32_t>(file.entries.size()));
    b.put<uint32_t>(static_cast<uint32_t>(file.ranges.size()));
    for (const SbkrGroup& group : file.groups) {
        b.put<uint32_t>(group.number | uint32_t(group.singleVoice) << 16 | (group.count & 0x3FF) << 17 |
                        uint32_t(group.noRepeat) << 27);
        b.put<uint32_t>(0);
        b.put<uint64_t>(group.first);
        b.put<uint32_t>((group.totalWeight & 0xFFFFFF) | uint32_t(group.rangeId) << 24);
        b.put<uint32_t>(0);
    }
    for (const SbkrEntry& entry : file.entries) {
        b.text(entry.path);
        b.out.insert(b.out.end(), entry.data.bytes.begin(), entry.data.bytes.end());
    }
    for (const SbkrRange& range : file.ranges) {
        b.put<float>(range.gain);
        b.put<uint8_t>(range.id);
        b.put<uint8_t>(0);
        b.put<int16_t>(range.pitch);
    }
    return b.out;
}

namespace {

// Writes the four arrays and patches their offset fields.
void writeRecords(Bytes& b, const RequestRecords& records, size_t fields) {
    b.patch<uint64_t>(fields, records.speakerSets.empty() ? kNone : b.out.size());
    for (const SpeakerSetRecord& set : records.speakerSets) {
        b.put<uint32_t>(set.mode);
        b.put<uint32_t>(set.count);
        b.put<int64_t>(set.first);
    }
    b.patch<uint64_t>(fields + 8, records.speakers.empty() ? kNone : b.out.size());
    for (const SpeakerRecord& speaker : records.speakers) {
        for (float v : speaker.position) b.put<float>(v);
        for (float v : speaker.angle) b.put<float>(v);
        b.put<int64_t>(speaker.curve);
    }
    b.patch<uint64_t>(fields + 16, records.curves.empty() ? kNone : b.out.size());
    for (const CurveRecord& curve : records.curves) {
        b.put<uint32_t>(curve.count);
        b.put<float>(curve.zeroValue);
        b.put<float>(curve.piValue);
        b.put<uint32_t>(0);
        b.put<int64_t>(curve.first);
    }
    b.patch<uint64_t>(fields + 24, records.points.empty() ? kNone : b.out.size());
    for (const auto& [position, value] : records.points) {
        b.put<float>(position);
        b.put<float>(value);
    }
}

void putRecordCounts(Bytes& b, const RequestRecords& records) {
    b.put<uint32_t>(static_cast<uint32_t>(records.speakerSets.size()));
    b.put<uint32_t>(static_cast<uint32_t>(records.speakers.size()));
    b.put<uint32_t>(static_cast<uint32_t>(records.curves.size()));
    b.put<uint32_t>(static_cast<uint32_t>(records.points.size()));
}

} // namespace

Record<144> srqrEntry(uint16_t number, int32_t type, int16_t next, int16_t group, int32_t bankIndex) {
    Record<144> entry;
    entry.set<uint16_t>(0, number).set<uint8_t>(2, 60).set<uint8_t>(3, 127).set<int32_t>(8, type);
    entry.set<int16_t>(14, -1).set<int16_t>(16, -1).set<int16_t>(18, -1);
    entry.set<int16_t>(28, next).set<int16_t>(30, group).set<int16_t>(32, -1);
    entry.set<uint32_t>(56, ~0u).set<uint32_t>(60, ~0u).set<uint32_t>(64, ~0u).set<uint32_t>(108, ~0u);
    entry.set<int32_t>(84, bankIndex).set<int16_t>(116, -1).set<int16_t>(118, -1).set<int32_t>(132, -1);
    return entry;
}

std::vector<uint8_t> writeSrqr(const SrqrFile& file) {
    Bytes b;
    b.put<uint32_t>(0x52515253);
    b.put<uint32_t>(5);
    b.put<uint32_t>(static_cast<uint32_t>(file.entries.size()));
    putRecordCounts(b, file.records);
    b.put<uint32_t>(0);
    b.put<uint64_t>(0); // path table
    const size_t fields = b.out.size();
    for (int i = 0; i < 4; ++i) b.put<uint64_t>(kNone);
    for (const Record<144>& entry : file.entries) b.out.insert(b.out.end(), entry.bytes.begin(), entry.bytes.end());
    // The strings right after the table: the reader bounds the table by them.
    b.patch<uint64_t>(32, b.out.size());
    const size_t table = b.out.size();
    for (size_t i = 0; i < file.bankPaths.size(); ++i) b.put<uint64_t>(0);
    for (size_t i = 0; i < file.bankPaths.size(); ++i) {
        b.patch<uint64_t>(table + 8 * i, b.out.size());
        b.text(file.bankPaths[i]);
    }
    b.align(16);
    writeRecords(b, file.records, fields);
    return b.out;
}

Record<152> stqrEntry(uint16_t number, int32_t type, uint32_t kind, int16_t next, int32_t sourceIndex) {
    Record<152> entry;
    entry.set<uint16_t>(0, number).set<int32_t>(8, type).set<uint32_t>(12, kind);
    entry.set<int16_t>(18, -1).set<int16_t>(20, -1).set<int16_t>(22, -1);
    entry.set<int16_t>(32, next).set<int16_t>(34, -1);
    entry.set<uint32_t>(56, ~0u).set<uint32_t>(60, ~0u).set<uint32_t>(64, ~0u).set<uint32_t>(108, ~0u);
    entry.set<int32_t>(92, sourceIndex).set<int16_t>(112, -1).set<int16_t>(114, -1).set<int32_t>(128, -1);
    return entry;
}

std::vector<uint8_t> writeStqr(const StqrFile& file) {
    Bytes b;
    b.put<uint32_t>(0x52515453);
    b.put<uint32_t>(8);
    b.put<uint32_t>(static_cast<uint32_t>(file.sources.size()));
    b.put<uint32_t>(static_cast<uint32_t>(file.entries.size()));
    putRecordCounts(b, file.records);
    b.put<uint64_t>(80);
    b.put<uint64_t>(0); // entries
    const size_t fields = b.out.size();
    for (int i = 0; i < 4; ++i) b.put<uint64_t>(kNone);
    std::vector<size_t> paths;
    for (const StqrSource& source : file.sources) {
        paths.push_back(b.out.size());
        b.put<uint64_t>(0);
        for (uint32_t value : source.values) b.put<uint32_t>(value);
    }
    b.patch<uint64_t>(40, b.out.size());
    for (const Record<152>& entry : file.entries) b.out.insert(b.out.end(), entry.bytes.begin(), entry.bytes.end());
    b.align(16);
    writeRecords(b, file.records, fields);
    for (size_t i = 0; i < file.sources.size(); ++i) {
        b.patch<uint64_t>(paths[i], b.out.size());
        b.text(file.sources[i].path);
    }
    return b.out;
}

} // namespace kxfixture
