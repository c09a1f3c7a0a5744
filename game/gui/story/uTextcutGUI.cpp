#include "game/gui/story/uTextcutGUI.h"

#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/scenario/sScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uTextcutGUI, uAppGUI, 0);

namespace {

constexpr s32 kTextPageFlag = 7;
constexpr u32 kTextPagePathSize = 260;
constexpr u64 kTextPageSlotGroup = 0x80000;

rGUIMessage* textPageFile(const char* path) {
    sResource* manager = sResource::getInstance();
    cResource* resource = manager != nullptr ? manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (resource != nullptr && !resource->isKindOf(&rGUIMessage::DTI)) {
        manager->release(resource);
        return nullptr;
    }
    return static_cast<rGUIMessage*>(resource);
}

template <class Tables>
const Tables* textPageTables() {
    // The tables the script players read, which show the pages.
    const ::sAppTable* tables = nScriptPlayerServices::liveTables();
    return kxCast<Tables>(tables);
}

}  // namespace

uTextcutGUI::uTextcutGUI() : uAppGUI(nullptr) {
    createSlots();
    loadFiles();
}

uTextcutGUI::~uTextcutGUI() {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kTextPageFlag);
    deleteSlots();
    releaseFiles();
}

void uTextcutGUI::requestDelete() {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kTextPageFlag);
    deleteSlots();
    uAppGUI::requestDelete();
}

void uTextcutGUI::createSlots() {
    sAppUnit* units = sAppUnit::getInstance();
    for (cUnitRef& ref : mSlots) {
        auto* slot = kxNew<uTextcutGUIImpl>();
        if (slot == nullptr) continue;
        slot->create();
        const u64 group = kTextPageSlotGroup;
        if (units != nullptr) units->addUnit(sAppUnit::LINE_GUI, slot, &group);
        ref.set(slot);
    }
}

// Slots the unit manager holds are asked to go; the others are ours.
void uTextcutGUI::deleteSlots() {
    for (cUnitRef& ref : mSlots) {
        cUnit* slot = ref.get();
        ref.set(nullptr);
        if (slot == nullptr) continue;
        if (slot->getMoveLine() != cUnit::MOVE_LINE_NONE && sAppUnit::getInstance() != nullptr)
            slot->requestDelete();
        else
            kxDelete(slot);
    }
}

uTextcutGUIImpl* uTextcutGUI::getSlot(u32 slot) const {
    cUnit* unit = slot < SLOT_NUM ? mSlots[slot].get() : nullptr;
    return kxCast<uTextcutGUIImpl>(unit);
}

// "msg\txtcut<i>_<jpn|eng>" in the language current now.
void uTextcutGUI::loadFiles() {
    const char* language = uTextcutGUIImpl::isJapanese() ? "jpn" : "eng";
    for (u32 i = 0; i < FILE_NUM; ++i) {
        char path[kTextPagePathSize] = {};
        const int written = std::snprintf(path, sizeof path, "msg\\txtcut%1u_%s", i, language);
        if (written <= 0 || u32(written) >= sizeof path) continue;
        if (rGUIMessage* file = textPageFile(path)) {
            if (mpFiles[i] != nullptr) sResource::getInstance()->release(mpFiles[i]);
            mpFiles[i] = file;
        }
    }
}

void uTextcutGUI::releaseFiles() {
    sResource* manager = sResource::getInstance();
    for (rGUIMessage*& file : mpFiles) {
        if (file != nullptr && manager != nullptr) manager->release(file);
        file = nullptr;
    }
}

const char* uTextcutGUI::fileMessage(u32 story, u32 index) const {
    // getMessage answers the empty text past the file's table.
    return story < FILE_NUM && mpFiles[story] != nullptr ? mpFiles[story]->getMessage(index) : "";
}

// ---- The text pages ----

bool uTextcutGUI::loadAddOnText(const cPage& page, KxString& text) {
    char file[kTextPagePathSize] = {};
    char path[kTextPagePathSize] = {};
    std::snprintf(file, sizeof file, "msg\\%s", page.mpAddOnFile);
    if (!nAddOnContent::makePath(path, sizeof path, file)) return false;
    rGUIMessage* messages = textPageFile(path);
    if (messages == nullptr) return false;
    text = messages->getMessage(static_cast<u32>(page.mAddOnMessage));
    sResource::getInstance()->release(messages);
    return true;
}

template <class Tables>
bool uTextcutGUI::showTablePage(s32 id, cPage& page) const {
    const Tables* tables = textPageTables<Tables>();
    const auto* row = tables != nullptr && id >= 0 ? kxTableRow(tables->mTEXTCUT, u32(id)) : nullptr;
    if (row == nullptr) return false;
    page.mpAddOnFile = nullptr;
    page.mAddOnMessage = -1;
    page.mText = fileMessage(row->story, row->content);
    const bool titled = row->title >= 0;
    page.mTitle = titled ? fileMessage(row->story, u32(row->title)) : "";
    page.mSequence = titled ? SEQ_TITLED : SEQ_UNTITLED;
    return true;
}

