// Loads fuzzer bytes as the VX set's camera-position file and asks every
// cut and transition, positions outside the table among them; a save is
// read back.
#include "StageFuzzSupport.h"
#include "game/setvx/stage/rCameraPosition.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    nStageWriter::Object seed{"nVX::rCameraPosition", {}, {{"mData", 3, {{"mCut", "2"}, {"05", "-7"}}}}, {}};
    nStageFuzz::writeSeedWhenAsked("court.cpos", nVX::rCameraPosition::FILE_TYPE, seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nVX::rCameraPosition>(data, size, [](const nVX::rCameraPosition& table) {
        s64 sum = table.mHammerOneCut + table.mHammerThreeCut + s64(table.mLookDownCuts.size());
        for (s32 from = -2; from < 34; ++from) {
            sum += table.getCut(from);
            for (s32 to = -2; to < 34; ++to) sum += table.getTransition(from, to);
        }
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
