#include "game/gui/front/SaveLoadElements.h"

#include <cstdio>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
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
           id == cSaveLoadBase::SEQ_EMPTY_OPEN_PLAIN || id == cSaveLoadBase::SEQ_EMPTY_CLOSE_PLAIN;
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

namespace {

const char* slotMessageOf(const rGUIMessage* messages, s32 number) {
    return messages != nullptr && number >= 0 && u32(number) < messages->getMessageCount() ? messages->getMessage(u32(number))
                                                                                          : nullptr;
}

// The save and load screen whose message files the panel reads: its owner,
// or for the dialog's panels the screen as the GUI manager holds it.
const uSaveLoadGUI* slotScreenOf(const uSaveLoadGUI* owner) {
    if (owner != nullptr) return owner;
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(uSaveLoadGUI::GUI_ID) : nullptr;
    return kxCast<uSaveLoadGUI>(unit);
}

}  // namespace

cSaveLoadSlot::~cSaveLoadSlot() { releaseMessages(); }

void cSaveLoadSlot::releaseMessages() {
    nAppMessageFile::release(mpLauncherTexts);
    for (rGUIMessage*& places : mpPlaceTexts) nAppMessageFile::release(places);
}

void cSaveLoadSlot::loadMessages() {
    releaseMessages();
    mpLauncherTexts = nAppMessageFile::loadLocalised(LAUNCHER_TEXTS);
    for (u32 set = 0; set < 2; ++set) mpPlaceTexts[set] = nAppMessageFile::loadLocalised(PLACE_TEXTS[set]);
}

// An object of the id but of another kind than the part's is not the part:
// texts must be message objects, the frame and the picture textures.
cGUIObject* cSaveLoadSlot::partOf(cGUIInstAnimation* instance, Part part) {
    cGUIObject* object = objectById(instance, PART_IDS[part]);
    switch (part) {
    case PART_NUMBER: case PART_HEADER: case PART_SECOND: case PART_FIRST: case PART_PLACE: case PART_DATE:
    case PART_NO_DATA:
        return kxCast<cGUIObjMessage>(object);
    case PART_FRAME: case PART_PICTURE:
        return kxCast<cGUIObjTexture>(object);
    default:
        return object;
    }
}

void cSaveLoadSlot::bindParts(cGUIInstAnimation* instance, const std::initializer_list<Part>& parts) {
    for (cGUIObject*& part : mpParts) part = nullptr;
    for (Part part : parts) mpParts[part] = partOf(instance, part);
}

void cSaveLoadSlot::bindSlot(uSaveLoadGUI* owner, cGUIInstAnimation* instance, u32 index) {
    mIndex = mKind = u8(index);
    mFlags = FLAG_EMPTY;
    cSaveLoadBase::bind(owner, instance);
    loadMessages();
    for (u32 i = 0; i < TEXT_NUM; ++i) mpTexts[i] = kxCast<cGUIObjMessage>(objectByName(instance, TEXT_NAMES[i]));
    if (index == AUTO_INDEX) {
        bindParts(instance, {PART_AUTO_DECOR, PART_FRAME, PART_ICON, PART_BASE, PART_PICTURE, PART_HEADER, PART_SECOND,
                             PART_FIRST, PART_PLACE, PART_DATE, PART_NO_DATA, PART_AUTO_MARK});
        showPart(PART_AUTO_DECOR, false);
    } else {
        bindParts(instance, {PART_FRAME, PART_ICON, PART_BASE, PART_PICTURE, PART_NUMBER, PART_HEADER, PART_SECOND,
                             PART_FIRST, PART_PLACE, PART_DATE, PART_NO_DATA});
        writeSlotNumber();
    }
}

void cSaveLoadSlot::bindDialog(cGUIInstAnimation* instance) {
    cSaveLoadBase::bind(nullptr, instance);
    loadMessages();
    bindParts(instance, {PART_FRAME, PART_ICON, PART_PICTURE, PART_NUMBER, PART_HEADER, PART_SECOND, PART_FIRST,
                         PART_PLACE, PART_DATE, PART_NO_DATA});
    mIndex = mKind = 0;
    mFlags = FLAG_EMPTY | FLAG_DIALOG;
}

