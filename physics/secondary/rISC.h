#pragma once
// rISC ("isc"): a stored copy of an image-space collision unit's parameter
// block, 228 bytes: the magic "ISC\0", version 1, the 512-bit cluster mask,
// the identifier, the joint index, the back-pass switch as a 32-bit word,
// the camera box (coordinate rows, then extent) and the joint base. A file
// of another magic or version, or shorter than the layout, is refused and
// leaves the resource as it was.
#include "app/resource/cResource.h"
#include "physics/secondary/IscBlock.h"

class rISC : public cResource {
    KX_DECLARE_CLASS(rISC)

public:
    static constexpr u32 MAGIC = 0x00435349;  // "ISC\0"
    static constexpr u32 VERSION = 1;
    static constexpr u32 FILE_SIZE = 228;

    rISC();

    const char* getExtension() override { return "isc"; }
    bool load(KxStream& stream) override;
    // The layout load reads, the switch written as 0 or 1; always true.
    bool save(KxStream& stream) override;

    u32 mClusterMask[nIsc::CLUSTER_WORDS];
    u32 mIscID = 0;
    u32 mJoint = 0;
    bool mUseBack = false;
    KxOBB mCam = nIsc::defaultCamera();
    KxMatrix44 mJointBase = KxMatrix44::identity();
};
