#pragma once
// The point-out table rows of a set and their hit regions, as the sample
// data set has them: both sets' tables made (the QK one in use by the
// scenario managers) with the set's rows, and each row's hit file held by
// the resource manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenario/QKScenario.h"
#include "game/setqk/stage/rHit2D.h"
#include "game/setvx/stage/rHit2D.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "stage_writer/StageWriter.h"

namespace nPointOutTest {

inline void holdPointOutRows(sResource& resources, InMemoryResources& held, bool vx, nVX::sAppTable*& vxTables,
                             nQK::sAppTable*& qkTables) {
    vxTables = kxNew<nVX::sAppTable>();
    vxTables->mPOINTOUT = kxNew<nVX::APP_TABLE_POINTOUT>();
    qkTables = kxNew<nQK::sAppTable>();
    qkTables->mPOINTOUT = kxNew<nQK::APP_TABLE_POINTOUT>();
    nQK::sScenario::useTables(qkTables);
    for (const nStageWriter::PointOutRow& row : nStageWriter::pointOutRows(vx)) {
        if (vx)
            vxTables->mPOINTOUT->list[row.row].path = row.path.c_str();
        else
            qkTables->mPOINTOUT->list[row.row].path = row.path.c_str();
        std::string error, bytes;
        KxObject* hits = nStageWriter::build(nStageWriter::pointOutHit2D(vx, row.row), error);
        ASSERT_NE(hits, nullptr) << error;
        ASSERT_TRUE(nStageWriter::fileBytes(hits, nStageWriter::TYPE_HIT_2D, bytes));
        kxDelete(hits);
        KxDTI* record = vx ? &nVX::rHit2D::DTI : &nQK::rHit2D::DTI;
        ASSERT_NE(held.load(resources, record, row.path, std::vector<uint8_t>(bytes.begin(), bytes.end())), nullptr);
    }
}

}  // namespace nPointOutTest
