#include "game/gui/story/uTextcutGUI.h"

#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/story/BgFaderWhite.h"
#include "game/scenario/sScenario.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(uTextcutGUI, uAppGUI, 0);

namespace {

constexpr s32 kTextPageFlag = 7;
constexpr u32 kTextPagePathSize = 260;

bool textPageJapanese() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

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
    return tables != nullptr && tables->isKindOf(&Tables::DTI) ? static_cast<const Tables*>(tables) : nullptr;
}

}  // namespace

uTextcutGUI::uTextcutGUI() : uAppGUI(nGameGUILayout::TEXTCUT) { loadFiles(); }

uTextcutGUI::~uTextcutGUI() {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kTextPageFlag);
    releaseFiles();
}

// "msg\txtcut<i>_<jpn|eng>" in the language current now.
void uTextcutGUI::loadFiles() {
    const char* language = textPageJapanese() ? "jpn" : "eng";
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

void uTextcutGUI::showAddOnPage(s32 id, cPage& page) const {
    const bool eight = id < ADDON_FIRST_9;
    page.mpAddOnFile = eight ? ADDON_FILE_8 : ADDON_FILE_9;
    page.mAddOnMessage = id - (eight ? ADDON_FIRST_8 : ADDON_FIRST_9);
    KxString text;
    if (!loadAddOnText(page, text)) {
        if (sScenario* scenario = sScenario::getCurrent()) scenario->setAddOnState(sScenario::ADDON_STATE_MISSING);
        return;
    }
    page.mText = text;
    page.mTitle = "";
    page.mSequence = SEQ_UNTITLED;
}

void uTextcutGUI::markShown(s32 id, u32 slot) {
    mPages[slot].mRow = id;
    mPages[slot].mShown = true;
    if (slot != 0) return;
    mCurrentPage = id;
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, kTextPageFlag);
}

bool uTextcutGUI::showTextPageVX(s32 id, u32 slot) {
    if (slot >= SLOT_NUM || !showTablePage<nVX::sAppTable>(id, mPages[slot])) return false;
    markShown(id, slot);
    return true;
}

bool uTextcutGUI::showTextPageQK(s32 id, u32 slot) {
    if (slot >= SLOT_NUM) return false;
    if (id >= ADDON_FIRST_8 && id <= ADDON_LAST)
        showAddOnPage(id, mPages[slot]);
    else if (!showTablePage<nQK::sAppTable>(id, mPages[slot]))
        return false;
    markShown(id, slot);
    return true;
}

void uTextcutGUI::hideTextPage(u32 slot) {
    if (slot >= SLOT_NUM) return;
    mPages[slot].mShown = false;
    if (slot == 0) {
        if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(0, kTextPageFlag);
        mCurrentPage = NO_PAGE;
    }
    ++mBgFaderStarts;
    resetBgFaderToWhite();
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
