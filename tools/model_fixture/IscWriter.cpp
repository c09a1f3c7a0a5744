#include "model_fixture/IscWriter.h"

#include "model_fixture/FixtureBytes.h"

namespace nModelFixture {

std::array<uint32_t, 16> IscFile::filledMask() {
    std::array<uint32_t, 16> mask;
    mask.fill(0xFFFFFFFFu);
    return mask;
}

std::array<float, 16> IscFile::identity() {
    return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
}

std::vector<uint8_t> writeIsc(const IscFile& file) {
    std::vector<uint8_t> out;
    out.reserve(ISC_FILE_SIZE);
    put32(out, file.magic);
    put32(out, file.version);
    for (uint32_t word : file.clusterMask) put32(out, word);
    put32(out, file.iscId);
    put32(out, file.joint);
    put32(out, file.useBack);
    putFloats(out, file.coord.data(), file.coord.size());
    putFloats(out, file.extent.data(), file.extent.size());
    putFloats(out, file.jointBase.data(), file.jointBase.size());
    return out;
}

std::vector<Named> validIscFiles() {
    std::vector<Named> files;
    files.push_back({"default", writeIsc(IscFile{})});
    IscFile turned;
    turned.coord = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f, 1.0f};
    turned.extent = {5.0f, 6.0f, 7.0f, 0.0f};
    turned.clusterMask.fill(0);
    turned.clusterMask[0] = 1u << 3;
    turned.clusterMask[15] = 1u << 31;
    turned.iscId = 7;
    turned.joint = 2;
    turned.useBack = 1;
    turned.jointBase[12] = -4.0f;
    files.push_back({"turned", writeIsc(turned)});
    IscFile five;
    five.useBack = 5;
    files.push_back({"use_back_5", writeIsc(five)});
    return files;
}

std::vector<Named> brokenIscFiles() {
    std::vector<Named> files;
    IscFile magic;
    magic.magic = 0x004D5744;  // "DWM\0"
    files.push_back({"other_magic", writeIsc(magic)});
    IscFile version;
    version.version = 2;
    files.push_back({"version_2", writeIsc(version)});
    std::vector<uint8_t> whole = writeIsc(IscFile{});
    files.push_back({"one_short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)});
    files.push_back({"header_only", std::vector<uint8_t>(whole.begin(), whole.begin() + 8)});
    files.push_back({"empty", {}});
    return files;
}

}  // namespace nModelFixture
