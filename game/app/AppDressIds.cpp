#include "game/app/AppDressIds.h"

#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"

namespace {

struct DressPair {
    u32 mBase;
    u32 mVariant;
    u32 mSelectionBit;
    u32 mStatusBit;
};

constexpr DressPair kDressPairs[] = {
    {1, 138, 0, 5},   {105, 139, 0, 5}, {101, 140, 0, 5}, {2, 141, 2, 7},   {19, 142, 2, 7},
    {3, 143, 1, 9},   {9, 144, 1, 9},   {8, 145, 1, 9},   {102, 146, 1, 9}, {153, 169, 0, 5},
    {161, 170, 0, 5}, {162, 171, 2, 7}, {155, 172, 1, 9}, {156, 173, 1, 9},
};

const DressPair* findPair(u32 id) {
    for (const DressPair& pair : kDressPairs) {
        if (pair.mBase == id || pair.mVariant == id) return &pair;
    }
    return nullptr;
}

// The costume selection word of the changing room.
u32 costumeSelection() {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr ? flags->mDLCCostumeChangeFlag.mRaw[0] : 0;
}

bool storyStatusBit(u32 bit) {
    const ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&nQK::sScenario::DTI) && (current->mStatus >> bit & 1u) != 0;
}

}  // namespace

s32 dressBaseCharacterId(u32 id) {
    const DressPair* pair = findPair(id);
    return s32(pair != nullptr && pair->mVariant == id ? pair->mBase : id);
}

s32 dressVariantCharacterId(u32 id, bool followStory) {
    const DressPair* pair = findPair(id);
    if (pair == nullptr) return s32(id);
    if ((costumeSelection() >> pair->mSelectionBit & 1u) != 0) return s32(pair->mVariant);
    if (followStory && storyStatusBit(pair->mStatusBit)) return s32(pair->mVariant);
    return s32(pair->mBase);
}

bool isDressVariantId(u32 id) { return (id >= 138 && id <= 146) || (id >= 168 && id <= 173 && id != 171); }
