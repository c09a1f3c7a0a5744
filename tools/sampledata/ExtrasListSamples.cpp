#include "sampledata/ExtrasListSamples.h"

#include "archive/ArchiveFixture.h"

namespace nSampleData {

namespace {

// The Japanese files say so in their texts, so a run tells which it reads.
std::string inFile(const std::string& text, const std::string& language) {
    return (language == "jpn" ? "JP " : "") + text;
}

// Gallery categories 0-7: their item counts and first item messages.
constexpr uint32_t kGalleryItems[8] = {8, 8, 8, 8, 8, 8, 18, 2};
constexpr uint32_t kGalleryFirstItemMessage = 9;
constexpr uint32_t kGalleryListTitle = 894, kTheaterTitle = 895;
constexpr uint32_t kMovieCount = 15;

// The music file's characters and their voice lines (seven for the first).
constexpr uint32_t kCharacterMessage = 183, kFirstLineMessage = 189;
constexpr uint32_t kVoiceLines[6] = {7, 6, 6, 6, 6, 6};
constexpr uint32_t kCategoryMessage = 226;

}  // namespace

std::string galleryItemName(uint32_t category, uint32_t item, const std::string& language) {
    return inFile("Picture " + std::to_string(category + 1) + "-" + std::to_string(item), language);
}

NumberedMessages galleryListMessages(const std::string& language) {
    NumberedMessages messages = {{0, inFile("Gallery", language)}};
    uint32_t message = kGalleryFirstItemMessage;
    for (uint32_t category = 0; category < 8; ++category) {
        messages.push_back({category + 1, inFile("Pictures " + std::to_string(category + 1), language)});
        for (uint32_t item = 1; item <= kGalleryItems[category]; ++item)
            messages.push_back({message++, galleryItemName(category, item, language)});
    }
    messages.push_back({kGalleryListTitle, inFile("Picture list", language)});
    messages.push_back({kTheaterTitle, inFile("Theater", language)});
    return messages;
}

NumberedMessages movieTitleMessages(const std::string& language) {
    NumberedMessages messages;
    for (uint32_t movie = 0; movie < kMovieCount; ++movie)
        messages.push_back({movie, inFile("Movie " + std::to_string(movie + 1), language)});
    return messages;
}

std::string songName(uint32_t stream, const std::string& language) {
    return inFile("Song " + std::to_string(stream), language);
}

NumberedMessages musicMessages(const std::string& language) {
    NumberedMessages messages = {{0, inFile("Music", language)}, {1, inFile("Songs", language)}, {2, inFile("Voices", language)}};
    for (uint32_t stream = 1; stream <= kSongRequestCount; ++stream) {
        messages.push_back({3 * stream, songName(stream, language)});
        messages.push_back({3 * stream + 1, inFile("Title of song " + std::to_string(stream), language)});
        messages.push_back({3 * stream + 2, inFile("About song " + std::to_string(stream), language)});
    }
    uint32_t line = kFirstLineMessage;
    for (uint32_t character = 0; character < 6; ++character) {
        messages.push_back({kCharacterMessage + character, inFile("Voice " + std::to_string(character + 1), language)});
        for (uint32_t item = 1; item <= kVoiceLines[character]; ++item)
            messages.push_back({line++, inFile("Line " + std::to_string(character + 1) + "-" + std::to_string(item), language)});
    }
    messages.push_back({kCategoryMessage, inFile("Songs A", language)});
    messages.push_back({kCategoryMessage + 1, inFile("Songs B", language)});
    return messages;
}

kxfixture::StqrFile songRequestFile(const std::string& sourcePath) {
    using namespace kxfixture;
    StqrFile file;
    file.sources.push_back({sourcePath, {0, 0, 2, 0, 0, 0, nArchiveFixture::classId("rSoundSourceOggVorbis"), 0}});
    // At 0 dB without reverb or LFE, as the menus' music.
    for (uint16_t stream = 1; stream <= kSongRequestCount; ++stream)
        file.entries.push_back(stqrEntry(stream, 1, 0, -1, 0)
                                   .set<uint32_t>(4, songEntryKind(stream))
                                   .set<float>(36, 0.0f)
                                   .set<float>(40, -100.0f)
                                   .set<float>(100, -100.0f));
    return file;
}

kxfixture::SngwFile songSource() {
    kxfixture::SngwFile source;
    source.channels = 2;
    source.pcm = kxfixture::sineWave(kSongLoopFrames, 2, 48000, kSongToneHz, 0.5f);
    source.comments = kxfixture::sngwComments(0, kSongLoopFrames);
    return source;
}

}  // namespace nSampleData
