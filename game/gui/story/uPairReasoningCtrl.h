#pragma once
// uPairReasoningCtrl: the pair-reasoning controller, one at a time. Least
// form: its current entry and the check the QK set's scenario manager asks
// of it; the reasoning steps come later.
#include "game/unit/uAppUnit.h"

class sAppTable;

class uPairReasoningCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPairReasoningCtrl)

public:
    static constexpr u32 ENTRY_COUNT = 32;

    uPairReasoningCtrl();
    ~uPairReasoningCtrl() override;
    // Makes the controller once; the one that exists otherwise.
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

    // Whether the controller shows its sub GUI (the partner's screen).
    bool isSubGUIShown() const { return mSubGUIShown; }

    s32 mCurrentEntry = -1;
    bool mSubGUIShown = false;

private:
    static uPairReasoningCtrl* mpInstance;
};
