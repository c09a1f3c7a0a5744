#pragma once
// rFacialAnimation: a facial animation ("fca" files), function-curve tracks
// over a frame range and the joint numbers of the two eyes. Tracks 0 to 3
// turn the eyes (right X, right Y, left X, left Y, in radians); track 4 + k
// is the weight of facial pattern k + 1. The resource stores and evaluates
// the tracks; uFacial plays them on a model.
//
// The 60-byte header is kept exactly as read, so a save writes back the
// bytes it does not interpret. Every count is checked against the bytes the
// stream holds before anything is allocated; a short file fails to load.
#include "app/resource/cResource.h"
#include "core/math/KxFCurve.h"

class KxBinaryReader;

class rFacialAnimation : public cResource {
    KX_DECLARE_CLASS(rFacialAnimation)

public:
    static constexpr u32 MAGIC = 0x00414346;  // "FCA" and a zero byte
    static constexpr u32 VERSION = 0x77CEF6CC;
    static constexpr u32 RESOURCE_ATTR = 18;
    static constexpr u32 DEFAULT_FRAME_NUM = 100;
    static constexpr u32 KEY_SIZE = 36;
    static constexpr u32 TRACK_HEADER_SIZE = 8;  // key count and default value
    static constexpr u32 EYE_TRACK_NUM = 4;

    struct Header {
        u32 mMagic = 0;
        u32 mVersion = 0;
        u32 mTrackNum = 0;
        u32 mFrameNum = 0;
        s32 mEyeJointNumRight = 0;
        s32 mEyeJointNumLeft = 0;
        u8 mEyeFixed = 0;         // non-zero: the eye tracks are not applied
        u8 mUninterpreted[35] = {};
    };
    struct Track {
        u32 mKeyNum = 0;
        f32 mDefaultValue = 0.0f;
        KxFCurveKeyData* mpKeys = nullptr;
    };

    rFacialAnimation();
    ~rFacialAnimation() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "fca"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { clear(); }

    u32 getFrameCount() const { return mHeader.mFrameNum; }
    u32 getTrackNum() const { return mHeader.mTrackNum; }
    s32 getEyeJointNumRight() const { return mHeader.mEyeJointNumRight; }
    s32 getEyeJointNumLeft() const { return mHeader.mEyeJointNumLeft; }
    u8 isEyeFixed() const { return mHeader.mEyeFixed; }
    const Header& getHeader() const { return mHeader; }
    // The track record; null past the track count.
    const Track* getTrack(u32 track) const;

    // Key k of a track; null for a negative k, one at or past the key count,
    // or a track past the count.
    const KxFCurveKeyData* getKey(u32 track, s32 k) const;
    // The index of the key whose segment holds `time`, scanning forward from
    // `start` (a negative start scans from 0): the last key whose frame is
    // not greater than `time`, but at least 0.
    s32 findKey(u32 track, f32 time, s32 start) const;
    // The track's value at `time` on the segment that key k starts; the last
    // key's value from the last key on, the default value on an empty track
    // (0 for a track past the count).
    f32 evaluate(u32 track, f32 time, s32 k) const;

private:
    // Frees the key arrays (last track first) and the table.
    void freeTracks();
    // The header cleared and the tracks freed.
    void clear();
    bool readTracks(KxBinaryReader& reader, u64 available);

    Header mHeader;
    u64 mTableNum = 0;  // entries of the track table
    Track* mpTracks = nullptr;
};
static_assert(sizeof(rFacialAnimation::Header) == 60);
static_assert(sizeof(KxFCurveKeyData) == rFacialAnimation::KEY_SIZE);
