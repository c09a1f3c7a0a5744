#pragma once
// rCameraList: camera lists ("lcm" files). The image holds numbered cuts;
// each cut has a frame count, a field-of-view type and four key tracks: the
// eye, the target, the camera's rotation (a quaternion that gives the up
// vector) and the field of view. The file is loaded whole and its offsets are
// turned into addresses in place, after every one has been checked against
// the image, so every record and key array the cursors reach lies inside it.
#include <memory>

#include "app/resource/cResource.h"
#include "core/math/KxVector.h"

class rCameraList : public cResource {
    KX_DECLARE_CLASS(rCameraList)

public:
    static constexpr u32 MAGIC = 0x004D434C;  // "LCM" and a zero byte
    static constexpr u32 VERSION = 5;
    static constexpr u32 HEADER_SIZE = 8;
    static constexpr u32 CUT_SIZE = 240;
    static constexpr u32 ATTRIBUTES = 18;

    // Offsets within a cut record.
    static constexpr u32 CUT_FRAME_COUNT = 32;
    static constexpr u32 CUT_FOV_TYPE = 36;
    static constexpr u32 CUT_EYE = 48;
    static constexpr u32 CUT_TARGET = 96;
    static constexpr u32 CUT_ROTATION = 144;
    static constexpr u32 CUT_FOV = 192;

    rCameraList();
    ~rCameraList() override;

    const char* getExtension() override { return "lcm"; }
    bool load(KxStream& stream) override;
    void unload() override;

    // The cut record of number `cut`, or null (no image, a number past the
    // table, or an empty entry).
    const u8* getCut(u32 cut) const;
    u32 getCutCount() const;
    // The cut's frame count; a stored 0 counts as 1.
    static u32 getFrameCount(const u8* cut);
    static u32 getFovType(const u8* cut);
    const u8* getImageEnd() const { return mpImage.get() + mImageSize; }

    // One track of a cut at a frame, through a fresh cursor.
    KxVector3 evalCutEye(u32 cut, f32 time) const;
    KxVector3 evalCutTarget(u32 cut, f32 time) const;
    f32 evalCutFov(u32 cut, f32 time) const;

private:
    struct FreeImage {
        void operator()(u8* image) const;
    };

    bool checkImage(const u8* image, u32 size) const;
    static void relocate(u8* image, u32 size);
    KxVector3 evalVector(u32 cut, u32 track, f32 time) const;

    std::unique_ptr<u8, FreeImage> mpImage;
    u32 mImageSize = 0;
};
