// The registered property lists of every table class and every table set
// against the schema lists, and a few values typed here from the tables'
// descriptions that the schema lists must hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/table/AppTableSchema.inc"
#include "game/table/sAppTable.h"

namespace {

struct FieldSpec {
    const char* name;
    u16 type;
};

struct TableSpec {
    std::string set;
    std::string name;
    u32 rows;
    std::vector<FieldSpec> fields;
};

#define KX_SPEC_FIELD(kind, member) FieldSpec{#member, KX_PROP_TYPE_##kind},
#define KX_SPEC_TABLE(set, name, rows, layout) TableSpec{#set, #name, rows, {KX_ROW_##layout(KX_SPEC_FIELD)}},
#define KX_SPEC_VASK(name, rows, layout) KX_SPEC_TABLE(nVask, name, rows, layout)
#define KX_SPEC_QK(name, rows, layout) KX_SPEC_TABLE(nQK, name, rows, layout)
#define KX_SPEC_VX(name, rows, layout) KX_SPEC_TABLE(nVX, name, rows, layout)

const std::vector<TableSpec>& schemaList() {
    static const std::vector<TableSpec> specs = {
        KX_APP_TABLES_VASK(KX_SPEC_VASK) KX_APP_TABLES_QK(KX_SPEC_QK) KX_APP_TABLES_VX(KX_SPEC_VX)};
    return specs;
}

std::vector<const TableSpec*> tablesOf(const std::string& set) {
    std::vector<const TableSpec*> tables;
    for (const TableSpec& spec : schemaList()) {
        if (spec.set == set) tables.push_back(&spec);
    }
    return tables;
}

std::string classNameOf(const TableSpec& spec) { return spec.set + "::APP_TABLE_" + spec.name; }

KxObject* newOf(const std::string& className) {
    KxDTI* record = KxObject::DTI.findByName(className.c_str());
    return record != nullptr ? record->newInstance() : nullptr;
}

const TableSpec* find(const std::string& set, const std::string& name) {
    for (const TableSpec& spec : schemaList()) {
        if (spec.set == set && spec.name == name) return &spec;
    }
    return nullptr;
}

}  // namespace

TEST(AppTableSchemaTest, EveryTableRegistersItsRowsAndEveryRowItsFieldsInOrder) {
    for (const TableSpec& spec : schemaList()) {
        const std::string className = classNameOf(spec);
        SCOPED_TRACE(className);
        KxObject* table = newOf(className);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getDTI()->getParent(), &KxObject::DTI);
        KxPropertyList properties;
        table->buildPropertyList(properties);
        ASSERT_EQ(properties.count(), 1u);
        const KxProperty* list = properties.first();
        EXPECT_STREQ(list->mName, "list");
        EXPECT_EQ(list->getType(), KX_PROP_TYPE_CLASS);
        EXPECT_TRUE(list->isArray());
        EXPECT_EQ(list->getArrayCount(), spec.rows);

        KxProperty last = *list;
        last.mIndex = spec.rows - 1;
        const KxObject* row = last.getObject();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::string(row->getDTI()->getName()), className + "::LIST");
        EXPECT_EQ(row->getDTI()->getParent(), &KxObject::DTI);
        // The rows lie inside the table, back to back.
        EXPECT_EQ(reinterpret_cast<const u8*>(row) + row->getDTI()->getSize(),
                  reinterpret_cast<const u8*>(table) + table->getDTI()->getSize());

        KxPropertyList fields;
        const_cast<KxObject*>(row)->buildPropertyList(fields);
        ASSERT_EQ(fields.count(), spec.fields.size());
        const KxProperty* field = fields.first();
        for (const FieldSpec& expected : spec.fields) {
            EXPECT_STREQ(field->mName, expected.name);
            EXPECT_EQ(field->getType(), expected.type) << expected.name;
            EXPECT_FALSE(field->isArray()) << expected.name;
            field = field->mNext;
        }
        kxDelete(table);
    }
}

