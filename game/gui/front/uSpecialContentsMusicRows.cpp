// uSpecialContentsMusicGUI's layout: the panel nulls, the menu entries and
// the nine song rows with their names, numbers, new and playing marks, the
// sequences they play for each move, and the timing gates the area reads
// before it takes the next key.
#include <cstddef>
#include <cstdio>

#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/RibbonIcon.h"
#include "game/gui/front/SpecialContentsListRows.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

namespace {

using Music = uSpecialContentsMusicGUI;
namespace nRows = nSpecialContentsRows;

bool isPresent(const Music::cRowParts& row) { return row.mpInstance != nullptr && row.mpInstance->getVisible(); }

bool hasPlayedSixFrames(const Music::cRowParts& row) {
    return !isPresent(row) || row.mpInstance->isFinished() || !(row.mpInstance->getFrame() < Music::ROW_SETTLE_FRAMES);
}

// Some row plays one of `sequences` and has not yet played six frames of it.
template <size_t N>
bool isInEarlyFrames(const Music::cRowParts (&rows)[N], const u32 (&sequences)[3]) {
    for (const Music::cRowParts& row : rows) {
        if (!isPresent(row) || hasPlayedSixFrames(row)) continue;
        const u32 current = row.mpInstance->getSequenceId();
        for (u32 sequence : sequences)
            if (current == sequence) return true;
    }
    return false;
}

void hideMark(cGUIObjChildAnimationRoot* mark) {
    if (mark == nullptr) return;
    mark->setVisible(false);
    nRows::keepInStep(mark, 0.0f);
}

}  // namespace

void uSpecialContentsMusicGUI::bindLayoutParts() {
    mMusicMessages.load(MUSIC_MESSAGES);
    const char* const nulls[3] = {"Null_musicMenu", "Null_songs", "Null_voice"};
    for (s32 panel = 0; panel < 3; ++panel) mpPanelNulls[panel] = kxCast<cGUIInstNull>(findInstance(nulls[panel]));
    char name[32];
    for (s32 entry = 0; entry < 2; ++entry) {
        std::snprintf(name, sizeof name, "i_musicMenu_%02d", int(entry));
        mEntryParts[entry].mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
    }
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) {
        std::snprintf(name, sizeof name, "i_musicList_%02d_s", int(row));
        bindRow(mSongRowParts[row], name);
    }
    for (s32 row = 0; row < VOICE_ITEM_MAX; ++row) {
        std::snprintf(name, sizeof name, "i_musicList_%02d", int(row));
        bindRow(mVoiceRowParts[row], name);
    }
    bindTextParts();
    // The screen shows once the area opens it.
    if (mpPanelNulls[0] != nullptr) setShown(false);
    showPanelNull(PANEL_MENU);
}

void uSpecialContentsMusicGUI::bindRow(cRowParts& parts, const char* name) {
    parts.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
    parts.mpName = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_name"));
    parts.mpNumber = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_number"));
    parts.mpNewMark = nRows::markOf(parts.mpInstance, NEW_MARK_ID);
    parts.mpPlayingMark = nRows::markOf(parts.mpInstance, PLAYING_MARK_ID);
    hideMark(parts.mpNewMark);
    hideMark(parts.mpPlayingMark);
}

void uSpecialContentsMusicGUI::bindTextParts() {
    cGUIInstance* ribbon = findInstance("i_top_music");
    mpTitleText = kxCast<cGUIObjMessage>(findChild(ribbon, "m_top"));
    mpTitleIcon = findChild(ribbon, "t_icon");
    mpSongPlateText = kxCast<cGUIObjMessage>(findChild(findInstance("i_listName_s"), "m_name_list"));
    mpVoicePlateText = kxCast<cGUIObjMessage>(findChild(findInstance("i_listName"), "m_name_list"));
    cGUIInstance* panel = findInstance("i_panel_songs");
    mpSongTitleText = kxCast<cGUIObjMessage>(findChild(panel, "m_name_s_jpn"));
    mpSongText = kxCast<cGUIObjMessage>(findChild(panel, "m_text_s_jpn"));
    nRows::bindTabs(*this, findInstance("i_testimony_s"), mpCategoryTabs, SONG_CATEGORY_NUM);
    cGUIInstance* characterTabs = findInstance("i_testimony");
    nRows::bindTabs(*this, characterTabs, mpCharacterTabs, VOICE_CHARACTER_NUM);
    if (auto* bar = kxCast<cGUIInstAnimation>(characterTabs)) bar->setSequenceId(SEQ_CHARACTER_TABS);
    if (getLayout() == nullptr) return;
    // The first song's texts and the first names until a panel opens.
    nSpecialContents::showText(mpSongTitleText, mMusicMessages.text(MSG_SONG_DETAILS));
    nSpecialContents::showText(mpSongText, mMusicMessages.text(MSG_SONG_DETAILS + 1));
    nSpecialContents::showText(mpVoicePlateText, mMusicMessages.text(MSG_CHARACTER_NAME));
    nSpecialContents::showText(mpSongPlateText, mMusicMessages.text(MSG_CATEGORY_NAME));
}

