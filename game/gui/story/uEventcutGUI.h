#pragma once
// uEventcutGUI: the event-picture GUI (GUI id 4). Least form: its layout and the tint of
// its picture slots, which the event fader sets; the pictures come later.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/story/PictureTint.h"

class uEventcutGUI : public uAppGUI {
    KX_DECLARE_CLASS(uEventcutGUI)

public:
    uEventcutGUI();
    void setPictureColor(const KxVector4& colour, u32 slot) { mTint.set(colour, slot); }
    KxVector4 getPictureColor(u32 slot) const { return mTint.get(slot); }
    // Least forms until the event cut shows pictures: no special picture is
    // up, the picture lies on layer 0 and is shown in mode 0.
    bool isSpecialPictureShown() const { return false; }
    u8 getLayer() const { return 0; }
    s32 getPictureMode() const { return 0; }

    // ---- Depth and layer of the picture slots (least form: kept only) ----
    static constexpr u32 DEPTH_SLOTS = 4;
    void setDepth(u32 slot, f32 depth) {
        if (slot < DEPTH_SLOTS) mSlotDepth[slot] = depth;
    }
    void setLayer(u32 slot, u8 layer) {
        if (slot < DEPTH_SLOTS) mSlotLayer[slot] = layer;
    }
    f32 getDepth(u32 slot) const { return slot < DEPTH_SLOTS ? mSlotDepth[slot] : 0.0f; }
    u8 getSlotLayer(u32 slot) const { return slot < DEPTH_SLOTS ? mSlotLayer[slot] : 0; }
    f32 mSlotDepth[DEPTH_SLOTS] = {};
    u8 mSlotLayer[DEPTH_SLOTS] = {};

    // Its record in the game block.
    static constexpr u32 RECORD_BYTES = 76;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

private:
    cPictureTint mTint;
};
