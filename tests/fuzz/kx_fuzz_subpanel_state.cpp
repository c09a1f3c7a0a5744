// Restores the first 980 fuzzer bytes as the button panel's record and the
// next 144 as the choice panel's, under the episode set the next byte
// chooses, and the next 4 as the point-out's record; then runs 60 frames of
// both panels and the point-out with the pad buttons the remaining bytes
// press. Every button and choice must stay inside its steps
// and states, the choice count inside the four buttons, and a closed choice
// panel must come to rest. Then the controller's words and the page-clear
// panel's 20-byte record are restored from the bytes that follow, and 30
// frames of state requests to both (numbers outside their ranges
// included), pad buttons and message-input words run. Last, the
// multi-witness panel's 24-byte record, the pursue panel's 8 and the
// look-around panel's byte and the jury hit panel's byte are restored and
// 20 frames of the four run, the hit polled each frame: cursor slots stay
// below the icon count, the mark inside -1..5, the tutorial mode inside 0-2,
// the hit panel in its modes and routines, and the three press panels stay
// undrawn. Then the topic panel's 212-byte record and the scene's topic list
// (four 16-byte rows) are taken and 40 frames of it run: at most four rows,
// the cursor inside them, next indexes -1..3, the list id inside the set's
// lists, and a closed panel comes to rest. Last, the first 2,833 bytes are
// restored as a whole saved sub-panel record through the set the next byte
// picks, and 60 frames of the controller and its panels run: the state
// words and the phase stay inside the catalogue, and storing it again
// writes nothing past the record nor its two unwritten bytes. With
// KX_FUZZ_WRITE_SEEDS set it writes the save-image writer's records as seeds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "gui/layout/rGUI.h"
#include "FuzzLayouts.h"
#include "GameFuzzSystems.h"
#include "gui/instance/cGUIInstance.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/JurySamples.h"
#include "sampledata/SubPanelLayouts.h"
#include "FuzzSeeds.h"
#include "tools/save_image/SaveBlockWriter.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "sampledata/TrialPanelLayouts.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

template <class T>
T* panelOf(uSubPanelCtrlGUI* ctrl) {
    T* panel = kxNew<T>();
    panel->mpCtrl = ctrl;
    panel->init();
    for (u32 id = 0; id < 128; ++id)
        if (cGUIInstance* instance = panel->findInstance(id)) instance->setActive(true);
    return panel;
}

struct Systems : GameFuzzSystems {
    Systems() {
        mpScenario = kxNew<nQK::sScenario>();
        holdLayout(*mpResources, uSubPanelButtonGUI::LAYOUT, nSampleData::subPanelButtonLayout());
        holdLayout(*mpResources, uSubPanelChoiceGUI::LAYOUT, nSampleData::subPanelChoiceLayout());
        for (s32 kind = 0; kind < uSubPanelPageClearGUI::KIND_NUM; ++kind)
            holdLayout(*mpResources, uSubPanelPageClearGUI::layoutOf(kind)->mpPath, nSampleData::pageClearLayout(u32(kind)));
        mpCtrl = kxNew<uSubPanelCtrlGUI>();
        mpGUI->setGUI(33, mpCtrl);
        mpButtons = panelOf<uSubPanelButtonGUI>(mpCtrl);
        mpChoices = panelOf<uSubPanelChoiceGUI>(mpCtrl);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mpButtons);
        mpPageClear = panelOf<uSubPanelPageClearGUI>(mpCtrl);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(mpPageClear);
        for (u32 i = 0; i < 4; ++i) mpScenario->addChoice(s32(i), i);
        for (const auto& [path, layout] : nSampleData::trialPanelLayouts()) holdLayout(*mpResources, path, layout);
        for (const auto& [path, layout] : nSampleData::juryLayouts()) holdLayout(*mpResources, path, layout);
        mpMulti = panelOf<uSubPanelExamMultiGUI>(mpCtrl);
        mpPursue = panelOf<uSubPanelPursueGUI>(mpCtrl);
        mpCancel = panelOf<uSubPanelMimawasuCancelGUI>(mpCtrl);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(mpMulti);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_PURSUE].set(mpPursue);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_MIMAWASU_CANCEL].set(mpCancel);
        mpHit = panelOf<uSubPanelBattleHitGUI>(mpCtrl);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_HIT].set(mpHit);
        mpTopics = panelOf<uSubPanelTopicGUI>(mpCtrl);
        mpCtrl->mUnitRef[uSubPanelCtrlGUI::UNIT_TOPIC].set(mpTopics);
        for (u32 i = 0; i < 3; ++i) mpScenario->setStand(i, s32(i), s32(i) + 5);
    }
    nQK::sScenario* mpScenario;
    uSubPanelCtrlGUI* mpCtrl;
    uSubPanelButtonGUI* mpButtons;
    uSubPanelChoiceGUI* mpChoices;
    uSubPanelPageClearGUI* mpPageClear;
    uSubPanelExamMultiGUI* mpMulti;
    uSubPanelPursueGUI* mpPursue;
    uSubPanelMimawasuCancelGUI* mpCancel;
    uSubPanelBattleHitGUI* mpHit;
    uSubPanelTopicGUI* mpTopics;
    uPointOutCtrl mPointOut;
    uMsgInput mMsgInput;
};

