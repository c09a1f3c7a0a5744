#pragma once
// The pair-reasoning line GUI in its least form: the state the controller
// asks of it and reads back, without layout. A shown line stays showing
// for mShowFrames frames.
#include <string>

#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"

class uPairReasoningMessageGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningMessageGUI)

public:
    // Texts are copied, cut at this many bytes.
    static constexpr u32 TEXT_LIMIT = 1024;
    static constexpr u32 ROUTINE_MOVE = 2;

    uPairReasoningMessageGUI();
    void move() override;

    void setText(const char* text);
    bool hasText() const { return !mText.empty(); }
    const std::string& getText() const { return mText; }
    void show();
    void close(bool quick, bool flash);
    bool isShowing() const { return mShowing; }
    KxVector2 getBasePos() const { return mBasePos; }
    void setBasePos(const KxVector2& pos) { mBasePos = pos; }
    void setBasePosFromScreen(f32 x, f32 y) { mBasePos = {x, y}; }
    u32 getRoutine() const { return mRoutineNo; }

    bool mToOrigin = false;
    u32 mShowFrames = 1;
    u32 mRoutineNo = 0;
    u32 mCloseCount = 0;
    bool mLastCloseQuick = false;
    bool mLastCloseFlash = false;

private:
    std::string mText;
    bool mShowing = false;
    u32 mShowLeft = 0;
    KxVector2 mBasePos{};
};

#include "game/gui/pairreasoning/uPairReasoningTopicGUI.h"
