// kx_texture_fixture system FOLDER [srgb]: writes the program's system
// textures into FOLDER, the screen filters' into the folder "filter" and the
// water's into the folder "water" beside it, and the sky's into
// "sample/sky" of the data root above them, with the version word of the
// sRGB switch off unless "srgb" is given.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TextureWriter.h"

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "system") != 0) {
        std::fprintf(stderr, "usage: kx_texture_fixture system FOLDER [srgb]\n");
        return 2;
    }
    const bool srgb = argc > 3 && std::strcmp(argv[3], "srgb") == 0;
    const uint16_t version = srgb ? nTextureFixture::kVersionSrgb : nTextureFixture::kVersionLinear;
    const std::filesystem::path folder(argv[2]);
    const std::filesystem::path filterFolder = folder.parent_path() / "filter";
    const std::filesystem::path waterFolder = folder.parent_path() / "water";
    // FOLDER is <root>/system/texture.
    const std::filesystem::path skyFolder = folder.parent_path().parent_path() / "sample" / "sky";
    std::error_code made;
    std::filesystem::create_directories(filterFolder, made);
    std::filesystem::create_directories(waterFolder, made);
    std::filesystem::create_directories(skyFolder, made);
    std::vector<std::pair<std::filesystem::path, nTextureFixture::NamedFile>> files;
    for (auto& file : nTextureFixture::systemTextures(version)) files.emplace_back(folder, std::move(file));
    for (auto& file : nTextureFixture::systemFilterTextures(version)) files.emplace_back(filterFolder, std::move(file));
    for (auto& file : nTextureFixture::waterTextures(version)) files.emplace_back(waterFolder, std::move(file));
    for (auto& file : nTextureFixture::skyTextures(version)) files.emplace_back(skyFolder, std::move(file));
    for (auto& file : nTextureFixture::floorTextures(version)) files.emplace_back(skyFolder, std::move(file));
    for (const auto& [where, file] : files) {
        const std::string path = (where / file.name).string();
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr && std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "kx_texture_fixture: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
