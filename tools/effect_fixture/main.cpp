// kx_effect_fixture seeds DIR: writes effect lists and the side files they
// name ("efl", "ean", "efs", "vts", "nls") into DIR, the fuzz targets' seeds.
#include <cstdio>
#include <cstring>

#include "EffectFixture.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "seeds") != 0) {
        std::fprintf(stderr, "usage: kx_effect_fixture seeds DIR\n");
        return 2;
    }
    if (!nEffectFixture::writeSeeds(argv[2])) {
        std::fprintf(stderr, "kx_effect_fixture: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
