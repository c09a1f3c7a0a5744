#include "sampledata/MovieSamples.h"

#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/ScheduleFile.h"

namespace nSampleData {

std::string moviePath(bool qk, uint32_t row) { return std::string(qk ? "qk" : "vx") + "_movie_" + std::to_string(row); }

std::string movieSubtitlePath(bool qk, uint32_t row, const char* language) {
    return "movie\\" + moviePath(qk, row) + "_" + language;
}

nMovieWriter::MovieSpec movieCutSpec() {
    nMovieWriter::MovieSpec spec;
    spec.mFrameCount = 30;
    spec.mAudio = nMovieWriter::AudioCodec::None;
    spec.mBitRate = 200000;
    return spec;
}

std::vector<nTableWriter::Row> movieRows(const std::string& tableClass) {
    const bool qk = tableClass == "nQK::APP_TABLE_ID_MOVIE";
    if (!qk && tableClass != "nVX::APP_TABLE_ID_MOVIE") return {};
    std::vector<nTableWriter::Row> rows;
    for (uint32_t row = 0; row < kMovieRowCount; ++row) {
        // VX row 0 also times the opening demo's fade-in.
        const float fadeIn = !qk && row == 0 ? nStageWriter::kVXMovieFadeInFrames : kMovieFadeInFrames;
        rows.push_back({row,
                        {{"path", moviePath(qk, row)},
                         {"bgmNo", std::to_string(kMovieMusicTrack)},
                         {"seNo", std::to_string(kMovieEffectsTrack)},
                         {"voiceNo", std::to_string(kMovieVoiceTrack)},
                         {"fadeInFrame", std::to_string(int(fadeIn))},
                         {"fadeInFrameSub", std::to_string(int(kMovieFadeInFramesSub))}}});
    }
    return rows;
}

std::vector<uint8_t> movieSubtitleSchedule() {
    ScheduleFile schedule;
    schedule.mFrameNum = kMovieSubtitleFrames;
    return schedule.build();
}

}  // namespace nSampleData
