// Loads fuzzer bytes as the VX set's layout-parameter file and runs every
// lookup over every entry, cuts, positions and hits outside the tables among
// them; a save is read back; then clears the lists.
#include "StageFuzzSupport.h"
#include "game/setvx/stage/rLayoutParameter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nStageFuzz::startResourceManager();
    nStageWriter::Object seed{"nVX::rLayoutParameter", {}, {}, {}};
    seed.lists.push_back({"mOrnamentList", {{"nVX::rLayoutParameter::cOrnamentInfo", {{"05", "0"}}, {}, {}}}});
    seed.lists.push_back({"mPositionList", {{"nVX::rLayoutParameter::cPositionInfo", {{"mCutNo", "4"}}, {}, {}}}});
    seed.lists.push_back({"mTalkableList", {{"nVX::rLayoutParameter::cTalkableInfo", {{"mId", "2"}}, {}, {}}}});
    nStageFuzz::writeSeedWhenAsked("place02.lpm", nVX::rLayoutParameter::FILE_TYPE, seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nStageFuzz::run<nVX::rLayoutParameter>(data, size, [](nVX::rLayoutParameter& layout) {
        s64 sum = layout.getAngleNum() + layout.getTalkableNum();
        for (u32 i = 0; i < layout.getOrnamentNum(); ++i) {
            const auto* info = layout.getOrnamentInfo(i);
            for (s32 cut = -1; info != nullptr && cut < 100; ++cut) sum += info->isVisible(cut);
        }
        for (u32 i = 0; i < layout.getPositionNum(); ++i) {
            const auto* info = layout.getPositionInfo(i);
            for (s32 position = -1; info != nullptr && position < 66; ++position) sum += info->isVisible(position);
        }
        for (u32 i = 0; i < layout.getHitNum(); ++i) {
            const auto* info = layout.getHitInfo(i);
            for (s32 hit = -1; info != nullptr && hit < 34; ++hit) sum += info->isOn(hit);
        }
        for (s32 id = -2; id < 70; ++id) sum += layout.isTalkable(id);
        if (sum == 1) std::fputc('.', stderr);
    });
    return 0;
}
