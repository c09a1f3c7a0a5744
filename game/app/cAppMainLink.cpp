#include "game/app/cAppMainLink.h"

cAppMainLink* cAppMainLink::mpInstance = nullptr;

void cAppMainLink::withdraw(const cAppMainLink* link) {
    if (mpInstance == link) mpInstance = nullptr;
}
