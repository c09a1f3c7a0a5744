// Random 52-byte sound records of a game save through the sound front's load
// and its saved-SE replay, over the sample data set with the QK set's banks
// held, in the sound system's manual mode on the step output. The stream
// volume and every voice's volume must stay finite.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sLauncher.h"
#include "game/resource/sAppResource.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "gui/system/sGUI.h"
#include "platform/audio/Engine.h"
#include "platform/fs/HostPath.h"
#include "sampledata/SampleData.h"
#include "sound/system/SoundVoice.h"

// SDL keeps small per-thread buffers for the threads the sound system starts
// and frees them only at their end; they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

sAppSound* gSound = nullptr;

bool start() {
    char pattern[] = "/tmp/kx-fuzz-sound-record-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return false;
    std::string error;
    if (!nSampleData::writeDataSet(pattern, error)) return false;
    std::string engine;
    if (!nFs::toEnginePath(pattern, engine) || !kxSetCurrentDirectory(engine.c_str())) return false;
    sLauncher* launcher = kxNew<sLauncher>();
    void* block = kxAllocatorOf(&sGUI::DTI)->allocTagged(sizeof(sGUI), 16, sGUI::DTI.getId());
    ::new (block) sGUI(sGUI::Settings{16, 1024, 1024, 0});
    sAppResource* resource = kxNew<sAppResource>();
    resource->enableArchives();
    launcher->changeEpisodeSet(sLauncher::EPISODE_QK);
    for (const char* archive : {"archive\\table", "archive\\snd_court"})
        if (!resource->requestArchive(sAppResource::LIST_TITLE, archive, false)) return false;
    nQK::sAppTable* tables = kxNew<nQK::sAppTable>();
    while (!tables->pollLoad()) {
    }
    nAppSoundServices::useTables(tables);
    nAudio::setOutput(nAudio::Output::Step);
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    sSound::setManualMode(true);
    gSound = kxNew<sAppSound>();
    for (int frame = 0; frame < 5000 && !gSound->stepSetBankLoad(); ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return gSound->isSeBankLoadedQK(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = start();
    if (!ready || size < sizeof(sAppSound::cSoundSave)) return 0;
    sAppSound::cSoundSave record;
    std::memcpy(&record, data, sizeof(record));
    gSound->loadFromSave(record);
    gSound->playSavedSe(record);
    if (!std::isfinite(gSound->getStreamVolume())) std::abort();
    gSound->update();
    gSound->advanceManualClock(5);
    gSound->updatePass();
    for (u32 i = 0; i < gSound->getSeVoiceNum(); ++i)
        if (!std::isfinite(gSound->getSeVoice(i).mVolumeScale)) std::abort();
    for (u32 i = 0; i < gSound->getStreamVoiceNum(); ++i)
        if (!std::isfinite(gSound->getStreamVoice(i).mVolumeScale)) std::abort();
    gSound->stopAllSeNow();
    gSound->releaseScenarioSeBanks();
    return 0;
}
