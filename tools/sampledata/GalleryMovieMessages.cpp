#include "sampledata/GalleryMovieSamples.h"

// The gallery's message numbers and texts, apart from the schedules (which
// name the subtitle unit's class), so that a reader of the program's
// pictures needs no game classes to know what the windows say.
namespace nSampleData {

uint32_t galleryFirstLine(uint32_t row) { return row * 2; }
uint32_t gallerySecondLine(uint32_t row) { return row * 2 + 1; }
uint32_t gallerySpecialLine(uint32_t row) { return kGalleryMovieCount * 2 + row; }
uint32_t gallerySpeaker(uint32_t row) { return row % 3; }

std::vector<std::pair<uint32_t, std::string>> galleryWindowMessages(const std::string& language) {
    const std::string tag = language == "jpn" ? "JP " : "";
    std::vector<std::pair<uint32_t, std::string>> messages;
    for (uint32_t row = 0; row < kGalleryMovieCount; ++row) {
        const std::string movie = "movie " + std::to_string(row + 1);
        messages.push_back({galleryFirstLine(row), tag + "First line of " + movie});
        messages.push_back({gallerySecondLine(row), tag + "Second line of " + movie});
        messages.push_back({gallerySpecialLine(row), tag + "Note on " + movie});
    }
    return messages;
}

std::vector<std::pair<uint32_t, std::string>> galleryNameMessages(const std::string& language) {
    const std::string tag = language == "jpn" ? "JP " : "";
    return {{0, tag + "Narrator"}, {1, tag + "Witness"}, {2, tag + "Judge"}};
}

}  // namespace nSampleData