bool uTextcutGUI::showAddOnPage(s32 id, cPage& page) const {
    const bool eight = id < ADDON_FIRST_9;
    page.mpAddOnFile = eight ? ADDON_FILE_8 : ADDON_FILE_9;
    page.mAddOnMessage = id - (eight ? ADDON_FIRST_8 : ADDON_FIRST_9);
    KxString text;
    if (!loadAddOnText(page, text)) {
        if (sScenario* scenario = sScenario::getCurrent()) scenario->setAddOnState(sScenario::ADDON_STATE_MISSING);
        return false;
    }
    page.mText = text;
    page.mTitle = "";
    page.mSequence = SEQ_UNTITLED;
    return true;
}

void uTextcutGUI::markShown(s32 id, u32 slot, bool newText) {
    cPage& page = mPages[slot];
    page.mRow = id;
    page.mShown = true;
    if (uTextcutGUIImpl* unit = getSlot(slot)) {
        // A page without its text (its file missing) clears the caption.
        const char* content = page.mText.text()[0] != '\0' ? page.mText.text() : nullptr;
        if (newText) unit->setText(content, page.mSequence == SEQ_TITLED ? page.mTitle.text() : nullptr);
        unit->show();
    }
    if (slot != 0) return;
    mCurrentPage = id;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, kTextPageFlag);
}

bool uTextcutGUI::showTextPageVX(s32 id, u32 slot) {
    if (slot >= SLOT_NUM || !showTablePage<nVX::sAppTable>(id, mPages[slot])) return false;
    markShown(id, slot, true);
    return true;
}

bool uTextcutGUI::showTextPageQK(s32 id, u32 slot) {
    if (slot >= SLOT_NUM) return false;
    bool newText = true;
    if (id >= ADDON_FIRST_8 && id <= ADDON_LAST)
        newText = showAddOnPage(id, mPages[slot]);
    else if (!showTablePage<nQK::sAppTable>(id, mPages[slot]))
        return false;
    markShown(id, slot, newText);
    return true;
}

void uTextcutGUI::hideTextPage(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPages[slot].mShown = false;
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->hide();
    if (slot == 0) {
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kTextPageFlag);
        mCurrentPage = NO_PAGE;
    }
    ++mBgFaderStarts;
    resetBgFaderToWhite();
}

// ---- The slots ----

void uTextcutGUI::setPageColor(const KxVector4& colour, u32 slot) {
    mTint.set(colour, slot);
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->setColor(colour);
}

void uTextcutGUI::setArrowsShown(s32 allowed, u32 slot) {
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->setArrowsAllowed(allowed);
}

void uTextcutGUI::setPageOffsetX(f32 x, u32 slot) {
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->setPageOffsetX(x);
}

KxVector4 uTextcutGUI::getPageNumberPos(u32 slot) const {
    const uTextcutGUIImpl* unit = getSlot(slot);
    return unit != nullptr ? unit->getPageNumberPos() : KxVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

f32 uTextcutGUI::getPageScaleX(u32 slot) const {
    const uTextcutGUIImpl* unit = getSlot(slot);
    return unit != nullptr ? unit->getPageScaleX() : 0.0f;
}

u32 uTextcutGUI::hitTestArrows(u32 slot) {
    uTextcutGUIImpl* unit = getSlot(slot);
    return unit != nullptr ? unit->hitTestArrows() : u32(uTextcutGUIImpl::ARROW_NONE);
}

void uTextcutGUI::pressArrow(u32 side, u32 slot) {
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->pressArrow(side);
}

void uTextcutGUI::setSwiping(u8 swiping, u32 slot) {
    if (uTextcutGUIImpl* unit = getSlot(slot)) unit->setSwiping(swiping);
}

u8 uTextcutGUI::isSwiping(u32 slot) const {
    const uTextcutGUIImpl* unit = getSlot(slot);
    return unit != nullptr ? unit->isSwiping() : 0;
}

// ---- The save record ----

void uTextcutGUI::storeToSave(u8* record) const { std::memcpy(record, &mCurrentPage, sizeof mCurrentPage); }

void uTextcutGUI::loadFromSave(const u8* record) {
    s32 page = NO_PAGE;
    std::memcpy(&page, record, sizeof page);
    mCurrentPage = NO_PAGE;
    if (page < 0) return;
    const sLauncher* launcher = sLauncher::getInstance();
    const bool vx = launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_VX;
    if (vx)
        showTextPageVX(page, 0);
    else
        showTextPageQK(page, 0);
}
