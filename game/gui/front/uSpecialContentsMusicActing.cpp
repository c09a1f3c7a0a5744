// uSpecialContentsMusicGUI's voice lines: the six characters' stream
// requests, the acting schedules of the shown character's items and the
// scheduler that plays one on the preview character, and the decide and key
// rules that start, keep and stop a line.
#include <cstdint>
#include <new>

#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sAppGUI.h"
#include "game/gui/front/PreviewCharacter.h"
#include "game/gui/front/SpecialContentsGUIParts.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/resource/sAppResource.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/system/sSound.h"

namespace {

// The sound system takes a request a frame or more after it is made: a line
// not yet sounding has not ended.
constexpr f32 kVoiceStartWaitFrames = 30.0f;

// A file of another kind at the path is let go at once.
template <class Resource>
Resource* fetch(const char* path) {
    sAppResource* resources = sAppResource::getInstance();
    if (resources == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    cResource* found = resources->getResource(&Resource::DTI, path, sResource::OPTION_SYNC);
    auto* resource = kxCast<Resource>(found);
    if (found != nullptr && resource == nullptr) resources->release(found);
    return resource;
}

template <class Resource>
void release(Resource*& resource) {
    sResource* resources = sResource::getInstance();
    if (resource != nullptr && resources != nullptr) resources->release(resource);
    resource = nullptr;
}

// Item i plays request i % 7 + 1 of its character's stream requests.
s32 voiceRequestOf(s32 item) { return item % uSpecialContentsMusicGUI::VOICE_ITEM_MAX + 1; }

}  // namespace

// ---- Resources and the scheduler ----

void uSpecialContentsMusicGUI::loadVoiceStreams() {
    releaseVoiceStreams();
    for (s32 index = 0; index < VOICE_CHARACTER_NUM; ++index)
        mpVoiceStreams[index] = fetch<rSoundStreamRequest>(voiceCharacter(index)->mStreams);
}

void uSpecialContentsMusicGUI::releaseVoiceStreams() {
    for (rSoundStreamRequest*& streams : mpVoiceStreams) release(streams);
}

rSoundStreamRequest* uSpecialContentsMusicGUI::voiceStreams(s32 index) const {
    return index >= 0 && index < VOICE_CHARACTER_NUM ? mpVoiceStreams[index] : nullptr;
}

void uSpecialContentsMusicGUI::createActingScheduler() {
    if (getActingScheduler() != nullptr) return;
    KxAllocator* allocator = kxAllocatorOf(&uScheduler::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(uScheduler), 16, uScheduler::DTI.getId()) : nullptr;
    if (block == nullptr) return;
    auto* scheduler = ::new (block) uScheduler();
    // The character it moves is the panel's: neither a schedule change nor
    // the scheduler's end may delete it.
    scheduler->mDeleteUnits = false;
    scheduler->mLoop = false;
    scheduler->setPause(true);
    mActingScheduler.set(scheduler);
    const u64 noGroups = 0;
    if (sAppUnit* units = sAppUnit::getInstance()) units->addUnit(sAppUnit::LINE_SCHEDULER, scheduler, &noGroups);
}

uScheduler* uSpecialContentsMusicGUI::getActingScheduler() const { return kxCast<uScheduler>(mActingScheduler.get()); }

void uSpecialContentsMusicGUI::loadActingSchedule(s32 item) {
    if (item < 0 || item >= VOICE_ITEM_MAX) return;
    release(mpActingSchedules[item]);
    const sGUI* gui = sGUI::getInstance();
    const bool english = gui != nullptr && gui->getLanguage(1) != 0;
    char path[PATH_SIZE];
    if (actingSchedulePath(path, sizeof path, mCharacterIndex, item, english))
        mpActingSchedules[item] = fetch<rScheduler>(path);
    mActingCharacter = mCharacterIndex;
}

void uSpecialContentsMusicGUI::releaseActingSchedules() {
    stopActing();
    for (rScheduler*& schedule : mpActingSchedules) release(schedule);
    mActingCharacter = -1;
}

rScheduler* uSpecialContentsMusicGUI::getActingSchedule(s32 item) const {
    return item >= 0 && item < VOICE_ITEM_MAX && mActingCharacter == mCharacterIndex ? mpActingSchedules[item] : nullptr;
}

bool uSpecialContentsMusicGUI::startActing(s32 item) {
    uScheduler* scheduler = getActingScheduler();
    if (scheduler == nullptr || !nPreviewCharacter::actSchedule(*scheduler, getActingSchedule(item), getPreviewCharacter()))
        return false;
    scheduler->setPause(false);
    return true;
}

void uSpecialContentsMusicGUI::stopActing() {
    if (uScheduler* scheduler = getActingScheduler()) nPreviewCharacter::stopSchedule(*scheduler);
}

// The acting ends with the character's machine, whatever the schedule still
// runs; a character without one (or none) has nothing to wait for.
bool uSpecialContentsMusicGUI::isActingDone() const {
    const auto* character = kxCast<nQK::uFSMCharacter>(getPreviewCharacter());
    return character == nullptr || character->isFsmIdle();
}

// ---- Playing a line ----

bool uSpecialContentsMusicGUI::isVoiceStreamActive() {
    sSound* sound = sSound::getInstance();
    const rSoundStreamRequest* streams = voiceStreams(mPlayingCharacter);
    // Without its resource a line never sounds (and a null resource would
    // match every stream of this owner).
    if (sound == nullptr || streams == nullptr || mPlayingItem < 0) return false;
    return sound->getStreamState(streams, voiceRequestOf(mPlayingItem), u64(uintptr_t(this))) != 0;
}

namespace {

void fadeOutLine(rSoundStreamRequest* streams, s32 item, u64 owner) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr && streams != nullptr && item >= 0)
        sound->fadeOutStream(streams, voiceRequestOf(item), owner, uSpecialContentsMusicGUI::VOICE_FADE_MS, false);
}

}  // namespace

