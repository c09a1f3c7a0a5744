#pragma once
// The table sets: one system object owns one table per member and loads
// them all within one poll. The main system holds one set at a time, the
// one of the launcher's episode set: nVask::sAppTable at the collection
// level, nQK::sAppTable and nVX::sAppTable in the episode sets. Members are null until
// their table loads; a missing or foreign file leaves its member null.
//
// Load states: 1 load requested (a new set), 3 loaded. The first pollLoad
// loads every member and answers false, later ones answer true; a reload
// request goes back to 1 (the episode sets also destroy their tables).
#include "app/unit/cSystem.h"
#include "core/text/KxString.h"
#include "game/table/AppTables.h"

class sAppTable : public cSystem {
    KX_DECLARE_CLASS(sAppTable)

public:
    static constexpr s32 LOAD_REQUESTED = 1;
    static constexpr s32 LOADED = 3;
    // Path buffers of the table files hold 259 characters and a terminator.
    static constexpr u32 PATH_SIZE = 260;

    void update() override;
    void clear() override;
    void buildDebugMenu(KxPropertyList& list) override;
    void buildPropertyList(KxPropertyList& list) override = 0;

    // The collection set loads here as in loadTables; the episode sets do nothing.
    virtual void loadCommonTables();
    // Loads every member in member order, at once.
    virtual void loadTables() = 0;
    // In state 1 loads and answers false; in state 3 answers true.
    virtual bool pollLoad();
    // Back to state 1; the episode sets also destroy their tables.
    virtual void requestReload();
    void requestLoad() { requestReload(); }
    virtual bool isLoaded() const { return mLoadState == LOADED; }
    s32 getLoadState() const { return mLoadState; }

    // The members' table classes in member order.
    virtual u32 getTableCount() const = 0;
    virtual const KxDTI* getTableClass(u32 index) const = 0;

    // A copy of the table of class `table` read from the property-parameter
    // file that `format` names with the class's name less its namespace;
    // null when the file does not load or holds any other class.
    static KxObject* loadTable(const KxDTI& table, const char* format);
    // The main system's set; null without a main system or before it holds one.
    static const sAppTable* current();
    // The same when it is a set of class `Set`: the caller reads that set's
    // members, which another set does not have.
    template <class Set>
    static const Set* currentOf() {
        return kxCast<Set>(current());
    }
    // A member takes a loaded table in place of the one it held; a table
    // that does not load leaves it as it is.
    template <class Table>
    static void loadInto(Table*& member, const char* format) {
        if (KxObject* table = loadTable(Table::DTI, format)) {
            kxDelete(member);
            member = static_cast<Table*>(table);
        }
    }
    template <class Table>
    static void destroy(Table*& member) {
        kxDelete(member);
        member = nullptr;
    }

protected:
    s32 mLoadState = LOAD_REQUESTED;
};

// A record's string takes the row's; a handle already sharing it keeps its
// reference.
inline void kxShareString(KxString& held, const KxString& row) {
    if (held.buffer() != row.buffer()) held = row;
}

// Calls visit(row) with the row that kxTableRow gives, when it gives one.
template <class Table, class Visit>
bool kxVisitTableRow(const Table* table, u32 row, Visit& visit) {
    const auto* entry = kxTableRow(table, row);
    if (entry != nullptr) visit(*entry);
    return entry != nullptr;
}

// Calls visit(row) with row `row` of the index-th of the tables, as
// kxVisitTableRow does; false for an index past them.
template <class Visit, class... Tables>
bool kxVisitTableRowOf(u32 index, u32 row, Visit& visit, const Tables*... tables) {
    u32 at = 0;
    bool visited = false;
    auto visitAt = [&](const auto* table) {
        if (at++ == index) visited = kxVisitTableRow(table, row, visit);
    };
    (visitAt(tables), ...);
    return visited;
}

// One member per table of a set's schema list, `m` and the table's name.
#define KX_APP_TABLE_MEMBER(name, rows, layout) APP_TABLE_##name* m##name = nullptr;
#define KX_APP_TABLE_VISIT(name, rows, layout) visit(m##name);

// What every set declares alike over its own schema list: the operations
// over its members, forEachMember (visit(member) for every member, in
// member order) and the members.
#define KX_APP_TABLE_SET_DECLARATIONS(TABLES)                  \
    ~sAppTable() override;                                     \
    void buildPropertyList(KxPropertyList& list) override;     \
    void loadTables() override;                                \
    u32 getTableCount() const override;                        \
    const KxDTI* getTableClass(u32 index) const override;      \
    template <class Visit>                                     \
    void forEachMember(Visit&& visit) {                        \
        TABLES(KX_APP_TABLE_VISIT)                             \
    }                                                          \
    TABLES(KX_APP_TABLE_MEMBER)

namespace nVask {

class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)

public:
    static constexpr const char* PATH_FORMAT = "MP\\table\\%s";

    void loadCommonTables() override { loadTables(); }
    KX_APP_TABLE_SET_DECLARATIONS(KX_APP_TABLES_VASK)
};

}  // namespace nVask

namespace nQK {

class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)

