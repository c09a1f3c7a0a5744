#pragma once
// The small parts of the save and load screen (uSaveLoadGUI), each bound to
// one layout instance of "data_jpn": the base with its state and sequence,
// the info line, the tab, the scroll bar and the slot panel. Their class
// records carry the screen's nested names ("uSaveLoadGUI::cBase" ...); the
// screen names them uSaveLoadGUI::cBase and so on.
//
// An element without an instance keeps working on its own record of the
// sequence it was given and counts every sequence as finished, so that the
// screen's steps never wait on a layout that is missing.
#include <initializer_list>
#include <string>

#include "core/object/KxObject.h"
#include "game/app/SaveBlocks.h"
#include "game/gui/front/FrontScrollGUIs.h"
#include "game/gui/front/SlotPanelContent.h"

class uSaveLoadGUI;
class cGUIInstAnimation;
class cGUIObject;
class cGUIObjMessage;
class rGUIMessage;

class cSaveLoadBase : public KxObject {
    KX_DECLARE_CLASS(cSaveLoadBase)

public:
    enum State : u8 { STATE_IDLE = 0, STATE_OPENING = 1, STATE_CLOSING = 2, STATE_SHOWN = 3, STATE_DECIDED = 6 };
    enum Sequence : u32 {
        SEQ_NORMAL = 1,
        SEQ_OPEN = 2,
        SEQ_CLOSE = 3,
        SEQ_SELECTED = 5,
        SEQ_EMPTY_NORMAL = 7,
        SEQ_PRESSED = 10006,
        SEQ_DECIDED = 10009,
        SEQ_HIDDEN = 10012,
        SEQ_EMPTY_LOOK_NORMAL = 1000000,
        SEQ_EMPTY_OPEN = 1000001,
        SEQ_EMPTY_CLOSE = 1000002,
        SEQ_EMPTY_LOOK_SELECTED = 1000003,
        SEQ_EMPTY_LOOK_EMPTY = 1000009,
        SEQ_SCROLL_DOWN = 1000050,
        SEQ_SCROLL_UP = 1000051,
        SEQ_EMPTY_SCROLL_DOWN = 1000053,
        SEQ_EMPTY_SCROLL_UP = 1000054,
        SEQ_EMPTY_OPEN_PLAIN = 1000056,
        SEQ_EMPTY_CLOSE_PLAIN = 1000057,
    };
    // The object the empty variants of opening and closing hide.
    static constexpr u32 EMPTY_HIDDEN_OBJECT = 85;

    void buildPropertyList(KxPropertyList& list) override;
    virtual void step();
    virtual void setSequence(u32 id, bool force);

    void bind(uSaveLoadGUI* owner, cGUIInstAnimation* instance);
    void open();
    void openVariant(bool used, bool emptyVariant, bool plain);
    void close();
    void closeVariant(bool emptyLook);
    void decide();
    void setVisible(bool visible);
    bool isPointerOver() const;

    u32 getSequence() const { return mSequence; }
    bool isSequenceFinished() const;
    bool isSettled() const { return mState == STATE_IDLE || mState == STATE_SHOWN; }
    // Opening or closing.
    bool isMoving() const { return mState == STATE_OPENING || mState == STATE_CLOSING; }
    // The instance's Y in its parent (0 without one).
    f32 getY() const;
    void setY(f32 y);

    u8 mState = STATE_IDLE;
    uSaveLoadGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpInstBase = nullptr;

protected:
    u32 mSequence = SEQ_HIDDEN;
    f32 mY = 0.0f;
};

// The info line "i_infotext": text object 3 shows one text of the screen's
// first message file, the frame of its animation says which.
class cSaveLoadInfo : public cSaveLoadBase {
    KX_DECLARE_CLASS(cSaveLoadInfo)

public:
    static constexpr u32 TEXT_OBJECT = 3;
    static constexpr u32 ROW_NUM = 6;
    static constexpr u32 TEXT_TABLE[ROW_NUM] = {0, 1, 0, 0, 0, 0};
    static constexpr f32 FRAME_TABLE[ROW_NUM] = {0, 1, 2, 0, 0, 0};

    void bind(uSaveLoadGUI* owner, cGUIInstAnimation* instance);
    void setSequence(u32 id, bool force) override;
    void setText(s32 index, bool open);
    const std::string& getText() const { return mTextShown; }

