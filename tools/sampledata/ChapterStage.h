#pragma once
// A started chapter's stage as the script players' sample layout draws it
// under every GUI: the place's backdrop and, in front of it, the speaker's
// silhouette, placed in pixels of the 1280 x 720 window. Tests compare the
// frames with the backdrop's texels.
#include <cstdint>
#include <string>

#include "sampledata/ScreenArt.h"

namespace nSampleData {

inline constexpr uint32_t kChapterStageX = 360, kChapterStageY = 60, kChapterStageWidth = 860, kChapterStageHeight = 480;
inline constexpr uint32_t kChapterSpeakerX = 700, kChapterSpeakerY = 170, kChapterSpeakerWidth = 220,
                          kChapterSpeakerHeight = 300;

// The backdrop in a language ("jpn" or "eng"): the VX sample place 2 named at its foot.
Picture chapterStageBackdrop(const std::string& language);

}  // namespace nSampleData