public:
    static constexpr const char* PATH_FORMAT = "table\\%s";
    // The scenario tables ID_SCENARIO_00 to ID_SCENARIO_10.
    static constexpr u32 SCENARIO_TABLE_COUNT = 11;

    // The scenario-id record: the table and a copy of the row that a global
    // script number names. Its strings share the row's.
    class cIdScenario : public KxObject {
        KX_DECLARE_CLASS(cIdScenario)

    public:
        class cList : public KxObject {
            KX_DECLARE_CLASS(cList)

        public:
            u32 mTableIndex = 0;
            u32 mChapter = 0;
            u32 mScene = 0;
            KxString mScript;
            u8 mStorage = 0;
            u16 mContentIndex = 0;
            KxString mLabel;
        };

        explicit cIdScenario(sAppTable* owner = nullptr) : mpOwner(owner) {}

        // Fills the record from the row of global script number `number` in
        // its set's scenario tables and returns it. A number outside 0 to
        // countScenarioIds() - 1, or one whose table is not loaded, leaves
        // the record as it was and answers null.
        const cList* set(s32 number);

        cList mList;

    private:
        template <class Row>
        void copyRow(u32 table, const Row& row);

        sAppTable* mpOwner;
    };

    sAppTable() : mIdScenario(this) {}
    void requestReload() override;

    // The number of global script numbers: the scenario system's script
    // counts of groups 0 to 10 summed (1534 with the built-in counts).
    static u32 countScenarioIds();
    // The first global script number whose record has this table, chapter
    // and scene; countScenarioIds() when none has.
    u32 findScriptNumber(u32 table, u32 chapter, u32 scene);

    // Calls visit(row) with row `row` of scenario table `table` (0-10) and
    // answers true; false when the table is not loaded or has no such row.
    template <class Visit>
    bool visitScenarioRow(u32 table, u32 row, Visit&& visit) const;

    KX_APP_TABLE_SET_DECLARATIONS(KX_APP_TABLES_QK)
    cIdScenario mIdScenario;
};

template <class Visit>
bool sAppTable::visitScenarioRow(u32 table, u32 row, Visit&& visit) const {
    return kxVisitTableRowOf(table, row, visit, mID_SCENARIO_00, mID_SCENARIO_01, mID_SCENARIO_02, mID_SCENARIO_03,
                             mID_SCENARIO_04, mID_SCENARIO_05, mID_SCENARIO_06, mID_SCENARIO_07, mID_SCENARIO_08,
                             mID_SCENARIO_09, mID_SCENARIO_10);
}

}  // namespace nQK

namespace nVX {

class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)

public:
    static constexpr const char* PATH_FORMAT = "table\\%s";
    // Script blocks 0-9 are the scenarios, block 5 being ID_SCENARIO_06;
    // blocks 10-15 the other script tables.
    static constexpr u32 SCENARIO_BLOCK_COUNT = 10;

    // The scenario-id record: the scenario (block), chapter, scene and a copy
    // of the rest of the row that a global script number names. Its strings
    // share the row's.
    class cIdScenario : public KxObject {
        KX_DECLARE_CLASS(cIdScenario)

    public:
        class cList : public KxObject {
            KX_DECLARE_CLASS(cList)

        public:
            s32 mScenario = 0;
            u32 mChapter = 0;
            u32 mScene = 0;
            KxString mScript;
            u8 mStorage = 0;
            u16 mContentIndex = 0;
            KxString mLabel;
        };

        explicit cIdScenario(sAppTable* owner = nullptr) : mpOwner(owner) {}

        // Fills the record from the row of global script number `number` and
        // returns it. A number outside 0 to countScenarioIds() - 1, or one
        // whose table is not loaded, leaves the record as it was and answers
        // null.
        const cList* set(s32 number);

        cList mList;

    private:
        sAppTable* mpOwner;
    };

    sAppTable() : mIdScenario(this) {}
    void requestReload() override;

    // The number of scenario scripts: the scenario manager's block sizes
    // 0 to 9 summed (1336).
    static u32 countScenarioIds();
    // The first global script number whose record has this scenario, chapter
    // and scene; countScenarioIds() when none has.
    u32 findScriptNumber(s32 scenario, u32 chapter, u32 scene);
    // Calls visit(row) with row `row` of scenario block `block` (0-9) and
    // answers true; false when the table is not loaded or has no such row.
    template <class Visit>
    bool visitScenarioRow(u32 block, u32 row, Visit&& visit) const;

    KX_APP_TABLE_SET_DECLARATIONS(KX_APP_TABLES_VX)
    cIdScenario mIdScenario;
};

template <class Visit>
bool sAppTable::visitScenarioRow(u32 block, u32 row, Visit&& visit) const {
    // Blocks 5 to 9 are ID_SCENARIO_06 to ID_SCENARIO_10.
    return kxVisitTableRowOf(block, row, visit, mID_SCENARIO_00, mID_SCENARIO_01, mID_SCENARIO_02, mID_SCENARIO_03,
                             mID_SCENARIO_04, mID_SCENARIO_06, mID_SCENARIO_07, mID_SCENARIO_08, mID_SCENARIO_09,
                             mID_SCENARIO_10);
}

}  // namespace nVX

#undef KX_APP_TABLE_SET_DECLARATIONS
#undef KX_APP_TABLE_MEMBER
#undef KX_APP_TABLE_VISIT
