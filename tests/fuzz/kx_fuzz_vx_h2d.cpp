// Loads fuzzer bytes as the VX set's 2D hit-region file and reads every
// region up to and past the valid count; a save is read back.
#include "StageFuzzSupport.h"
#include "game/setvx/stage/rHit2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    nStageWriter::Object seed{"nVX::rHit2D", {{"mPointOutType", "1"}}, {}, {}};
    nStageFuzz::writeSeedWhenAsked("point00.h2d", nVX::rHit2D::FILE_TYPE, seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nVX::rHit2D>(data, size, [](const nVX::rHit2D& hits) {
        s64 sum = hits.getFlagType() + hits.getValidHitCount();
        for (u32 i = 0; i <= nVX::rHit2D::HIT_MAX; ++i) sum += hits.getHitFlag(i) + hits.getHitRect(i).right;
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