void step(uSubPanelBaseGUI& panel) {
    panel.move();
    panel.update();
    panel.postMove();
}

void checkPanels(const Systems& s) {
    for (const cSubPanelButton& button : s.mpButtons->mButton) {
        check(button.mProc >= 0 && button.mProc < cSubPanelButton::PROC_NUM);
        check(button.mRno >= 0 && button.mRno < cSubPanelButtonAnime::RNO_NUM);
        check(button.getState() >= 0 && button.getState() < s32(cSubPanelButtonAnime::STATE_NUM));
    }
    const uSubPanelChoiceGUI& choices = *s.mpChoices;
    check(choices.getMode() >= 0 && choices.getMode() < uSubPanelChoiceGUI::MODE_NUM);
    check(choices.getCount() <= uSubPanelChoiceGUI::CHOICE_NUM);
    check(choices.getSelected() == 0 || u32(choices.getSelected()) < choices.getCount());
    for (const cSubPanelChoiceButton& choice : choices.mChoiceButton)
        check(choice.mRno >= 0 && choice.mRno < cSubPanelButtonAnime::RNO_NUM);
}

// The page-clear panel's parts always belong to a loaded kind: one-panel
// kinds have no right-hand parts, and a state it entered itself lies in 0-50.
void checkPageClear(const uSubPanelPageClearGUI& panel, s32 requested) {
    const uSubPanelPageClearGUI::cKindLayout* layout = uSubPanelPageClearGUI::layoutOf(panel.mResType);
    check(layout != nullptr);
    if (!layout->mTwoPanels) check(panel.mpInstIconR == nullptr && panel.mpInstBaseR == nullptr);
    check(u32(panel.mState) < u32(uSubPanelPageClearGUI::STATE_NUM) || panel.mState == requested);
    check(!panel.isShown());
}

void checkTrialPanels(const Systems& s) {
    const uSubPanelExamMultiGUI& multi = *s.mpMulti;
    check(multi.mIconNum >= 2 && multi.mIconNum <= uSubPanelExamMultiGUI::SLOT_NUM);
    check(multi.mCursorPos >= 0 && multi.mCursorPos < s32(multi.mIconNum));
    check(multi.mCursorPosNext >= 0 && multi.mCursorPosNext < s32(multi.mIconNum));
    check(multi.mMarkIndex >= -1 && multi.mMarkIndex < s32(uSubPanelExamMultiGUI::SLOT_NUM));
    check(multi.mTutorialMode >= 0 && multi.mTutorialMode <= 2);
    check(multi.mStat <= uSubPanelExamMultiGUI::STAT_DRAG);
    check(s.mpPursue->mState >= 0 && s.mpPursue->mState <= uSubPanelPursueGUI::STATE_HAND_OVER);
    check(s.mpCancel->mState == 0 || s.mpCancel->mState == 1);
    check(!s.mpPursue->isShown() && !s.mpCancel->isShown());
    const uSubPanelBattleHitGUI& hit = *s.mpHit;
    check(hit.mpPanel != nullptr && !hit.isShown());
    check((hit.mMode == 0 || hit.mMode == 1) && hit.mRoutine <= uSubPanelBattleHitGUI::ROUTINE_IDLE);
    check(hit.mRoutineNo == (hit.mMode == 1 ? 2 : 0));
}

