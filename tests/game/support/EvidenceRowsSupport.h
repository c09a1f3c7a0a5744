#pragma once
// The data set's evidence and target-view rows (EvidenceSamples.h) built
// into a set's table in place of the one it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "gui/message/rGUIMessage.h"
#include "model/resource/rModel.h"
#include "render/camera/uCamera.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/rCollision.h"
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

// The sample rows put into the set's tables, which the scenario then reads.
inline void useSampleEvidenceTables(nQK::sAppTable& qkTables, nVX::sAppTable& vxTables, bool qk) {
    if (qk) {
        ASSERT_NO_FATAL_FAILURE(putSampleEvidenceTables(qkTables));
        nQK::sScenario::useTables(&qkTables);
    } else {
        ASSERT_NO_FATAL_FAILURE(putSampleEvidenceTables(vxTables));
        nVX::sScenario::useVXTables(&vxTables);
    }
}

inline void stopUsingSampleTables() {
    nQK::sScenario::useTables(nullptr);
    nVX::sScenario::useVXTables(nullptr);
}

// The sample evidence's model, motions and spot collision loaded into
// `manager`; set nVX also its subtitle collision and lines.
inline void loadSampleEvidence(InMemoryResources& resources, sResource& manager, bool qk) {
    ASSERT_NE(resources.load(manager, &rModel::DTI, nSampleData::kEvidenceModel, nSampleData::evidenceModel()), nullptr);
    ASSERT_NE(resources.load(manager, &rMotionList::DTI, nSampleData::kEvidenceMotionList, nSampleData::evidenceMotionList()), nullptr);
    ASSERT_NE(resources.load(manager, &rCollision::DTI, nSampleData::kEvidenceCollision,
                             nModelFixture::sbcFile(nSampleData::evidenceSpotMesh(qk))),
              nullptr);
    if (qk) return;
    ASSERT_NE(resources.load(manager, &rCollision::DTI, nSampleData::kEvidenceSubtitleCollision,
                             nModelFixture::sbcFile(nSampleData::evidenceSubtitleMesh())),
              nullptr);
    // At the row's path as written: the plain resource manager keeps the
    // language code the game's replaces.
    ASSERT_NE(resources.load(manager, &rGUIMessage::DTI, nSampleData::kEvidenceSubtitleMessages,
                             nGuiTextFixture::writeGmd(nSampleData::evidenceSubtitleLines())),
              nullptr);
}

// Where a model-space point of the sample shows, relative to the screen's
// centre, through an evidence camera at (0, 0, z) looking down +z with +y
// up (so +x runs to the left); its field of view is vertical.
inline void screenPointOf(const uCamera& camera, f32 px, f32 py, f32 pz, u32 width, u32 height, f32& x, f32& y) {
    const f32 depth = pz - camera.mCameraPos.z;
    const f32 t = std::tan(camera.mFov * 0.5f * 0.017453292f);
    x = -px / (depth * t * camera.mAspect) * f32(width) / 2.0f;
    y = -py / (depth * t) * f32(height) / 2.0f;
}

}  // namespace nEvidenceRows
