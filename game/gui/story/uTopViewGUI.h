#pragma once
// uTopViewGUI: the overhead-view GUI (GUI id 18). Least form: its layout and the tint of
// its picture slots, which the event fader sets; the pictures come later.
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"

class uTopViewGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTopViewGUI)

public:
    uTopViewGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }

private:
    cPictureTint mTint;
};
