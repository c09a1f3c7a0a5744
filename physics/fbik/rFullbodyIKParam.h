#pragma once
// rFullbodyIKParam ("fbp"): the parameters a full-body IK unit copies when it
// binds: solver rates, how nodes 0 to 23 map onto the target model's joints,
// their effector offsets and rotate flags, collar blends and spine rates.
// The file is little-endian: magic, version, then a body of BODY_SIZE bytes
// whose unused gaps the reader skips. Anything shorter or longer is refused.
#include "app/resource/cResource.h"

class rFullbodyIKParam : public cResource {
    KX_DECLARE_CLASS(rFullbodyIKParam)

public:
    static constexpr u32 MAGIC = 0x50424B46;  // "FKBP"
    static constexpr u32 VERSION = 1;
    static constexpr u32 HEADER_SIZE = 8;
    static constexpr u32 BODY_SIZE = 1408;
    static constexpr u32 ENTRY_COUNT = 24;
    static constexpr u32 ENTRY_SIZE = 48;
    // Body offsets of the parts read.
    static constexpr u32 ITERATION_OFFSET = 4;
    static constexpr u32 ENTRIES_OFFSET = 56;
    static constexpr u32 COLLARS_OFFSET = ENTRIES_OFFSET + ENTRY_COUNT * ENTRY_SIZE + 136;
    static constexpr u32 SPINE_OFFSET = COLLARS_OFFSET + 10 * 4;
    // A joint number that names none; numbers outside 0 to 255 read as it.
    static constexpr u32 NO_JOINT = 255;

    // One node's binding.
    struct Entry {
        u32 mFBIKJntNo = NO_JOINT;
        u32 mJntNo = NO_JOINT;
        KxVector3 mEffOffset;
        bool mRotate = false;
    };

    rFullbodyIKParam();

    const char* getExtension() override { return "fbp"; }
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }

    u32 mIteration = 30;
    f32 mUpperBodyRotRate = 0.4f;
    f32 mUpperBodyTransRate = 0.3f;
    f32 mUpperBodySyncRate = 0.5f;
    f32 mLowerBodyRotRate = 0.2f;
    f32 mLowerBodyTransRate = 0.1f;
    f32 mLowerBodySyncRate = 0.3f;
    f32 mHeadLookAtRate = 0.5f;
    f32 mUpperBodyLookAtRate = 0.01f;
    f32 mLowerBodyLookAtRate = 0.01f;
    f32 mWaistHeightLimit = 30.0f;
    Entry mEntry[ENTRY_COUNT];
    // Right rot, left rot, right up, down, front, back, left up, down, front, back.
    f32 mCollarBlend[10] = {0.5f, 0.5f, 1.0f, 0.3f, 0.5f, 0.5f, 1.0f, 0.3f, 0.5f, 0.5f};
    // Upper, then spine 0 to 4.
    f32 mSpineRotRate[6] = {0.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f};

private:
    // Sets the fields from a body of BODY_SIZE bytes.
    void readBody(const u8* body);
};
