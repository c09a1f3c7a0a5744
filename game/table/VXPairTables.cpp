#include "game/table/VXPairTables.h"

#include <cstdio>

namespace nVX {

namespace {

// Steps 0-19 hold lines; 29 to 31 answer only.
constexpr u32 LINE_STEP_COUNT = 20;
constexpr u32 ANGLE_STEP = 29;
constexpr u32 ZOOM_STEP = 30;
constexpr u32 RATIO_STEP = 31;

bool answersInMode(u32 mode, u32 step) {
    if (step < LINE_STEP_COUNT) return mode == PAIR_MODE_CUT || mode == PAIR_MODE_ORBIT;
    if (step == ANGLE_STEP) return mode == PAIR_MODE_ORBIT;
    return (step == ZOOM_STEP || step == RATIO_STEP) && mode == PAIR_MODE_CUT;
}

constexpr cTexelRect TOPIC_LABELS[PAIR_TOPIC_LABEL_COUNT] = {
    {0, 128, 96, 224}, {96, 128, 192, 224}, {192, 128, 288, 224}};

}  // namespace

const APP_TABLE_PAIR_REASONING::LIST* pairStepRow(const sAppTable& set, u32 step) {
    return kxTableRow(set.mPAIR_REASONING, step);
}

bool pairHitLine(const sAppTable& set, u32 step, u32 index, cPairHitLine& out) {
    out = {};
    if (step >= LINE_STEP_COUNT) return false;
    visitPairHitTable(set, step, [&](const auto* table) {
        if (const auto* row = kxTableRow(table, index)) {
            if constexpr (requires { row->messagePath; }) out = {row->messageID, &row->messagePath};
        }
    });
    return out.mMessageId >= 0;
}

bool isPairAnswer(const sAppTable& set, u32 mode, u32 step, u32 index) {
    if (!answersInMode(mode, step)) return false;
    bool answer = false;
    visitPairHitTable(set, step, [&](const auto* table) {
        if (const auto* row = kxTableRow(table, index)) answer = row->answer != 0;
    });
    return answer;
}

bool isPairAutoZoom(const sAppTable& set, u32 index) {
    const auto* row = kxTableRow(set.mPR_HIT_030, index);
    return row != nullptr && row->autoZoom != 0;
}

u16 pairShowCharacter(const sAppTable& set, u32 step) {
    const auto* row = pairStepRow(set, step);
    return row != nullptr ? row->showCharacter : 0;
}

bool pairTopicLabelRect(u32 label, cTexelRect& out) {
    if (label >= PAIR_TOPIC_LABEL_COUNT) return false;
    out = TOPIC_LABELS[label];
    return true;
}

bool pairMessagePath(const sAppTable& set, u32 step, const char* languageCode, char* out, u32 size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    const auto* row = pairStepRow(set, step);
    if (row == nullptr || languageCode == nullptr) return false;
    const int written = std::snprintf(out, size, "%s_%s", row->msg.text(), languageCode);
    if (written < 0 || static_cast<u32>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

}  // namespace nVX
