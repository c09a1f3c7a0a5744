#include "app/unit/sUnit.h"

#include <cstdio>

#include "app/unit/KxUnitDrawHooks.h"
#include "app/unit/cUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sUnit, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sUnit::MoveLine, "sUnit::MoveLine", KxObject, 0);
KX_DEFINE_CLASS_NAMED(sUnit::UnitGroup, "sUnit::UnitGroup", KxObject, 0);

sUnit* sUnit::mpInstance = nullptr;

namespace {

constexpr u32 kNameSize = 16;

// "Line0" to "Line63".
const char* lineName(u32 index) {
    static const auto names = [] {
        struct Table {
            char text[sUnit::MAX_MOVE_LINES][kNameSize];
        } table{};
        for (u32 i = 0; i < sUnit::MAX_MOVE_LINES; ++i) std::snprintf(table.text[i], kNameSize, "Line%u", i);
        return table;
    }();
    return names.text[index];
}

// The class groups by name, then "SystemGroup6" to "SystemGroup15" and "Group16" to "Group63".
const char* groupName(u32 index) {
    static const auto names = [] {
        static const char* const classGroups[] = {"SystemFilter", "SystemShadow", "SystemLight",
                                                  "SystemFog",    "SystemEffect", "SystemBaseModel"};
        struct Table {
            char text[sUnit::MAX_UNIT_GROUPS][kNameSize];
        } table{};
        for (u32 i = 0; i < sUnit::MAX_UNIT_GROUPS; ++i) {
            if (i < 6) {
                std::snprintf(table.text[i], kNameSize, "%s", classGroups[i]);
            } else {
                std::snprintf(table.text[i], kNameSize, i < 16 ? "SystemGroup%u" : "Group%u", i);
            }
        }
        return table;
    }();
    return names.text[index];
}

u32 capped(u32 count, u32 limit) { return count < limit ? count : limit; }

}  // namespace

// ---- Move lines ----

sUnit::MoveLine::MoveLine() : mFlags(PARALLEL_BIT | DRAW_BIT | cUnit::MOVE_LINE_NONE << 3) {}

u32 sUnit::MoveLine::getUnitNum() const {
    u32 count = 0;
    for (const cUnit* unit = mpHead; unit != nullptr; unit = unit->getNext()) ++count;
    return count;
}

KxObject* sUnit::MoveLine::getUnit(u32 index) const {
    cUnit* unit = mpHead;
    for (u32 i = 0; unit != nullptr && i < index; ++i) unit = unit->getNext();
    return unit;
}

void sUnit::MoveLine::setUnit(KxObject* unit, u32 index) {
    if (unit == nullptr || mpOwner == nullptr || !unit->isKindOf(&cUnit::DTI) || index < getUnitNum()) return;
    mpOwner->addUnit(mIndex, static_cast<cUnit*>(unit), 0);
}

void sUnit::MoveLine::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mName", KX_PROP_TYPE_CSTRING, &mName, KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::accessor<&MoveLine::isParallel, &MoveLine::setParallel>(this, "mParallel",
                                                                                 KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&MoveLine::isPaused, &MoveLine::setPause>(this, "mPause", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&MoveLine::isDrawn, &MoveLine::setDraw>(this, "mDraw", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mDeltaTime", KX_PROP_TYPE_F32, &mDeltaTime));
    list.add(KxProperty::accessor<&MoveLine::getUnitNum>(this, "UnitNum", KX_PROP_TYPE_U32,
                                                         KX_PROP_READONLY | KX_PROP_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&MoveLine::getUnit, &MoveLine::setUnit, &MoveLine::getUnitNum,
                                       &MoveLine::resizeUnits>(this, "Unit", KX_PROP_TYPE_CLASSREF,
                                                               KX_PROP_TRANSIENT));
}

// ---- The manager ----

sUnit::sUnit(u32 moveLineNum, u32 unitGroupNum)
    : mMoveLineNum(capped(moveLineNum, MAX_MOVE_LINES)), mUnitGroupNum(capped(unitGroupNum, MAX_UNIT_GROUPS)) {
    for (u32 i = 0; i < MAX_MOVE_LINES; ++i) {
        mMoveLines[i].mpOwner = this;
        mMoveLines[i].mIndex = i;
    }
    for (u32 n = 0; n < mUnitGroupNum; ++n) mUnitGroups[n].mName = groupName(n);
    if (kxUnitDrawHooks.isInstalled()) {
        kxUnitDrawHooks.constructContexts(mDrawContexts);
        mDrawContextsBuilt = true;
    }
    mpInstance = this;
}

sUnit::~sUnit() {
    clear();
    if (mDrawContextsBuilt) kxUnitDrawHooks.destroyContexts(mDrawContexts);
    if (mpInstance == this) mpInstance = nullptr;
}

cDraw& sUnit::getDrawContext(u32 index) { return kxUnitDrawHooks.contextAt(mDrawContexts, index); }

void sUnit::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "Draw Command Cache Enable", KX_PROP_TYPE_BOOL, &mDrawCommandCacheEnable));
    list.add(KxProperty::event<&sUnit::flushDrawCommandCache>(this, "Flush Draw Command Cache All Unit"));
    list.add(KxProperty::fieldArray(this, "mMoveLine", KX_PROP_TYPE_CLASS, mMoveLines, mMoveLineNum,
                                    KX_PROP_TRANSIENT));
}

const char* sUnit::getMoveLineName(u32 index) { return index < MAX_MOVE_LINES ? lineName(index) : "Undefined"; }

