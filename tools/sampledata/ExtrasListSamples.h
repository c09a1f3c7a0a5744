#pragma once
// The texts the gallery's and the music player's lists read, and the songs
// the music player plays: the art file's titles and picture names (beside
// the art viewer's pages in the same file), the movie titles, the music
// file's song, character and voice-line names, and the song stream
// requests over a tone of their own. Every text is ASCII, which the main
// font always holds, so these files add no glyph to any font.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sound_fixture/SoundResourceFixture.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace nSampleData {

using NumberedMessages = std::vector<std::pair<uint32_t, std::string>>;

// "msgCommon\special_contents_art_<language>": message 0 the screen's title,
// 1-8 the category titles, from 9 the picture names, 894 and 895 the
// picture list's and the theater's titles.
NumberedMessages galleryListMessages(const std::string& language);
// The name of item `item` (from 1) of gallery category `category` (0-7).
std::string galleryItemName(uint32_t category, uint32_t item, const std::string& language);
// "msgCommon\special_movie_title_<language>": movie m's title is message m.
NumberedMessages movieTitleMessages(const std::string& language);
// "msgCommon\special_contents_music_<language>": 0-2 the panels' titles,
// 3s to 3s + 2 the name, title and text of stream request s (1-60), 183-188
// the characters, 189-225 their voice lines, 226 and 227 the categories.
NumberedMessages musicMessages(const std::string& language);
std::string songName(uint32_t stream, const std::string& language);

// The song stream requests "sound\stream\special\special_bgm_<language>":
// requests 1-60 over one looping stereo 48 kHz source, a sine of
// kSongToneHz (apart from the menus' music tone); odd requests are of entry
// kind 1 (the song plays at the full BGM level), even ones of kind 0.
inline constexpr const char* kSongRequests = "sound\\stream\\special\\special_bgm_jpn";
inline constexpr float kSongToneHz = 450.0f;
inline constexpr uint32_t kSongLoopFrames = 9600;
inline constexpr uint32_t kSongRequestCount = 60;
constexpr uint32_t songEntryKind(uint32_t stream) { return stream % 2; }
kxfixture::StqrFile songRequestFile(const std::string& sourcePath);
kxfixture::SngwFile songSource();

}  // namespace nSampleData
