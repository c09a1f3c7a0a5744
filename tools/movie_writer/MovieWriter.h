#pragma once
// Writes the sample movies: ASF files (extension "wmv") with wmv2 video and
// pcm_s16le or wmav2 audio at 48 kHz. Frame i shows its index as a row of
// eight 16x16 blocks (bit 7 first, white for 1) on a grey labelled card, so
// a reader of the decoded picture and a person watching both see which frame
// it is. Channel c of audio sample n is the known ramp movieRampSample(n, c).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nMovieWriter {

enum class AudioCodec { None, Pcm, Wma };

struct MovieSpec {
    int mWidth = 160;
    int mHeight = 120;
    int mFrameRate = 30;
    int mFrameCount = 60;
    int mChannels = 2;
    AudioCodec mAudio = AudioCodec::Pcm;
    int mKeyInterval = 12;
    int mBitRate = 400000;
    // When given, frame i is one flat colour (Y, U, V) instead of its code:
    // colour (i / mColourFrames) % count, so a reader knows which colour a
    // frame shows.
    std::vector<std::array<uint8_t, 3>> mFlatColours;
    int mColourFrames = 15;
    // When above 0 the sound is a sine of this pitch instead of the ramp.
    int mToneHz = 0;
};

// The flat colour (Y, U, V) of frame `frame` of a flat-colour movie.
std::array<uint8_t, 3> movieFlatColour(const MovieSpec& spec, int frame);
// The 16-bit value of the sine tone at sample `index`.
int16_t movieToneSample(int64_t index, int hz);

inline constexpr int kMovieCodeBlock = 16;
inline constexpr int kMovieCodeBits = 8;
inline constexpr int kMovieAudioRate = 48000;

// The 16-bit value of channel `channel` at sample `index`.
int16_t movieRampSample(int64_t index, int channel);

// The whole file in memory; empty on failure.
std::vector<uint8_t> writeMovie(const MovieSpec& spec);
bool writeMovieFile(const std::string& path, const MovieSpec& spec);

// The frame code read back from a Y plane (blocks' centres thresholded at
// half grey), as drawn at the picture's top-left corner; -1 when the picture
// is too small.
int readMovieFrameCode(const uint8_t* luma, int width, int height, int stride);

// The PCM bytes of `frames` samples of every channel, interleaved, as the
// writer's pcm_s16le stream holds them.
std::vector<uint8_t> movieRampPcm(int64_t frames, int channels);

} // namespace nMovieWriter
