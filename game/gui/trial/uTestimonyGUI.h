#pragma once
// uTestimonyGUI: the courtroom's caption band (GUI id 3), one animated
// instance shown while a witness testifies (kind 0) or, in set QK, as the
// second caption (kind 1). While shown it pushes a five-item button guide;
// the scenario's caption-hidden bit keeps it from being drawn while other
// screens cover it.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/trial/TrialGuideItems.h"

class cGUIInstAnimation;

class uTestimonyGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTestimonyGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\11_crt\\court_caption";
    static constexpr u8 KIND_TESTIMONY = 0;
    static constexpr u8 KIND_SECOND = 1;
    static constexpr u32 SEQUENCE_OFF = 10012;
    static constexpr u32 SEQUENCE_PLACE_1 = 1000000;
    static constexpr u32 SEQUENCE_PLACE_7 = 1000001;
    static constexpr u32 SEQUENCE_SECOND = 1000002;
    static constexpr u32 PRIORITY = 200;
    // The guide items' app pad buttons, in order; each shows the button's
    // own caption.
    static constexpr s32 GUIDE_BUTTONS[5] = {28, 7, 48, 56, 9};
    // The item's bytes after its caption: a text pointer (null), then the
    // display kind: 4 for the pointer or the keyboard, 3 for a pad.
    static constexpr u32 GUIDE_KIND_OFFSET = nTrialGuide::KIND_OFFSET;

    // Its 2-byte record: shown (the display bit), then the kind.
    static constexpr u32 RECORD_BYTES = 2;

    uTestimonyGUI();
    void init() override;
    void draw(cDraw& draw) override;

    // Stores the kind first. A show with the caption part plays the kind's
    // sequence (kind 0 by the scene's place: 1, 7 and in set QK 23; any
    // other place keeps the sequence) and pushes the guide; a hide, or a
    // show without the part, clears the bits and withdraws the guide.
    void setCaption(u8 kind, u8 show);
    // The bits and the play switch only; the sequence and the guide stay.
    void setShown(u8 show);
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    cGUIInstAnimation* mpCaption = nullptr;
    u8 mKind = KIND_TESTIMONY;
    cButtonGuideRequest mButtonGuide;

private:
    void showCaption(bool on);
    // The sequence a kind-`kind` show plays; 0 keeps the running one.
    static u32 sequenceFor(u8 kind);
    void addGuideItems();
};
