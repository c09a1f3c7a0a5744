#include "physics/secondary/rISC.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rISC, cResource, 0);

namespace nIscFile {

constexpr u32 IO_BUFFER_SIZE = 4096;
constexpr u32 REFERENCE_CAPACITY = 4096;

// Offsets of the file's fields.
constexpr u32 AT_MAGIC = 0;
constexpr u32 AT_VERSION = 4;
constexpr u32 AT_MASK = 8;
constexpr u32 AT_ID = 72;
constexpr u32 AT_JOINT = 76;
constexpr u32 AT_USE_BACK = 80;
constexpr u32 AT_COORD = 84;
constexpr u32 AT_EXTENT = 148;
constexpr u32 AT_JOINT_BASE = 164;
static_assert(AT_JOINT_BASE + sizeof(KxMatrix44) == rISC::FILE_SIZE);

u32 wordAt(const u8* bytes, u32 offset) {
    u32 value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

}  // namespace nIscFile



rISC::rISC() {
    mAttr = ATTR_NATIVE;
    for (u32& word : mClusterMask) word = ~0u;
}

bool rISC::load(KxStream& stream) {
    namespace f = nIscFile;
    u8 bytes[FILE_SIZE];
    u32 read = 0;
    {
        KxBinaryReader reader(&stream, f::IO_BUFFER_SIZE);
        read = reader.readBytes(bytes, FILE_SIZE);
    }
    // A short file would leave zeros in the camera and the joint base.
    if (read != FILE_SIZE || f::wordAt(bytes, f::AT_MAGIC) != MAGIC || f::wordAt(bytes, f::AT_VERSION) != VERSION) {
        return false;
    }
    std::memcpy(mClusterMask, bytes + f::AT_MASK, sizeof(mClusterMask));
    mIscID = f::wordAt(bytes, f::AT_ID);
    mJoint = f::wordAt(bytes, f::AT_JOINT);
    mUseBack = f::wordAt(bytes, f::AT_USE_BACK) != 0;
    std::memcpy(&mCam.coord, bytes + f::AT_COORD, sizeof(mCam.coord));
    std::memcpy(&mCam.extent, bytes + f::AT_EXTENT, sizeof(mCam.extent));
    std::memcpy(&mJointBase, bytes + f::AT_JOINT_BASE, sizeof(mJointBase));
    return true;
}

bool rISC::save(KxStream& stream) {
    KxBinaryWriter out(&stream, nIscFile::IO_BUFFER_SIZE, nIscFile::REFERENCE_CAPACITY);
    out.writeU32(MAGIC);
    out.writeU32(VERSION);
    out.writeBytes(mClusterMask, sizeof(mClusterMask));
    out.writeU32(mIscID);
    out.writeU32(mJoint);
    out.writeU32(mUseBack ? 1 : 0);
    out.writeBytes(&mCam.coord, sizeof(mCam.coord));
    out.writeBytes(&mCam.extent, sizeof(mCam.extent));
    out.writeBytes(&mJointBase, sizeof(mJointBase));
    out.flush();
    return true;
}
