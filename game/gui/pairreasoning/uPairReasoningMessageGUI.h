#pragma once
// uPairReasoningMessageGUI: one spoken line of pair reasoning as a big
// banner. The line comes up in the big font with a flash; at the end of
// the appearing animation (its layout event) the big font gives way to the
// normal one and the text slides to its base place; `close` plays the
// leaving animation. The controller owns it, sets its text and place and
// opens and closes it. cGUIObjDemoMessage is a message object class of its
// own that layouts can name.
#include "core/math/KxVector.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/util/cInterpolator.h"
#include "gui/object/cGUIObjMessage.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjNull;

class cGUIObjDemoMessage : public cGUIObjMessage {
    KX_DECLARE_CLASS(cGUIObjDemoMessage)
};

class uPairReasoningMessageGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningMessageGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_change";
    // Texts are copied, cut at this many bytes.
    static constexpr u32 TEXT_LIMIT = 1024;
    static constexpr u32 PRIORITY = 630;
    static constexpr u32 EVENT_END_DEFAULT = 76;
    static constexpr u32 FONT_ROOT_ID = 105;
    enum Routine : u32 { ROUTINE_IDLE = 0, ROUTINE_SHOWN = 1, ROUTINE_MOVE = 2, ROUTINE_LEAVE = 3 };
    enum Sequence : u32 {
        SEQUENCE_OFF = 10012, SEQUENCE_FONT = 1, SEQUENCE_FONT_MIDDLE = 1000018, SEQUENCE_FONT_LONG = 1000019,
        SEQUENCE_LEAVE_FLASH = 1000015, SEQUENCE_LEAVE_LEFT = 1000016, SEQUENCE_LEAVE_QUICK = 1000017
    };

    uPairReasoningMessageGUI();
    void init() override;
    void move() override;
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override;

    void setText(const char* text);
    bool hasText() const { return mText[0] != '\0'; }
    const char* getText() const { return mText; }
    void setBasePos(const KxVector2& pos) { mBasePos = pos; }
    KxVector2 getBasePos() const { return mBasePos; }
    void setBasePosFromScreen(f32 x, f32 y);
    void show();
    void close(bool quick, bool flash);
    bool isShowing() const;
    u32 getRoutine() const { return mRno & 0xFFu; }

    cGUIInstNull* mpNull = nullptr;
    cGUIInstAnimation* mpFont = nullptr;
    cGUIInstAnimation* mpFlash = nullptr;
    cGUIObjNull* mpTextNull = nullptr;
    cGUIObjChildAnimationRoot* mpFontRoot = nullptr;
    cGUIObjMessage* mpBigFontText = nullptr;
    cGUIObjMessage* mpFontText = nullptr;
    u32 mEventEnd = EVENT_END_DEFAULT;
    cInterpolator<KxVector2> mMove;
    KxVector2 mBasePos{};
    bool mToOrigin = false;

private:
    void findParts();
    void liftForFontSize();
    void end();
    // Its own copy: the caller's text may go before the line does.
    char mText[TEXT_LIMIT] = {};
};
