// kx_grass_fixture DIR: writes a sample grass-wind resource "sample.grw" (a
// swelling amplification and a pulsing attenuation, looping) and the
// generated grass fields "sample_chain.grs" (chain blades) and
// "sample_quads.grs" (billboard quads) into the existing folder DIR.
#include <cstdio>
#include <string>
#include <vector>

#include "GrassFixture.h"

namespace {

bool writeFile(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return file != nullptr && std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_grass_fixture DIR\n");
        return 2;
    }
    using nGrassFixture::grwKey;
    nGrassFixture::Grw grw;
    grw.maxFrame = 120;
    grw.loop = true;
    grw.sets.push_back({"mAmplification", 150.0f, 50.0f, {grwKey(0, 0), grwKey(60, 65535), grwKey(120, 0)}});
    grw.sets.push_back({"mAttenuation", 300.0f, 100.0f, {grwKey(0, 32768), grwKey(90, 65535)}});
    nGrassFixture::GrsFieldShape quads;
    quads.bladeType = 0;
    const std::vector<uint8_t> chainField = nGrassFixture::writeGrs(nGrassFixture::generatedField({}));
    const std::vector<uint8_t> quadField = nGrassFixture::writeGrs(nGrassFixture::generatedField(quads));
    const bool written = writeFile(argv[1], "sample.grw", nGrassFixture::writeGrw(grw)) &&
                         writeFile(argv[1], "sample_chain.grs", chainField) &&
                         writeFile(argv[1], "sample_quads.grs", quadField);
    if (!written) {
        std::fprintf(stderr, "kx_grass_fixture: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