void uSpecialContentsMusicGUI::showTitle(s32 panel) {
    if (panel < PANEL_MENU || panel > PANEL_VOICES) return;
    nSpecialContents::showText(mpTitleText, mMusicMessages.text(panel));
    nSpecialContents::fixFrame(mpTitleIcon, panel);
    placeTitleIcon();
}

void uSpecialContentsMusicGUI::placeTitleIcon() {
    // Per panel: under the first text language, under the other.
    static constexpr f32 kHeights[3][2] = {{133.0f, 131.0f}, {133.0f, 131.0f}, {133.0f, 130.0f}};
    nRibbonIcon::place(kxCast<cGUIObj2D>(mpTitleIcon), mpTitleText, kHeights[panel()]);
}

void uSpecialContentsMusicGUI::showSongDetails(s32 index) {
    const SongRow row = songRow(mSongCategory, index);
    nSpecialContents::showText(mpSongTitleText, songText(mSongCategory, row.mTitleMessage));
    nSpecialContents::showText(mpSongText, songText(mSongCategory, row.mTextMessage));
}

void uSpecialContentsMusicGUI::showCategoryName() {
    const s32 message = mSongCategory == 2 ? MSG_ADD_ON_CATEGORY_NAME : MSG_CATEGORY_NAME + mSongCategory;
    nSpecialContents::showText(mpSongPlateText, songText(mSongCategory, message));
    showCategoryTabs();
}

void uSpecialContentsMusicGUI::showCategoryTabs() { nRows::showTabs(mpCategoryTabs, SONG_CATEGORY_NUM, mSongCategory); }

void uSpecialContentsMusicGUI::showCharacterTabs() { nRows::showTabs(mpCharacterTabs, VOICE_CHARACTER_NUM, mCharacterIndex); }

void uSpecialContentsMusicGUI::showCharacterName() {
    const bool known = voiceCharacter(mCharacterIndex) != nullptr;
    nSpecialContents::showText(mpVoicePlateText, known ? mMusicMessages.text(MSG_CHARACTER_NAME + mCharacterIndex) : "");
}

const char* uSpecialContentsMusicGUI::songText(s32 category, s32 message) const {
    // The add-on names its songs and its category in its own file.
    return (category == 2 ? mAddOnMusicMessages : mMusicMessages).text(message);
}

void uSpecialContentsMusicGUI::showPanelNull(s32 panel) {
    for (s32 i = 0; i < 3; ++i)
        if (mpPanelNulls[i] != nullptr) mpPanelNulls[i]->setVisible(i == panel);
}

namespace {

// Row `row` of `rows` plays `sequence`; every mark of the list keeps to the
// child frame of this row's new mark, so that all blink in step.
template <size_t N>
void playListRow(Music::cRowParts (&rows)[N], s32 row, u32 sequence) {
    if (row < 0 || size_t(row) >= N || rows[row].mpInstance == nullptr) return;
    const f32 frame = nRows::markFrame(rows[row].mpNewMark);
    nRows::playFromStart(rows[row].mpInstance, sequence);
    for (Music::cRowParts& other : rows) {
        nRows::keepInStep(other.mpNewMark, frame);
        nRows::keepInStep(other.mpPlayingMark, frame);
    }
}

}  // namespace

void uSpecialContentsMusicGUI::playSongRow(s32 row, u32 sequence) { playListRow(mSongRowParts, row, sequence); }

void uSpecialContentsMusicGUI::playSongRows(u32 cursor, u32 rest) {
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) playSongRow(row, row == mCursorRow ? cursor : rest);
}

void uSpecialContentsMusicGUI::playSongScroll(bool down) {
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) playSongRow(row, nRows::scrollSequence(row, SONG_ROW_RECORDS, down));
}

