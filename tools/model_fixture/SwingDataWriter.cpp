#include "model_fixture/SwingDataWriter.h"

#include <cstring>

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

namespace {

void putRecord(std::vector<uint8_t>& out, const SwingRecord& record) {
    putFloats(out, record.vector0.data(), 3);
    put32(out, 0);
    put32(out, record.vertexOffset);
    putZeros(out, 12);
    putFloats(out, record.vector1.data(), 3);
    put32(out, 0);
    put32(out, (record.flags & ~0x00FF0000u) | ((record.stride & 0xFFu) << 16));
    putZeros(out, 12);
}

std::vector<uint8_t> weights(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float w : values) {
        putF(out, w);
        putZeros(out, 12);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> writeSwingData(const SwingFile& file) {
    std::vector<uint8_t> out;
    put32(out, file.magic);
    put32(out, file.version);
    put32(out, uint32_t(file.records.size()));
    put32(out, uint32_t(file.vertexBytes.size()));
    put8(out, file.extended);
    for (uint8_t flag : file.shading) put8(out, flag);
    put32(out, file.variant);
    putF(out, file.frequency);
    for (const SwingRecord& record : file.records) putRecord(out, record);
    out.insert(out.end(), file.vertexBytes.begin(), file.vertexBytes.end());
    return out;
}

SwingFile swayingPrimitive(const Model& model, float base, float height) {
    SwingFile file;
    SwingRecord record;
    record.vector0 = {1.0f, 0.0f, 0.0f};
    record.vector1 = {0.0f, 0.0f, 1.0f};
    record.stride = 16;
    record.flags = SWING_SHADING;
    file.records.push_back(record);
    const uint32_t stride = model.primitives.empty() ? kStrideRigid : model.primitives[0].stride;
    for (uint32_t i = 0; i < model.vertexCount; ++i) {
        float y = 0.0f;
        std::memcpy(&y, model.vertices.data() + size_t(i) * stride + 4, 4);
        putF(file.vertexBytes, (y - base) / height);
        putZeros(file.vertexBytes, 12);
    }
    return file;
}

std::vector<Named> validSwingFiles() {
    std::vector<Named> files;
    SwingFile one;
    one.records.push_back({{1, 0, 0}, 0, {0, 0, 1}, 16, SWING_SHADING});
    one.vertexBytes = weights({0, 0, 1, 1});
    files.push_back({"one_record", writeSwingData(one)});
    SwingFile two = one;
    two.records.push_back({{0, 2, 0}, 32, {3, 0, 0}, 0, SWING_NO_WIND | SWING_SECOND_VARIANT});
    two.extended = 1;
    two.shading = {1, 0, 1};
    two.variant = 3;
    two.frequency = 0.5f;
    files.push_back({"two_records", writeSwingData(two)});
    files.push_back({"no_records", writeSwingData(SwingFile{})});
    return files;
}

std::vector<Named> brokenSwingFiles() {
    std::vector<Named> files;
    SwingFile base;
    base.records.push_back({{1, 0, 0}, 0, {0, 0, 1}, 16, SWING_SHADING});
    base.vertexBytes = weights({0, 1});
    const std::vector<uint8_t> whole = writeSwingData(base);
    SwingFile magic = base;
    magic.magic = 0x00435349;  // "ISC\0"
    files.push_back({"other_magic", writeSwingData(magic)});
    SwingFile version = base;
    version.version = 2;
    files.push_back({"version_2", writeSwingData(version)});
    SwingFile variant = base;
    variant.variant = 4;
    files.push_back({"variant_4", writeSwingData(variant)});
    files.push_back({"vertices_one_short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)});
    files.push_back({"records_cut", std::vector<uint8_t>(whole.begin(), whole.begin() + SWING_HEADER_SIZE + 32)});
    std::vector<uint8_t> many = writeSwingData(SwingFile{});
    many[8] = 0x01;
    many[10] = 0x01;  // 65,537 records
    files.push_back({"too_many_records", many});
    files.push_back({"header_cut", std::vector<uint8_t>(whole.begin(), whole.begin() + 20)});
    files.push_back({"empty", {}});
    return files;
}

}  // namespace nModelFixture
