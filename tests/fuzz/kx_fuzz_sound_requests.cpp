// Random SE and stream request records (commands, modes, numbers, owner keys
// and parameters) against generated request files, a bank, an MS-ADPCM and an
// Ogg Vorbis source, with the update and load passes run in manual mode on
// the step output. Each record takes 16 bytes; every fourth record runs a
// pass and renders a quantum, every eighth also runs a load pass.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "platform/audio/Engine.h"
#include "platform/fs/HostPath.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/bank/rSoundStreamRequest.h"
#include "sound/source/rSoundSourceOggVorbis.h"
#include "sound/native/NativeSystemXAudio2.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Request 1 plays group 1 and chains to 2 (release), 3 (stop) and back to 1;
// 4 plays with a limit of two voices and a retrigger interval.
void writeResources(const std::string& root) {
    std::vector<int16_t> pcm(1280);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 97) % 20000 - 10000);
    kxfixture::XsewFile source;
    source.data = kxfixture::encodeMsAdpcm(pcm, 1);
    writeFile(root + "/resource/tone.xsew", kxfixture::writeXsew(source));
    source.loopEnd = 1023;
    writeFile(root + "/resource/loop.xsew", kxfixture::writeXsew(source));
    kxfixture::SbkrFile bank;
    bank.entries.push_back(kxfixture::sbkrEntry("tone", rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
    bank.entries.push_back(kxfixture::sbkrEntry("loop", rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
    // A volume envelope: full sustain, 30 ms release.
    bank.entries.back().data.set<uint8_t>(5, 0x10).set<uint16_t>(42, 30).set<uint8_t>(52, 127);
    bank.groups.push_back({1, false, false, 0, 2, 2, 0});
    writeFile(root + "/resource/bank.sbkr", kxfixture::writeSbkr(bank));
    kxfixture::SrqrFile file;
    file.entries.push_back(kxfixture::srqrEntry(1, rSoundRequest::TYPE_PLAY, 2, 1, 0));
    file.entries.push_back(kxfixture::srqrEntry(2, rSoundRequest::TYPE_RELEASE, 3, 1, -1));
    file.entries.push_back(kxfixture::srqrEntry(3, rSoundRequest::TYPE_STOP, 1, 1, -1));
    file.entries.push_back(kxfixture::srqrEntry(4, rSoundRequest::TYPE_PLAY, 4, 1, 0));
    file.entries.back().set<uint8_t>(24, 2).set<int16_t>(52, 40).set<int32_t>(48, 15);
    file.bankPaths = {"bank"};
    writeFile(root + "/resource/req.srqr", kxfixture::writeSrqr(file));

    // Stream 1 loops and chains to 2 (stop with a fade); 3 prepares paused;
    // 4 fades; 5 resumes; 6 streams a source that does not exist.
    kxfixture::SngwFile ogg;
    ogg.channels = 2;
    ogg.pcm = kxfixture::sineWave(6000, 2, 48000);
    ogg.comments = kxfixture::sngwComments(1000, 5000, {{1, 2000}});
    writeFile(root + "/resource/music.sngw", kxfixture::writeSngw(ogg));
    const uint32_t oggId = rSoundSourceOggVorbis::DTI.getId();
    kxfixture::StqrFile stream;
    stream.sources.push_back({"music", {0, 0, 2, 0, 0, 0, oggId, 0}});
    stream.sources.push_back({"absent", {0, 0, 2, 0, 0, 0, oggId, 0}});
    stream.entries.push_back(kxfixture::stqrEntry(1, 1, rSoundStreamRequest::KIND_RESIDENT, 2, 0));
    stream.entries.back().set<uint8_t>(28, 2).set<uint32_t>(72, 20);
    stream.entries.push_back(kxfixture::stqrEntry(2, 2, rSoundStreamRequest::KIND_RESIDENT, 1, 0));
    stream.entries.back().set<uint32_t>(68, 30);
    stream.entries.push_back(kxfixture::stqrEntry(3, 10, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
    stream.entries.back().set<uint32_t>(68, 40);
    stream.entries.push_back(kxfixture::stqrEntry(4, 7, rSoundStreamRequest::KIND_RESIDENT, 5, 0));
    stream.entries.back().set<uint32_t>(68, 25);
    stream.entries.push_back(kxfixture::stqrEntry(5, 11, rSoundStreamRequest::KIND_RESIDENT, -1, 0));
    stream.entries.push_back(kxfixture::stqrEntry(6, 1, rSoundStreamRequest::KIND_STREAMED, -1, 1));
    writeFile(root + "/resource/bgm.stqr", kxfixture::writeStqr(stream));
}

rSoundRequest* gRequest = nullptr;
rSoundStreamRequest* gStream = nullptr;

sSound* start() {
    static sSound* sound = nullptr;
    if (sound != nullptr) return sound;
    char pattern[] = "/tmp/kx-fuzz-sound-requests-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return nullptr;
    ::mkdir((std::string(pattern) + "/resource").c_str(), 0700);
    writeResources(pattern);
    std::string engine;
    if (nFs::toEnginePath(pattern, engine)) kxSetCurrentDirectory(engine.c_str());
    sResource* manager = kxNew<sResource>(); // kept for the process
    gRequest = static_cast<rSoundRequest*>(manager->getResource(&rSoundRequest::DTI, "req", sResource::OPTION_SYNC));
    gStream = static_cast<rSoundStreamRequest*>(
        manager->getResource(&rSoundStreamRequest::DTI, "bgm", sResource::OPTION_SYNC));
    nAudio::setOutput(nAudio::Output::Step);
    nAudio::setDeviceList({{"speakers", nAudio::kRoleGlobalDefault, 2}});
    sSound::setManualMode(true);
    KxAllocator* allocator = kxAllocatorOf(&sSound::DTI);
    void* block = allocator->allocTagged(sizeof(sSound), 16, sSound::DTI.getId());
    sound = ::new (block) sSound(nullptr);
    // Commands 3 to 7 follow a chain over every SE voice, and the request
    // file's chain 1, 2, 3 is a cycle: with the defaults (a link limit of
    // 127 and 128 voices) one record costs 16,000 voice checks. A limit of
    // 15 still goes round the cycle five times, and 16 voices run out sooner.
    sound->setSeLinkMax(15);
    sound->setSeVoiceNum(16);
    // Ended before the leak check at exit, as the program ends it.
    std::atexit([] { sound->terminate(); });
    return sound;
}

template <class T>
T take(const uint8_t*& at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}

void resultSink(const sSound::Result*) {}

} // namespace

// The sound system starts before the first input, so that what the audio
// library keeps for its threads is not taken for a leak of that input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sSound* sound = start();
    if (sound == nullptr || gRequest == nullptr || gStream == nullptr) return 0;
    std::vector<f32> out(nAudio::kQuantumFrames * 8);
    u32 records = 0;
    for (const uint8_t* at = data; at + 16 <= data + size; ++records) {
        const uint8_t head = take<uint8_t>(at);
        const uint8_t modeByte = take<uint8_t>(at);
        const bool stream = (modeByte & 0x80) != 0;
        sSound::Request r;
        r.mpResource = (head & 0x80) != 0 ? nullptr : stream ? static_cast<cResource*>(gStream) : gRequest;
        r.mCommand = head & 7;
        r.mMode = static_cast<s8>(modeByte << 1) / 2 % 52;
        r.mNumber = static_cast<s8>(take<uint8_t>(at)) % (stream ? 8 : 6);
        const uint8_t owner = take<uint8_t>(at);
        r.mOwner = owner == 0xFF ? ~0ull : owner & 3;
        r.mFollowChain = (head >> 3) & 1;
        r.mParams.mX = take<uint16_t>(at);
        r.mParams.mY = take<uint32_t>(at);
        r.mParams.mZ = take<uint16_t>(at);
        r.mParams.mW = take<uint32_t>(at);
        r.mResultCallback = resultSink;
        if (stream) {
            sound->requestStream(r);
        } else {
            sound->requestSe(r);
        }
        if (records % 4 == 3) {
            sound->advanceManualClock(head >> 4);
            sound->updatePass();
            if (records % 8 == 7) sound->serviceStreams();
            static_cast<sSound::NativeSystemXAudio2*>(sound->getNativeSystem())->getEngine().renderQuantum(out.data());
        }
    }
    sound->updatePass();
    sound->stopAllSe();
    sound->stopAllStreamsNow();
    sound->updatePass();
    return 0;
}
