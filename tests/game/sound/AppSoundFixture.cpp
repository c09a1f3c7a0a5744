#include "game/sound/AppSoundFixture.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uSoundTestSubPanel, cUnit, 0);

void uSoundTestSubPanel::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPanelMode", KX_PROP_TYPE_S32, &mPanelMode));
}

void AppSoundFixture::SetUp() {
    AppResourceFixture::SetUp();
    // The game GUI system in place of the plain one, made as the main system makes it.
    kxDelete(mpGUI);
    void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
    // Tags for every text the screens lay out at once (the gallery's titles,
    // plates and rows beside its subtitles).
    mpAppGUI = ::new (block) sAppGUI(sGUI::Settings{1024, 1024, 1024, 0});
    mpGUI = mpAppGUI;
    std::string error;
    ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
    mpResource->enableArchives();
    mpFlag = kxNew<sAppFlag>();
    mpOption = kxNew<sOption>();
    mpCameras = kxNew<sAppCamera>();
    nAudio::setOutput(nAudio::Output::Step);
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    sSound::setManualMode(true);
    mpSound = kxNew<sAppSound>();
    ASSERT_NE(mpSound, nullptr);
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_COMMON, "archive\\snd_cmn", false));
    ASSERT_TRUE(finish([this] { return mpSound->stepCommonSeBankLoad(); }));
    ASSERT_NE(mpSound->getCommonSeBank(), nullptr);
}

void AppSoundFixture::TearDown() {
    kxDelete(mpSound);
    sSound::setManualMode(false);
    nAudio::setDeviceList({});
    nAudio::setOutput(nAudio::Output::Sdl);
    nAppSoundServices::useTables(nullptr);
    nAppSoundServices::useScenario(nullptr);
    if (mpTables != nullptr) mpTables->requestReload();
    kxDelete(mpTables);
    kxDelete(mpCameras);
    kxDelete(mpOption);
    kxDelete(mpFlag);
    AppResourceFixture::TearDown();
}

void AppSoundFixture::enterSet(s32 set) {
    mpLauncher->changeEpisodeSet(set);
    for (const char* archive : {"archive\\table", "archive\\snd_court", "archive\\snd_script_jpn"})
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_TITLE, archive, false)) << archive;
    if (set == sLauncher::EPISODE_QK) {
        mpQK = kxNew<nQK::sAppTable>();
        mpTables = mpQK;
    } else {
        mpVX = kxNew<nVX::sAppTable>();
        mpTables = mpVX;
    }
    while (!mpTables->pollLoad()) {
    }
    nAppSoundServices::useTables(mpTables);
    ASSERT_TRUE(finish([this] { return mpSound->stepSetBankLoad(); }));
}

void AppSoundFixture::leaveSet() {
    mpSound->stopAllSeNow();
    mpSound->releaseSetBanks();
    nAppSoundServices::useTables(nullptr);
    mpTables->requestReload();
    kxDelete(mpTables);
    mpTables = nullptr;
    mpQK = nullptr;
    mpVX = nullptr;
}

void AppSoundFixture::step(u32 frames) {
    for (u32 frame = 0; frame < frames; ++frame) {
        mpSound->update();
        for (u32 pass = 0; pass < 2; ++pass) {
            mpSound->advanceManualClock(5);
            ASSERT_TRUE(mpSound->updatePass());
        }
    }
}

void AppSoundFixture::streamStep(u32 frames) {
    for (u32 frame = 0; frame < frames; ++frame) {
        step();
        mpSound->serviceStreams();
    }
}

u32 AppSoundFixture::activeStreams() {
    u32 count = 0;
    for (u32 i = 0; i < mpSound->getStreamVoiceNum(); ++i) count += mpSound->getStreamVoice(i).isActive() ? 1 : 0;
    return count;
}

sSound::Voice* AppSoundFixture::voiceOf(const cResource* bank, s32 request) {
    for (u32 i = 0; i < mpSound->getSeVoiceNum(); ++i) {
        sSound::Voice& voice = mpSound->getSeVoice(i);
        if (voice.isActive() && voice.mpRequest == bank && voice.mRequestNo == request) return &voice;
    }
    return nullptr;
}

u32 AppSoundFixture::countVoices(const cResource* bank, s32 request) {
    u32 count = 0;
    for (u32 i = 0; i < mpSound->getSeVoiceNum(); ++i) {
        const sSound::Voice& voice = mpSound->getSeVoice(i);
        count += voice.isActive() && voice.mpRequest == bank && voice.mRequestNo == request ? 1 : 0;
    }
    return count;
}

void AppSoundFixture::nameBank(s32 bank, const char* path) {
    if (mpQK != nullptr) mpQK->mSE_TYPE->list[bank].path = KxString(path);
    if (mpVX != nullptr) mpVX->mSE_TYPE->list[bank].path = KxString(path);
}

void AppSoundFixture::nameSound(u32 row, u32 bank, u32 request) {
    auto fill = [&](auto* table) {
        table->list[row].type = static_cast<u16>(bank);
        table->list[row].no = static_cast<u16>(request);
    };
    if (mpQK != nullptr) fill(mpQK->mSE1);
    if (mpVX != nullptr) fill(mpVX->mSE1);
}
