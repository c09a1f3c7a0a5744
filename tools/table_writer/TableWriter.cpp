#include "tools/table_writer/TableWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveFixture.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/text/KxString.h"
#include "game/table/sAppTable.h"

namespace nTableWriter {

namespace {

// The record of a table class: a class with the one property "list", a
// fixed array of embedded rows.
const KxDTI* tableRecord(const std::string& tableClass) {
    KxDTI* record = KxObject::DTI.findByName(tableClass.c_str());
    if (record == nullptr || !record->canCreate()) return nullptr;
    KxObject* probe = record->newInstance();
    if (probe == nullptr) return nullptr;
    KxPropertyList list;
    probe->buildPropertyList(list);
    const KxProperty* rows = list.first();
    const bool isTable = list.count() == 1 && std::strcmp(rows->mName, "list") == 0 &&
                         rows->getType() == KX_PROP_TYPE_CLASS && rows->isArray();
    kxDelete(probe);
    return isTable ? record : nullptr;
}

// The table's "list" descriptor pointed at row `index`.
KxProperty rowsOf(KxObject* table, u32 index) {
    KxPropertyList list;
    table->buildPropertyList(list);
    KxProperty rows = *list.first();
    rows.mNext = rows.mPrev = nullptr;
    rows.mIndex = index;
    return rows;
}

u32 rowCountOf(KxObject* table) { return rowsOf(table, 0).getArrayCount(); }

bool isUnsigned(u16 type) {
    return type == KX_PROP_TYPE_U8 || type == KX_PROP_TYPE_U16 || type == KX_PROP_TYPE_U32;
}

bool parseInteger(const std::string& text, u16 type, u64& bits) {
    const u32 width = kxPropertyValueSize(type) * 8;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) return false;
    const long long lowest = -(1LL << (width - 1));
    const long long highest = isUnsigned(type) ? (1LL << width) - 1 : (1LL << (width - 1)) - 1;
    if (value < lowest || value > highest) return false;
    bits = static_cast<u64>(value);
    return true;
}

bool setValue(KxProperty& field, const std::string& text) {
    const u16 type = field.getType();
    if (type == KX_PROP_TYPE_STRING) {
        field.setString(KxString(text.c_str()));
        return true;
    }
    if (type == KX_PROP_TYPE_F32) {
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(value)) return false;
        field.setF32(value);
        return true;
    }
    u64 bits = 0;
    if (!parseInteger(text, type, bits)) return false;
    switch (field.valueSize()) {
        case 1: field.setU8(static_cast<u8>(bits)); return true;
        case 2: field.setU16(static_cast<u16>(bits)); return true;
        case 4: field.setU32(static_cast<u32>(bits)); return true;
        default: return false;
    }
}

bool fillRow(KxObject* table, const Row& row, std::string& error) {
    if (row.index >= rowCountOf(table)) {
        error = "row " + std::to_string(row.index) + " is past the table's rows";
        return false;
    }
    KxObject* target = rowsOf(table, row.index).getObject();
    KxPropertyList fields;
    target->buildPropertyList(fields);
    for (const Value& value : row.values) {
        KxProperty* field = fields.findByName(value.field.c_str());
        if (field == nullptr) {
            error = "the row has no field " + value.field;
            return false;
        }
        field->mIndex = 0;
        if (!setValue(*field, value.text)) {
            error = "\"" + value.text + "\" does not fit field " + value.field;
            return false;
        }
    }
    return true;
}

// A number of the field's type, as text, that differs by row, field and seed.
std::string sampleText(u16 type, u32 row, u32 field, u32 seed) {
    if (type == KX_PROP_TYPE_STRING) {
        std::string text("r");
        text += std::to_string(row);
        text += 'f';
        text += std::to_string(field);
        text += 's';
        text += std::to_string(seed);
        return text;
    }
    if (type == KX_PROP_TYPE_F32) {
        return std::to_string(static_cast<float>(row) + static_cast<float>(field) * 0.125f + static_cast<float>(seed));
    }
    const u32 width = kxPropertyValueSize(type) * 8;
    const u64 mask = width >= 32 ? 0x7FFFFFFFull : (1ull << (width - 1)) - 1;
    return std::to_string((u64{seed} * 7919 + u64{row} * 31 + field) & mask);
}

}  // namespace

