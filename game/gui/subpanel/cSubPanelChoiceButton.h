#pragma once
// cSubPanelChoiceButton: one choice of the choice column, with its pointer
// state, an eased vertical move and an end icon.
#include "game/gui/subpanel/cSubPanelButtonAnime.h"
#include "game/gui/subpanel/cSubPanelButtonTouch.h"

class cGUIObjTexture;

class cSubPanelChoiceButton : public cSubPanelButtonAnime {
    KX_DECLARE_CLASS(cSubPanelChoiceButton)

public:
    enum State : s32 {
        STATE_HIDDEN = 0,
        STATE_NORMAL = 2,
        STATE_SELECTED = 3,
        STATE_TOUCHED = 4,
        STATE_DECIDED = 5,
        STATE_APPEAR = 6,
        STATE_LEAVE = 7,
        STATE_FOLLOW_UP = 8,
        STATE_APPEAR_AT_ONCE = 9,
        STATE_CLOSE = 10,
        STATE_NEW_TOPIC = 11,
    };
    // The vertical move: ease 0 linear, 1 cubic in, 2 cubic out, 3 cubic
    // in-out (others linear); a duration of 0 is at rest.
    struct Move {
        // The eased value at the current elapsed time.
        f32 value() const;
        s32 mMode = 0;
        f32 mStart = 0.0f;
        f32 mTarget = 0.0f;
        f32 mElapsed = 0.0f;
        f32 mDuration = 0.0f;
        bool mPaused = false;
    };

    void buildPropertyList(KxPropertyList& list) override;
    void initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo,
                         s32 messageNo) override;
    // The vertical move, once a frame.
    void update() override;
    void setDefaultSequences() override;
    void onObjectsRebuilt() override;

    // From the current PosY to `target`; a negative duration keeps the
    // running timing.
    void startMoveY(f32 target, f32 duration, s32 mode);
    bool isMovingY() const { return mYPosition.mDuration != 0.0f && mYPosition.mDuration > mYPosition.mElapsed; }
    void setEndIconVisible(bool visible);

    cSubPanelButtonTouch mTouch;
    cGUIObjTexture* mpEndIcon = nullptr;
    Move mYPosition;

private:
    void findEndIcon();
};
