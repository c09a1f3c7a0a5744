#include "game/table/sAppTable.h"

#include <cstdio>
#include <cstring>

#include "app/main/KxCallTrace.h"
#include "app/resource/rPropParam.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/scenario/VXScenario.h"

KX_DEFINE_CLASS_NO_CREATE(sAppTable, cSystem, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(nVX::sAppTable, ::sAppTable, 0);
KX_DEFINE_CLASS(nQK::sAppTable, ::sAppTable, 0);
KX_DEFINE_CLASS(nVask::sAppTable, ::sAppTable, 0);
KX_DEFINE_CLASS(nQK::sAppTable::cIdScenario, KxObject, 0);
KX_DEFINE_CLASS(nQK::sAppTable::cIdScenario::cList, KxObject, 0);
KX_DEFINE_CLASS(nVX::sAppTable::cIdScenario, KxObject, 0);
KX_DEFINE_CLASS(nVX::sAppTable::cIdScenario::cList, KxObject, 0);

#define KX_REGISTER_MEMBER(name, rows, layout) \
    list.add(KxProperty::field(this, "m" #name, KX_PROP_TYPE_CLASSREF, &m##name));
#define KX_TABLE_CLASS(name, rows, layout) &APP_TABLE_##name::DTI,

// The operations every set defines alike over its own schema list, inside
// the set's namespace. A set destroys the tables it still holds.
#define KX_TABLE_SET_OPERATIONS(TABLES)                                                                    \
    namespace {                                                                                            \
    const KxDTI* const kTableClasses[] = {TABLES(KX_TABLE_CLASS)};                                         \
    }                                                                                                      \
    sAppTable::~sAppTable() { destroyMembers(*this); }                                                     \
    void sAppTable::buildPropertyList(KxPropertyList& list) { TABLES(KX_REGISTER_MEMBER) }                 \
    void sAppTable::loadTables() { loadMembers(*this, PATH_FORMAT); }                                      \
    u32 sAppTable::getTableCount() const { return std::size(kTableClasses); }                              \
    const KxDTI* sAppTable::getTableClass(u32 index) const { return tableClassAt(kTableClasses, index); }

// An episode set's reload request also destroys its tables.
#define KX_EPISODE_SET_RELOAD()            \
    void sAppTable::requestReload() {      \
        ::sAppTable::requestReload();      \
        destroyMembers(*this);             \
    }

namespace {

// The class's name less its namespace: "nQK::APP_TABLE_SE_TYPE" gives "APP_TABLE_SE_TYPE".
const char* nameInSet(const KxDTI& record) {
    const char* name = record.getName();
    const char* scope = std::strstr(name, "::");
    return scope != nullptr ? scope + 2 : name;
}

template <class Set>
void loadMembers(Set& set, const char* format) {
    set.forEachMember([format](auto*& member) { ::sAppTable::loadInto(member, format); });
}

template <class Set>
void destroyMembers(Set& set) {
    set.forEachMember([](auto*& member) { ::sAppTable::destroy(member); });
}

// The fields a scenario-id record takes from its row, the same in both sets.
template <class List, class Row>
void copyScenarioRow(List& list, const Row& row) {
    list.mChapter = row.chapter;
    list.mScene = row.scene;
    kxShareString(list.mScript, row.script);
    list.mStorage = row.storage;
    list.mContentIndex = row.contentIndex;
    kxShareString(list.mLabel, row.label);
}

// The first global script number below `count` whose filled record matches;
// `count` when none does.
template <class Record, class Matches>
u32 firstScriptNumber(u32 count, Record& record, Matches&& matches) {
    for (u32 number = 0; number < count; ++number) {
        const auto* filled = record.set(static_cast<s32>(number));
        if (filled != nullptr && matches(*filled)) return number;
    }
    return count;
}

template <u32 N>
const KxDTI* tableClassAt(const KxDTI* const (&classes)[N], u32 index) {
    return index < N ? classes[index] : nullptr;
}

}  // namespace

// ---- The base ----

void sAppTable::update() { kxTraceCall("sAppTable", "update"); }
void sAppTable::clear() { kxTraceCall("sAppTable", "clear"); }
void sAppTable::buildDebugMenu(KxPropertyList&) { kxTraceCall("sAppTable", "buildDebugMenu"); }

void sAppTable::loadCommonTables() {}

bool sAppTable::pollLoad() {
    if (mLoadState == LOADED) return true;
    if (mLoadState != LOAD_REQUESTED) return false;
    loadTables();
    mLoadState = LOADED;
    return false;
}

void sAppTable::requestReload() { mLoadState = LOAD_REQUESTED; }

const sAppTable* sAppTable::current() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

KxObject* sAppTable::loadTable(const KxDTI& table, const char* format) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return nullptr;
    char path[PATH_SIZE];
    std::snprintf(path, sizeof(path), format, nameInSet(table));
    cResource* resource = manager->getResource(&rPropParam::DTI, path, sResource::OPTION_SYNC);
    if (resource == nullptr) return nullptr;
    KxObject* copy = nullptr;
    if (resource->isKindOf(&rPropParam::DTI)) {
        const rPropParam* param = static_cast<const rPropParam*>(resource);
        // Readers index a member by its own row layout: only its very class will do.
        const KxObject* held = param->getEditObject();
        if (held != nullptr && held->getDTI() == &table) copy = param->cloneObject();
    }
    manager->release(resource);
    return copy;
}

// ---- The collection level's set ----

namespace nVask {
KX_TABLE_SET_OPERATIONS(KX_APP_TABLES_VASK)
}  // namespace nVask

// ---- The QK episode set ----

namespace nQK {

KX_TABLE_SET_OPERATIONS(KX_APP_TABLES_QK)
KX_EPISODE_SET_RELOAD()

namespace {

// The scenario manager that numbers the set's scripts: the main system's,
// or the set's fixed script counts without one.
const sScenario* currentScenario() {
    cAppMainLink* main = cAppMainLink::getInstance();
    ::sScenario* scenario = main != nullptr ? main->getScenario() : nullptr;
    return kxCast<sScenario>(scenario);
}

s32 scriptGroupSize(s32 group) {
    const sScenario* scenario = currentScenario();
    return scenario != nullptr ? scenario->getScriptCount(group) : nScenarioTables::scriptCount(group);
}

void mapScriptNumber(s32& group, s32& number) {
    group = 0;
    if (const sScenario* scenario = currentScenario()) {
        scenario->fromGlobalScriptNo(group, number);
        return;
    }
    while (group < nScenarioTables::SCRIPT_TABLE_COUNT && number >= nScenarioTables::scriptCount(group))
        number -= nScenarioTables::scriptCount(group++);
}

}  // namespace

u32 sAppTable::countScenarioIds() {
    u32 count = 0;
    for (s32 group = 0; group < static_cast<s32>(SCENARIO_TABLE_COUNT); ++group) {
        const s32 size = scriptGroupSize(group);
        if (size > 0) count += static_cast<u32>(size);
    }
    return count;
}

u32 sAppTable::findScriptNumber(u32 table, u32 chapter, u32 scene) {
    return firstScriptNumber(countScenarioIds(), mIdScenario, [&](const cIdScenario::cList& record) {
        return record.mTableIndex == table && record.mChapter == chapter && record.mScene == scene;
    });
}

template <class Row>
void sAppTable::cIdScenario::copyRow(u32 table, const Row& row) {
    mList.mTableIndex = table;
    copyScenarioRow(mList, row);
}

const sAppTable::cIdScenario::cList* sAppTable::cIdScenario::set(s32 number) {
    if (mpOwner == nullptr || number < 0 || static_cast<u32>(number) >= countScenarioIds()) return nullptr;
    s32 group = 0;
    s32 row = number;
    mapScriptNumber(group, row);
    if (group < 0 || group >= static_cast<s32>(SCENARIO_TABLE_COUNT) || row < 0) return nullptr;
    const u32 table = static_cast<u32>(group);
    const bool found = mpOwner->visitScenarioRow(table, static_cast<u32>(row),
                                                 [this, table](const auto& entry) { copyRow(table, entry); });
    return found ? &mList : nullptr;
}

}  // namespace nQK

// ---- The VX episode set ----

namespace nVX {

KX_TABLE_SET_OPERATIONS(KX_APP_TABLES_VX)
KX_EPISODE_SET_RELOAD()

u32 sAppTable::countScenarioIds() {
    u32 count = 0;
    for (u32 block = 0; block < SCENARIO_BLOCK_COUNT; ++block) count += sScenario::SCRIPT_BLOCK_SIZES[block];
    return count;
}

u32 sAppTable::findScriptNumber(s32 scenario, u32 chapter, u32 scene) {
    return firstScriptNumber(countScenarioIds(), mIdScenario, [&](const cIdScenario::cList& record) {
        return record.mScenario == scenario && record.mChapter == chapter && record.mScene == scene;
    });
}

const sAppTable::cIdScenario::cList* sAppTable::cIdScenario::set(s32 number) {
    if (mpOwner == nullptr || number < 0 || static_cast<u32>(number) >= countScenarioIds()) return nullptr;
    s32 block = 0;
    s32 row = 0;
    sScenario::splitScriptNumber(number, block, row);
    const bool found = mpOwner->visitScenarioRow(static_cast<u32>(block), static_cast<u32>(row), [&](const auto& entry) {
        mList.mScenario = block;
        copyScenarioRow(mList, entry);
    });
    return found ? &mList : nullptr;
}

}  // namespace nVX
