// Loads fuzzer bytes as the QK set's 2D hit-region file and reads every
// region the accessors allow, and one past them.
#include "StageFuzzSupport.h"
#include "game/setqk/stage/rHit2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::writeSeedWhenAsked("point00.h2d", nStageWriter::TYPE_HIT_2D, nStageWriter::sampleHit2D());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nQK::rHit2D>(data, size, [](const nQK::rHit2D& hits) {
        s64 sum = hits.getFlagType();
        for (u32 i = 0; i <= hits.getHitNum() + 1; ++i) sum += hits.getHitRect(i).right + hits.getHitFlag(i);
        if (hits.getHitNum() > nQK::rHit2D::HIT_MAX) __builtin_trap();
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
