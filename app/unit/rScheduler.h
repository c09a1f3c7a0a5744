#pragma once
// rScheduler: a timeline ("sdl") of tracks with keys at integer frames. The
// file is loaded whole and every offset, size, count and index in it is
// checked against the block before it is used; a file that fails any check
// does not load. Kind-13 keys name resources, which the schedule requests
// when it loads and holds until it is destroyed; kind-14 keys name texts of
// the string pool.
//
// File: "SDL\0", u16 version 22, u16 track count, 4 unused bytes, u32 frame
// count (bits 0-23) and floor-frame flag (bit 24), u32 marker track (0 none),
// 4 unused bytes, u64 string-pool offset, then 48-byte track records.
#include <cstring>
#include <vector>

#include "app/resource/cResource.h"

class KxDTI;

class rScheduler : public cResource {
    KX_DECLARE_CLASS(rScheduler)

public:
    static constexpr u32 MAGIC = 0x004C4453;  // "SDL\0"
    static constexpr u16 VERSION = 22;
    static constexpr u32 HEADER_BYTES = 32;
    static constexpr u32 TRACK_BYTES = 48;
    static constexpr u32 FRAME_MASK = 0xFFFFFF;
    static constexpr u32 FLOOR_FRAME_BIT = 1u << 24;
    static constexpr u32 KEY_MODE_SHIFT = 24;

    enum Kind : u8 {
        KIND_NAMED = 1,
        KIND_UNIT = 2,
        KIND_SYSTEM = 3,
        KIND_NONE = 4,
        KIND_OBJECT = 5,
        KIND_INT = 6,
        KIND_INT64 = 7,
        KIND_VECTOR = 8,
        KIND_FLOAT = 9,
        KIND_DOUBLE = 10,
        KIND_BOOL = 11,
        KIND_UNIT_REF = 12,
        KIND_RESOURCE = 13,
        KIND_STRING = 14,
        KIND_EVENT = 15,
        KIND_MATRIX = 16,
    };
    enum Mode : u8 {
        MODE_STEP = 0,
        MODE_OFFSET = 1,
        MODE_EVENT = 2,
        MODE_LINEAR = 3,
        MODE_OFFSET_2 = 4,
        MODE_SPLINE = 5,
    };

    // One track as the file gives it, with its pool texts and arrays turned
    // into addresses inside the block.
    struct Track {
        u8 mKind = 0;
        u8 mPropertyType = 0;
        u16 mKeyNum = 0;
        u32 mLineOrParent = 0;  // unit tracks: move line; value tracks: parent
        const char* mpName = nullptr;
        KxDTI* mpClass = nullptr;  // unit tracks: cUnit classes only
        u64 mGroupMask = 0;
        const u8* mpKeyFrames = nullptr;  // key count x u32
        const u8* mpValues = nullptr;     // key count x the kind's size
        std::vector<cResource*> mResources;  // kind 13, one per key
        std::vector<const char*> mTexts;     // kind 14, one per key

        u32 getKeyFrame(u32 key) const;
        u32 getKeyMode(u32 key) const;
        // The key's value bytes; null past the end or for kinds without one.
        const u8* getValue(u32 key) const;
    };

    rScheduler();
    ~rScheduler() override;

    const char* getExtension() override { return "sdl"; }
    bool load(KxStream& stream) override;
    void unload() override;

    virtual u32 getTrackNum() const { return u32(mTracks.size()); }
    virtual u32 getFrameNum() const { return mFrameNum; }
    virtual bool isFloorFrame() const { return mFloorFrame; }
    const Track* getTrack(u32 index) const { return index < mTracks.size() ? &mTracks[index] : nullptr; }
    // Null without markers or while unloaded.
    const Track* getMarkerTrack() const;
    // Rewrites the move line (the parent of a value track) of track `index`
    // in the loaded data and the parsed track; false past the tracks.
    bool setTrackLine(u32 index, u32 line);

    // The size of one key value of the kind; 0 for kinds without values.
    static u32 valueSize(u32 kind);
    // A little-endian value at any alignment inside the block.
    template <class T>
    static T readAt(const u8* bytes) {
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    bool parse();
    bool parseTrack(u32 index, Track& track);
    // The pool text at the offset (0 stays null); false when it does not end
    // inside the block.
    bool poolText(u64 offset, const char*& text) const;
    // The block range [offset, offset + bytes); offset 0 stays null, and is
    // refused when bytes are needed.
    bool blockRange(u64 offset, u64 bytes, const u8*& address) const;
    bool requestResources(Track& track);
    void releaseResources();

    std::vector<u8> mBlock;
    std::vector<Track> mTracks;
    const u8* mpPool = nullptr;
    u32 mFrameNum = 0;
    bool mFloorFrame = false;
    u32 mMarkerTrack = 0;
};
