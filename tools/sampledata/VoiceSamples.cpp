#include "sampledata/VoiceSamples.h"

#include "archive/ArchiveFixture.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "game/unit/sAppUnit.h"
#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"
#include "stage_writer/CharacterSamples.h"

namespace nSampleData {

namespace {

using Music = uSpecialContentsMusicGUI;

// "..._jpn" with its last token turned into `language`.
std::string withLanguage(std::string path, const char* language) {
    const size_t token = path.rfind("_jpn");
    if (token != std::string::npos) path.replace(token + 1, 3, language);
    return path;
}

std::vector<uint8_t> lineSource(uint32_t character) {
    kxfixture::SngwFile source;
    source.channels = 1;
    source.pcm = kxfixture::sineWave(kVoiceLineFrames, 1, 48000, kVoiceToneHz[character], 0.5f);
    source.comments = kxfixture::sngwComments(0, 0);
    return kxfixture::writeSngw(source);
}

// Requests 1 to the character's item count, at 0 dB without reverb or LFE.
std::vector<uint8_t> lineRequests(const std::string& sourcePath, uint32_t items) {
    using namespace kxfixture;
    StqrFile file;
    file.sources.push_back({sourcePath, {0, 0, 1, 0, 0, 0, nArchiveFixture::classId("rSoundSourceOggVorbis"), 0}});
    for (uint16_t request = 1; request <= items; ++request)
        file.entries.push_back(stqrEntry(request, 1, 0, -1, 0).set<float>(36, 0.0f).set<float>(40, -100.0f).set<float>(100, -100.0f));
    return writeStqr(file);
}

}  // namespace

std::vector<VoiceSampleFile> voiceSampleFiles() {
    std::vector<VoiceSampleFile> files;
    for (uint32_t index = 0; index < kVoiceSampleCharacters; ++index) {
        const Music::VoiceCharacter* character = Music::voiceCharacter(s32(index));
        const std::string requests = character->mStreams;
        const std::string source = requests.substr(0, requests.rfind('_')) + "_line";
        files.push_back({source, "rSoundSourceOggVorbis", lineSource(index)});
        for (const char* language : {"jpn", "eng"})
            files.push_back({withLanguage(requests, language), "rSoundStreamRequest", lineRequests(source, u32(character->mItems))});
        for (s32 item = 0; item < character->mItems; ++item) {
            for (const bool english : {false, true}) {
                char path[64];
                if (!Music::actingSchedulePath(path, sizeof path, s32(index), item, english)) continue;
                files.push_back({path, "rScheduler",
                                 nStageWriter::characterTimeline("BlendNo1", 2, actingFrames(u32(item), english),
                                                                 sAppUnit::LINE_CHARACTER, false)});
            }
        }
    }
    return files;
}

}  // namespace nSampleData
