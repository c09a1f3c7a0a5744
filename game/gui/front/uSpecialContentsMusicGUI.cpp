#include "game/gui/front/uSpecialContentsMusicGUI.h"

#include <algorithm>
#include <string>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/resource/sAppResource.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/system/sGUI.h"
#include "sound/bank/rSoundStreamRequest.h"

KX_DEFINE_CLASS(uSpecialContentsMusicGUI, uAppGUI, 0);


uSpecialContentsMusicGUI::uSpecialContentsMusicGUI() : cSpecialContentsGUI(nGameGUILayout::EXTRA_MUSIC) {}

uSpecialContentsMusicGUI::~uSpecialContentsMusicGUI() {
    releaseSoundResources();
    removeCharacter();
    releaseActingScheduler();
    releaseActingSchedules();
    releaseVoiceStreams();
    releasePreviewRenderer();
}

void uSpecialContentsMusicGUI::requestDelete() {
    cSpecialContentsGUI::requestDelete();
    removeCharacter();
    releaseActingScheduler();
}

void uSpecialContentsMusicGUI::init() {
    cSpecialContentsGUI::init();
    bindLayoutParts();
    loadSongNewFlags();
    fillButtonGuides();
    createPreviewRenderer();
    createActingScheduler();
}

void uSpecialContentsMusicGUI::move() {
    cSpecialContentsGUI::move();
    // The fade runs in seconds of the main system's frames.
    const sMain* main = sMain::getInstance();
    stepMenuMusicFade(main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : 1.0f / 30.0f);
    // A character made this frame has its line stopped before the playing
    // flag follows the streams (the keep-playing byte holds it).
    stepCharacterChange();
    updatePlaying();
    nPreviewCharacter::keepOnView(getPreviewCharacter());
}

namespace {
// A file of another kind at the path is let go at once.
rSoundStreamRequest* fetchSongRequests(sAppResource& resources, const char* path) {
    cResource* found = resources.getResource(&rSoundStreamRequest::DTI, path, sResource::OPTION_SYNC);
    auto* request = kxCast<rSoundStreamRequest>(found);
    if (found != nullptr && request == nullptr) resources.release(found);
    return request;
}
}  // namespace

void uSpecialContentsMusicGUI::loadSoundResources() {
    releaseSoundResources();
    sAppResource* resources = sAppResource::getInstance();
    if (resources == nullptr) return;
    mpSongRequests[0] = fetchSongRequests(*resources, SONG_REQUESTS);
    char path[PATH_SIZE];
    if (nAddOnContent::makePath(path, sizeof path, ADD_ON_SONG_REQUESTS))
        mpSongRequests[1] = fetchSongRequests(*resources, path);
    // The add-on's songs show only with their names: both files must be there.
    const sGUI* gui = sGUI::getInstance();
    const bool japanese = gui == nullptr || gui->getLanguage(0) == 0;
    mAddOnMusicMessages.release();
    if (nAddOnContent::makePath(path, sizeof path, japanese ? ADD_ON_SONG_NAMES_JPN : ADD_ON_SONG_NAMES_ENG))
        mAddOnMusicMessages.loadAsNamed(path);
    const bool namesThere = mAddOnMusicMessages.isLoaded();
    mAddOnSongsAvailable = mpSongRequests[1] != nullptr && namesThere;
    mAddOnSongsIncomplete = (mpSongRequests[1] != nullptr) != namesThere;
    loadVoiceStreams();
}

void uSpecialContentsMusicGUI::releaseSoundResources() {
    sAppResource* resources = sAppResource::getInstance();
    for (rSoundStreamRequest*& request : mpSongRequests) {
        if (request != nullptr && resources != nullptr) resources->release(request);
        request = nullptr;
    }
    releaseVoiceStreams();
}

void uSpecialContentsMusicGUI::leave() {
    storeSongNewFlags();
    runFlow(3);
    if (mpPanelNulls[0] != nullptr) setShown(false);
}

