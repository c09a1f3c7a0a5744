// kx_texture_fixture system FOLDER [srgb]: writes the program's system
// textures into FOLDER, with the version word of the sRGB switch off unless
// "srgb" is given.
#include <cstdio>
#include <cstring>
#include <string>

#include "TextureWriter.h"

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "system") != 0) {
        std::fprintf(stderr, "usage: kx_texture_fixture system FOLDER [srgb]\n");
        return 2;
    }
    const bool srgb = argc > 3 && std::strcmp(argv[3], "srgb") == 0;
    for (const auto& file : nTextureFixture::systemTextures(srgb ? nTextureFixture::kVersionSrgb
                                                                 : nTextureFixture::kVersionLinear)) {
        const std::string path = std::string(argv[2]) + "/" + file.name;
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "kx_texture_fixture: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
