// Loads fuzzer bytes as a table file of the QK or the VX set: byte 0 picks
// the set (its top bit) and the table (its index among the set's members;
// for the VX set with byte 1 as the low byte of the index),
// the rest follows a valid header that names that table's class. The member
// must come back null or as a table of its class, whose every row field then
// reads safely. The VX set then loads its members from the file, fills
// its scenario-id record for every script number and runs its table
// readings over the row numbers, kinds and indexes its rows carry.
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
#include "game/table/VXCaseTables.h"
#include "game/table/VXPairTables.h"
#include "game/table/VXStageTables.h"
#include "game/table/VXStoryTables.h"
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

template <class Table, class Read>
void forEachRow(const Table* table, Read&& read) {
    if (table == nullptr) return;
    for (const auto& row : table->list) read(row);
}

// The readings with the numbers the loaded rows give them.
void readThroughRows(const nVX::sAppTable& set) {
    u64 sum = 0;
    auto linked = [&](const auto& row) {
        sum += nVX::isActionPending(set, nullptr, row.tableIndex) + nVX::doesMoveApply(set, nullptr, row.tableIndex);
        if constexpr (requires { row.updateTableIndex; }) sum += nVX::evidenceUpdateRow(set, row.updateTableIndex) != nullptr;
    };
    forEachRow(set.mDETECTIVE_INVEST, linked);
    forEachRow(set.mDETECTIVE_TALK, linked);
    forEachRow(set.mDETECTIVE_MOVE, linked);
    forEachRow(set.mDETECTIVE_THRUST, linked);
    forEachRow(set.mEXAM_AND_JUROR_PRESENT,
               [&](const auto& row) { sum += nVX::evidenceUpdateRow(set, row.updateTableIndex) != nullptr; });
    forEachRow(set.mEVENTCUT, [&](const auto& row) { sum += nVX::eventcutDemo(set, row) != nullptr; });
    char path[nVX::DEMO_PATH_SIZE];
    forEachRow(set.mTEXTCUT, [&](const auto& row) { sum += nVX::textcutMessageName(row.story, false, path, sizeof(path)); });
    forEachRow(set.mPR_TOPIC_MSG, [&](const auto& row) {
        nVX::cTexelRect rect;
        sum += nVX::pairTopicLabelRect(row.label, rect);
    });
    for (u32 number = 0; number <= 40; ++number) {
        sum += nVX::demoLayoutPath(set, number, false, path, sizeof(path)) + (nVX::scrollPath(set, number) != nullptr);
        sum += nVX::findSpeakerPicture(set.mTALK_CHAR_LEFT, number) + nVX::findSpeakerPicture(set.mTALK_CHAR_RIGHT, number);
    }
    for (s32 kind = -1; kind <= 10; ++kind) {
        for (s32 number = -1; number <= 256; ++number) {
            const nVX::cSeAssignment se = nVX::seAssignment(&set, kind, number);
            sum += nVX::seBankPath(set, se.mBank) != nullptr;
            sum += static_cast<u32>(nVX::bgmAssignment(set, kind, number).mStream);
        }
    }
    for (s32 character = 0; character < 110; ++character) {
        for (s32 number = -1; number <= 33; ++number) {
            nVX::cMaterialChange change;
            sum += nVX::materialChange(set, character, number, change);
        }
    }
    for (u32 step = 0; step <= 64; ++step) {
        sum += nVX::pairShowCharacter(set, step) + nVX::pairMessagePath(set, step, "eng", path, sizeof(path));
        for (u32 index = 0; index <= 33; ++index) {
            nVX::cPairHitLine line;
            sum += nVX::pairHitLine(set, step, index, line) + nVX::isPairAnswer(set, 1, step, index) +
                   nVX::isPairAnswer(set, 2, step, index);
        }
    }
    for (u32 position = 0; position <= 64; ++position) {
        sum += static_cast<u32>(nVX::findPositionOfCamera(set, static_cast<u32>(nVX::positionCamera(set, position))));
        for (u32 place = 0; place <= 8; ++place) sum += nVX::stagePlacement(set, place, position).mMirrored;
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
    if (size < 2 || size > (1u << 20)) return 0;
    const bool vx = (data[0] & 0x80) != 0;
    ::sAppTable* set = vx ? static_cast<::sAppTable*>(gVXSet) : gSet;
    // The VX set's 137 members take a second byte: (byte 0 less its top bit) * 256 + byte 1.
    const u32 pick = vx ? (u32{data[0] & 0x7Fu} << 8) | data[1] : data[0];
    const size_t skip = vx ? 2 : 1;
    const KxDTI& table = *set->getTableClass(pick % set->getTableCount());
    const char* name = std::strstr(table.getName(), "::") + 2;
    std::string file;
    putU32(file, 0x5A505250);
    putU32(file, 0x77CED14C);
    putU32(file, table.getId());
    file.append(reinterpret_cast<const char*>(data + skip), size - skip);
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
        readThroughRows(*gVXSet);
    }
    std::remove((gTableFolder + name + ".prp").c_str());
    return 0;
}
