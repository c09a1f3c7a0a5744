#pragma once
// The table classes of the three table sets, declared from the schema lists
// of AppTableSchema.inc. A table `nQK::APP_TABLE_<NAME>` holds its fixed
// number of rows inline, as its one property "list" (embedded objects of
// its row class `nQK::APP_TABLE_<NAME>::LIST`); a row holds its fields under
// their schema names, each a plain value of its property type's width.
// Numeric fields start at zero and strings empty, so rows a file leaves out
// read as zero. Readers take row i through kxTableRow, which bounds it.
#include "core/object/KxObject.h"
#include "core/property/KxProperty.h"
#include "core/text/KxString.h"
#include "game/table/AppTableSchema.inc"

class KxPropertyList;

namespace nAppTable {

// The field type of each property type a row may hold.
template <u16 Type>
struct Field;
template <> struct Field<KX_PROP_TYPE_U8> { using Type = u8; };
template <> struct Field<KX_PROP_TYPE_S8> { using Type = s8; };
template <> struct Field<KX_PROP_TYPE_U16> { using Type = u16; };
template <> struct Field<KX_PROP_TYPE_S16> { using Type = s16; };
template <> struct Field<KX_PROP_TYPE_U32> { using Type = u32; };
template <> struct Field<KX_PROP_TYPE_S32> { using Type = s32; };
template <> struct Field<KX_PROP_TYPE_F32> { using Type = f32; };
template <> struct Field<KX_PROP_TYPE_STRING> { using Type = KxString; };
template <u16 Type>
using FieldType = typename Field<Type>::Type;

}  // namespace nAppTable

#define KX_APP_TABLE_FIELD(kind, member) nAppTable::FieldType<KX_PROP_TYPE_##kind> member{};

#define KX_DECLARE_APP_TABLE(name, rows, layout)                  \
    class APP_TABLE_##name : public KxObject {                    \
        KX_DECLARE_CLASS(APP_TABLE_##name)                        \
                                                                  \
    public:                                                       \
        static constexpr u32 ROW_COUNT = rows;                    \
        class LIST : public KxObject {                            \
            KX_DECLARE_CLASS(LIST)                                \
                                                                  \
        public:                                                   \
            void buildPropertyList(KxPropertyList& properties) override; \
            KX_ROW_##layout(KX_APP_TABLE_FIELD)                   \
        };                                                        \
        void buildPropertyList(KxPropertyList& properties) override; \
        LIST list[ROW_COUNT];                                     \
    };

namespace nVask {
KX_APP_TABLES_VASK(KX_DECLARE_APP_TABLE)
}  // namespace nVask

namespace nQK {
KX_APP_TABLES_QK(KX_DECLARE_APP_TABLE)
}  // namespace nQK

namespace nVX {
KX_APP_TABLES_VX(KX_DECLARE_APP_TABLE)
}  // namespace nVX

// The one row accessor of the tables: row `row` of `table`, or null for an
// empty member or a row at or past the table's row count.
template <class Table>
const typename Table::LIST* kxTableRow(const Table* table, u32 row) {
    return table != nullptr && row < Table::ROW_COUNT ? &table->list[row] : nullptr;
}

#undef KX_DECLARE_APP_TABLE
#undef KX_APP_TABLE_FIELD
