// kx_table_writer: writes one table as a property-parameter file.
//
//   kx_table_writer FILE CLASS [ROW.FIELD=VALUE ...]   the rows given, the rest zero and empty
//   kx_table_writer --full FILE CLASS [SEED]           every row and field filled
//
// CLASS is the table class's full name, e.g. nQK::APP_TABLE_SE_TYPE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tools/table_writer/TableWriter.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: kx_table_writer FILE CLASS [ROW.FIELD=VALUE ...]\n"
                 "       kx_table_writer --full FILE CLASS [SEED]\n");
    return 2;
}

// "12.path=a\b" gives row 12, field "path", text "a\b".
bool parseAssignment(const char* argument, std::map<uint32_t, nTableWriter::Row>& rows) {
    const char* dot = std::strchr(argument, '.');
    const char* equals = dot != nullptr ? std::strchr(dot, '=') : nullptr;
    if (dot == nullptr || equals == nullptr || dot == argument || equals == dot + 1) return false;
    char* end = nullptr;
    const unsigned long index = std::strtoul(argument, &end, 10);
    if (end != dot || index > 0xFFFFFFFFul) return false;
    nTableWriter::Row& row = rows[static_cast<uint32_t>(index)];
    row.index = static_cast<uint32_t>(index);
    row.values.push_back({std::string(dot + 1, equals), std::string(equals + 1)});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::vector<nTableWriter::Row> rows;
    std::string file;
    std::string tableClass;
    if (std::strcmp(argv[1], "--full") == 0) {
        if (argc < 4 || argc > 5) return usage();
        file = argv[2];
        tableClass = argv[3];
        rows = nTableWriter::fullRows(tableClass, argc == 5 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 0);
    } else {
        file = argv[1];
        tableClass = argv[2];
        std::map<uint32_t, nTableWriter::Row> given;
        for (int i = 3; i < argc; ++i) {
            if (!parseAssignment(argv[i], given)) {
                std::fprintf(stderr, "kx_table_writer: not ROW.FIELD=VALUE: %s\n", argv[i]);
                return 2;
            }
        }
        for (auto& entry : given) rows.push_back(std::move(entry.second));
    }
    std::string error;
    if (!nTableWriter::writeTableFile(file, tableClass, rows, error)) {
        std::fprintf(stderr, "kx_table_writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
