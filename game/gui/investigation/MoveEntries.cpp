#include "game/gui/investigation/MoveEntries.h"

#include "app/main/sMain.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"

namespace nMoveEntries {

namespace {

constexpr u32 kEntriesVX = 8, kEntriesQK = 12;

// Either set's manager, as the set nQK class both derive from.
const nQK::sScenario* scenario() { return nSubPanel::setScenario(); }

// The scenario when `entry` lies in the set's block.
const nQK::sScenario* holding(s32 entry) { return entry >= 0 && u32(entry) < limit() ? scenario() : nullptr; }

}  // namespace

u32 limit() {
    if (scenario() == nullptr) return 0;
    return nInvestigation::isVX() ? kEntriesVX : nInvestigation::isQK() ? kEntriesQK : 0;
}

s32 noPlace() { return nInvestigation::isVX() ? nVX::sScenario::PLACE_NONE : 61; }

bool inUse(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr && s->isMoveUsed(u32(entry));
}

bool enabled(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr && s->isMoveMarked(u32(entry));
}

bool current(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr && s->isCurrentPlaceMove(u32(entry));
}

bool visited(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr && s->isMovePlaceVisited(u32(entry));
}

s32 placeId(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr && s->isMoveUsed(u32(entry)) ? s->getMovePlaceId(u32(entry)) : noPlace();
}

s32 content(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr ? s->getMoveValue(u32(entry)) : -1;
}

s32 support(s32 entry) {
    const nQK::sScenario* s = holding(entry);
    return s != nullptr ? s->getMoveExtra(u32(entry)) : -1;
}

s32 first() {
    const nQK::sScenario* s = scenario();
    const u32 n = limit();
    if (s == nullptr || n == 0) return s32(n);
    const u32 found = s->getFirstMove();
    return s32(found < n ? found : n);
}

s32 last() {
    const nQK::sScenario* s = scenario();
    const u32 n = limit();
    if (s == nullptr || n == 0) return 0;
    const u32 found = s->getLastMove();
    return s32(found < n ? found : n - 1);
}

u32 count() {
    const nQK::sScenario* s = scenario();
    return s != nullptr && limit() != 0 ? s->getMoveCount() : 0;
}

u32 countBefore(s32 entry) {
    const nQK::sScenario* s = scenario();
    if (s == nullptr || entry <= 0) return 0;
    const u32 n = limit();
    return s->countMoves(u32(entry) < n ? u32(entry) : n);
}

bool hasDestination() {
    for (u32 e = 0; e < limit(); ++e) {
        if (inUse(s32(e)) && !current(s32(e))) return true;
    }
    return false;
}

f32 frameSeconds() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 60.0f;
}

}  // namespace nMoveEntries