// The three records from `data` at `next` (zero past the end), then frames
// with pad buttons and talkers the following bytes choose; answers where
// the bytes it used end.
size_t runTrialPanels(Systems& s, const uint8_t* data, size_t size, size_t next) {
    const auto byteAt = [&](size_t& at) { return at < size ? data[at++] : uint8_t(0); };
    u8 multi[uSubPanelExamMultiGUI::RECORD_BYTES];
    u8 pursue[uSubPanelPursueGUI::RECORD_BYTES];
    u8 cancel[uSubPanelMimawasuCancelGUI::RECORD_BYTES];
    u8 hit[uSubPanelBattleHitGUI::RECORD_BYTES];
    for (u8& byte : multi) byte = byteAt(next);
    for (u8& byte : pursue) byte = byteAt(next);
    for (u8& byte : cancel) byte = byteAt(next);
    for (u8& byte : hit) byte = byteAt(next);
    s.mpMulti->restoreState(multi);
    s.mpPursue->restoreState(pursue);
    s.mpCancel->restoreState(cancel);
    s.mpHit->restoreState(hit);
    checkTrialPanels(s);
    for (int frame = 0; frame < 20; ++frame) {
        s.mpPad->update();
        const uint8_t key = byteAt(next);
        s.mpPad->mReaders[0].mTrigger[key % sAppPad::BUTTON_NUM] = true;
        if ((key & 0x40) != 0) s.mpMulti->raiseMarkQK(key % 8 + 4);
        if ((key & 0x80) != 0) (void)s.mpMulti->closeMark();
        step(*s.mpMulti);
        step(*s.mpPursue);
        step(*s.mpCancel);
        step(*s.mpHit);
        (void)s.mpHit->pollHit();
        checkTrialPanels(s);
    }
    u8 out[uSubPanelExamMultiGUI::RECORD_BYTES];
    s.mpMulti->storeState(out);
    return next;
}

void checkTopics(const uSubPanelTopicGUI& topics) {
    check(topics.mState >= 0 && topics.mState < uSubPanelTopicGUI::STATE_NUM);
    check(topics.getTopicCount() <= uSubPanelTopicGUI::TOPIC_MAX);
    check(topics.getCursor() == 0 || topics.getCursor() < topics.getTopicCount());
    check(topics.mTopicListVX >= 0 && topics.mTopicListVX <= uSubPanelTopicGUI::NO_LIST_VX);
    check(topics.mTopicListQK >= 0 && topics.mTopicListQK <= uSubPanelTopicGUI::NO_LIST_QK);
    for (const uSubPanelTopicGUI::TopicRow& row : topics.mTopicVX) check(row.mNext >= -1 && row.mNext <= 3);
    for (const uSubPanelTopicGUI::TopicRow& row : topics.mTopicQK) check(row.mNext >= -1 && row.mNext <= 3);
    check(topics.mRoutineNo >= 0 && topics.mRoutineNo <= 2);
    for (const cSubPanelChoiceButton& button : topics.mTopicButton) {
        check(button.mRno >= 0 && button.mRno < cSubPanelButtonAnime::RNO_NUM);
        check(button.getState() >= 0 && u32(button.getState()) < cSubPanelButtonAnime::STATE_NUM);
    }
}

// The topic record and the scene's list from `data` at `next`, then frames
// with the keys the following bytes press.
void runTopicPanel(Systems& s, const uint8_t* data, size_t size, size_t next) {
    const auto byteAt = [&](size_t& at) { return at < size ? data[at++] : uint8_t(0); };
    u8 record[uSubPanelTopicGUI::RECORD_BYTES];
    for (u8& byte : record) byte = byteAt(next);
    nQK::cPlaceTopics& list = s.mpScenario->getSceneTopicList();
    u8 rows[sizeof(list.mSlots)];
    for (u8& byte : rows) byte = byteAt(next);
    std::memcpy(list.mSlots, rows, sizeof(rows));
    s.mpScenario->mStatus |= 1u << 9;
    uSubPanelTopicGUI& topics = *s.mpTopics;
    topics.restoreState(record);
    checkTopics(topics);
    for (int frame = 0; frame < 40; ++frame) {
        s.mpPad->update();
        const uint8_t key = byteAt(next);
        s.mpPad->mReaders[0].mTrigger[key % sAppPad::BUTTON_NUM] = true;
        if ((key & 0xC0) == 0xC0) topics.setMode(key % 10);
        if ((key & 0xC0) == 0x80) topics.onNotice(s32(key % 16), 4, 0);
        step(topics);
        (void)topics.isDecided();
        (void)topics.getTopicId();
        (void)topics.allTopicsHeard();
        checkTopics(topics);
    }
    u8 out[uSubPanelTopicGUI::RECORD_BYTES];
    topics.storeState(out);
    topics.setMode(uSubPanelTopicGUI::STATE_DISAPPEAR_AT_ONCE);
    for (int frame = 0; frame < 60 && topics.mState != uSubPanelTopicGUI::STATE_HIDDEN; ++frame) step(topics);
    check(!topics.isBusy());
}

