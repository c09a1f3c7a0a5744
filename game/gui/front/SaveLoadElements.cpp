#include "game/gui/front/SaveLoadElements.h"

#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/system/sGUI.h"
#include "platform/online/Online.h"

KX_DEFINE_CLASS_NAMED(cSaveLoadBase, "uSaveLoadGUI::cBase", KxObject, 0);
KX_DEFINE_CLASS_NAMED(cSaveLoadInfo, "uSaveLoadGUI::cInfo", cSaveLoadBase, 0);
KX_DEFINE_CLASS_NAMED(cSaveLoadTab, "uSaveLoadGUI::cTab", cSaveLoadBase, 0);
KX_DEFINE_CLASS_NAMED(cSaveLoadSlot, "uSaveLoadGUI::cSlot", cSaveLoadBase, 0);
KX_DEFINE_CLASS_NAMED(cSaveLoadScroll, "uSaveLoadGUI::cScroll", cScrollGUI, 0);

namespace {

cGUIObject* objectById(cGUIInstAnimation* instance, u32 id) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    return root != nullptr ? root->findById(id) : nullptr;
}

cGUIObject* objectByName(cGUIInstAnimation* instance, const char* name) {
    cGUIObjRoot* root = instance != nullptr ? instance->getRootObject() : nullptr;
    if (root == nullptr) return nullptr;
    uGUI* owner = instance->getOwner();
    uAppGUI* appOwner = kxCast<uAppGUI>(owner);
    return appOwner != nullptr ? appOwner->findChild(instance, name) : nullptr;
}

bool isEmptyVariant(u32 id) {
    return id == cSaveLoadBase::SEQ_EMPTY_OPEN || id == cSaveLoadBase::SEQ_EMPTY_CLOSE ||
           id == cSaveLoadBase::SEQ_EMPTY_OPEN_PLAIN;
}

}  // namespace

// ---- cSaveLoadBase ----

void cSaveLoadBase::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpInstBase", KX_PROP_TYPE_CLASSREF, &mpInstBase));
}

void cSaveLoadBase::bind(uSaveLoadGUI* owner, cGUIInstAnimation* instance) {
    mpOwner = owner;
    mpInstBase = instance;
    mY = instance != nullptr ? instance->getPosY() : 0.0f;
    setSequence(SEQ_HIDDEN, true);
}

void cSaveLoadBase::open() {
    setSequence(SEQ_OPEN, false);
    mState = STATE_OPENING;
}

void cSaveLoadBase::openVariant(bool used, bool emptyVariant, bool plain) {
    setSequence(used ? SEQ_OPEN : emptyVariant && !plain ? SEQ_EMPTY_OPEN_PLAIN : SEQ_EMPTY_OPEN, false);
    mState = STATE_OPENING;
}

void cSaveLoadBase::close() {
    setSequence(SEQ_CLOSE, false);
    mState = STATE_CLOSING;
}

void cSaveLoadBase::closeVariant(bool emptyLook) {
    setSequence(emptyLook ? SEQ_EMPTY_CLOSE : SEQ_CLOSE, false);
    mState = STATE_CLOSING;
}

void cSaveLoadBase::decide() {
    setSequence(SEQ_DECIDED, true);
    mState = STATE_DECIDED;
}

void cSaveLoadBase::setVisible(bool visible) {
    if (mpInstBase != nullptr) mpInstBase->setVisible(visible);
}

bool cSaveLoadBase::isPointerOver() const {
    if (mpOwner == nullptr || mpInstBase == nullptr || mpOwner->getRoutine() != uSaveLoadGUI::ROUTINE_INPUT) return false;
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return false;
    const s32 hit = mpOwner->hitTest(KxVector2{input->getTouchPosX(), input->getTouchPosY()});
    return hit >= 0 && u32(hit) == mpInstBase->mId;
}

bool cSaveLoadBase::isSequenceFinished() const { return mpInstBase == nullptr || mpInstBase->isFinished(); }

void cSaveLoadBase::step() {
    if (isMoving() && isSequenceFinished()) mState = STATE_IDLE;
}

void cSaveLoadBase::setSequence(u32 id, bool force) {
    if (!force && id == mSequence) return;
    mSequence = id;
    if (mpInstBase != nullptr) {
        mpInstBase->setSequenceId(id);
        mpInstBase->playFrom(0.0f, true);
    }
    if (!isEmptyVariant(id)) return;
    if (cGUIObject* mark = objectById(mpInstBase, EMPTY_HIDDEN_OBJECT)) mark->setVisible(false);
}

f32 cSaveLoadBase::getY() const { return mY; }

void cSaveLoadBase::setY(f32 y) {
    mY = y;
    if (mpInstBase != nullptr) mpInstBase->setPosY(y);
}

// ---- cSaveLoadInfo ----

void cSaveLoadInfo::bind(uSaveLoadGUI* owner, cGUIInstAnimation* instance) {
    cSaveLoadBase::bind(owner, instance);
    mpText = kxCast<cGUIObjMessage>(objectById(instance, TEXT_OBJECT));
}

