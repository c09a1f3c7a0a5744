#include "game/gui/framework/uJudgeGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uJudgeGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uJudgeUKGUI, uAppGUI, 0);

namespace {
template <class Judge>
void playVerdict(Judge& judge, s32 verdict) {
    judge.mVerdict = verdict;
    judge.mPlayLeft = judge.mPlayFrames;
}
}  // namespace

void uJudgeGUI::play(s32 verdict) { playVerdict(*this, verdict); }
void uJudgeGUI::move() {
    if (mPlayLeft > 0) --mPlayLeft;
}
void uJudgeUKGUI::play(s32 verdict) { playVerdict(*this, verdict); }
void uJudgeUKGUI::move() {
    if (mPlayLeft > 0) --mPlayLeft;
}
