// kx_model_fixture seeds FOLDER: writes every valid and broken model file of
// the fixture set into FOLDER as "NN.mod" (the fuzz corpus).
#include <cstdio>
#include <cstring>
#include <string>

#include "model_fixture/ModelWriter.h"

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "seeds") != 0) {
        std::fprintf(stderr, "usage: kx_model_fixture seeds FOLDER\n");
        return 2;
    }
    std::vector<nModelFixture::Named> files = nModelFixture::validFiles();
    for (nModelFixture::Named& broken : nModelFixture::brokenFiles()) files.push_back(std::move(broken));
    for (size_t i = 0; i < files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "/%02zu.mod", i);
        const std::string path = std::string(argv[2]) + name;
        FILE* out = std::fopen(path.c_str(), "wb");
        const auto& bytes = files[i].bytes;
        const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            std::fprintf(stderr, "kx_model_fixture: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
