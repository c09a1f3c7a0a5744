#pragma once
// uCourtRecordGUI::uDemoPlate: the plate that announces a new or replaced
// court-record entry on its own layout ("UI\1_ig\10_file\plate_main"), made
// by the court record for one announcement and deleted when it has closed.
// The picture object always shows texture entry 29; the entry's texture is
// what changes. During the change sequence the layout raises an event that
// makes the owning record fill in the new entry.
#include "app/unit/cUnitRef.h"
#include "game/gui/investigation/uCourtRecordGUI.h"

class uCourtRecordGUI::uDemoPlate : public uAppGUI {
    KX_DECLARE_CLASS(uCourtRecordGUI::uDemoPlate)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\10_file\\plate_main";
    static constexpr u32 PICTURE_ENTRY = 29;
    static constexpr u32 PRIORITY = 220;
    static constexpr u32 SE_OPEN = 25;
    enum Sequence : u32 {
        SEQ_HIDDEN = 10012,
        SEQ_SHOWN = 1000023,
        SEQ_OPENING = 1000024,
        SEQ_CLOSING = 1000025,
        SEQ_CHANGE = 1000026,
    };

    // The owner (mOwner, empty for none) is asked to refill the plate on the
    // layout event.
    uDemoPlate();
    ~uDemoPlate() override;
    // Loads the layout, binds the plate (hidden) and its texts and marks the
    // set-up done (routine 1).
    void init() override;
    void onObjectEvent(u32 ownerInstanceId, u32 animationId, u32 event) override;

    void open();
    void change();
    void close();
    // False at rest (hidden or shown, or once the change has finished), and
    // without a plate, so that its owner never waits on a missing one.
    bool isBusy() const;
    void setPicture(const char* path);
    void setTexts(const char* name, const char* caption);
    // The opening and closing sequences go on to shown and hidden.
    void followUp();

    cUnitRef mOwner;
    cGUIInstAnimation* mpPlate = nullptr;
    cGUIObjMessage* mpName = nullptr;
    cGUIObjMessage* mpCaption = nullptr;
    cGUIObjTexture* mpPicture = nullptr;
    cGUIObjTexture* mpLoupe = nullptr;

private:
    void play(u32 sequence);
};
