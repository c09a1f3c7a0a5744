#include "game/script/ScriptPageEnd.h"

#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"

namespace nScriptPageEnd {

namespace {

sAutoPlay* running() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay != nullptr && autoPlay->mActive ? autoPlay : nullptr;
}

}  // namespace

void armPageTimer() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPageTimer = autoPlay->mPageAdvanceDelay;
}

bool closesPage() {
    sAutoPlay* autoPlay = running();
    return autoPlay != nullptr && autoPlay->pressButtonWhenReady(sAutoPlay::BUTTON_DECIDE);
}

bool pressForSubPanel(s32 subPanelState) {
    sAutoPlay* autoPlay = running();
    if (autoPlay == nullptr) return false;
    if (subPanelState == 1) {
        if (autoPlay->mPageTimer >= 0.0f) return false;
        autoPlay->pressButton(sAutoPlay::BUTTON_DECIDE, true);
        autoPlay->mPageTimer = autoPlay->mPageAdvanceDelay;
        return true;
    }
    const sOption* option = sOption::getInstance();
    if (option == nullptr || option->mAutoMode < 2 || autoPlay->mWait >= 0.0f) return false;
    autoPlay->pressButton(sAutoPlay::BUTTON_CANCEL, true);
    return true;
}

bool allowsTextSkip() { return running() == nullptr; }

void clearPresentReady() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mPresentReady = 0;
}

void runPresent() {
    if (sAutoPlay* autoPlay = running()) autoPlay->runPresent();
}

void runJury(u32 label) {
    if (sAutoPlay* autoPlay = running()) autoPlay->runJury(label);
}

void runCrossExam(u32 label) {
    if (sAutoPlay* autoPlay = running()) autoPlay->runCrossExam(label);
}

void runExamination(u32 label) {
    if (sAutoPlay* autoPlay = running()) autoPlay->runExamination(label);
}

bool runMultiExam() {
    sAutoPlay* autoPlay = sAutoPlay::getInstance();
    return autoPlay == nullptr || autoPlay->stepExamChoice();
}

}  // namespace nScriptPageEnd
