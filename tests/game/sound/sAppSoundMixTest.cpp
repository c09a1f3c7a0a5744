// The sound front's gains in the mixed output, rendered quantum by quantum on
// the step output: an SE under a duck of every master volume, and a tracked
// character SE at the level its angle gives, against the source's own decode
// and an untracked render of the same sound.
#include <vector>

#include "core/object/KxDefineClass.h"
#include "game/sound/AppSoundFixture.h"
#include "game/unit/AppCharacters.h"
#include "sound/native/NativeSystemXAudio2.h"
#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

constexpr u32 kToneFrames = 128 * 200;  // 0.53 s
const char* const kMixBank = "sound\\se\\qk_se_mix";

class AppSoundMixTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        writeMixArchive();
        enterSet(sLauncher::EPISODE_QK);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\mix", false));
        nameBank(20, kMixBank);
        mpSound->loadSeBankQK(20);
        ASSERT_TRUE(mpSound->isSeBankLoadedQK(20));
        nameSound(0, 20, 1);  // ducks every master volume by 12 dB
        nameSound(1, 20, 2);  // plain
    }

    // Bank "qk_se_mix": requests 1 and 2 play one mono tone; request 1
    // ducks by 12 dB in mode 1.
    void writeMixArchive() {
        using namespace kxfixture;
        const std::vector<float> wave = sineWave(kToneFrames, 1, 48000, 440.0f, 0.5f);
        std::vector<int16_t> pcm(wave.size());
        for (size_t i = 0; i < wave.size(); ++i) pcm[i] = static_cast<int16_t>(wave[i] * 32767.0f);
        XsewFile tone;
        tone.data = encodeMsAdpcm(pcm, 1);
        const std::vector<int16_t> decoded = decodeMsAdpcm(tone.data, 1);
        mDecoded.assign(decoded.begin(), decoded.end());
        const std::string tonePath = std::string(kMixBank) + "_tone";
        SbkrFile bank;
        bank.entries.push_back(sbkrEntry(tonePath, rSoundSourceMSADPCM::DTI.getId(), 1, 0, 0));
        bank.groups.push_back({1, false, false, 0, 1, 1, 0});
        bank.groups.push_back({2, false, false, 0, 1, 1, 0});
        SrqrFile requests;
        requests.bankPaths = {kMixBank};
        requests.entries.push_back(srqrEntry(1, 1, -1, 1, 0).set<uint8_t>(72, 12).set<uint8_t>(73, 1));
        requests.entries.push_back(srqrEntry(2, 1, -1, 2, 0));
        nArchiveFixture::Archive archive;
        auto add = [&](const std::string& path, const char* className, const std::vector<uint8_t>& bytes) {
            nArchiveFixture::Entry entry;
            entry.path = path;
            entry.className = className;
            entry.data.assign(bytes.begin(), bytes.end());
            archive.entries.push_back(entry);
        };
        add(tonePath, "rSoundSourceMSADPCM", writeXsew(tone));
        add(kMixBank, "rSoundBank", writeSbkr(bank));
        add(kMixBank, "rSoundRequest", writeSrqr(requests));
        writeArchive("QK/mix", archive);
    }

    // The voice's dry path alone: no reverb send, no LFE, all of a centred
    // voice on the centre.
    void dryOnly(s32 request, u64 owner) {
        cResource* bank = mpSound->getSeBankQK(20);
        mpSound->setSeParam(bank, request, owner, 5, param(floatBitsOf(0.0f)), false);
        mpSound->setSeParam(bank, request, owner, 40, param(floatBitsOf(0.0f)), false);
        mpSound->setSeParam(bank, request, owner, 22, param(100), false);
    }
    static sSound::RequestParams param(u32 x) {
        sSound::RequestParams p;
        p.mX = x;
        return p;
    }

    // `frames` game frames of 10 ms each: the front's update, two update
    // passes and one quantum, whose two device channels are kept.
    std::vector<f32> render(u32 frames) {
        std::vector<f32> out;
        std::vector<f32> quantum(nAudio::kQuantumFrames * 8);
        auto& native = *static_cast<sSound::NativeSystemXAudio2*>(mpSound->getNativeSystem());
        for (u32 frame = 0; frame < frames; ++frame) {
            step();
            EXPECT_TRUE(native.getEngine().renderQuantum(quantum.data()));
            out.insert(out.end(), quantum.begin(), quantum.begin() + 2 * nAudio::kQuantumFrames);
        }
        return out;
    }
    // The first frame of `out` (two channels) that is not silent.
    static size_t firstSound(const std::vector<f32>& out) {
        size_t frame = 0;
        while (frame < out.size() / 2 && out[2 * frame] == 0.0f && out[2 * frame + 1] == 0.0f) ++frame;
        return frame;
    }

    std::vector<s16> mDecoded;
};

