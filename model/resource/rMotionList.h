#pragma once
// rMotionList: a list of skeletal motions ("lmt" files). The file is loaded
// into one image and used in place: each motion record names its track
// array (key tracks of joints and of the root), four pages of sequence spans
// and its key-frame channels. Every offset is checked against the image
// before any is turned into an address, the records that hold offsets must
// not overlap one another (identical records may be shared), and each offset
// field is relocated exactly once, however the file sets its sharing bits.
//
// The records below give the layout; images need no alignment, so they are
// read through `read` (byte-wise), never through typed member access.
#include <cstring>

#include "app/resource/cResource.h"

class rMotionList : public cResource {
    KX_DECLARE_CLASS(rMotionList)

public:
    static constexpr u32 MAGIC = 0x00544D4C;  // "LMT" and a zero byte
    static constexpr u16 VERSION = 67;
    static constexpr u32 HEADER_SIZE = 8;
    static constexpr u32 SEQUENCE_PAGES = 4;

    // Motion flags.
    static constexpr u32 FLAG_FULL_EVALUATION = 1u << 0;
    static constexpr u32 FLAG_PLAIN_EVALUATION = 1u << 1;
    static constexpr u32 KEY_FRAME_TRACK_SHIFT = 16;
    static constexpr u32 KEY_FRAME_TRACK_MASK = 0x1F;
    static constexpr u32 FLAG_SHARED_TRACKS = 1u << 24;
    static constexpr u32 FLAG_SHARED_SEQUENCE = 1u << 25;
    static constexpr u32 FLAG_SHARED_KEY_FRAMES = 1u << 26;

    // Track usages.
    enum Usage : u8 { USAGE_ROTATION, USAGE_TRANSLATION, USAGE_SCALE, USAGE_ROOT_ROTATION, USAGE_ROOT_TRANSLATION };

    struct Motion {
        u64 mTracks;  // address of the Track array
        u32 mTrackNum;
        u32 mFrameNum;
        s32 mLoopFrame;  // negative: no loop
        u8 mUnused[12];
        f32 mTranslation[4];
        f32 mRotation[4];
        u32 mFlags;
        u32 mPadding;
        u64 mSequence;   // address of four SequencePage records, or 0
        u64 mKeyFrames;  // address of the KeyFrameTrack array, or 0
    };
    struct Track {
        u8 mKind;
        u8 mUsage;
        u8 mJointType;  // 2: leave the joint's type
        u8 mJointNo;
        f32 mWeight;
        u8 mUnused[8];
        u64 mKeys;
        f32 mConstant[4];
        u64 mBounds;  // address of a Bounds record (quantised encodings)
    };
    struct Bounds {
        f32 mScale[4];
        f32 mBias[4];
    };
    struct SequencePage {
        u8 mUnused[64];
        s32 mSpanNum;
        u32 mPadding;
        u64 mSpans;
    };
    struct SequenceSpan {
        u32 mBits;
        s32 mLength;
    };
    struct KeyFrameTrack {
        u32 mKind;  // bits 0-7 value kind (0 s32, 1 f32), bits 8-23 identifier
        s32 mKeyNum;
        u64 mKeys;
    };
    struct KeyFrameKey {
        u32 mWord;  // bits 0-7 interpolation, bits 8-23 frame
        u32 mValue;
        f32 mTangentOut;
        f32 mTangentIn;
    };

    rMotionList() = default;
    ~rMotionList() override;

    const char* getExtension() override { return "lmt"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override { clear(); }
    // Frees the image.
    void clear();

    // The record of entry `index`; null without an image, past the count or
    // for an empty entry.
    const Motion* getMotion(u32 index) const;
    u32 getMotionNum() const;
    const u8* getImage() const { return mpImage; }
    const u8* getImageEnd() const { return mpImage + mImageSize; }
    u32 getImageSize() const { return mImageSize; }

    // A field of a record in the image, read byte-wise.
    template <class Record, class T>
    static T read(const Record* record, T Record::* member) {
        static const Record probe{};
        const auto at = reinterpret_cast<const u8*>(&(probe.*member)) - reinterpret_cast<const u8*>(&probe);
        T value;
        std::memcpy(&value, reinterpret_cast<const u8*>(record) + at, sizeof(value));
        return value;
    }
    // An address field (relocated offset) as a typed pointer.
    template <class Target, class Record>
    static const Target* address(const Record* record, u64 Record::* member) {
        return reinterpret_cast<const Target*>(static_cast<uintptr_t>(read(record, member)));
    }

    // Track `index` of a motion; null past its track count.
    static const Track* getTrack(const Motion* motion, u32 index);
    static const SequencePage* getSequencePage(const Motion* motion, u32 page);
    static const KeyFrameTrack* getKeyFrameTrack(const Motion* motion, u32 index);
    static u32 getKeyFrameTrackNum(const Motion* motion) {
        return read(motion, &Motion::mFlags) >> KEY_FRAME_TRACK_SHIFT & KEY_FRAME_TRACK_MASK;
    }

private:
    bool checkAndRelocate(u8* image, u32 size);

    u8* mpImage = nullptr;
    u32 mImageSize = 0;
};
static_assert(sizeof(rMotionList::Motion) == 88);
static_assert(sizeof(rMotionList::Track) == 48);
static_assert(sizeof(rMotionList::Bounds) == 32);
static_assert(sizeof(rMotionList::SequencePage) == 80);
static_assert(sizeof(rMotionList::SequenceSpan) == 8);
static_assert(sizeof(rMotionList::KeyFrameTrack) == 16);
static_assert(sizeof(rMotionList::KeyFrameKey) == 16);