void cSaveLoadInfo::setSequence(u32 id, bool force) {
    cSaveLoadBase::setSequence(id, force);
    const u32 row = mIndex >= 0 && u32(mIndex) < ROW_NUM ? u32(mIndex) : 0;
    if (mpInstBase != nullptr) mpInstBase->setFrame(FRAME_TABLE[row], true);
}

void cSaveLoadInfo::setText(s32 index, bool open) {
    const bool known = index >= 0 && u32(index) < ROW_NUM;
    const rGUIMessage* texts = mpOwner != nullptr ? mpOwner->getTexts() : nullptr;
    const bool present = known && texts != nullptr && TEXT_TABLE[index] < texts->getMessageCount();
    mTextShown = present ? texts->getMessage(TEXT_TABLE[index]) : "";
    uAppGUI::showMessageText(mpText, present ? mTextShown.c_str() : nullptr);
    mIndex = index;
    if (open) cSaveLoadBase::open();
}

// ---- cSaveLoadTab ----

void cSaveLoadTab::step() {
    if (!isSequenceFinished()) return;
    if (mState == STATE_OPENING || mState == STATE_DECIDED) {
        setSequence(SEQ_NORMAL, false);
        mState = STATE_SHOWN;
    } else if (mState == STATE_CLOSING) {
        setSequence(SEQ_HIDDEN, false);
        mState = STATE_IDLE;
    }
}

u32 cSaveLoadTab::mapSequence(s32 kind, u32 id) {
    // Per kind the ids of normal, opening, closing and decided.
    static constexpr u32 kMaps[4][4] = {{1000034, 1000035, 1000036, 1000039},
                                        {1000022, 1000023, 1000024, 1000045},
                                        {1000025, 1000026, 1000027, 1000046},
                                        {1000019, 1000020, 1000021, 1000044}};
    const s32 row = kind == 4 ? 0 : kind;
    if (row < 0 || row > 3) return id;
    switch (id) {
    case SEQ_NORMAL: return kMaps[row][0];
    case SEQ_OPEN: return kMaps[row][1];
    case SEQ_CLOSE: return kMaps[row][2];
    case SEQ_DECIDED: return kMaps[row][3];
    default: return id;
    }
}

void cSaveLoadTab::setSequence(u32 id, bool force) { cSaveLoadBase::setSequence(mapSequence(mKind, id), force); }

// ---- cSaveLoadSlot ----

void cSaveLoadSlot::bindSlot(uSaveLoadGUI* owner, cGUIInstAnimation* instance, u32 index) {
    mIndex = index;
    mFlags = FLAG_EMPTY | (index == uSaveLoadGUI::AUTO_ENTRY ? FLAG_AUTO : 0);
    cSaveLoadBase::bind(owner, instance);
    for (u32 i = 0; i < TEXT_NUM; ++i) mpTexts[i] = kxCast<cGUIObjMessage>(objectByName(instance, TEXT_NAMES[i]));
}

void cSaveLoadSlot::setData(bool empty, bool selected, s32 mode, bool animate) {
    mMode = mode;
    mAnimate = animate;
    mFlags = u8(mFlags & FLAG_AUTO);
    if (empty) mFlags |= FLAG_EMPTY;
    if (selected) mFlags |= FLAG_SELECTED;
    if (empty && mode != uSaveLoadGUI::MODE_SAVE) mFlags |= FLAG_EMPTY_NOT_SAVING;
    if (animate) {
        openVariant(!empty, mode != uSaveLoadGUI::MODE_SAVE, false);
    } else {
        setSequence(selected ? SEQ_SELECTED : restLook(), false);
        mState = STATE_SHOWN;
    }
    refreshGrey();
}

u32 cSaveLoadSlot::restLook() const { return (mFlags & FLAG_EMPTY_NOT_SAVING) != 0 ? SEQ_EMPTY_NORMAL : SEQ_NORMAL; }

void cSaveLoadSlot::step() {
    if (!isSequenceFinished()) return;
    if (mState == STATE_OPENING) {
        setSequence(isSelected() ? SEQ_SELECTED : restLook(), false);
        mState = STATE_SHOWN;
    } else if (mState == STATE_CLOSING) {
        setSequence(SEQ_HIDDEN, false);
        mState = STATE_IDLE;
    } else if (mState == STATE_DECIDED) {
        // The decided look has played: the panel rests as it was.
        mState = STATE_IDLE;
        setSequence(isSelected() ? SEQ_SELECTED : restLook(), false);
    }
}

// An empty panel has looks of its own for the rest, selected and scroll sequences.
void cSaveLoadSlot::setSequence(u32 id, bool force) {
    if (isEmpty()) {
        switch (id) {
        case SEQ_NORMAL: id = SEQ_EMPTY_LOOK_NORMAL; break;
        case SEQ_SELECTED: id = SEQ_EMPTY_LOOK_SELECTED; break;
        case SEQ_EMPTY_NORMAL: id = SEQ_EMPTY_LOOK_EMPTY; break;
        case SEQ_SCROLL_DOWN: id = SEQ_EMPTY_SCROLL_DOWN; break;
        case SEQ_SCROLL_UP: id = SEQ_EMPTY_SCROLL_UP; break;
        default: break;
        }
    }
    cSaveLoadBase::setSequence(id, force);
}