TEST_F(AppSoundMixTest, AnSeUnderADuckOfEveryMasterVolumePlaysAtTheDuckedLevel) {
    mpSound->setTotalMasterVol(0.9f, false);
    mpSound->setSeMasterScale(0.8f);
    mpSound->requestSeQK(3, 0, nullptr, false);
    dryOnly(1, reinterpret_cast<u64>(mpSound));
    const std::vector<f32> out = render(kToneFrames / nAudio::kQuantumFrames + 4);
    // From two frames after the duck settled to the tone's end, the samples
    // are the decode times total, ducked SE master and the centre's
    // down-mix gain.
    size_t first = 0;
    while (first < mDecoded.size() && mDecoded[first] == 0) ++first;
    const size_t start = firstSound(out) - first;
    const f32 gain = 0.9f * 0.2511886f * 0.8f * mpSound->mCenterGain;
    ASSERT_LE(start + kToneFrames, out.size() / 2);
    for (size_t i = 12 * nAudio::kQuantumFrames; i < kToneFrames; ++i) {
        const f32 expected = static_cast<f32>(mDecoded[i]) / 32768.0f * gain;
        ASSERT_NEAR(out[2 * (start + i)], expected, 1e-4f) << "frame " << i;
        ASSERT_NEAR(out[2 * (start + i) + 1], expected, 1e-4f) << "frame " << i;
    }
}

TEST_F(AppSoundMixTest, ATrackedCharacterSePlaysAtItsAngleLevel) {
    auto* camera = kxNew<uAppMotionCamera>();
    camera->mCameraPos = {0.0f, 0.0f, 0.0f, 0.0f};
    camera->mTargetPos = {0.0f, 0.0f, 100.0f, 0.0f};
    mpCameras->setStageCamera(camera);
    auto* character = kxNew<nQK::uCharacter>();
    character->setBeFlag(cUnit::BE_ALIVE);
    character->mId = 3;
    // 20 degrees to the left of the view axis: angle 110, direction 77, level 0.5.
    character->mPos = {-100.0f * std::sin(0.34906585f), 0.0f, 100.0f * std::cos(0.34906585f), 0.0f};
    const u64 owner = reinterpret_cast<u64>(static_cast<cUnit*>(character));

    // The same sound untracked at direction 77 and full level, then tracked.
    cResource* bank = mpSound->getSeBankQK(20);
    mpSound->playSe(bank, 2, 1);
    dryOnly(2, 1);
    mpSound->setSePan(bank, 2, 1, param(77), false);
    const std::vector<f32> reference = render(kToneFrames / nAudio::kQuantumFrames + 4);
    render(30);  // the mix falls silent
    mpSound->requestSeQK(3, 1, character, true);
    dryOnly(2, owner);
    const std::vector<f32> tracked = render(kToneFrames / nAudio::kQuantumFrames + 4);

    const size_t a = firstSound(reference);
    const size_t b = firstSound(tracked);
    ASSERT_LE(a + kToneFrames, reference.size() / 2);
    ASSERT_LE(b + kToneFrames, tracked.size() / 2);
    // From the third frame on the character step has set direction and level.
    for (size_t i = 3 * nAudio::kQuantumFrames; i < kToneFrames - nAudio::kQuantumFrames; ++i) {
        for (u32 c = 0; c < 2; ++c)
            ASSERT_NEAR(tracked[2 * (b + i) + c], reference[2 * (a + i) + c] * 0.5f, 1e-4f) << "frame " << i;
    }
    kxDelete(character);
    mpCameras->setStageCamera(nullptr);
    kxDelete(camera);
}

}  // namespace