TEST(AppTableSchemaTest, EverySetRegistersItsMembersInOrderAsClassReferences) {
    const std::pair<const char*, const KxDTI*> sets[] = {
        {"nVask", &nVask::sAppTable::DTI}, {"nQK", &nQK::sAppTable::DTI}, {"nVX", &nVX::sAppTable::DTI}};
    for (const auto& [set, record] : sets) {
        SCOPED_TRACE(set);
        sAppTable* tables = static_cast<sAppTable*>(record->newInstance());
        ASSERT_NE(tables, nullptr);
        const std::vector<const TableSpec*> members = tablesOf(set);
        KxPropertyList properties;
        tables->buildPropertyList(properties);
        ASSERT_EQ(properties.count(), members.size());
        ASSERT_EQ(tables->getTableCount(), members.size());
        const KxProperty* property = properties.first();
        for (u32 i = 0; i < members.size(); ++i, property = property->mNext) {
            EXPECT_EQ(std::string(property->mName), "m" + members[i]->name);
            EXPECT_EQ(property->getType(), KX_PROP_TYPE_CLASSREF);
            EXPECT_EQ(property->getObject(), nullptr);
            EXPECT_EQ(std::string(tables->getTableClass(i)->getName()), classNameOf(*members[i]));
        }
        EXPECT_EQ(tables->getTableClass(static_cast<u32>(members.size())), nullptr);
        EXPECT_EQ(tables->getLoadState(), sAppTable::LOAD_REQUESTED);
        kxDelete(tables);
    }
}

