// uSpecialContentsArtGUI's picture list on its layout: the face nulls, the
// ten rows with their names, numbers and new marks, and the sequences the
// rows play for each move, which the area waits on before the next step.
#include <cstdio>

#include "game/gui/front/uSpecialContentsArtGUIs.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"

namespace {

using Art = uSpecialContentsArtGUI;

bool isBound(const Art::cPictureRow& row) { return row.mpInstance != nullptr; }
bool isPresent(const Art::cPictureRow& row) { return isBound(row) && row.mpInstance->getVisible(); }

}  // namespace

void uSpecialContentsArtGUI::bindPictureRows() {
    mArtMessages.load(ART_MESSAGES);
    const char* const nulls[3] = {"Null_artMenu", "Null_artPicture", "Null_movie"};
    for (s32 face = 0; face < 3; ++face) mpFaceNulls[face] = kxCast<cGUIInstNull>(findInstance(nulls[face]));
    char name[32];
    for (s32 row = 0; row < ROW_NUM; ++row) {
        std::snprintf(name, sizeof name, "i_artPicList_%02d", int(row));
        cPictureRow& parts = mPictureRows[row];
        parts.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        parts.mpName = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_name"));
        parts.mpNumber = kxCast<cGUIObjMessage>(findChild(parts.mpInstance, "m_number"));
        cGUIObjRoot* root = parts.mpInstance != nullptr ? parts.mpInstance->getRootObject() : nullptr;
        parts.mpNewMark = root != nullptr ? kxCast<cGUIObjChildAnimationRoot>(root->findById(NEW_MARK_ID)) : nullptr;
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(false);
    }
    if (cGUIInstNull* theater = kxCast<cGUIInstNull>(findInstance("Null_theaterAll"))) theater->setVisible(false);
    // The screen shows once the area opens it.
    if (mpFaceNulls[FACE_MENU] != nullptr) setShown(false);
    showFace(FACE_MENU);
}

void uSpecialContentsArtGUI::showFace(s32 face) {
    for (s32 i = 0; i < 3; ++i)
        if (mpFaceNulls[i] != nullptr) mpFaceNulls[i]->setVisible(i == face);
}

void uSpecialContentsArtGUI::setRowSequence(s32 row, u32 sequence) {
    if (row < 0 || row >= ROW_NUM || !isBound(mPictureRows[row])) return;
    cPictureRow& parts = mPictureRows[row];
    const f32 frame = parts.mpNewMark != nullptr ? parts.mpNewMark->getChildFrame() : 0.0f;
    parts.mpInstance->setSequenceId(sequence);
    parts.mpInstance->setFrame(0.0f, true);
    for (cPictureRow& other : mPictureRows) {
        if (other.mpNewMark == nullptr) continue;
        other.mpNewMark->setChildAnimPlay(true);
        other.mpNewMark->setChildFrame(frame, true);
    }
}

void uSpecialContentsArtGUI::playRows(u32 cursor, u32 rest) {
    for (s32 row = 0; row < ROW_NUM; ++row) setRowSequence(row, row == mCursorRow ? cursor : rest);
}

void uSpecialContentsArtGUI::playRowScroll(bool down) {
    for (s32 row = 0; row < ROW_NUM; ++row) {
        u32 sequence = SEQ_ROW_NORMAL;
        if (down) sequence = row == 0 ? SEQ_ROW_NORMAL : row == 1 ? SEQ_ROW_DOWN_IN : row == 9 ? SEQ_ROW_DOWN_OUT : SEQ_ROW_DOWN;
        else sequence = row == 0 ? SEQ_ROW_UP_OUT : row == 8 ? SEQ_ROW_UP_IN : row == 9 ? SEQ_ROW_NORMAL : SEQ_ROW_UP;
        setRowSequence(row, sequence);
    }
}

void uSpecialContentsArtGUI::showRowParts() {
    // The add-on categories name their pictures in the add-on's own file.
    const bool baseNames = mPictureCategory < 8;
    for (s32 row = 0; row < ROW_NUM; ++row) {
        cPictureRow& parts = mPictureRows[row];
        const s32 item = mRowItems[row];
        // Rows 0 and 9 lie out of sight but while a scroll carries them.
        const bool inView = row >= 1 && row <= VISIBLE_ROWS;
        if (parts.mpInstance != nullptr) parts.mpInstance->setVisible(item != 0 && (inView || mScrolling));
        char digits[8] = "";
        if (item != 0) std::snprintf(digits, sizeof digits, "%02d", int(item));
        showMessageText(parts.mpNumber, digits);
        const s32 message = item != 0 && baseNames ? firstItemMessage(mPictureCategory) + item - 1 : -1;
        showMessageText(parts.mpName, message >= 0 ? mArtMessages.text(message) : "");
        if (parts.mpNewMark != nullptr) parts.mpNewMark->setVisible(item != 0 && mRowNew[row]);
    }
}

bool uSpecialContentsArtGUI::arePictureRowsIdle() {
    for (cPictureRow& row : mPictureRows)
        if (isPresent(row) && !row.mpInstance->isFinished()) return false;
    return true;
}

bool uSpecialContentsArtGUI::arePictureRowsInSequence(u32 sequence) {
    bool bound = false;
    for (cPictureRow& row : mPictureRows) {
        if (!isBound(row)) continue;
        bound = true;
        if (row.mpInstance->getSequenceId() != sequence || !row.mpInstance->isFinished()) return false;
    }
    return bound;
}
