#pragma once
// cSubPanelButtonIOS: the touch-port form of a command button, with a step
// machine of its own. The button panel constructs and destroys these; no
// caller sets them up or steps them.
#include "game/gui/subpanel/cSubPanelButtonTouch.h"

class cGUIInstance;
class cGUIObject;
class cResource;
class uAppGUI;

class cSubPanelButtonIOS : public KxObject {
    KX_DECLARE_CLASS(cSubPanelButtonIOS)

public:
    static constexpr s32 NO_CAPTION = 0xFFFF;
    cSubPanelButtonIOS() = default;
    ~cSubPanelButtonIOS() override;
    cSubPanelButtonIOS(const cSubPanelButtonIOS&) = delete;
    cSubPanelButtonIOS& operator=(const cSubPanelButtonIOS&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    virtual void init(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 captionObjectNo);
    virtual void update();
    virtual void onHook() {}

    s32 mProc = 0;
    s32 mType = 0;
    uAppGUI* mpOwner = nullptr;
    cGUIInstance* mpInst = nullptr;
    cSubPanelButtonTouch mTouch;
    cGUIObject* mpCaptionObject = nullptr;
    cResource* mpCaption = nullptr;
    s32 mCaptionNo = 0;

private:
    void play(u32 sequence);
    bool isFinished() const;
    void releaseCaption();
};
