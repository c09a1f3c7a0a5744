// uSpecialContentsMusicGUI's layout: the panel nulls, the menu entries and
// the nine song rows with their names, numbers, new and playing marks, the
// sequences they play for each move, and the timing gates the area reads
// before it takes the next key.
#include <cstdio>

#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

namespace {

using Music = uSpecialContentsMusicGUI;

template <class Object>
Object* objectById(cGUIInstAnimation* instance, u32 id) {
    if (instance == nullptr || instance->getRootObject() == nullptr) return nullptr;
    return kxCast<Object>(instance->getRootObject()->findById(id));
}

// Plays `sequence` from its first frame, even when it is the current one.
void playFromStart(cGUIInstAnimation* instance, u32 sequence) {
    if (instance == nullptr) return;
    instance->setSequenceId(sequence);
    instance->setFrame(0.0f, true);
}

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

void setMark(cGUIObjChildAnimationRoot* mark, bool shown, f32 frame) {
    if (mark == nullptr) return;
    mark->setVisible(shown);
    mark->setChildAnimPlay(true);
    mark->setChildFrame(frame, true);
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
        cRowParts& parts = mSongRowParts[row];
        parts.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        parts.mpName = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_name"));
        parts.mpNumber = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_number"));
        parts.mpNewMark = objectById<cGUIObjChildAnimationRoot>(parts.mpInstance, NEW_MARK_ID);
        parts.mpPlayingMark = objectById<cGUIObjChildAnimationRoot>(parts.mpInstance, PLAYING_MARK_ID);
        setMark(parts.mpNewMark, false, 0.0f);
        setMark(parts.mpPlayingMark, false, 0.0f);
    }
    // The screen shows once the area opens it.
    if (mpPanelNulls[0] != nullptr) setShown(false);
    showPanelNull(PANEL_MENU);
}

void uSpecialContentsMusicGUI::showPanelNull(s32 panel) {
    for (s32 i = 0; i < 3; ++i)
        if (mpPanelNulls[i] != nullptr) mpPanelNulls[i]->setVisible(i == panel);
}

void uSpecialContentsMusicGUI::playSongRow(s32 row, u32 sequence) {
    if (row < 0 || row >= SONG_ROW_RECORDS) return;
    cRowParts& parts = mSongRowParts[row];
    if (parts.mpInstance == nullptr) return;
    const f32 frame = parts.mpNewMark != nullptr ? parts.mpNewMark->getChildFrame() : 0.0f;
    playFromStart(parts.mpInstance, sequence);
    for (cRowParts& other : mSongRowParts) {
        setMark(other.mpNewMark, other.mpNewMark != nullptr && other.mpNewMark->getVisible(), frame);
        setMark(other.mpPlayingMark, other.mpPlayingMark != nullptr && other.mpPlayingMark->getVisible(), frame);
    }
}

void uSpecialContentsMusicGUI::playSongRows(u32 cursor, u32 rest) {
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) playSongRow(row, row == mCursorRow ? cursor : rest);
}

void uSpecialContentsMusicGUI::playSongScroll(bool down) {
    // Row 0 and row 8 carry the song that comes in or goes out of sight.
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) {
        u32 sequence = SEQ_REST;
        if (down) sequence = row == 0 ? SEQ_REST : row == 1 ? SEQ_SCROLL_DOWN_FIRST : row == 8 ? SEQ_SCROLL_DOWN_BELOW : SEQ_SCROLL_DOWN;
        else sequence = row == 0 ? SEQ_SCROLL_UP_ABOVE : row == 7 ? SEQ_SCROLL_UP_LAST : row == 8 ? SEQ_REST : SEQ_SCROLL_UP;
        playSongRow(row, sequence);
    }
}

void uSpecialContentsMusicGUI::showSongRowParts() {
    const s32 count = songCount(mSongCategory);
    for (s32 row = 0; row < SONG_ROW_RECORDS; ++row) {
        cRowParts& parts = mSongRowParts[row];
        const s32 number = mSongRowNumbers[row];
        const bool hasSong = number >= 1 && number <= count;
        // Rows 0 and 8 lie out of sight but while a scroll carries them.
        const bool inView = row >= 1 && row <= SONG_ROWS;
        if (parts.mpInstance != nullptr) parts.mpInstance->setVisible(hasSong && (inView || mSongScrolling));
        char digits[8] = "";
        if (hasSong) std::snprintf(digits, sizeof digits, "%02d", int(number));
        showMessageText(parts.mpNumber, digits);
        showMessageText(parts.mpName, hasSong ? mMusicMessages.text(songRow(mSongCategory, number - 1).mNameMessage) : "");
        const s32 flag = hasSong ? songNewIndex(mSongCategory, number - 1) : -1;
        const bool isNew = flag >= 0 && (mSongCategory == 2 ? mAddOnSongNew : mSongNew)[flag] != 0;
        // Row 8 shows its mark only while a downward scroll brings it in.
        const bool newShown = isNew && !mSongPlayingMarks[row] && (row != 8 || (mSongScrolling && mSongMoveDown));
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(newShown);
        if (parts.mpPlayingMark != nullptr) parts.mpPlayingMark->setVisible(hasSong && mSongPlayingMarks[row]);
    }
}

bool uSpecialContentsMusicGUI::arePanelRowsSettled(s32 panel) {
    if (panel == 3) {
        for (cRowParts* rows : {mEntryParts, mSongRowParts}) {
            const s32 count = rows == mEntryParts ? 2 : SONG_ROW_RECORDS;
            for (s32 i = 0; i < count; ++i)
                if (isPresent(rows[i]) && !rows[i].mpInstance->isFinished()) return false;
        }
        return true;
    }
    if (panel == PANEL_MENU) {
        for (const cRowParts& entry : mEntryParts)
            if (!hasPlayedSixFrames(entry)) return false;
        return true;
    }
    if (panel != PANEL_SONGS) return true;
    for (const cRowParts& row : mSongRowParts)
        if (!hasPlayedSixFrames(row)) return false;
    return true;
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

bool uSpecialContentsMusicGUI::hitTestSongRow(s32 row) {
    if (row < 1 || row > SONG_ROWS) return false;
    char name[32];
    std::snprintf(name, sizeof name, "i_musicList_%02d_s", int(row));
    return isPointerOn(name);
}