void uSpecialContentsMusicGUI::showSongRowParts() {
    const s32 count = songCount(mSongCategory);
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) {
        cRowParts& parts = mSongRowParts[row];
        const s32 number = mSongRowNumbers[row];
        const bool hasSong = number >= 1 && number <= count;
        if (parts.mpInstance != nullptr) parts.mpInstance->setVisible(hasSong && nRows::isInSight(row, SONG_ROWS, mSongScrolling));
        nRows::showNumber(parts.mpNumber, number, hasSong);
        nSpecialContents::showText(parts.mpName, hasSong ? songText(mSongCategory, songRow(mSongCategory, number - 1).mNameMessage) : "");
        const s32 flag = hasSong ? songNewIndex(mSongCategory, number - 1) : -1;
        const bool isNew = flag >= 0 && (mSongCategory == 2 ? mAddOnSongNew : mSongNew)[flag] != 0;
        // Row 8 shows its mark only while a downward scroll brings it in.
        const bool newShown = isNew && !mSongPlayingMarks[row] && (row != 8 || (mSongScrolling && mSongMoveDown));
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(newShown);
        if (parts.mpPlayingMark != nullptr) parts.mpPlayingMark->setVisible(hasSong && mSongPlayingMarks[row]);
    }
}

namespace {

template <size_t N>
bool haveAllPlayedSixFrames(const Music::cRowParts (&rows)[N]) {
    for (const Music::cRowParts& row : rows)
        if (!hasPlayedSixFrames(row)) return false;
    return true;
}

template <size_t N>
bool haveAllFinished(const Music::cRowParts (&rows)[N]) {
    for (const Music::cRowParts& row : rows)
        if (isPresent(row) && !row.mpInstance->isFinished()) return false;
    return true;
}

template <size_t N>
void playAll(Music::cRowParts (&rows)[N], u32 sequence) {
    for (Music::cRowParts& row : rows) nRows::playFromStart(row.mpInstance, sequence);
}

}  // namespace

bool uSpecialContentsMusicGUI::arePanelRowsSettled(s32 panel) {
    switch (panel) {
        case PANEL_MENU:
            return haveAllPlayedSixFrames(mEntryParts);
        case PANEL_SONGS:
            return haveAllPlayedSixFrames(mSongRowParts);
        case PANEL_VOICES:
            return haveAllPlayedSixFrames(mVoiceRowParts);
        case 3:
            return haveAllFinished(mEntryParts) && haveAllFinished(mSongRowParts) && haveAllFinished(mVoiceRowParts);
        default:
            return true;
    }
}

void uSpecialContentsMusicGUI::showPanel() {
    const s32 shown = panel();
    turnOtherPanelsOff(shown);
    if (shown == PANEL_MENU) playMenuEntries();
    else if (shown == PANEL_SONGS) playSongRows(SEQ_CURSOR, SEQ_REST);
    else playVoiceRows(SEQ_CURSOR, SEQ_REST);
}

void uSpecialContentsMusicGUI::turnOtherPanelsOff(s32 shown) {
    if (shown != PANEL_MENU) playAll(mEntryParts, SEQ_OFF);
    if (shown != PANEL_SONGS) playAll(mSongRowParts, SEQ_OFF);
    if (shown != PANEL_VOICES) playAll(mVoiceRowParts, SEQ_OFF);
}

bool uSpecialContentsMusicGUI::areRowsAtRest() const {
    bool bound = false;
    for (s32 row = 1; row < SONG_ROW_RECORDS; ++row) {
        const cRowParts& parts = mSongRowParts[row];
        if (parts.mpInstance == nullptr) continue;
        bound = true;
        const u32 sequence = parts.mpInstance->getSequenceId();
        if (sequence == SEQ_REST || sequence == SEQ_CURSOR) return true;
    }
    // Without rows nothing animates: the list is always at rest.
    return !bound;
}

bool uSpecialContentsMusicGUI::isScrollingDown() const {
    static constexpr u32 kDown[3] = {SEQ_SCROLL_DOWN, SEQ_SCROLL_DOWN_BELOW, SEQ_SCROLL_DOWN_FIRST};
    return isInEarlyFrames(mSongRowParts, kDown);
}

bool uSpecialContentsMusicGUI::isScrollingUp() const {
    static constexpr u32 kUp[3] = {SEQ_SCROLL_UP, SEQ_SCROLL_UP_ABOVE, SEQ_SCROLL_UP_LAST};
    return isInEarlyFrames(mSongRowParts, kUp);
}

bool uSpecialContentsMusicGUI::hitTestMenuEntry(s32 entry) {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && hitTestMenuEntry(entry, *input->getTouchPos());
}

bool uSpecialContentsMusicGUI::hitTestMenuEntry(s32 entry, const KxVector2& point) {
    if (entry < 0 || entry > 1 || mEntryParts[entry].mpInstance == nullptr) return false;
    return nTitleGUI::isPointOnHit(*this, mEntryParts[entry].mpInstance, point);
}

bool uSpecialContentsMusicGUI::hitTestSongRow(s32 row) {
    if (row < 1 || row > SONG_ROWS) return false;
    char name[32];
    std::snprintf(name, sizeof name, "i_musicList_%02d_s", int(row));
    return isPointerOn(name);
}

