#include "game/gui/front/PreviewCharacter.h"

#include "app/unit/cUnitRef.h"
#include "game/app/cAppMainLink.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"

namespace nPreviewCharacter {

namespace {

const nVask::APP_TABLE_POSITION::LIST* modelStand() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* set = main != nullptr ? main->getAppTable() : nullptr;
    if (set == nullptr || !set->isKindOf(&nVask::sAppTable::DTI)) return nullptr;
    return kxTableRow(static_cast<const nVask::sAppTable*>(set)->mPOSITION, 0);
}

}  // namespace

nQK::uFSMCharacter* create(s32 number, const char* path) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    nQK::uFSMCharacter* character = units->createQKCharacter(number, path);
    if (character == nullptr) return nullptr;
    // The stage's view rules are not the preview's.
    character->mUpdateDrawView = false;
    character->setDrawView(VIEW);
    character->setAction(0);
    if (const auto* stand = modelStand())
        character->placeAt(KxVector3{stand->x, stand->y, stand->z, 0.0f}, stand->scale, 0.0f, stand->ang, 0, 1);
    return character;
}

void keepOnView(cUnit* character) {
    if (character != nullptr && character->getDrawView() != VIEW) character->setDrawView(VIEW);
}

void remove(cUnitRef& ref) {
    auto* character = kxCast<nQK::uCharacter>(ref.get());
    ref.set(nullptr);
    if (character == nullptr) return;
    character->fadeOutAndKill(0.0f);
    character->requestDelete();
}

}  // namespace nPreviewCharacter
