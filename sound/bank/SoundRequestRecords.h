#pragma once
// The record arrays that SE and stream request files share: speaker sets,
// speakers, directional curves and their points, referenced by index (-1
// none). Binding checks every count, offset and index against the file and
// then turns the indices into pointers in place; writing gives the arrays
// back with indices.
#include <vector>

#include "sound/file/SoundFileImage.h"
#include "sound/speaker/SoundSpeakerData.h"

class SoundRequestRecords {
public:
    static constexpr u32 KINDS = 4; // speaker sets, speakers, curves, points

    // A byte range of the image that binding writes pointers into; ranges
    // must not overlap, or one pointer could change another record.
    struct Region {
        u64 mStart;
        u64 mEnd;
    };

    // Checks the arrays at `offsets` (-1 none) with `counts` and their
    // references; `written` holds the caller's regions and receives ours.
    bool check(const std::vector<u8>& image, const u32 counts[KINDS], const u64 offsets[KINDS],
               std::vector<Region>& written);
    static bool disjoint(std::vector<Region> regions);
    // Turns the checked indices into pointers.
    void bind(std::vector<u8>& image);
    void clear() { *this = SoundRequestRecords(); }

    // The speaker set of an entry's index (-1 none; checked before).
    const cSoundSpeakerSetData* speakerSet(s32 index) const;
    bool isSpeakerSetIndex(s32 index) const { return index == -1 || (index >= 0 && static_cast<u32>(index) < mCounts[0]); }
    u32 count(u32 kind) const { return mCounts[kind]; }
    // The index of a bound speaker set, for writing entries.
    s64 indexOf(const cSoundSpeakerSetData* set) const;

    // Writes the four arrays at the builder's end, patching the u64 offsets
    // at `offsetFields` (-1 for an empty array).
    void write(SoundImageBuilder& out, const size_t offsetFields[KINDS]) const;

private:
    u32 mCounts[KINDS] = {};
    u64 mOffsets[KINDS] = {};
    cSoundSpeakerSetData* mpSets = nullptr;
    cSoundSpeakerData* mpSpeakers = nullptr;
    cSoundDirectionalCurveData* mpCurves = nullptr;
    cSoundCurvePoint* mpPoints = nullptr;
};
