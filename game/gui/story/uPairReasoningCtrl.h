#pragma once
// uPairReasoningCtrl: the pair-reasoning controller, one at a time. Least
// form: its current entry, the check the QK set's scenario manager asks
// of it, the panel states auto-play reads and its save record; the
// reasoning steps come later.
#include "game/gui/framework/cStateRecord.h"
#include "game/unit/uAppUnit.h"

class sAppTable;

class uPairReasoningCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPairReasoningCtrl)

public:
    static constexpr u32 ENTRY_COUNT = 32;

    uPairReasoningCtrl();
    ~uPairReasoningCtrl() override;
    // Makes the controller once (on the GUI line while a unit manager runs);
    // the one that exists otherwise.
    static uPairReasoningCtrl* createInstance();
    static uPairReasoningCtrl* getInstance() { return mpInstance; }

    // For the QK set: whether the show-character field of the current
    // entry's PAIR_REASONING row is non-zero; false for an entry of 32 or more
    // or without the row.
    bool isCurrentEntryDone() const;
    // The same check against a given table set (false for another set's).
    bool isCurrentEntryDone(const ::sAppTable* set) const;

    // Chooses the current entry of each set (its pair-reasoning number).
    void setupQK(s32 entry) { mCurrentEntry = entry; }
    void setupVX(s32 entry) { mCurrentEntry = entry; }

    // Its panel and routine as auto-play's guards read them: routine 7
    // judges an answer, 8 shows the correct one.
    static constexpr u32 ROUTINE_EVALUATING = 7;
    static constexpr u32 ROUTINE_SHOWING_CORRECT = 8;
    bool isPanelBusy() const { return mPanelBusy; }
    bool isPanelShown() const { return mPanelShown; }
    bool isEvaluating() const { return (mRno & 0xFFu) == ROUTINE_EVALUATING; }
    bool isShowingCorrect() const { return (mRno & 0xFFu) == ROUTINE_SHOWING_CORRECT; }
    // Whether the controller shows its sub GUI (the partner's screen).
    bool isSubGUIShown() const { return mSubGUIShown; }

    s32 mCurrentEntry = -1;
    bool mPanelBusy = false;
    bool mPanelShown = false;
    bool mSubGUIShown = false;

    // Its record in the game block: the first byte is the current step (-1
    // for none), the rest is kept whole.
    static constexpr u32 RECORD_BYTES = 5712;
    s8 getCurrentStep() const { return s8(mRecord.mBytes[0]); }
    void setCurrentStep(s8 step) { mRecord.mBytes[0] = u8(step); }
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    static uPairReasoningCtrl* mpInstance;
};