// ---- The voice rows ----

void uSpecialContentsMusicGUI::playVoiceRow(s32 row, u32 sequence) { playListRow(mVoiceRowParts, row, sequence); }

void uSpecialContentsMusicGUI::playVoiceRows(u32 cursor, u32 rest) {
    for (s32 row = 0; row < voiceItemCount(); ++row) playVoiceRow(row, row == mVoiceCursor ? cursor : rest);
}

void uSpecialContentsMusicGUI::playVoiceParts(u32 sequence) {
    for (const char* name : {"i_arrowSmall_L", "i_arrowSmall_R", "i_listName", "i_panel_voice"})
        nRows::playFromStart(kxCast<cGUIInstAnimation>(findInstance(name)), sequence);
}

void uSpecialContentsMusicGUI::playCharacterStep(bool previous) {
    for (const char* name : {previous ? "i_arrowSmall_L" : "i_arrowSmall_R", "i_listName"})
        nRows::playFromStart(kxCast<cGUIInstAnimation>(findInstance(name)), SEQ_DECIDED);
}

void uSpecialContentsMusicGUI::showVoiceArrows() {
    for (const char* name : {"i_arrowSmall_L", "i_arrowSmall_R", "i_listName"})
        nRows::playFromStart(kxCast<cGUIInstAnimation>(findInstance(name)), SEQ_REST);
}

void uSpecialContentsMusicGUI::clearVoiceTexts() {
    nSpecialContents::showText(mpTitleText, "");
    nSpecialContents::showText(mpVoicePlateText, "");
    for (cRowParts& row : mSongRowParts) {
        nSpecialContents::showText(row.mpName, "");
        nSpecialContents::showText(row.mpNumber, "");
    }
}

void uSpecialContentsMusicGUI::showVoiceRowParts() {
    const VoiceCharacter* character = voiceCharacter(mCharacterIndex);
    const s32 count = voiceItemCount();
    const bool ownLine = mVoicePlaying && mPlayingCharacter == mCharacterIndex;
    for (s32 row = 0; row < VOICE_ITEM_MAX; ++row) {
        cRowParts& parts = mVoiceRowParts[row];
        const bool hasItem = character != nullptr && row < count;
        if (parts.mpInstance != nullptr) parts.mpInstance->setVisible(hasItem);
        nRows::showNumber(parts.mpNumber, row + 1, hasItem);
        nSpecialContents::showText(parts.mpName, hasItem ? mMusicMessages.text(character->mFirstItemMessage + row) : "");
        const bool playing = hasItem && ownLine && row == mPlayingItem;
        const s32 flag = hasItem ? voiceNewIndex(mCharacterIndex, row) : -1;
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(flag >= 0 && mVoiceNew[flag] != 0 && !playing);
        if (parts.mpPlayingMark != nullptr) parts.mpPlayingMark->setVisible(playing);
    }
}

bool uSpecialContentsMusicGUI::hitTestVoiceRow(s32 row) {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && hitTestVoiceRow(row, *input->getTouchPos());
}

bool uSpecialContentsMusicGUI::hitTestVoiceRow(s32 row, const KxVector2& point) {
    // A row beyond the character's items is hidden but keeps its polygon.
    if (row < 0 || row >= voiceItemCount() || mVoiceRowParts[row].mpInstance == nullptr) return false;
    return nTitleGUI::isPointOnHit(*this, mVoiceRowParts[row].mpInstance, point);
}

bool uSpecialContentsMusicGUI::hitTestVoiceArrow(s32 arrow) {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && hitTestVoiceArrow(arrow, *input->getTouchPos());
}

bool uSpecialContentsMusicGUI::hitTestVoiceArrow(s32 arrow, const KxVector2& point) {
    static constexpr const char* kArrows[2] = {"i_arrowSmall_L", "i_arrowSmall_R"};
    return hitTestArrow(kArrows, arrow, point);
}

bool uSpecialContentsMusicGUI::hitTestSongArrow(s32 arrow) {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && hitTestSongArrow(arrow, *input->getTouchPos());
}

bool uSpecialContentsMusicGUI::hitTestSongArrow(s32 arrow, const KxVector2& point) {
    static constexpr const char* kArrows[2] = {"i_arrowSmall_L_s", "i_arrowSmall_R_s"};
    return hitTestArrow(kArrows, arrow, point);
}

bool uSpecialContentsMusicGUI::hitTestArrow(const char* const (&names)[2], s32 arrow, const KxVector2& point) {
    if (arrow != 0 && arrow != 1) return false;
    cGUIInstance* instance = findInstance(names[arrow]);
    return instance != nullptr && nTitleGUI::isPointOnHit(*this, instance, point);
}
