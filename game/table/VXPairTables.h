#pragma once
// Readings of the VX set's pair-reasoning tables: a step's row and hit
// table, the line and the correct-answer flag of a pointed part, whether
// the stage characters stay drawn, and the topic panels' label pictures.
// Row numbers from scripts and collisions are bounded like every other.
#include "game/table/sAppTable.h"

namespace nVX {

static constexpr u32 PAIR_STEP_COUNT = APP_TABLE_PAIR_REASONING::ROW_COUNT;
// Camera modes of a step: a held cut, or an orbiting camera.
static constexpr u32 PAIR_MODE_CUT = 1;
static constexpr u32 PAIR_MODE_ORBIT = 2;

// Calls visit(table) with the hit table of step `step` (steps 0-19 and
// 29-31) and answers true; other steps have none.
template <class Visit>
bool visitPairHitTable(const sAppTable& set, u32 step, Visit&& visit);

const APP_TABLE_PAIR_REASONING::LIST* pairStepRow(const sAppTable& set, u32 step);

// The line of hit `index` of step `step`, for steps 0-19 only.
struct cPairHitLine {
    s32 mMessageId = -1;
    const KxString* mpMessagePath = nullptr;
};

// True with the row's line when the step has a line table with row `index`
// and its message id is not negative; otherwise false and `out` keeps -1.
bool pairHitLine(const sAppTable& set, u32 step, u32 index, cPairHitLine& out);

// Whether hit `index` of step `step` is the correct part in camera mode
// `mode`: mode 1 answers for steps 0-19, 30 and 31, mode 2 for 0-19 and 29.
bool isPairAnswer(const sAppTable& set, u32 mode, u32 step, u32 index);

// Whether hit `index` of step 30 starts the automatic zoom.
bool isPairAutoZoom(const sAppTable& set, u32 index);

// The step's showCharacter; 0 for steps from 64 on or a row not loaded.
u16 pairShowCharacter(const sAppTable& set, u32 step);

// A texture rectangle in texels, left-top to right-bottom.
struct cTexelRect {
    s32 mLeft = 0;
    s32 mTop = 0;
    s32 mRight = 0;
    s32 mBottom = 0;
};

static constexpr u32 PAIR_TOPIC_LABEL_COUNT = 3;

// The label picture of a PR_TOPIC_MSG row's `label` (0-2); false beyond.
bool pairTopicLabelRect(u32 label, cTexelRect& out);

// The step's message file: its `msg`, "_" and `languageCode`, into `out`
// of `size` bytes; false (out empty) when it would not fit or no row.
bool pairMessagePath(const sAppTable& set, u32 step, const char* languageCode, char* out, u32 size);

template <class Visit>
bool visitPairHitTable(const sAppTable& set, u32 step, Visit&& visit) {
    switch (step) {
        case 0: visit(set.mPR_HIT_000); return true;
        case 1: visit(set.mPR_HIT_001); return true;
        case 2: visit(set.mPR_HIT_002); return true;
        case 3: visit(set.mPR_HIT_003); return true;
        case 4: visit(set.mPR_HIT_004); return true;
        case 5: visit(set.mPR_HIT_005); return true;
        case 6: visit(set.mPR_HIT_006); return true;
        case 7: visit(set.mPR_HIT_007); return true;
        case 8: visit(set.mPR_HIT_008); return true;
        case 9: visit(set.mPR_HIT_009); return true;
        case 10: visit(set.mPR_HIT_010); return true;
        case 11: visit(set.mPR_HIT_011); return true;
        case 12: visit(set.mPR_HIT_012); return true;
        case 13: visit(set.mPR_HIT_013); return true;
        case 14: visit(set.mPR_HIT_014); return true;
        case 15: visit(set.mPR_HIT_015); return true;
        case 16: visit(set.mPR_HIT_016); return true;
        case 17: visit(set.mPR_HIT_017); return true;
        case 18: visit(set.mPR_HIT_018); return true;
        case 19: visit(set.mPR_HIT_019); return true;
        case 29: visit(set.mPR_HIT_029); return true;
        case 30: visit(set.mPR_HIT_030); return true;
        case 31: visit(set.mPR_HIT_031); return true;
        default: return false;
    }
}

}  // namespace nVX