void uSpecialContentsMusicGUI::showCategoryScreen() {
    mCategoryShown = true;
    mChosenKind = KIND_NONE;
    runFlow(2);
    setShown(true);
    showPanelNull(PANEL_MENU);
    playMenuEntries();
    showTitle(PANEL_MENU);
}

void uSpecialContentsMusicGUI::playMenuEntries() {
    for (s32 entry = 0; entry < 2; ++entry) {
        cGUIInstAnimation* instance = mEntryParts[entry].mpInstance;
        if (instance == nullptr) continue;
        instance->setSequenceId(entry == mCursor ? SEQ_CURSOR : SEQ_REST);
        instance->setFrame(0.0f, true);
    }
}

bool uSpecialContentsMusicGUI::moveCursor(s32 step) {
    const s32 cursor = mCursor + step;
    if (cursor < 0 || cursor >= ENTRY_NUM || cursor == mCursor) return false;
    mCursor = cursor;
    playMenuEntries();
    return true;
}

bool uSpecialContentsMusicGUI::selectEntry(s32 entry) {
    if (entry < 0 || entry > 1 || entry == mCursor) return false;
    mCursor = entry;
    playMenuEntries();
    return true;
}

bool uSpecialContentsMusicGUI::hitTrack(s32 track) { return isPointerOn(("i_track" + std::to_string(track)).c_str()); }

void uSpecialContentsMusicGUI::closeCategoryScreen() {
    mCategoryShown = false;
    runFlow(3);
}

void uSpecialContentsMusicGUI::openPages(s32 kind) {
    mKind = kind == KIND_VOICE || kind == KIND_TRACKS ? kind : KIND_NONE;
    mPage = 0;
    mTrack = 0;
    mScroll = 0;
    mListBuilt = false;
    if (mKind == KIND_VOICE) {
        openVoice();
        return;
    }
    showPreview(false);
    showPanelNull(panel());
    showTitle(panel());
    if (mKind != KIND_TRACKS) return;
    // The songs play under the menu music turned down.
    loadSoundResources();
    if (auto* tabs = kxCast<cGUIInstAnimation>(findInstance("i_testimony_s")))
        tabs->setSequenceId(mAddOnSongsAvailable ? SEQ_CATEGORY_TABS_ADD_ON : SEQ_CATEGORY_TABS);
    openSongList();
    startMenuMusicFade(true);
}

s32 uSpecialContentsMusicGUI::trackCount() const {
    return mKind == KIND_VOICE ? VOICE_TRACKS : mKind == KIND_TRACKS ? SET_TRACKS : 0;
}

s32 uSpecialContentsMusicGUI::pageCount() const { return (trackCount() + PAGE_TRACKS - 1) / PAGE_TRACKS; }

bool uSpecialContentsMusicGUI::moveTrack(s32 step) {
    const s32 track = mTrack + step;
    const s32 onPage = std::min(PAGE_TRACKS, trackCount() - mPage * PAGE_TRACKS);
    if (track < 0 || track >= onPage || track == mTrack) return false;
    mTrack = track;
    return true;
}

bool uSpecialContentsMusicGUI::movePage(s32 step) {
    const s32 pages = pageCount();
    if (pages <= 1 || step == 0) return false;
    mPage = ((mPage + step) % pages + pages) % pages;
    mTrack = 0;
    return true;
}

bool uSpecialContentsMusicGUI::playTrack() {
    const s32 index = mPage * PAGE_TRACKS + mTrack;
    if (mTrack < 0 || mTrack >= PAGE_TRACKS || index < 0 || index >= trackCount()) return false;
    mPlaying = index;
    return true;
}

void uSpecialContentsMusicGUI::returnToCategoryScreen() {
    // The song list was closed by closeSongs already.
    showPreview(false);
    removeCharacter();
    mKind = KIND_NONE;
    mListBuilt = false;
    showCategoryScreen();
}
