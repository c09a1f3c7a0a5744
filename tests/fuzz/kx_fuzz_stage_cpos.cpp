// Loads fuzzer bytes as the QK set's camera-position file and asks every
// resting cut and transition, positions outside 0-31 among them.
#include "StageFuzzSupport.h"
#include "game/setqk/stage/rCameraPosition.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::writeSeedWhenAsked("court.cpos", nStageWriter::TYPE_CAMERA_POSITION,
                                   nStageWriter::sampleCameraPosition());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nQK::rCameraPosition>(data, size, [](const nQK::rCameraPosition& table) {
        s64 sum = 0;
        for (s32 from = -2; from < 34; ++from) {
            sum += table.getCut(from);
            for (s32 to = -2; to < 34; ++to) sum += table.getTransition(from, to);
        }
        for (u32 cut : table.mLookDownCuts) sum += cut;
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
