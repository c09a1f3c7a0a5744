// kx_stage_writer FOLDER: writes the sample stage files of the QK set
// ("court.cpos", "place02_lpm.lpm", "c001.chr", "point00.h2d") into FOLDER,
// and the archives of the sample place 2 and the court place 7 under
// FOLDER's native root.
#include <cstdio>
#include <string>

#include "tools/stage_writer/PlaceSamples.h"
#include "tools/stage_writer/StageWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_stage_writer FOLDER\n");
        return 2;
    }
    std::string error;
    if (!nStageWriter::writeSamples(argv[1], error) || !nStageWriter::writePlaceSample(argv[1], error) ||
        !nStageWriter::writeCourtPlaceSample(argv[1], error)) {
        std::fprintf(stderr, "kx_stage_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
