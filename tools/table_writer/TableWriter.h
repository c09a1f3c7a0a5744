#pragma once
// The table writer: builds one table object of a real table class, fills
// the rows it is given by field name through the property system, and
// writes it as a property-parameter ("prp") file. The 12-byte header comes
// from the archive fixtures' own code (the class id by the published rule),
// the object from the core's binary object writer with version 0. Rows and
// fields not given stay zero and empty.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KxDTI;
class KxObject;

namespace nTableWriter {

// One field's value as text: a decimal integer for the integer types (an
// unsigned field also takes the negative values of its width), a decimal
// number for "f32", the text itself for "string".
struct Value {
    std::string field;
    std::string text;
};

struct Row {
    uint32_t index = 0;
    std::vector<Value> values;
};

// The table of class `tableClass` (its full name, e.g.
// "nQK::APP_TABLE_SE_TYPE") with the rows filled; the caller owns it. Null,
// with `error` set, for a class that is no table, a row past the table's
// rows, a field the row does not have or a value that does not fit it.
KxObject* buildTable(const std::string& tableClass, const std::vector<Row>& rows, std::string& error);

// The file's bytes for a table object: header, then the object.
bool fileBytes(KxObject* table, std::string& out);

// buildTable and fileBytes, into the host file `hostPath` (folders made).
bool writeTableFile(const std::string& hostPath, const std::string& tableClass, const std::vector<Row>& rows,
                    std::string& error);

// Every row of the table filled, every field with a value of its own:
// numbers that differ by row, field and `seed`, strings of a few characters.
std::vector<Row> fullRows(const std::string& tableClass, uint32_t seed);

// `rows` with the values of `overrides` written over the rows they name
// (rows not yet there are added).
std::vector<Row> withRows(std::vector<Row> rows, const std::vector<Row>& overrides);

// The rows the sample data set starts an identifier table from: fullRows,
// with the VX set's place 2 at "VX\scene\place02\place02".
std::vector<Row> sampleRows(const std::string& tableClass, uint32_t seed);

// The file of every table of a set (the set's class record), each as
// `hostFolder`/<table class less its namespace>.prp, with the rows that
// `rowsOf` gives for the table's class name.
using RowSource = std::function<std::vector<Row>(const std::string& tableClass)>;
bool writeSet(const KxDTI& setClass, const std::string& hostFolder, const RowSource& rowsOf, std::string& error);

// The table class names of a set, in member order.
std::vector<std::string> tableClassesOf(const KxDTI& setClass);

}  // namespace nTableWriter