    cGUIObjMessage* mpText = nullptr;
    s32 mIndex = 5;

private:
    std::string mTextShown;
};

// A tab: its kind maps the common sequence ids onto its own.
class cSaveLoadTab : public cSaveLoadBase {
    KX_DECLARE_CLASS(cSaveLoadTab)

public:
    void step() override;
    void setSequence(u32 id, bool force) override;
    static u32 mapSequence(s32 kind, u32 id);

    s32 mKind = 5;
};

// The scroll bar "a_scroll": the common bar with nothing of its own.
class cSaveLoadScroll : public cPlainScrollGUI {
    KX_DECLARE_CLASS(cSaveLoadScroll)
};

// What a slot panel shows of a summary, as text.
// The place line is "episode: chapter" of the title messages.
struct cSlotTexts {
    std::string mNumber;
    std::string mDate;
    std::string mPlace;
};

// The slot panel: a save file's summary in the panel's objects. The screen
// writes its number, date and chapter into the named texts of its panels;
// the layout objects found by id show the full panel (header, both chapter
// lines, place with its picture, date, the no-data line, the thumbnail
// frame and the set icon), which the system dialog's preview panels use too.
class cSaveLoadSlot : public cSaveLoadBase {
    KX_DECLARE_CLASS(cSaveLoadSlot)

public:
    enum TextForm : u8 { FORM_JAPANESE = 0, FORM_ENGLISH = 1, FORM_DAY_FIRST = 2 };
    // Bits of mFlags.
    static constexpr u8 FLAG_EMPTY = 1u << 0;
    static constexpr u8 FLAG_SELECTED = 1u << 1;
    static constexpr u8 FLAG_EMPTY_NOT_SAVING = 1u << 2;
    static constexpr u8 FLAG_DIALOG = 1u << 3;
    static constexpr u8 FLAG_FRAME = 1u << 4;
    static constexpr u8 FLAG_STYLED = 1u << 5;
    static constexpr u32 GREY = 0xFF969696u;
    static constexpr u32 WHITE = 0xFFFFFFFFu;
    // The empty base's tint, and the slot number's grey and white.
    static constexpr u32 EMPTY_TINT = 0xFF969696u;
    static constexpr u32 NUMBER_GREY = 0x808080u;
    static constexpr u32 NUMBER_WHITE = 0xFFFFFFu;
    static constexpr u32 AUTO_INDEX = 20;
    // The empty slot's text of the screen's first message file.
    static constexpr u32 EMPTY_MESSAGE = 2;
    // Title messages: an episode of set nVX at its number, of set nQK at
    // EPISODE_QK_FIRST + its number; a chapter at CHAPTER_FIRST + its
    // number. Values outside these blocks have no title.
    static constexpr u32 EPISODE_BLOCK = 10;
    static constexpr u32 EPISODE_QK_FIRST = 10;
    static constexpr u32 CHAPTER_FIRST = 20;
    static constexpr u32 CHAPTER_BLOCK = 40;
    // The text objects of a panel.
    static constexpr const char* TEXT_NAMES[] = {"m_number", "m_date", "m_place"};
    static constexpr u32 TEXT_NUM = 3;
    // The panel's objects by layout id.
    enum Part : u32 {
        PART_AUTO_DECOR, PART_BASE, PART_NUMBER, PART_HEADER, PART_SECOND, PART_FIRST, PART_PLACE,
        PART_DATE, PART_NO_DATA, PART_FRAME, PART_ICON, PART_AUTO_MARK, PART_PICTURE, PART_NUM
    };
    static constexpr u32 PART_IDS[PART_NUM] = {87, 35, 17, 84, 28, 18, 19, 30, 32, 75, 72, 88, 85};
    // The message files of the header and of both sets' places.
    static constexpr const char* LAUNCHER_TEXTS = "msgCommon\\title_launcher_jpn";
    static constexpr const char* PLACE_TEXTS[2] = {"VX\\msg\\place_jpn", "QK\\msg\\place_jpn"};
    // Looks of the dialog's auto-save panel at rest, and of marking.
    static constexpr u32 SEQ_DIALOG_AUTO_REST = 1000055;
    static constexpr u32 SEQ_MARKED[2][2] = {{1000051, 1000050}, {1000054, 1000053}};
    // A summary of a set that is neither nVX (1) nor nQK (2) is damaged: the
    // slot shows as used, with its number and no other text.
    static bool isDamaged(const cSaveSlotInfo& summary) { return summary.mSet != 1 && summary.mSet != 2; }

