#pragma once
// The data set's evidence and target-view rows (EvidenceSamples.h) built
// into a set's table in place of the one it holds.
#include <gtest/gtest.h>

#include <string>

#include "game/table/sAppTable.h"
#include "sampledata/EvidenceSamples.h"

namespace nEvidenceRows {

template <class Table>
void putSampleRows(Table*& slot) {
    std::string error;
    KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), nSampleData::withEvidenceRows(Table::DTI.getName(), {}), error);
    ASSERT_NE(table, nullptr) << error;
    ::sAppTable::destroy(slot);
    slot = static_cast<Table*>(table);
}

// Both of a set's evidence tables, the rows and the target views.
template <class Tables>
void putSampleEvidenceTables(Tables& tables) {
    ASSERT_NO_FATAL_FAILURE(putSampleRows(tables.mINV_EVI));
    ASSERT_NO_FATAL_FAILURE(putSampleRows(tables.mINV_EVI_TGT));
}

}  // namespace nEvidenceRows