void cSaveLoadSlot::bindDialogAuto(cGUIInstAnimation* instance) {
    cSaveLoadBase::bind(nullptr, instance);
    loadMessages();
    bindParts(instance, {PART_FRAME, PART_ICON, PART_PICTURE, PART_HEADER, PART_SECOND, PART_FIRST, PART_PLACE,
                         PART_DATE, PART_NO_DATA, PART_AUTO_MARK});
    showPart(PART_AUTO_MARK, false);
    mIndex = mKind = AUTO_INDEX;
    mFlags = FLAG_EMPTY | FLAG_DIALOG;
}

void cSaveLoadSlot::setSlot(u32 slot) {
    mIndex = slot;
    if (slot != AUTO_INDEX) writeSlotNumber();
}

void cSaveLoadSlot::writeSlotNumber() {
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(mIndex) + 1);
    writePart(PART_NUMBER, number);
}

void cSaveLoadSlot::setData(bool empty, bool selected, s32 mode, bool animate) {
    mMode = mode;
    mAnimate = animate;
    mFlags = u8(mFlags & (FLAG_DIALOG | FLAG_FRAME | FLAG_STYLED));
    if (empty) mFlags |= FLAG_EMPTY;
    if (selected) mFlags |= FLAG_SELECTED;
    if (empty && mode != uSaveLoadGUI::MODE_SAVE) mFlags |= FLAG_EMPTY_NOT_SAVING;
    if (animate) {
        // The plain empty opening belongs to the save screens (modes 0 and 3).
        openVariant(!empty, (mode == 0 || mode == 3) && !isAutoPanel(), false);
        if (empty && isAutoPanel()) showPart(PART_AUTO_DECOR, false);
    } else {
        setSequence(restOrSelectedLook(), false);
        mState = STATE_SHOWN;
    }
    refreshGrey();
}

void cSaveLoadSlot::fill(bool empty, bool selected, s32 mode, bool animate) {
    const sAppSaveData* save = sAppSaveData::getInstance();
    const cSaveSlotInfo* summary = save != nullptr && !empty ? save->getSlotInfo(mIndex) : nullptr;
    const uSaveLoadGUI* screen = slotScreenOf(mpOwner);
    setData(empty, selected, mode, animate);
    refresh(summary, screen != nullptr ? screen->getTitles() : nullptr, screen != nullptr ? screen->getTexts() : nullptr);
}

u32 cSaveLoadSlot::restLook() const { return (mFlags & FLAG_EMPTY_NOT_SAVING) != 0 ? SEQ_EMPTY_NORMAL : SEQ_NORMAL; }

// The disabled look wins over the selected one.
u32 cSaveLoadSlot::restOrSelectedLook() const {
    if ((mFlags & FLAG_EMPTY_NOT_SAVING) != 0) return SEQ_EMPTY_NORMAL;
    return isSelected() ? SEQ_SELECTED : SEQ_NORMAL;
}

