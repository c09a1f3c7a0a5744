// kx_sampledata DIR: writes the sample data set into DIR, the folder the
// program starts in (the build writes it into build/<configuration>/data).
#include <cstdio>
#include <string>

#include "sampledata/SampleData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_sampledata DIR\n");
        return 2;
    }
    std::string error;
    if (!nSampleData::writeDataSet(argv[1], error)) {
        std::fprintf(stderr, "kx_sampledata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