    cSaveLoadSlot() = default;
    cSaveLoadSlot(const cSaveLoadSlot&) = delete;
    cSaveLoadSlot& operator=(const cSaveLoadSlot&) = delete;
    ~cSaveLoadSlot() override;

    void step() override;
    void setSequence(u32 id, bool force) override;

    // Binds the panel and its text objects; `index` 0-19, 20 the auto save.
    void bindSlot(uSaveLoadGUI* owner, cGUIInstAnimation* instance, u32 index);
    // The system dialog's preview panels, without owner.
    void bindDialog(cGUIInstAnimation* instance);
    void bindDialogAuto(cGUIInstAnimation* instance);
    void loadMessages();
    void setSlot(u32 slot);
    void writeSlotNumber();
    void setData(bool empty, bool selected, s32 mode, bool animate);
    // The slot's summary from the save data, shown in screen mode `mode`.
    void fill(bool empty, bool selected, s32 mode, bool animate);
    // The texts again from the summary (an empty slot shows the empty text).
    void refresh(const cSaveSlotInfo* summary, const rGUIMessage* titles, const rGUIMessage* texts);
    void select(bool withSound);
    void deselect(bool withSound);
    void showPressed();
    void press(bool force);
    void setMarked(bool on);
    void tintIfEmpty();
    void scrollOneRow(bool down);
    void releaseTexts();
    void refreshGrey();

    bool isEmpty() const { return (mFlags & FLAG_EMPTY) != 0; }
    bool isSelected() const { return (mFlags & FLAG_SELECTED) != 0; }
    bool isDialogPanel() const { return (mFlags & FLAG_DIALOG) != 0; }
    bool isAutoPanel() const { return mKind == AUTO_INDEX; }
    const cSlotTexts& getTexts() const { return mTexts; }
    u32 getTextColour() const { return mTextColour; }
    // What the id-bound objects were given (empty where the layout lacks
    // them), in Part order.
    const std::string& getPartText(Part part) const { return mPartTexts[part]; }
    cGUIObject* getPart(Part part) const { return part < PART_NUM ? mpParts[part] : nullptr; }

    // The texts of `summary` for panel `index` in `form`, the titles through
    // `title` (which answers null for a message it does not have).
    using TitleLookup = const char* (*)(const void* user, u32 message);
    static cSlotTexts format(const cSaveSlotInfo& summary, u32 index, TextForm form, TitleLookup title, const void* user);
    // The form of the platform's user-interface language and the text language.
    static TextForm currentForm();

    u32 mIndex = AUTO_INDEX;
    u8 mKind = 0;
    u8 mFlags = FLAG_EMPTY;
    s32 mMode = 5;
    s32 mThumbStyle = 2;
    bool mSecondAtlas = false;
    bool mAnimate = false;
    cGUIObjMessage* mpTexts[TEXT_NUM] = {};
    cGUIObject* mpParts[PART_NUM] = {};

private:
    // The rest look: 7 for an empty slot outside save mode, else 1.
    u32 restLook() const;
    static cGUIObject* partOf(cGUIInstAnimation* instance, Part part);
    void bindParts(cGUIInstAnimation* instance, const std::initializer_list<Part>& parts);
    void showTexts();
    void writeParts(const cSaveSlotInfo* summary, const rGUIMessage* titles, const rGUIMessage* texts);
    void writePart(Part part, const std::string& text);
    void showPart(Part part, bool shown);
    void writeSummary(const cSaveSlotInfo& summary, const rGUIMessage* titles);
    void applyFrame();
    void applyLook();
    u32 restOrSelectedLook() const;
    static nSlotPanel::DateForm dateForm();
    void updatePicture();
    void releaseMessages();
    cSlotTexts mTexts;
    u32 mTextColour = WHITE;
    std::string mPartTexts[PART_NUM];
    // The summary last shown (a copy: the save data may change under it).
    cSaveSlotInfo mSummary{};
    rGUIMessage* mpLauncherTexts = nullptr;
    rGUIMessage* mpPlaceTexts[2] = {};
};
