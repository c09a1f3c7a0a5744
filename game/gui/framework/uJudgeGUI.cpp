#include "game/gui/framework/uJudgeGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS(uJudgeGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uJudgeUKGUI, uJudgeGUI, 0);

uJudgeGUI::uJudgeGUI() : uAppGUI(nGameGUILayout::JUDGE) {}

uJudgeGUI::uJudgeGUI(const char* path) : uAppGUI(path) {}

uJudgeUKGUI::uJudgeUKGUI() : uJudgeGUI(nGameGUILayout::JUDGE_UK) {}

void uJudgeGUI::init() {
    uAppGUI::init();
    cGUIInstance* instance = findInstance("i_judge");
    mpInstJudge = instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI) ? static_cast<cGUIInstAnimation*>(instance)
                                                                                        : nullptr;
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_HIDDEN);
    setPriority(DRAW_PRIORITY);
    setShown(false);
    mStep = STEP_IDLE;
}

void uJudgeGUI::move() {
    if (mStep == STEP_WAIT_END) waitForEnd();
    uAppGUI::move();
}

void uJudgeGUI::waitForEnd() {
    if (mpInstJudge != nullptr && !mpInstJudge->isFinished()) return;
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_HIDDEN);
    setShown(false);
    mStep = STEP_IDLE;
}

void uJudgeGUI::start(s32 take) {
    if (take != 0 && take != 1) return;
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_TAKE[take]);
    setShown(true);
    mStep = STEP_WAIT_END;
}