// Values from the tables' descriptions, typed here apart from the schema lists.
TEST(AppTableSchemaTest, SchemaListsHoldTheDescribedCountsAndWidths) {
    EXPECT_EQ(tablesOf("nVask").size(), 10u);
    EXPECT_EQ(tablesOf("nQK").size(), 165u);
    EXPECT_EQ(tablesOf("nVX").size(), 137u);
    EXPECT_EQ(tablesOf("nVX").front()->name, "ID_CHARACTER");
    EXPECT_EQ(tablesOf("nVX").back()->name, "PAIR_3D_POINT_OUT");
    EXPECT_EQ(tablesOf("nQK").front()->name, "ID_CHARACTER");
    EXPECT_EQ(tablesOf("nQK").back()->name, "PAIR_3D_POINT_OUT");
    EXPECT_EQ(tablesOf("nVask").front()->name, "BGM_COURT");
    EXPECT_EQ(tablesOf("nVask").back()->name, "SPECIAL_CONTENTS_MOVIE");

    const struct {
        const char* set;
        const char* table;
        u32 rows;
    } rowCounts[] = {{"nVask", "ID_PLACE", 101},    {"nQK", "MATERIAL230", 33},  {"nQK", "ID_SCENARIO_04", 255},
                     {"nQK", "ID_SCENARIO_09", 256}, {"nQK", "CAMERA_POSITION_1300", 17}, {"nQK", "VOICE", 512},
                     {"nVX", "SE_TYPE", 142},        {"nVX", "VOICE", 384},       {"nVX", "BGM_ANIME", 51},
                     {"nVX", "ID_CHARACTER", 110},   {"nVX", "ID_NAMETAG", 192},  {"nVX", "ID_SCENARIO_00", 129},
                     {"nVX", "ID_SCENARIO_07", 256}, {"nVX", "ID_BG_SCRIPT", 296}, {"nVX", "DETECTIVE_ACTION", 335},
                     {"nVX", "EVENTCUT", 201}};
    for (const auto& expected : rowCounts) {
        const TableSpec* spec = find(expected.set, expected.table);
        ASSERT_NE(spec, nullptr) << expected.table;
        EXPECT_EQ(spec->rows, expected.rows) << expected.set << "::" << expected.table;
    }

    // The VX twins differ from the QK tables in several of these.
    const struct {
        const char* set;
        const char* table;
        const char* field;
        u16 type;
    } widths[] = {{"nQK", "DETECTIVE_INVEST", "flagNo", KX_PROP_TYPE_U32},
                  {"nQK", "DETECTIVE_TALK", "flagNo", KX_PROP_TYPE_U8},
                  {"nQK", "PR_HIT_000", "messageID", KX_PROP_TYPE_S32},
                  {"nQK", "PR_HIT_030", "messageID", KX_PROP_TYPE_U32},
                  {"nQK", "PR_HIT_029", "answer", KX_PROP_TYPE_U32},
                  {"nQK", "PR_HIT_031", "answer", KX_PROP_TYPE_U8},
                  {"nQK", "CORRECT_EVIDENCE_FORCE_THRUST", "labelNo", KX_PROP_TYPE_U32},
                  {"nQK", "EXAM_AND_JUROR_PRESENT", "labelNo", KX_PROP_TYPE_U8},
                  {"nVX", "JUROR_PIT", "flagNo2", KX_PROP_TYPE_U32},
                  {"nVX", "JUROR_PIT", "flagCheck2", KX_PROP_TYPE_U8},
                  {"nVX", "EVENTCUT_POINT_OUT", "questionNo", KX_PROP_TYPE_U8},
                  {"nVX", "DETECTIVE_INVEST", "tableIndex", KX_PROP_TYPE_U32},
                  {"nVX", "DETECTIVE_TALK", "tableIndex", KX_PROP_TYPE_U32},
                  {"nVX", "DETECTIVE_MOVE", "tableIndex", KX_PROP_TYPE_U32},
                  {"nVX", "DETECTIVE_THRUST", "tableIndex", KX_PROP_TYPE_U32},
                  {"nVX", "DETECTIVE_THRUST", "evidenceId", KX_PROP_TYPE_U32},
                  {"nVX", "EVIDENCE_UPDATE_THRUST_3D", "evidenceId", KX_PROP_TYPE_U8},
                  {"nVX", "PR_HIT_030", "autoZoom", KX_PROP_TYPE_S8},
                  {"nVX", "PR_HIT_030", "answer", KX_PROP_TYPE_U8},
                  {"nVX", "COURT_CAMERA_POS", "frame", KX_PROP_TYPE_F32},
                  {"nVX", "CORRECT_CHOICE", "firstChoiceId", KX_PROP_TYPE_U8},
                  {"nVX", "CORRECT_EVIDENCE_FORCE_THRUST", "labelNo", KX_PROP_TYPE_U8},
                  {"nVX", "EXAM_AND_JUROR", "flagNo", KX_PROP_TYPE_U32},
                  {"nVX", "TEXTCUT", "title", KX_PROP_TYPE_S32},
                  {"nVX", "MATERIAL204", "no", KX_PROP_TYPE_U32},
                  {"nVX", "POSITION", "camera", KX_PROP_TYPE_U32}};
    for (const auto& expected : widths) {
        const TableSpec* spec = find(expected.set, expected.table);
        ASSERT_NE(spec, nullptr) << expected.table;
        const FieldSpec* found = nullptr;
        for (const FieldSpec& field : spec->fields) {
            if (std::strcmp(field.name, expected.field) == 0) found = &field;
        }
        ASSERT_NE(found, nullptr) << expected.set << "::" << expected.table << "." << expected.field;
        EXPECT_EQ(found->type, expected.type) << expected.set << "::" << expected.table << "." << expected.field;
    }
    // Row layouts as described: the camera placements hold eye and target only.
    EXPECT_EQ(find("nVX", "CAMERA_POSITION_2200")->fields.size(), 6u);
    EXPECT_EQ(find("nVX", "CAMERA_POSITION_2200")->rows, 32u);
    EXPECT_EQ(find("nVX", "COURT_CAMERA_POS")->fields.size(), 7u);
    EXPECT_EQ(find("nVX", "INV_EVI")->fields.size(), 17u);
    EXPECT_EQ(find("nVX", "DETECTIVE_ACTION")->fields.size(), 9u);
    for (const TableSpec* spec : tablesOf("nVX")) EXPECT_FALSE(spec->fields.empty()) << spec->name;
}
