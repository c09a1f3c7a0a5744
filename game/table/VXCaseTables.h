#pragma once
// Readings of the VX set's detective, trial and evidence tables: the rows
// of the current scene and place, the action a detective row links to,
// whether an action or a statement is still to be done, the point-out
// areas and the 3D update rows. Every row number a row carries
// (tableIndex, updateTableIndex) is bounded by its table like any other.
#include "game/table/StoryRows.h"
#include "game/table/sAppTable.h"

namespace nVX {

// ---- Detective sections ----

// A need value of DETECTIVE_NECESSARY_ACTION is worked digit by digit,
// lowest first: the stage now due, and the value once that stage is done.
inline u32 needStage(u32 need) { return need % 10; }
inline u32 needAfterStage(u32 need) { return need / 10; }

const APP_TABLE_DETECTIVE_NECESSARY_ACTION::LIST* necessaryActionRow(const sAppTable& set, const cStoryScene& scene,
                                                                   u32 place);
// The first examination spot or talk topic row of the scene at `place`,
// the first move row from `place`, the first presentation row of the scene.
s32 findInvestRow(const sAppTable& set, const cStoryScene& scene, u32 place);
s32 findTalkRow(const sAppTable& set, const cStoryScene& scene, u32 place);
s32 findMoveRow(const sAppTable& set, const cStoryScene& scene, u32 place);
s32 findDetectiveThrustRow(const sAppTable& set, const cStoryScene& scene);

// The DETECTIVE_ACTION row that `tableIndex` names, or null past 334.
const APP_TABLE_DETECTIVE_ACTION::LIST* detectiveAction(const sAppTable& set, u32 tableIndex);

// An examination spot or talk topic is still to be done: its action counts
// (isNeeded) and its condition holds. No action row: not to be done.
bool isActionPending(const sAppTable& set, const sAppFlag* flags, u32 tableIndex);
// A move or presentation applies when its action's condition holds; a move
// also when the action's flag type is 0.
bool doesMoveApply(const sAppTable& set, const sAppFlag* flags, u32 tableIndex);
bool doesThrustApply(const sAppTable& set, const sAppFlag* flags, u32 tableIndex);

static constexpr u32 POINT_OUT_COUNT = APP_TABLE_POINTOUT::ROW_COUNT;

// The hit-area path of point-out number `number` (0-126), or null.
const KxString* pointOutPath(const sAppTable& set, u32 number);

// ---- Trials ----

// The statement of the scene with testimony label `label`: the index that
// selects the rows of EXAM_AND_JUROR, EXAM_AND_JUROR_PRESENT and JUROR_PIT,
// or -1.
s32 findStatementRow(const sAppTable& set, const cStoryScene& scene, u32 label);

// Whether a pit row's conditions hold: its first condition (a flag type of
// 0 holding whatever the flag reads) and, unless flagNo2 and flagCheck2 are
// both 0, the second with the same flag type.
bool doPitConditionsHold(const sAppFlag* flags, const APP_TABLE_JUROR_PIT::LIST& row);

const APP_TABLE_CORRECT_CHOICE::LIST* correctChoiceRow(const sAppTable& set, const cStoryScene& scene,
                                                       u32 firstChoiceId);
const APP_TABLE_CORRECT_EVIDENCE_FORCE_THRUST::LIST* forceThrustRow(const sAppTable& set, const cStoryScene& scene,
                                                                    u32 label);
// Whether item `id` answers a forced presentation row of list 0 or 1.
bool isForceThrustAnswer(const APP_TABLE_CORRECT_EVIDENCE_FORCE_THRUST::LIST& row, u32 id);

// ---- Evidence in 3D ----

// The first 3D update row of item `evidenceId`, or null.
const APP_TABLE_EVIDENCE_UPDATE_THRUST_3D::LIST* evidenceUpdateOfItem(const sAppTable& set, u32 evidenceId);
// The 3D update row a presentation row names, or null past 62.
const APP_TABLE_EVIDENCE_UPDATE_THRUST_3D::LIST* evidenceUpdateRow(const sAppTable& set, u32 updateTableIndex);
// Item n (0-63) and camera target n (0-40), or null.
const APP_TABLE_INV_EVI::LIST* inventoryItem(const sAppTable& set, u32 item);
const APP_TABLE_INV_EVI_TGT::LIST* inventoryTarget(const sAppTable& set, u32 target);
// Jury presentation n (0-7), or null.
const APP_TABLE_BATTLE_THRUST::LIST* battleThrustRow(const sAppTable& set, u32 number);

}  // namespace nVX