const char* sUnit::getUnitGroupName(u32 index) { return index < MAX_UNIT_GROUPS ? groupName(index) : "undefined"; }

// ---- Filing ----

bool sUnit::addUnit(u32 line, cUnit* unit, u64 mask) {
    if (unit == nullptr || line >= mMoveLineNum || unit->getMoveLine() != cUnit::MOVE_LINE_NONE) return false;
    lock();
    MoveLine& moveLine = mMoveLines[line];
    unit->setLinks(moveLine.mpTail, nullptr);
    if (moveLine.mpTail != nullptr) {
        moveLine.mpTail->setLinks(moveLine.mpTail->getPrev(), unit);
    } else {
        moveLine.mpHead = unit;
    }
    moveLine.mpTail = unit;
    unit->setMoveLine(line);
    setUnitGroup(unit, mask);
    unlock();
    return true;
}

bool sUnit::addUnitInheritGroup(u32 line, cUnit* unit, cUnit* parent) {
    return addUnit(line, unit, parent != nullptr ? parent->mUnitGroup : 0);
}

bool sUnit::removeUnit(cUnit* unit) {
    if (unit == nullptr || unit->getMoveLine() == cUnit::MOVE_LINE_NONE) return false;
    unlinkUnit(unit);
    return true;
}

void sUnit::unlinkUnit(cUnit* unit) {
    lock();
    const u32 line = unit->getMoveLine();
    if (line < mMoveLineNum) {
        MoveLine& moveLine = mMoveLines[line];
        cUnit* previous = unit->getPrev();
        cUnit* next = unit->getNext();
        if (previous != nullptr) {
            previous->setLinks(previous->getPrev(), next);
        } else {
            moveLine.mpHead = next;
        }
        if (next != nullptr) {
            next->setLinks(previous, next->getNext());
        } else {
            moveLine.mpTail = previous;
        }
    }
    unit->setMoveLine(cUnit::MOVE_LINE_NONE);
    unit->setLinks(nullptr, nullptr);
    unlock();
}

void sUnit::setDefaultUnitGroup(cUnit* unit) { unit->mUnitGroup = unit->getDefaultUnitGroup(); }

void sUnit::setUnitGroup(cUnit* unit, u64 mask) {
    if (unit == nullptr || !unit->isAlive() || mUnitGroupNum == 0) return;
    lock();
    removeFromUnitGroups(unit);
    if (mask != 0) {
        unit->mUnitGroup = mask;
    } else {
        setDefaultUnitGroup(unit);
    }
    unit->mUnitGroup |= unit->getClassUnitGroup();
    for (u32 n = 0; n < mUnitGroupNum; ++n) {
        if ((unit->mUnitGroup >> n & 1u) != 0) mUnitGroups[n].mUnits.push(unit);
    }
    unlock();
}

void sUnit::removeFromUnitGroups(cUnit* unit) {
    if (unit == nullptr) return;
    lock();
    for (u32 n = 0; n < mUnitGroupNum; ++n) {
        if ((unit->mUnitGroup >> n & 1u) != 0) mUnitGroups[n].mUnits.remove(unit);
    }
    unit->mUnitGroup = 0;
    unlock();
}

void sUnit::requestDeleteAll() {
    lock();
    for (u32 line = 0; line < mMoveLineNum; ++line) {
        for (cUnit* unit = mMoveLines[line].mpHead; unit != nullptr; unit = unit->getNext()) {
            const u32 state = unit->getBeFlag();
            if (state != cUnit::BE_DELETE_REQUESTED && state != cUnit::BE_DELETING) unit->requestDelete();
        }
    }
    unlock();
}

void sUnit::deleteUnit(cUnit* unit) {
    unit->setBeFlag(cUnit::BE_GONE);
    unlinkUnit(unit);
    kxDelete(unit);
}

void sUnit::clear() {
    for (u32 line = 0; line < mMoveLineNum; ++line) {
        MoveLine& moveLine = mMoveLines[line];
        cUnit* next = nullptr;
        for (cUnit* unit = moveLine.mpHead; unit != nullptr; unit = next) {
            next = unit->getNext();
            removeFromUnitGroups(unit);
            unit->setMoveLine(cUnit::MOVE_LINE_NONE);
            unit->setLinks(nullptr, nullptr);
            kxDelete(unit);
        }
        moveLine.mpHead = nullptr;
        moveLine.mpTail = nullptr;
    }
}

void sUnit::addPosition(const KxVector3& offset, const KxVector3& second) {
    for (u32 line = 0; line < mMoveLineNum; ++line) addPositionLine(offset, line, second);
}

void sUnit::addPositionLine(const KxVector3& offset, u32 line, const KxVector3& second) {
    if (line >= mMoveLineNum) return;
    for (cUnit* unit = mMoveLines[line].mpHead; unit != nullptr; unit = unit->getNext()) {
        unit->addPosition(offset, second);
    }
}

bool sUnit::isInDrawGroups(const cUnit* unit) const {
    return unit != nullptr && (unit->mUnitGroup & ~mDrawGroupMask) == 0;
}

bool sUnit::isDrawable(const cUnit* unit) const {
    if (unit == nullptr || unit->getBeFlag() != cUnit::BE_ALIVE || !unit->getDraw() || !unit->isShown()) return false;
    const u32 line = unit->getMoveLine();
    return line < mMoveLineNum && mMoveLines[line].isDrawn() && isInDrawGroups(unit);
}
