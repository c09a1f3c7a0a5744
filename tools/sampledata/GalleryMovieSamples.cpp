#include "sampledata/GalleryMovieSamples.h"

#include "game/gui/front/uSpecialContentsArtMovieGUI.h"
#include "game/unit/sAppUnit.h"
#include "stage_writer/ScheduleFile.h"

namespace nSampleData {

namespace {

constexpr uint8_t kKindUnit = 2;
constexpr uint8_t kKindObject = 5;
constexpr uint8_t kKindInt = 6;
constexpr uint8_t kKindBool = 11;
ScheduleTrack keyedTrack(uint8_t kind, uint32_t parent, const char* name, std::vector<ScheduleKey> keys) {
    ScheduleTrack track;
    track.mKind = kind;
    track.mLineOrParent = parent;
    track.mName = name;
    track.mKeys = std::move(keys);
    return track;
}

template <class T>
ScheduleKey key(uint32_t frame, T value) {
    return ScheduleKey{frame, 0, keyValue(value)};
}

}  // namespace

std::string galleryMoviePath(uint32_t row) { return "movie\\special\\movie_" + std::to_string(row + 1); }

nMovieWriter::MovieSpec galleryMovieSpec(uint32_t row) {
    nMovieWriter::MovieSpec spec;
    spec.mFrameCount = kGalleryMovieFrames;
    spec.mAudio = nMovieWriter::AudioCodec::Pcm;
    spec.mColourFrames = kGalleryColourFrames;
    spec.mToneHz = 440 + 110 * int(row);
    // Each clip starts at a colour of its own.
    for (uint32_t i = 0; i < kGalleryClipColourCount; ++i) spec.mFlatColours.push_back(galleryClipColour(row, i));
    return spec;
}

std::vector<uint8_t> gallerySubtitleSchedule(uint32_t row) {
    ScheduleFile file;
    file.mFrameNum = uint32_t(kGalleryMovieFrames * 29.97 / 30.0) + 1;
    ScheduleTrack unit;
    unit.mKind = kKindUnit;
    unit.mLineOrParent = sAppUnit::LINE_GUI;
    unit.mName = "Subtitles";
    unit.mClassId = uArtMovieSubtitlesGUI::DTI.getId();
    file.mTracks.push_back(unit);
    file.mTracks.push_back(keyedTrack(kKindBool, 0, "Move", {key<uint8_t>(0, 1)}));
    ScheduleTrack record;
    record.mKind = kKindObject;
    record.mLineOrParent = 0;
    record.mName = "mOperationData";
    file.mTracks.push_back(record);
    const uint32_t op = 2;
    file.mTracks.push_back(keyedTrack(kKindBool, op, "Visible", {key<uint8_t>(0, 1)}));
    file.mTracks.push_back(keyedTrack(kKindBool, op, "UseName", {key<uint8_t>(0, 1), key<uint8_t>(kGallerySecondLineFrame, 0)}));
    file.mTracks.push_back(keyedTrack(kKindInt, op, "NameID", {key<int32_t>(0, int32_t(gallerySpeaker(row)))}));
    file.mTracks.push_back(keyedTrack(kKindInt, op, "MsgID",
                                      {key<int32_t>(0, int32_t(galleryFirstLine(row))),
                                       key<int32_t>(kGallerySecondLineFrame, int32_t(gallerySecondLine(row))),
                                       key<int32_t>(kGalleryNoLineFrame, int32_t(uArtMovieSubtitlesGUI::cOperation::NO_LINE))}));
    file.mTracks.push_back(keyedTrack(kKindBool, op, "SpecialWindowVisible",
                                      {key<uint8_t>(0, 0), key<uint8_t>(kGallerySpecialFrame, 1)}));
    file.mTracks.push_back(keyedTrack(kKindInt, op, "SpecialMsgID", {key<int32_t>(0, int32_t(gallerySpecialLine(row)))}));
    return file.build();
}

}  // namespace nSampleData
