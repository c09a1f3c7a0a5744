#pragma once
// uSpecialContentsExtraGUI (GUI id 63): the list of the eight extra
// editions of the extras. The cursor walks entries 1-8 (entries 0 and 9 of
// the layout only frame the list), the panel shows the cursor entry's
// picture and description, and a yes in the system dialog marks the entry
// seen, offers the save screen and starts chapter n of scenario 6 of the
// VX set. The screen runs itself on its routine word; the extras area only
// starts it (routine 1) and waits for routine 6.
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/front/TitleGUIParts.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjChildAnimationRoot;
class cGUIObjMessage;
class cGUIObjTexture;
class cGUIObjTextureSet;

class uSpecialContentsExtraGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSpecialContentsExtraGUI)

public:
    static constexpr const char* LAYOUT = nGameGUILayout::EXTRA_EDITION;
    static constexpr const char* MESSAGES = "msgCommon\\special_contents_e_edition_jpn";
    // Layout entries 0-9; 1-8 are the editions.
    static constexpr s32 ENTRY_NUM = 10;
    static constexpr s32 FIRST_EDITION = 1;
    static constexpr s32 LAST_EDITION = 8;
    // The episode set and scenario an edition starts in; its chapter is the
    // entry number.
    static constexpr s32 EDITION_SET = 1;
    static constexpr u8 EDITION_SCENARIO = 6;
    // The child object of an entry that carries its new mark.
    static constexpr u32 NEW_MARK_ID = 24;
    static constexpr u32 FIRST_THUMBNAIL_TEXTURE = 41;
    static constexpr s32 FIRST_CONFIRM_MESSAGE = 66;
    static constexpr f32 DECIDE_FADE_FRAMES = 8.0f;
    static constexpr f32 CANCEL_FADE_FRAMES = 4.0f;

    enum Routine : u32 { IDLE = 0, START = 1, RUNNING = 2, CONFIRM = 3, CANCEL = 4, LAUNCH = 5, FINISHED = 6 };

    // One list entry: its instance, name and new mark.
    class cTitlePanel : public KxObject {
        KX_DECLARE_CLASS(cTitlePanel)

    public:
        // The instance switched to `sequence` with the new mark kept on its
        // frame and shown by `mNew`.
        void playSequence(u32 sequence);
        void applyNewMark();

        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpName = nullptr;
        cGUIObjChildAnimationRoot* mpNewMark = nullptr;
        bool mNew = false;
    };

    // The picture and description of the cursor entry.
    class cThumbnail : public KxObject {
        KX_DECLARE_CLASS(cThumbnail)

    public:
        void bind(uAppGUI& gui, cGUIInstance* instance);
        // Message `number` into the text of the GUI language.
        void setText(const cGUIMessageFile& messages, s32 number);
        void clearText();

        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjTextureSet* mpPanel = nullptr;
        cGUIObjTexture* mpPicture = nullptr;
        cGUIObjMessage* mpTextJpn = nullptr;
        cGUIObjMessage* mpTextEng = nullptr;
    };

    // The top ribbon: the screen's caption and its icon.
    class cTop : public KxObject {
        KX_DECLARE_CLASS(cTop)

    public:
        u32 mMessage = 0;
        u8 mIconFrame = 6;
        cGUIInstAnimation* mpInstance = nullptr;
        cGUIObjMessage* mpCaption = nullptr;
        cGUIObjTexture* mpIcon = nullptr;
    };

    uSpecialContentsExtraGUI();
    void init() override;
    void move() override;
    void update() override;

    // Once the player left (routine 6): the texts emptied.
    void clearTexts();

    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return (mRno >> 8) & 0xFFu; }
    void setRoutine(u32 routine) { mRno = routine & 0xFFu; }
    bool isDecided() const { return mDecided; }
    const cTitlePanel& getEntry(s32 entry) const { return mEntries[entry]; }
    const cThumbnail& getThumbnail() const { return mThumbnail; }
    const cTop& getTop() const { return mTop; }
    cGUIInstNull* getRoot() const { return mpRoot; }
    const cButtonGuideRequest& getGuide() const { return mGuide; }
    // Entry `entry` was started once (entries 1-64 by the seen word).
    static bool isSeen(s32 entry);
    static u32 thumbnailTextureOf(s32 entry) { return FIRST_THUMBNAIL_TEXTURE + u32(entry - FIRST_EDITION); }
    static s32 confirmMessageOf(s32 entry) { return FIRST_CONFIRM_MESSAGE + entry - FIRST_EDITION; }

    u32 mFirstNameMessage = 1;
    u32 mDescriptionBase = 9;
    u8 mCursor = FIRST_EDITION;

private:
    void setStep(u32 step) { mRno = (mRno & 0xFFu) | (step & 0xFFu) << 8; }
    void bindEntries();
    // An entry shows its mark until it was started, and always while the
    // system save data is not valid (entry 0 always).
    bool computeNew(s32 entry) const;
    void setNames();
    void refreshEntries();
    void opening();
    void input();
    bool inputButtons();
    void inputPointer();
    void confirm();
    void answerYes();
    void cancel();
    void launch();
    // Plays flow `id`; a layout without that flow counts it as reached.
    void enterFlow(u32 id);
    bool isFlowAt(s32 id);
    void setGuideBarShown(bool shown);

    cGUIMessageFile mMessages;
    cTitlePanel mEntries[ENTRY_NUM];
    cThumbnail mThumbnail;
    cTop mTop;
    cGUIInstNull* mpRoot = nullptr;
    cGUIInstAnimation* mpBackground = nullptr;
    cGUIInstAnimation* mpScroll = nullptr;
    bool mDecided = false;
    bool mFlowMissing = false;
    cButtonGuideRequest mGuide;
    cTouchCtrl mTouch;
};