void checkController(const uSubPanelCtrlGUI& ctrl) {
    check(u32(ctrl.mState) < u32(uSubPanelCtrlGUI::STATE_NUM));
    check(u32(ctrl.mStateNext) < u32(uSubPanelCtrlGUI::STATE_NUM));
    check(u32(ctrl.mStatePrev) < u32(uSubPanelCtrlGUI::STATE_NUM));
    check(ctrl.mStateProc >= uSubPanelCtrlGUI::PROC_RUN && ctrl.mStateProc <= uSubPanelCtrlGUI::PROC_LEAVE);
    check(ctrl.mSavedChrCount >= -1 && ctrl.mSavedChrCount <= s32(uSubPanelCtrlGUI::SAVED_CHR_NUM));
}

// A whole record restored into the controller, frames with the keys the
// bytes after it press, then a store into a room whose unwritten bytes and
// tail must stay as they were.
void runRecord(Systems& s, const uint8_t* data, size_t size) {
    using D = cSubPanelSaveData;
    std::vector<u8> record(D::BYTES, 0);
    std::memcpy(record.data(), data, std::min(size, record.size()));
    size_t next = D::BYTES;
    const bool vx = next < size && (data[next++] & 1) != 0;
    s.mpLauncher->changeEpisodeSet(vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK);
    uSubPanelCtrlGUI& ctrl = *s.mpCtrl;
    vx ? ctrl.restoreVX(record.data()) : ctrl.restoreQK(record.data());
    checkController(ctrl);
    for (int frame = 0; frame < 60; ++frame) {
        s.mpPad->update();
        if (next < size) s.mpPad->mReaders[0].mTrigger[data[next++] % sAppPad::BUTTON_NUM] = true;
        ctrl.move();
        step(*s.mpButtons);
        step(*s.mpChoices);
        step(*s.mpPageClear);
        checkController(ctrl);
        checkPanels(s);
    }
    std::vector<u8> room(D::BYTES + 3, 0x5A);
    vx ? ctrl.storeVX(room.data()) : ctrl.storeQK(room.data());
    for (u32 at : {D::UNWRITTEN, D::UNWRITTEN + 1, D::BYTES, D::BYTES + 1, D::BYTES + 2}) check(room[at] == 0x5A);
    ctrl.mState = ctrl.mStateNext = ctrl.mStatePrev = 0;
    ctrl.mStateProc = uSubPanelCtrlGUI::PROC_RUN;
}

