// uCourtRecordGUI: the entries' texts, pictures and detail words, read from
// the built-in tables and the message files.
#include "app/resource/sResource.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "gui/message/rGUIMessage.h"

namespace {

using namespace nCourtRecordTable;

const char* messageOf(const rGUIMessage* file, s32 number) {
    return file != nullptr && number >= 0 ? file->getMessage(u32(number)) : "";
}

u32 listIdAt(s32 tab, s32 position) {
    const nQK::sScenario* scenario = uCourtRecordGUI::getListScenario();
    if (scenario == nullptr || position < 0) return 0;
    if (tab == 0) return scenario->getEvidenceAt(u32(position));
    if (tab == 1) return scenario->getCastAt(u32(position));
    return 0;
}

// The row's name or caption message number, -1 without a row.
template <class Row>
s32 messageNumberOf(const Row* row, bool caption) {
    return row == nullptr ? -1 : caption ? row->mCaption : row->mName;
}

s32 messageNumberVX(s32 tab, u32 id, bool caption) {
    return tab == 0 ? messageNumberOf(evidenceVX(id), caption) : messageNumberOf(profileVX(id), caption);
}

s32 messageNumberQK(s32 tab, u32 id, bool caption) {
    return tab == 0 ? messageNumberOf(evidenceQK(id), caption) : messageNumberOf(profileQK(id), caption);
}

template <class Row>
const char* pictureOf(const Row* row) {
    return row != nullptr ? row->mPicture : "";
}

const cEvidenceRow* evidenceRow(u32 id) {
    switch (sLauncher::currentEpisodeSet()) {
    case sLauncher::EPISODE_QK: return evidenceQK(id);
    case sLauncher::EPISODE_VX: return evidenceVX(id);
    default: return nullptr;
    }
}

}  // namespace

nQK::sScenario* uCourtRecordGUI::getListScenario() {
    sScenario* current = sScenario::getCurrent();
    const s32 set = sLauncher::currentEpisodeSet();
    // Set nVX's scenario class derives from set nQK's, its class record not.
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI)))
        return nullptr;
    return set == sLauncher::EPISODE_QK || set == sLauncher::EPISODE_VX ? static_cast<nQK::sScenario*>(current) : nullptr;
}

namespace {

uBackLogGUICtrl* backLogCtrl() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekBackLogGUICtrl() : nullptr;
    return kxCast<uBackLogGUICtrl>(unit);
}

}  // namespace

uCourtRecordGUI::uCourtRecordGUI() : uAppGUI(LAYOUT) {
    uBackLogGUICtrl* log = backLogCtrl();
    if (log == nullptr) return;
    log->addOpenListener(this, [](void* self) { static_cast<uCourtRecordGUI*>(self)->mInputEnabled = 0; });
    log->addCloseListener(this, [](void* self) { static_cast<uCourtRecordGUI*>(self)->mInputEnabled = 1; });
}

uCourtRecordGUI::~uCourtRecordGUI() {
    if (uBackLogGUICtrl* log = backLogCtrl()) {
        log->removeOpenListener(this);
        log->removeCloseListener(this);
    }
    releaseMessageFiles();
    // A page turn cut short still holds its strip's pictures.
    releaseTextureQueue();
    mDetail.destroyPanels();
    if (sResource* manager = sResource::getInstance(); manager != nullptr && mpPlaceholderTexture != nullptr)
        manager->release(mpPlaceholderTexture);
}

void uCourtRecordGUI::holdPlaceholder() {
    sResource* manager = sResource::getInstance();
    if (manager != nullptr && mpPlaceholderTexture != nullptr) manager->release(mpPlaceholderTexture);
    mpPlaceholderTexture = requestPicture(nullptr, sResource::OPTION_SYNC);
}

void uCourtRecordGUI::loadMessageFiles() {
    for (u32 file = 0; file < MSG_NUM; ++file) {
        nAppMessageFile::release(mpMessages[file]);
        mpMessages[file] = nAppMessageFile::loadLocalised(MESSAGE_FILES[file]);
    }
}

