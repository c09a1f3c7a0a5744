#include "app/unit/cUnitRef.h"

#include "app/unit/cUnit.h"

cUnitRef::cUnitRef(cUnit* target) : mpTarget(target) { cUnitRefList::getInstance().link(this); }

cUnitRef::cUnitRef(const cUnitRef& other) : cUnitRefHolder(), mpTarget(other.mpTarget) {
    cUnitRefList::getInstance().link(this);
}

cUnitRef& cUnitRef::operator=(const cUnitRef& other) {
    mpTarget = other.mpTarget;
    return *this;
}

cUnitRef::~cUnitRef() { cUnitRefList::getInstance().unlink(this); }

void cUnitRef::validate() {
    if (mpTarget != nullptr && !mpTarget->isAlive()) mpTarget = nullptr;
}

void cUnitRef::forget(const cUnit* unit) {
    if (mpTarget == unit) mpTarget = nullptr;
}

cUnitRefList& cUnitRefList::getInstance() {
    // Never destroyed: references in static objects may unlink at exit.
    static cUnitRefList* list = new cUnitRefList;
    return *list;
}

void cUnitRefList::link(cUnitRefHolder* holder) {
    mLock.enter();
    holder->mpNext = nullptr;
    holder->mpPrev = mpTail;
    if (mpTail != nullptr) {
        mpTail->mpNext = holder;
    } else {
        mpHead = holder;
    }
    mpTail = holder;
    mLock.leave();
}

void cUnitRefList::unlink(cUnitRefHolder* holder) {
    mLock.enter();
    if (holder->mpPrev != nullptr) {
        holder->mpPrev->mpNext = holder->mpNext;
    } else if (mpHead == holder) {
        mpHead = holder->mpNext;
    }
    if (holder->mpNext != nullptr) {
        holder->mpNext->mpPrev = holder->mpPrev;
    } else if (mpTail == holder) {
        mpTail = holder->mpPrev;
    }
    holder->mpNext = nullptr;
    holder->mpPrev = nullptr;
    mLock.leave();
}

void cUnitRefList::update() {
    mLock.enter();
    for (cUnitRefHolder* holder = mpHead; holder != nullptr; holder = holder->mpNext) holder->validate();
    mLock.leave();
}

void cUnitRefList::forget(const cUnit* unit) {
    mLock.enter();
    for (cUnitRefHolder* holder = mpHead; holder != nullptr; holder = holder->mpNext) holder->forget(unit);
    mLock.leave();
}
