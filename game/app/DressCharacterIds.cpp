#include "game/app/DressCharacterIds.h"

#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"

namespace {

struct DressRow {
    u32 base;
    u32 variant;
    u32 selectionBit;
    u32 statusBit;
};

constexpr DressRow kRows[] = {
    {1, 138, 0, 5},   {105, 139, 0, 5}, {101, 140, 0, 5}, {2, 141, 2, 7},   {19, 142, 2, 7},
    {3, 143, 1, 9},   {9, 144, 1, 9},   {8, 145, 1, 9},   {102, 146, 1, 9}, {153, 169, 0, 5},
    {161, 170, 0, 5}, {162, 171, 2, 7}, {155, 172, 1, 9}, {156, 173, 1, 9},
};

const DressRow* findRow(u32 id) {
    for (const DressRow& row : kRows)
        if (row.base == id || row.variant == id) return &row;
    return nullptr;
}

u32 selectionWord() {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr ? flags->mDLCCostumeChangeFlag.mRaw[0] : 0;
}

// Only the QK manager carries the story's costume bits.
u32 storyWord() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isKindOf(&nQK::sScenario::DTI) ? scenario->mStatus : 0;
}

}  // namespace

s32 dressBaseCharacterId(u32 id) {
    for (const DressRow& row : kRows)
        if (row.variant == id) return s32(row.base);
    return s32(id);
}

s32 dressVariantCharacterId(u32 id, bool followStory) {
    const DressRow* row = findRow(id);
    if (row == nullptr) return s32(id);
    if ((selectionWord() >> row->selectionBit & 1u) != 0) return s32(row->variant);
    if (followStory && (storyWord() >> row->statusBit & 1u) != 0) return s32(row->variant);
    return s32(row->base);
}

bool isDressVariantId(u32 id) {
    if (id >= 138 && id <= 146) return true;
    return id == 168 || id == 169 || id == 170 || id == 172 || id == 173;
}
