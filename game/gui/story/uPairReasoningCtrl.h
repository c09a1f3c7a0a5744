#pragma once
// uPairReasoningCtrl: the pair-reasoning controller, at most one at a time.
// Least form: its creation, the current instance and the sequence that its
// set-up chose (the row of the set's PAIR_REASONING table that the scenario
// reads); the sequence's resources, panels, pointer and balloons come later.
#include "game/unit/uAppUnit.h"

class uPairReasoningCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPairReasoningCtrl)

public:
    static constexpr s32 NO_SEQUENCE = -1;

    uPairReasoningCtrl();
    ~uPairReasoningCtrl() override;
    uPairReasoningCtrl(const uPairReasoningCtrl&) = delete;
    uPairReasoningCtrl& operator=(const uPairReasoningCtrl&) = delete;

    // The controller; a new one when none lives. The caller owns a new one.
    static uPairReasoningCtrl* createInstance();
    // The living controller, or null.
    static uPairReasoningCtrl* getInstance() { return mpInstance; }

    // Chooses the sequence of each set (its pair-reasoning number).
    void setupQK(s32 sequence) { mSequence = sequence; }
    void setupVX(s32 sequence) { mSequence = sequence; }
    // The chosen sequence, NO_SEQUENCE before a set-up.
    s32 getSequence() const { return mSequence; }

private:
    s32 mSequence = NO_SEQUENCE;
    static uPairReasoningCtrl* mpInstance;
};
