// kx_shader_package: the shader package generator.
//
//   kx_shader_package solve MANIFEST NAMES
//       solves the identity constraints and writes the names file (names
//       that still fit are kept);
//   kx_shader_package build MANIFEST NAMES OUT.mfx...
//       checks the kept names against the constraints and writes the
//       package to every OUT (folders are made as needed).
// Exits 1 with a message naming the values on any contradiction or
// duplicate hash.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Manifest.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "kx_shader_package: %s\n", message.c_str());
    return 1;
}

bool load(const char* manifestPath, const char* namesPath, nShaderPackage::Manifest& manifest,
          std::map<uint32_t, std::string>& names, std::string& error) {
    std::string text;
    if (!nShaderPackage::readFile(manifestPath, text)) {
        error = std::string("cannot read ") + manifestPath;
        return false;
    }
    if (!nShaderPackage::parseManifest(text, manifest, error)) return false;
    std::string namesText;
    if (nShaderPackage::readFile(namesPath, namesText) && !nShaderPackage::parseNames(namesText, names, error)) {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: solve MANIFEST NAMES | build MANIFEST NAMES OUT.mfx...");
    const std::string command = argv[1];
    nShaderPackage::Manifest manifest;
    std::map<uint32_t, std::string> names;
    std::string error;
    if (!load(argv[2], argv[3], manifest, names, error)) return fail(error);
    if (command == "solve") {
        std::map<uint32_t, std::string> solved;
        if (!nShaderPackage::solveNames(manifest, names, solved, error)) return fail(error);
        const std::string text = nShaderPackage::formatNames(solved);
        if (!nShaderPackage::writeFile(argv[3], text.data(), text.size())) return fail(std::string("cannot write ") + argv[3]);
        return 0;
    }
    if (command != "build" || argc < 5) return fail("build needs an output path");
    nShaderPackage::Package package;
    if (!nShaderPackage::buildPackage(manifest, names, package, error)) return fail(error);
    const std::vector<uint8_t> image = nShaderPackage::writePackage(package);
    for (int i = 4; i < argc; ++i) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(argv[i]).parent_path(), ignored);
        if (!nShaderPackage::writeFile(argv[i], image.data(), image.size())) return fail(std::string("cannot write ") + argv[i]);
    }
    return 0;
}