// Records the save-image writer lays out: states in each phase and step,
// saved characters, and words outside their ranges.
void writeRecordSeeds(const char* folder) {
    const std::vector<std::vector<std::string>> records = {
        {"qk-subpanel.state=1", "qk-subpanel.state-next=1", "qk-subpanel.state-prev=0"},
        {"qk-subpanel.state=25", "qk-subpanel.state-next=25", "qk-subpanel.state-prev=1", "qk-subpanel.local-rno=1"},
        {"vx-subpanel.state=39", "vx-subpanel.state-next=1", "vx-subpanel.state-proc=2", "vx-subpanel.saved-chr-count=2",
         "vx-subpanel.saved-chr.1=7"},
        {"qk-subpanel.state=42", "qk-subpanel.state-next=42", "qk-subpanel.state-proc=1", "qk-subpanel.local-rno=3"},
        {"qk-subpanel.state=47", "qk-subpanel.state-proc=7", "qk-subpanel.cfile-prev=0x7FFFFFFF",
         "qk-subpanel.saved-chr-count=9"},
    };
    u32 n = 0;
    for (const std::vector<std::string>& values : records) {
        std::vector<u8> block;
        std::string error;
        if (!nSaveBlock::writer::gameBlock(values, block, error)) abort();
        const bool vx = values[0].compare(0, 3, "vx-") == 0;
        const u32 at = 16 + (vx ? cSubPanelSaveData::AT_VX : cSubPanelSaveData::AT_QK);
        std::vector<uint8_t> seed(block.begin() + at, block.begin() + at + cSubPanelSaveData::BYTES);
        seed.push_back(vx ? 1 : 0);
        for (u32 key = 0; key < 60; ++key) seed.push_back(uint8_t(key * 7));
        writeFuzzSeed(std::string(folder) + "/subpanel_record_" + std::to_string(n++) + ".bin", seed);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Systems s;
    constexpr size_t BUTTONS = uSubPanelButtonGUI::RECORD_BYTES, CHOICES = uSubPanelChoiceGUI::RECORD_BYTES;
    constexpr size_t POINT_OUT = uPointOutCtrl::RECORD_SIZE;
    // Short inputs are zero-filled, so the fuzzer finds its way into the
    // records from small inputs.
    std::vector<uint8_t> records(BUTTONS + CHOICES + 1 + POINT_OUT, 0);
    std::memcpy(records.data(), data, std::min(size, records.size()));
    s.mpLauncher->changeEpisodeSet(records[BUTTONS + CHOICES] % 4);
    s.mpButtons->restoreState(records.data());
    s.mpChoices->restoreState(records.data() + BUTTONS);
    u8 pointOutRecord[POINT_OUT];
    std::memcpy(pointOutRecord, records.data() + BUTTONS + CHOICES + 1, POINT_OUT);
    s.mPointOut.restoreState(pointOutRecord, (pointOutRecord[3] & 1) != 0);
    check(s.mPointOut.getPointOutIdSigned() >= -1 && s.mPointOut.getPointOutIdSigned() <= 0xFFFF);
    checkPanels(s);
    size_t next = BUTTONS + CHOICES + 1 + POINT_OUT;
    for (int frame = 0; frame < 60; ++frame) {
        s.mpPad->update();
        if (next < size) s.mpPad->mReaders[0].mTrigger[data[next++] % sAppPad::BUTTON_NUM] = true;
        step(*s.mpButtons);
        step(*s.mpChoices);
        s.mPointOut.move();
        check(s.mPointOut.getStep() <= 3);
        for (cSubPanelButton& button : s.mpButtons->mButton) (void)button.isPressed();
        (void)s.mpChoices->isDecided();
        checkPanels(s);
    }
    // The controller's words as a record might hold them, then frames of
    // requests that scripts pass from data (numbers outside 0-46 included).
    uSubPanelCtrlGUI& ctrl = *s.mpCtrl;
    s32 words[5] = {};
    for (u32 i = 0; i < 5; ++i)
        for (u32 b = 0; b < 4; ++b) words[i] |= s32(u32(next < size ? data[next++] : 0) << (8 * b));
    ctrl.mState = words[0];
    ctrl.mStateNext = words[1];
    ctrl.mStatePrev = words[2];
    ctrl.mStateProc = words[3] & 3;
    ctrl.mLocalRno = u32(words[4]) & 0xFF;
    uSubPanelPageClearGUI& pageClear = *s.mpPageClear;
    u8 pageClearRecord[uSubPanelPageClearGUI::RECORD_BYTES] = {};
    for (u8& byte : pageClearRecord) byte = next < size ? data[next++] : 0;
    pageClear.restoreState(pageClearRecord);
    s32 requested = pageClear.mState;
    checkPageClear(pageClear, requested);
    s.mpScenario->setRunning();
    for (int frame = 0; frame < 30; ++frame) {
        if (next < size) ctrl.setState(s32(data[next++]) - 8);
        if (next < size && (data[next] & 0x80) != 0) {
            requested = s32(data[next] & 0x7F) - 8;
            pageClear.setPanelState(requested);
        }
        if (next < size) s.mMsgInput.mFlags = u32(data[next++]) << 3 & 0x7FFu;
        step(pageClear);
        checkPageClear(pageClear, requested);
        s.mpPad->update();
        if (next < size) s.mpPad->mReaders[0].mTrigger[data[next++] % sAppPad::BUTTON_NUM] = true;
        ctrl.move();
        step(*s.mpButtons);
        check(u32(ctrl.mStateNext) < u32(uSubPanelCtrlGUI::STATE_NUM) || ctrl.mStateNext == words[1]);
        check(ctrl.mButtonDecType >= 0 && ctrl.mButtonDecType <= uSubPanelCtrlGUI::NO_BUTTON);
        checkPanels(s);
    }
    ctrl.mState = ctrl.mStateNext = ctrl.mStatePrev = 0;
    ctrl.mStateProc = uSubPanelCtrlGUI::PROC_RUN;
    s.mpChoices->setMode(uSubPanelChoiceGUI::MODE_CLOSE);
    for (int frame = 0; frame < 60 && s.mpChoices->getMode() != uSubPanelChoiceGUI::MODE_OFF; ++frame)
        step(*s.mpChoices);
    check(!s.mpChoices->isBusy());
    next = runTrialPanels(s, data, size, next);
    runTopicPanel(s, data, size, next);
    runRecord(s, data, size);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = fuzzSeedFolder()) {
        writeRecordSeeds(folder);
        std::exit(0);
    }
    return 0;
}