void cSaveLoadSlot::select(bool withSound) {
    mFlags |= FLAG_SELECTED;
    if (mSequence != SEQ_DECIDED) setSequence(SEQ_SELECTED, false);
    if (withSound && mpOwner != nullptr) mpOwner->playCursorSound();
}

void cSaveLoadSlot::deselect(bool withSound) {
    mFlags = u8(mFlags & ~FLAG_SELECTED);
    setSequence(restLook(), false);
    if (withSound && mpOwner != nullptr) mpOwner->playCursorSound();
}

void cSaveLoadSlot::showPressed() { setSequence(SEQ_PRESSED, false); }

void cSaveLoadSlot::scrollOneRow(bool down) { setSequence(down ? SEQ_SCROLL_DOWN : SEQ_SCROLL_UP, true); }

void cSaveLoadSlot::releaseTexts() {
    mTexts = cSlotTexts{};
    for (cGUIObjMessage* text : mpTexts) uAppGUI::showMessageText(text, nullptr);
}

void cSaveLoadSlot::refreshGrey() {
    mTextColour = isEmpty() && mMode == uSaveLoadGUI::MODE_LOAD ? GREY : WHITE;
    for (cGUIObjMessage* text : mpTexts)
        if (text != nullptr) text->setColor(mTextColour);
}

namespace {

const char* titleOf(const void* user, u32 message) {
    const auto* titles = static_cast<const rGUIMessage*>(user);
    return titles != nullptr && message < titles->getMessageCount() ? titles->getMessage(message) : nullptr;
}

}  // namespace

void cSaveLoadSlot::refresh(const cSaveSlotInfo* summary, const rGUIMessage* titles, const rGUIMessage* texts) {
    if (summary != nullptr && summary->isUsed()) {
        mTexts = format(*summary, mIndex, currentForm(), titleOf, titles);
    } else {
        mTexts = cSlotTexts{};
        mTexts.mNumber = format(cSaveSlotInfo{}, mIndex, FORM_JAPANESE, titleOf, nullptr).mNumber;
        const char* empty = titleOf(texts, EMPTY_MESSAGE);
        mTexts.mPlace = empty != nullptr ? empty : "";
    }
    showTexts();
    refreshGrey();
}

void cSaveLoadSlot::showTexts() {
    const std::string* shown[TEXT_NUM] = {&mTexts.mNumber, &mTexts.mDate, &mTexts.mPlace};
    for (u32 i = 0; i < TEXT_NUM; ++i) uAppGUI::showMessageText(mpTexts[i], shown[i]->c_str());
}

cSaveLoadSlot::TextForm cSaveLoadSlot::currentForm() {
    const char* platform = nOnline::uiLanguage();
    if (platform != nullptr && std::strcmp(platform, "english") == 0) return FORM_ENGLISH;
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0 ? FORM_JAPANESE : FORM_DAY_FIRST;
}

// Every field comes from a file: each is printed as the 32-bit value it is,
// into buffers that hold the widest such value, and the titles are taken only
// for numbers inside their message blocks.
cSlotTexts cSaveLoadSlot::format(const cSaveSlotInfo& summary, u32 index, TextForm form, TitleLookup title, const void* user) {
    cSlotTexts texts;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d", int(index) + 1);
    texts.mNumber = buffer;
    if (!summary.isUsed() || isDamaged(summary)) return texts;
    const int year = int(s32(summary.mYear)), month = int(s32(summary.mMonth)), day = int(s32(summary.mDay));
    const int hour = int(s32(summary.mHour)), minute = int(s32(summary.mMinute)), second = int(s32(summary.mSecond));
    if (form == FORM_JAPANESE) {
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    } else if (form == FORM_ENGLISH) {
        // An hour the clock does not have is shown as stored.
        const bool onClock = summary.mHour <= 23;
        const int shown = !onClock ? hour : hour % 12 == 0 ? 12 : hour % 12;
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d %s", month, day, year, shown, minute, second,
                      onClock && summary.mHour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
    }
    texts.mDate = buffer;
    const char* episode = nullptr;
    if (summary.mScenarioNo < EPISODE_BLOCK)
        episode = title(user, summary.mScenarioNo + (summary.mSet == 2 ? EPISODE_QK_FIRST : 0));
    const u32 chapterNo = u32(summary.mChapterNo);
    const char* chapter = chapterNo < CHAPTER_BLOCK ? title(user, CHAPTER_FIRST + chapterNo) : nullptr;
    texts.mPlace = std::string(episode != nullptr ? episode : "") + ": " + (chapter != nullptr ? chapter : "");
    return texts;
}