bool uSpecialContentsMusicGUI::decideVoice(bool streamActive) {
    if (isPlayingCursorItem() && (streamActive || mActingState != ACTING_IDLE)) return false;
    if (!canStartVoiceLine()) return false;
    // Nothing sounding before the stops nor after them: nothing to give way
    // to the line. Without a sound system there is nothing to ask.
    sSound* sound = sSound::getInstance();
    const u32 before = sound != nullptr ? sound->getActiveVoiceNum() : 0;
    stopForVoiceLine();
    if (sound != nullptr && before == 0 && sound->getActiveVoiceNum() == 0) return false;
    startVoiceLine();
    if (getPreviewCharacter() != nullptr) mActingState = ACTING;
    playVoiceRow(mVoiceCursor, SEQ_DECIDED);
    return true;
}

bool uSpecialContentsMusicGUI::isPlayingCursorItem() const {
    return mVoiceCursor == mPlayingItem && mPlayingCharacter == mCharacterIndex;
}

bool uSpecialContentsMusicGUI::canStartVoiceLine() const { return voiceNewIndex(mCharacterIndex, mVoiceCursor) >= 0; }

void uSpecialContentsMusicGUI::stopForVoiceLine() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopBgmOfCommon(MENU_BGM_TYPE, MENU_BGM_NUMBER);
    fadeOutLine(voiceStreams(mPlayingCharacter), mPlayingItem, u64(uintptr_t(this)));
}

void uSpecialContentsMusicGUI::startVoiceLine() {
    const s32 flag = voiceNewIndex(mCharacterIndex, mVoiceCursor);
    mVoiceNew[flag] = 0;
    nSpecialContents::setSeen(nSpecialContents::WORD_VOICES, flag, true);
    setPreviewCamera(mVoiceCursor + 1);
    if (sAppSound* sound = sAppSound::getInstance())
        sound->playStreamEntry(voiceStreams(mCharacterIndex), voiceRequestOf(mVoiceCursor), u64(uintptr_t(this)));
    mPlayingItem = mVoiceCursor;
    mPlayingCharacter = mCharacterIndex;
    mVoicePlaying = true;
    mPlayStarted = true;
    mVoiceStartWait = voiceStreams(mCharacterIndex) != nullptr ? kVoiceStartWaitFrames : 0.0f;
    if (auto* character = kxCast<nQK::uFSMCharacter>(getPreviewCharacter())) character->restartFsm();
    // The acting state is the decide's: the keys start the next line even
    // while the character still acts the last one.
    if (getPreviewCharacter() != nullptr) startActing(mVoiceCursor);
    showVoiceRowParts();
}

bool uSpecialContentsMusicGUI::playSelectedVoice(bool streamActive) {
    if ((isPlayingCursorItem() && streamActive) || !canStartVoiceLine()) return false;
    stopForVoiceLine();
    startVoiceLine();
    return true;
}

void uSpecialContentsMusicGUI::stopVoice() {
    fadeOutLine(voiceStreams(mPlayingCharacter), mPlayingItem, u64(uintptr_t(this)));
    mVoicePlaying = false;
    showVoiceRowParts();
}

void uSpecialContentsMusicGUI::followVoiceStream(bool active) {
    if (active) {
        mVoiceStartWait = 0.0f;
        mKeepPlaying = false;
        mVoicePlaying = true;
    } else if (mVoiceStartWait > 0.0f) {
        mVoiceStartWait -= mDeltaTime;
    } else {
        mVoicePlaying = mKeepPlaying;
    }
    if (mActingState == ACTING_FINISHED) {
        mActingState = ACTING_IDLE;
    } else if (mActingState == ACTING && isActingDone()) {
        mActingState = ACTING_FINISHED;
    }
    showVoiceRowParts();
}

void uSpecialContentsMusicGUI::openVoice() {
    mKind = KIND_VOICE;
    showPanelNull(PANEL_VOICES);
    // The character draws into the panel's texture only while the voices show.
    showPreview(true);
    showTitle(PANEL_VOICES);
    mCharacterIndex = 0;
    mVoiceCursor = 0;
    mPlayingItem = -1;
    mPlayingCharacter = -1;
    mActingState = ACTING_IDLE;
    mVoicePlaying = false;
    mKeepPlaying = false;
    showCharacterName();
    loadSoundResources();
    showCharacterTabs();
    showVoiceRowParts();
    playVoiceRows(SEQ_OPEN, SEQ_OPEN);
    startMenuMusicFade(true);
    // The rows open here: they take the cursor's look once they have
    // settled (showPanel), so only the other panels turn off now.
    turnOtherPanelsOff(PANEL_VOICES);
    playVoiceParts(SEQ_OPEN);
}

void uSpecialContentsMusicGUI::closeVoice() {
    const bool fromVoices = panel() == PANEL_VOICES;
    playVoiceRows(SEQ_CLOSE, SEQ_CLOSE);
    playVoiceParts(SEQ_CLOSE);
    stopVoice();
    restartMenuMusicInForeground();
    showPreview(false);
    if (fromVoices) startMenuMusicFade(false);
    mKeepPlaying = false;
    mActingState = ACTING_IDLE;
    mPlayingItem = -1;
    mPlayingCharacter = -1;
    removeCharacter();
    releaseActingSchedules();
    releaseVoiceStreams();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}
