#include "sampledata/ChapterStage.h"

namespace nSampleData {

namespace {

constexpr uint32_t kChapterStagePlaceColour = 0xFFA06020u;

}  // namespace

Picture chapterStageBackdrop(const std::string& language) {
    return namedBackdrop(kChapterStageWidth, kChapterStageHeight, kChapterStagePlaceColour,
                         {language == "jpn" ? "VX \xE5\xA0\xB4\xE6\x89\x80 2" : "VX place 2"});
}

}  // namespace nSampleData