KxObject* buildTable(const std::string& tableClass, const std::vector<Row>& rows, std::string& error) {
    const KxDTI* record = tableRecord(tableClass);
    if (record == nullptr) {
        error = tableClass + " is no table class";
        return nullptr;
    }
    KxObject* table = record->newInstance();
    for (const Row& row : rows) {
        if (!fillRow(table, row, error)) {
            kxDelete(table);
            return nullptr;
        }
    }
    return table;
}

bool fileBytes(KxObject* table, std::string& out) {
    out = nArchiveFixture::propParamHeader(nArchiveFixture::classId(table->getDTI()->getName()));
    KxMemoryStream stream;
    KxObjectSerializer serializer;
    serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
    if (!serializer.writeBinary(&stream, 0, table, 0, nullptr)) return false;
    out.append(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
    return true;
}

bool writeTableFile(const std::string& hostPath, const std::string& tableClass, const std::vector<Row>& rows,
                    std::string& error) {
    KxObject* table = buildTable(tableClass, rows, error);
    if (table == nullptr) return false;
    std::string bytes;
    const bool written = fileBytes(table, bytes);
    kxDelete(table);
    if (!written) {
        error = "the object writer failed for " + tableClass;
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
    if (!nArchiveFixture::writeFile(hostPath, bytes)) {
        error = "cannot write " + hostPath;
        return false;
    }
    return true;
}

std::vector<Row> fullRows(const std::string& tableClass, uint32_t seed) {
    std::vector<Row> rows;
    const KxDTI* record = tableRecord(tableClass);
    if (record == nullptr) return rows;
    KxObject* table = record->newInstance();
    const u32 count = rowCountOf(table);
    KxPropertyList fields;
    rowsOf(table, 0).getObject()->buildPropertyList(fields);
    for (u32 index = 0; index < count; ++index) {
        Row row{index, {}};
        u32 field = 0;
        for (const KxProperty* entry = fields.first(); entry != nullptr; entry = entry->mNext, ++field) {
            row.values.push_back({entry->mName, sampleText(entry->getType(), index, field, seed)});
        }
        rows.push_back(std::move(row));
    }
    kxDelete(table);
    return rows;
}

std::vector<Row> withRows(std::vector<Row> rows, const std::vector<Row>& overrides) {
    for (const Row& over : overrides) {
        auto row = std::find_if(rows.begin(), rows.end(), [&over](const Row& r) { return r.index == over.index; });
        if (row == rows.end()) {
            rows.push_back(over);
            continue;
        }
        for (const Value& value : over.values) {
            auto field = std::find_if(row->values.begin(), row->values.end(),
                                      [&value](const Value& v) { return v.field == value.field; });
            if (field != row->values.end()) field->text = value.text;
            else row->values.push_back(value);
        }
    }
    return rows;
}

std::vector<Row> sampleRows(const std::string& tableClass, uint32_t seed) {
    std::vector<Row> stage;
    if (tableClass == "nVX::APP_TABLE_ID_PLACE") {
        stage.push_back({2, {{"path", "VX\\scene\\place02\\place02"}, {"archive", "VX\\scene\\place02\\place02"}}});
    }
    return withRows(fullRows(tableClass, seed), stage);
}

std::vector<std::string> tableClassesOf(const KxDTI& setClass) {
    std::vector<std::string> names;
    KxObject* object = setClass.newInstance();
    if (object == nullptr) return names;
    if (object->isKindOf(&sAppTable::DTI)) {
        const sAppTable* set = static_cast<const sAppTable*>(object);
        for (u32 i = 0; i < set->getTableCount(); ++i) names.push_back(set->getTableClass(i)->getName());
    }
    kxDelete(object);
    return names;
}

bool writeSet(const KxDTI& setClass, const std::string& hostFolder, const RowSource& rowsOf, std::string& error) {
    const std::vector<std::string> tables = tableClassesOf(setClass);
    if (tables.empty()) {
        error = std::string(setClass.getName()) + " is no table set";
        return false;
    }
    for (const std::string& table : tables) {
        const std::string file = table.substr(table.find("::") + 2) + ".prp";
        if (!writeTableFile(hostFolder + "/" + file, table, rowsOf(table), error)) return false;
    }
    return true;
}

}  // namespace nTableWriter