bool uCourtRecordGUI::loadAddOnTexts() {
    for (u32 file = 0; file < MSG_NUM; ++file) {
        nAppMessageFile::release(mpAddOnMessages[file]);
        // The common file is the base one; the others lie in the add-on
        // folder, and a content id that does not fit the path gives none.
        char path[PATH_SIZE];
        if (file == MSG_COMMON)
            mpAddOnMessages[file] = nAppMessageFile::load(ADDON_MESSAGE_FILES[file]);
        else if (nAddOnContent::makePath(path, sizeof path, ADDON_MESSAGE_FILES[file]))
            mpAddOnMessages[file] = nAppMessageFile::load(path);
        if (mpAddOnMessages[file] == nullptr) return false;
    }
    return true;
}

void uCourtRecordGUI::releaseMessageFiles() {
    for (u32 file = 0; file < MSG_NUM; ++file) {
        nAppMessageFile::release(mpMessages[file]);
        nAppMessageFile::release(mpAddOnMessages[file]);
    }
}

const char* uCourtRecordGUI::getEntryText(s32 tab, s32 id, bool caption) const {
    if ((tab != 0 && tab != 1) || id < 0) return "";
    const u32 nameFile = tab == 0 ? (caption ? MSG_EVIDENCE_CAPTION : MSG_EVIDENCE_NAME)
                                  : (caption ? MSG_CAST_CAPTION : MSG_CAST_NAME);
    switch (sLauncher::currentEpisodeSet()) {
    case sLauncher::EPISODE_VX: return messageOf(mpMessages[nameFile], messageNumberVX(tab, u32(id), caption));
    case sLauncher::EPISODE_QK: {
        const u32 addOnFirst = tab == 0 ? QK_ADDON_EVIDENCE_FIRST : QK_ADDON_PROFILE_FIRST;
        if (id == 0) return "";
        // getMessage answers "" past the file's messages.
        if (u32(id) >= addOnFirst)
            return messageOf(mpAddOnMessages[nameFile], messageNumberQK(tab, u32(id), caption) < 0 ? -1 : id - s32(addOnFirst));
        return messageOf(mpMessages[nameFile], messageNumberQK(tab, u32(id), caption));
    }
    default: return "";
    }
}

const char* uCourtRecordGUI::getEntryPicture(s32 tab, s32 id) {
    const s32 set = sLauncher::currentEpisodeSet();
    if (id < 0 || (tab != 0 && tab != 1) || (set != sLauncher::EPISODE_QK && set != sLauncher::EPISODE_VX)) return "";
    const bool qk = set == sLauncher::EPISODE_QK;
    const u32 at = u32(id);
    if (tab == 0) return pictureOf(qk ? evidenceQK(at) : evidenceVX(at));
    return qk ? pictureOf(profileQK(at)) : pictureOf(profileVX(at));
}

const char* uCourtRecordGUI::getPicturePath(s32 position) const {
    if (mTab > 1) return "";
    return getEntryPicture(mTab, s32(listIdAt(mTab, position)));
}

u32 uCourtRecordGUI::getFirstDetailWord(s32 id) {
    const cEvidenceRow* row = id >= 0 ? evidenceRow(u32(id)) : nullptr;
    return row != nullptr ? row->mDetails[0] : 0;
}

u32 uCourtRecordGUI::getDetailWord(s32 n) const {
    if (n < 0 || n >= s32(DETAIL_NUM)) return 0;
    const cEvidenceRow* row = evidenceRow(listIdAt(0, s32(mCursor)));
    return row != nullptr ? row->mDetails[n] : 0;
}

s32 uCourtRecordGUI::getDetailPageCount() const {
    if (mTab == 1) return 0;
    for (s32 n = 3; n >= 1; --n)
        if (getDetailWord(n) != 0) return n;
    return 0;
}
