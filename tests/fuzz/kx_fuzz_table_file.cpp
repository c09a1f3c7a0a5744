// Loads fuzzer bytes as a table file of the QK or the VX set: byte 0 picks
// the set (its top bit) and the table (its index among the set's members),
// the rest follows a valid header that names that table's class. The member
// must come back null or as a table of its class, whose every row field then
// reads safely. The VX set then loads its members from the file and fills
// its scenario-id record for every script number.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/property/KxPropertyList.h"
#include "game/table/sAppTable.h"
#include "platform/fs/FileOps.h"

namespace {

sResource* gManager = nullptr;
nQK::sAppTable* gSet = nullptr;
nVX::sAppTable* gVXSet = nullptr;
std::string gTableFolder;

void putU32(std::string& out, u32 value) { out.append(reinterpret_cast<const char*>(&value), 4); }

// Reads every field of every row, strings included.
void readEveryRow(KxObject* table) {
    KxPropertyList properties;
    table->buildPropertyList(properties);
    KxProperty rows = *properties.first();
    u64 sum = 0;
    for (u32 i = 0; i < rows.getArrayCount(); ++i) {
        rows.mIndex = i;
        KxPropertyList fields;
        rows.getObject()->buildPropertyList(fields);
        for (const KxProperty* field = fields.first(); field != nullptr; field = field->mNext) {
            sum += field->getType() == KX_PROP_TYPE_STRING ? std::strlen(field->getText())
                                                           : static_cast<u32>(field->getAsInteger());
        }
    }
    if (sum == 1) std::fputc('.', stderr);  // keeps the reads
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/kx-fuzz-table-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) abort();
    const std::string native = std::string(pattern) + "/nativeDX11x64";
    gTableFolder = native + "/table/";
    if (::mkdir(native.c_str(), 0700) != 0 || ::mkdir(gTableFolder.c_str(), 0700) != 0 ||
        ::mkdir((std::string(pattern) + "/resource").c_str(), 0700) != 0) {
        abort();
    }
    std::string engine;
    nFs::getCurrentDirectory(engine);
    kxSetCurrentDirectory(engine.c_str());
    gManager = kxNew<sResource>();
    gSet = kxNew<nQK::sAppTable>();
    gVXSet = kxNew<nVX::sAppTable>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    ::sAppTable* set = (data[0] & 0x80) != 0 ? static_cast<::sAppTable*>(gVXSet) : gSet;
    const KxDTI& table = *set->getTableClass((data[0] & 0x7F) % set->getTableCount());
    const char* name = std::strstr(table.getName(), "::") + 2;
    std::string file;
    putU32(file, 0x5A505250);
    putU32(file, 0x77CED14C);
    putU32(file, table.getId());
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    FILE* out = std::fopen((gTableFolder + name + ".prp").c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    KxObject* loaded = sAppTable::loadTable(table, nQK::sAppTable::PATH_FORMAT);
    if (loaded != nullptr) {
        if (loaded->getDTI() != &table) abort();
        readEveryRow(loaded);
        kxDelete(loaded);
    }
    if (set == gVXSet) {
        gVXSet->requestLoad();
        gVXSet->pollLoad();
        for (u32 number = 0; number < nVX::sAppTable::countScenarioIds(); ++number)
            gVXSet->mIdScenario.set(static_cast<s32>(number));
    }
    std::remove((gTableFolder + name + ".prp").c_str());
    return 0;
}
