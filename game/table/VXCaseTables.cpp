#include "game/table/VXCaseTables.h"

namespace nVX {

namespace {

template <class Row>
auto atPlace(u32 place) {
    return [place](const Row& row) { return row.bgId == place; };
}

}  // namespace

const APP_TABLE_DETECTIVE_NECESSARY_ACTION::LIST* necessaryActionRow(const sAppTable& set, const cStoryScene& scene,
                                                                   u32 place) {
    return kxStoryRow(set.mDETECTIVE_NECESSARY_ACTION, scene,
                      atPlace<APP_TABLE_DETECTIVE_NECESSARY_ACTION::LIST>(place));
}

s32 findInvestRow(const sAppTable& set, const cStoryScene& scene, u32 place) {
    return kxFindStoryRow(set.mDETECTIVE_INVEST, scene, atPlace<APP_TABLE_DETECTIVE_INVEST::LIST>(place));
}

s32 findTalkRow(const sAppTable& set, const cStoryScene& scene, u32 place) {
    return kxFindStoryRow(set.mDETECTIVE_TALK, scene, atPlace<APP_TABLE_DETECTIVE_TALK::LIST>(place));
}

s32 findMoveRow(const sAppTable& set, const cStoryScene& scene, u32 place) {
    return kxFindStoryRow(set.mDETECTIVE_MOVE, scene,
                          [place](const APP_TABLE_DETECTIVE_MOVE::LIST& row) { return row.currentPlaceId == place; });
}

s32 findDetectiveThrustRow(const sAppTable& set, const cStoryScene& scene) {
    return kxFindStoryRow(set.mDETECTIVE_THRUST, scene);
}

const APP_TABLE_DETECTIVE_ACTION::LIST* detectiveAction(const sAppTable& set, u32 tableIndex) {
    return kxTableRow(set.mDETECTIVE_ACTION, tableIndex);
}

bool isActionPending(const sAppTable& set, const sAppFlag* flags, u32 tableIndex) {
    const auto* action = detectiveAction(set, tableIndex);
    return action != nullptr && action->isNeeded != 0 && kxRowConditionHolds(flags, *action);
}

bool doesMoveApply(const sAppTable& set, const sAppFlag* flags, u32 tableIndex) {
    const auto* action = detectiveAction(set, tableIndex);
    return action != nullptr && kxRowConditionHoldsOrUntyped(flags, *action);
}

bool doesThrustApply(const sAppTable& set, const sAppFlag* flags, u32 tableIndex) {
    const auto* action = detectiveAction(set, tableIndex);
    return action != nullptr && kxRowConditionHolds(flags, *action);
}

const KxString* pointOutPath(const sAppTable& set, u32 number) {
    const auto* row = kxTableRow(set.mPOINTOUT, number);
    return row != nullptr ? &row->path : nullptr;
}

s32 findStatementRow(const sAppTable& set, const cStoryScene& scene, u32 label) {
    return kxFindStoryRow(set.mEXAM_AND_JUROR, scene,
                          [label](const APP_TABLE_EXAM_AND_JUROR::LIST& row) { return row.labelNo == label; });
}

bool doPitConditionsHold(const sAppFlag* flags, const APP_TABLE_JUROR_PIT::LIST& row) {
    if (!kxRowConditionHoldsOrUntyped(flags, row)) return false;
    const bool hasSecond = row.flagNo2 != 0 || row.flagCheck2 != 0;
    return !hasSecond || row.flagType == 0 || kxFlagReadsAs(flags, row.flagType, row.flagNo2, row.flagCheck2);
}

const APP_TABLE_CORRECT_CHOICE::LIST* correctChoiceRow(const sAppTable& set, const cStoryScene& scene,
                                                       u32 firstChoiceId) {
    return kxStoryRow(set.mCORRECT_CHOICE, scene, [firstChoiceId](const APP_TABLE_CORRECT_CHOICE::LIST& row) {
        return row.firstChoiceId == firstChoiceId;
    });
}

const APP_TABLE_CORRECT_EVIDENCE_FORCE_THRUST::LIST* forceThrustRow(const sAppTable& set, const cStoryScene& scene,
                                                                    u32 label) {
    return kxStoryRow(set.mCORRECT_EVIDENCE_FORCE_THRUST, scene,
                      [label](const APP_TABLE_CORRECT_EVIDENCE_FORCE_THRUST::LIST& row) { return row.labelNo == label; });
}

bool isForceThrustAnswer(const APP_TABLE_CORRECT_EVIDENCE_FORCE_THRUST::LIST& row, u32 id) {
    if (row.evidenceType > 1) return false;
    return id == row.evidenceID || id == row.altEvidenceID;
}

const APP_TABLE_EVIDENCE_UPDATE_THRUST_3D::LIST* evidenceUpdateOfItem(const sAppTable& set, u32 evidenceId) {
    const APP_TABLE_EVIDENCE_UPDATE_THRUST_3D* table = set.mEVIDENCE_UPDATE_THRUST_3D;
    if (table == nullptr) return nullptr;
    for (const auto& row : table->list) {
        if (row.evidenceId == evidenceId) return &row;
    }
    return nullptr;
}

const APP_TABLE_EVIDENCE_UPDATE_THRUST_3D::LIST* evidenceUpdateRow(const sAppTable& set, u32 updateTableIndex) {
    return kxTableRow(set.mEVIDENCE_UPDATE_THRUST_3D, updateTableIndex);
}

const APP_TABLE_INV_EVI::LIST* inventoryItem(const sAppTable& set, u32 item) { return kxTableRow(set.mINV_EVI, item); }

const APP_TABLE_INV_EVI_TGT::LIST* inventoryTarget(const sAppTable& set, u32 target) {
    return kxTableRow(set.mINV_EVI_TGT, target);
}

const APP_TABLE_BATTLE_THRUST::LIST* battleThrustRow(const sAppTable& set, u32 number) {
    return kxTableRow(set.mBATTLE_THRUST, number);
}

}  // namespace nVX
