#include "game/gui/framework/uJudgeGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstAnimation.h"

KX_DEFINE_CLASS(uJudgeGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uJudgeUKGUI, uAppGUI, 0);

void cJudgeCutIn::setup(uAppGUI& gui) {
    cGUIInstance* instance = gui.findInstance("i_judge");
    mpInstJudge = kxCast<cGUIInstAnimation>(instance);
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_HIDDEN);
    gui.setPriority(DRAW_PRIORITY);
    gui.setShown(false);
    mStep = STEP_IDLE;
}

void cJudgeCutIn::step(uAppGUI& gui) {
    if (mStep != STEP_WAIT_END) return;
    if (mpInstJudge != nullptr && !mpInstJudge->isFinished()) return;
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_HIDDEN);
    gui.setShown(false);
    mStep = STEP_IDLE;
}

void cJudgeCutIn::start(uAppGUI& gui, s32 take) {
    if (take != 0 && take != 1) return;
    if (mpInstJudge != nullptr) mpInstJudge->setSequenceId(SEQ_TAKE[take]);
    gui.setShown(true);
    mStep = STEP_WAIT_END;
}

uJudgeGUI::uJudgeGUI() : uAppGUI(nGameGUILayout::JUDGE) {}

void uJudgeGUI::init() {
    uAppGUI::init();
    mCutIn.setup(*this);
}

void uJudgeGUI::move() {
    mCutIn.step(*this);
    uAppGUI::move();
}

uJudgeUKGUI::uJudgeUKGUI() : uAppGUI(nGameGUILayout::JUDGE_UK) {}

void uJudgeUKGUI::init() {
    uAppGUI::init();
    mCutIn.setup(*this);
}

void uJudgeUKGUI::move() {
    mCutIn.step(*this);
    uAppGUI::move();
}