void cSaveLoadSlot::step() {
    const bool dialogAuto = isDialogPanel() && isAutoPanel();
    if (mState == STATE_SHOWN && isDialogPanel()) {
        showPart(PART_AUTO_MARK, mSequence == SEQ_DIALOG_AUTO_REST);
        if (dialogAuto && mSequence != SEQ_DIALOG_AUTO_REST) setSequence(SEQ_DIALOG_AUTO_REST, true);
        return;
    }
    if (dialogAuto && (mState == STATE_OPENING || mState == STATE_CLOSING)) showPart(PART_AUTO_MARK, false);
    if (!isSequenceFinished()) return;
    if (mState == STATE_OPENING) {
        const bool plainRest = (mFlags & FLAG_EMPTY_NOT_SAVING) == 0 && !isSelected();
        setSequence(dialogAuto && plainRest ? SEQ_DIALOG_AUTO_REST : restOrSelectedLook(), false);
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

// The panel's own variants of the common looks, then what the look shows.
void cSaveLoadSlot::setSequence(u32 id, bool force) {
    cSaveLoadBase::setSequence(nSlotPanel::mapSequence(id, isDialogPanel(), isEmpty()), force);
    applyFrame();
    applyLook();
    updatePicture();
}

void cSaveLoadSlot::select(bool withSound) {
    mFlags |= FLAG_SELECTED;
    if (mSequence != SEQ_DECIDED) setSequence(SEQ_SELECTED, false);
    mState = STATE_SHOWN;
    if (withSound && mpOwner != nullptr) mpOwner->playCursorSound();
}

void cSaveLoadSlot::deselect(bool withSound) {
    mFlags = u8(mFlags & ~FLAG_SELECTED);
    setSequence(restLook(), false);
    mState = STATE_SHOWN;
    if (withSound && mpOwner != nullptr) mpOwner->playCursorSound();
}

void cSaveLoadSlot::showPressed() { setSequence(SEQ_PRESSED, false); }

void cSaveLoadSlot::press(bool force) {
    mFlags |= FLAG_SELECTED;
    setSequence(SEQ_PRESSED, force);
}

void cSaveLoadSlot::setMarked(bool on) { setSequence(SEQ_MARKED[isEmpty() ? 1 : 0][on ? 1 : 0], true); }

void cSaveLoadSlot::scrollOneRow(bool down) { setMarked(down); }

void cSaveLoadSlot::tintIfEmpty() {
    if (mMode != 0 || !isEmpty()) return;
    if (auto* base = kxCast<cGUIObjPolygon>(mpParts[PART_BASE])) base->setVertexColor(EMPTY_TINT);
}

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
    // The auto-save entry is no numbered slot: it shows no number.
    if (isAutoPanel()) mTexts.mNumber.clear();
    showTexts();
    refreshGrey();
    writeParts(summary != nullptr && summary->isUsed() ? summary : nullptr, titles, texts);
}

void cSaveLoadSlot::showTexts() {
    const std::string* shown[TEXT_NUM] = {&mTexts.mNumber, &mTexts.mDate, &mTexts.mPlace};
    for (u32 i = 0; i < TEXT_NUM; ++i) uAppGUI::showMessageText(mpTexts[i], shown[i]->c_str());
}

void cSaveLoadSlot::writePart(Part part, const std::string& text) {
    mPartTexts[part] = text;
    if (auto* object = kxCast<cGUIObjMessage>(mpParts[part])) uAppGUI::showMessageText(object, text.c_str());
}

void cSaveLoadSlot::showPart(Part part, bool shown) {
    if (mpParts[part] != nullptr) mpParts[part]->setVisible(shown);
}

// The texts of the id-bound objects from `summary` (null for an empty
// slot). Lines whose numbers lie outside the tables stay empty.
void cSaveLoadSlot::writeParts(const cSaveSlotInfo* summary, const rGUIMessage* titles, const rGUIMessage* texts) {
    mSummary = summary != nullptr ? *summary : cSaveSlotInfo{};
    mFlags = u8(mFlags & ~FLAG_STYLED);
    if (summary != nullptr && summary->mSceMode != 0) mFlags |= FLAG_STYLED;
    if (!isAutoPanel()) writeSlotNumber();
    for (Part part : {PART_HEADER, PART_FIRST, PART_SECOND, PART_PLACE, PART_DATE, PART_NO_DATA}) writePart(part, "");
    if (summary == nullptr) {
        const char* empty = slotMessageOf(texts, s32(EMPTY_MESSAGE));
        writePart(PART_NO_DATA, empty != nullptr ? empty : "");
    } else {
        writeSummary(*summary, titles);
    }
    showPart(PART_NO_DATA, summary == nullptr);
    if (summary != nullptr) {
        mFlags |= FLAG_FRAME;
        showPart(PART_FRAME, true);
    }
    if (summary != nullptr && summary->mSceMode <= 1) mThumbStyle = summary->mSceMode;
    applyFrame();
    updatePicture();
}

void cSaveLoadSlot::writeSummary(const cSaveSlotInfo& r, const rGUIMessage* titles) {
    const nSlotPanel::Lines lines = nSlotPanel::linesOf(r);
    auto bounded = [](const char* text) { return nSlotPanel::placeLine(text, nullptr, false); };
    writePart(PART_HEADER, bounded(slotMessageOf(mpLauncherTexts, lines.header)));
    writePart(PART_FIRST, bounded(slotMessageOf(titles, lines.first)));
    writePart(PART_SECOND, bounded(slotMessageOf(titles, lines.second)));
    showPart(PART_FIRST, true);
    showPart(PART_SECOND, true);
    if (!lines.special && lines.header != nSlotPanel::NONE) {
        const char* heading = slotMessageOf(titles, s32(r.mLabelKind) + nSlotPanel::HEADING_OFFSET);
        const s32 place = nSlotPanel::placeMessageOf(r);
        const char* placeText = slotMessageOf(mpPlaceTexts[r.mSet == nSlotPanel::SET_QK ? 1 : 0], place);
        // Without its heading the line says nothing.
        if (heading != nullptr) writePart(PART_PLACE, nSlotPanel::placeLine(heading, placeText, place != nSlotPanel::NONE));
    }
    if (lines.iconFrame != nSlotPanel::NONE && mpParts[PART_ICON] != nullptr)
        mpParts[PART_ICON]->setFrame(f32(lines.iconFrame), true);
    showPart(PART_PLACE, true);
    writePart(PART_DATE, nSlotPanel::dateLine(r, dateForm()));
    showPart(PART_DATE, true);
}

// The thumbnail frame's half of its texture by the style, shown as bit 4 says.
void cSaveLoadSlot::applyFrame() {
    if (mThumbStyle != 0 && mThumbStyle != 1) return;
    if (auto* frame = kxCast<cGUIObjTexture>(mpParts[PART_FRAME]))
        frame->setTextureRect(mThumbStyle == 0 ? KxVector4{0, 0, 256, 128} : KxVector4{0, 128, 256, 256});
    showPart(PART_FRAME, (mFlags & FLAG_FRAME) != 0);
}

// An empty slot shows its grey number and the no-data line alone.
void cSaveLoadSlot::applyLook() {
    const bool empty = isEmpty();
    if (auto* number = kxCast<cGUIObjMessage>(mpParts[PART_NUMBER])) {
        number->setRGB(empty ? NUMBER_GREY : NUMBER_WHITE);
        number->setVisible(true);
    }
    for (Part part : {PART_HEADER, PART_FIRST, PART_SECOND, PART_PLACE, PART_DATE}) showPart(part, !empty);
    showPart(PART_NO_DATA, empty);
    showPart(PART_FRAME, !empty && (mFlags & FLAG_FRAME) != 0);
}

void cSaveLoadSlot::updatePicture() {
    const nSlotPanel::Picture picture = nSlotPanel::pictureOf(mSummary);
    if (!picture.known) return;
    mSecondAtlas = picture.texture == nSlotPanel::Picture::SECOND_ATLAS;
    auto* object = kxCast<cGUIObjTexture>(mpParts[PART_PICTURE]);
    if (object == nullptr) return;
    object->setTexture(picture.texture);
    object->setVisible(picture.visible);
    if (picture.hasCell) {
        object->setTextureRect(KxVector4{f32(picture.x), f32(picture.y), f32(picture.x + nSlotPanel::Picture::CELL_W),
                                         f32(picture.y + nSlotPanel::Picture::CELL_H)});
    }
}

nSlotPanel::DateForm cSaveLoadSlot::dateForm() {
    const sGUI* gui = sGUI::getInstance();
    return nSlotPanel::dateFormOf(gui == nullptr || gui->getLanguage(0) == 0, nOnline::uiLanguage());
}

cSaveLoadSlot::TextForm cSaveLoadSlot::currentForm() {
    switch (dateForm()) {
    case nSlotPanel::DateForm::JAPANESE: return FORM_JAPANESE;
    case nSlotPanel::DateForm::ENGLISH: return FORM_ENGLISH;
    default: return FORM_DAY_FIRST;
    }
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
    static constexpr nSlotPanel::DateForm kForms[3] = {nSlotPanel::DateForm::JAPANESE, nSlotPanel::DateForm::ENGLISH,
                                                       nSlotPanel::DateForm::DAY_FIRST};
    texts.mDate = nSlotPanel::dateLine(summary, kForms[form <= FORM_DAY_FIRST ? form : FORM_DAY_FIRST]);
    const char* episode = nullptr;
    if (summary.mScenarioNo < EPISODE_BLOCK)
        episode = title(user, summary.mScenarioNo + (summary.mSet == 2 ? EPISODE_QK_FIRST : 0));
    const u32 chapterNo = u32(summary.mChapterNo);
    const char* chapter = chapterNo < CHAPTER_BLOCK ? title(user, CHAPTER_FIRST + chapterNo) : nullptr;
    texts.mPlace = std::string(episode != nullptr ? episode : "") + ": " + (chapter != nullptr ? chapter : "");
    return texts;
}
