// Loads fuzzer bytes as the QK set's layout-parameter file and runs every
// lookup over every entry, cuts and positions outside the tables among them;
// then clears the lists.
#include "StageFuzzSupport.h"
#include "game/setqk/stage/rLayoutParameter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::writeSeedWhenAsked("place02_lpm.lpm", nStageWriter::TYPE_LAYOUT_PARAMETER,
                                   nStageWriter::sampleLayoutParameter());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nQK::rLayoutParameter>(data, size, [](nQK::rLayoutParameter& layout) {
        s64 sum = 0;
        for (u32 i = 0; i < layout.getOrnamentNum(); ++i) {
            if (const auto* entry = layout.getOrnament(i)) {
                for (s32 cut = -1; cut <= 200; ++cut) sum += entry->isVisible(cut);
            }
        }
        for (u32 i = 0; i < layout.getPositionNum(); ++i) {
            if (const auto* entry = layout.getPositionInfo(i)) {
                for (s32 position = -1; position <= 70; ++position) sum += entry->isVisible(position) + entry->mCutNo;
            }
        }
        for (u32 i = 0; i < layout.getHitNum(); ++i) {
            if (const auto* entry = layout.getHit(i)) {
                for (s32 cut = -1; cut <= 40; ++cut) sum += entry->isActive(cut);
            }
        }
        for (s32 id = -2; id < 64; ++id) sum += layout.isTalkable(id);
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
