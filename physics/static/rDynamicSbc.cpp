#include "physics/static/rDynamicSbc.h"

#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/nCollisionResourceIo.h"

KX_DEFINE_CLASS(rDynamicSbc, cResource, 0);

namespace {

// Bytes each count stands for in the file, and the least a part takes.
constexpr u64 kDscVertexBytes = 4 + 16 + 16;
constexpr u64 kDscTriangleBytes = 8;
constexpr u64 kDscBoneBytes = 80;
constexpr u64 kDscAttributeBytes = 32;
constexpr u64 kDscPartHeadBytes = 8;

template <class T>
T* dscAllocate(u32 slot, u32 count) {
    if (count == 0) return nullptr;
    return static_cast<T*>(kxAllocatorSlots[slot]->alloc(u64{count} * sizeof(T), 16));
}

template <class T>
void dscFree(u32 slot, T*& array) {
    if (array != nullptr) kxAllocatorSlots[slot]->free(array);
    array = nullptr;
}

// Empty arrays stay null; neither end is handed a null block.
// Sizes come in 64 bits so that no count times its record size wraps.
bool dscReadBlock(KxBoundedReader& reader, void* out, u64 bytes) {
    return bytes == 0 || (bytes <= reader.remaining() && reader.read(out, u32(bytes)));
}

void dscWriteBlock(KxBinaryWriter& writer, const void* data, u32 bytes) {
    if (bytes != 0) writer.writeBytes(data, bytes);
}

}  // namespace

rDynamicSbc::rDynamicSbc() {
    mAttr = ATTR;
    std::memset(mJointNoTable, NO_BONE, sizeof(mJointNoTable));
}

rDynamicSbc::~rDynamicSbc() { clear(); }

bool rDynamicSbc::load(KxStream& stream) { return nCollision::loadBounded(stream, *this); }

bool rDynamicSbc::save(KxStream& stream) { return nCollision::saveWritten(stream, *this); }

void rDynamicSbc::clear() {
    for (u32 i = 0; mpPartsTable != nullptr && i < mPartsNum; ++i) dscFree(KX_SLOT_RESOURCE, mpPartsTable[i].mpTriangles);
    dscFree(KX_SLOT_RESOURCE, mpPartsTable);
    dscFree(KX_SLOT_RESOURCE, mpTriangles);
    dscFree(KX_SLOT_RESOURCE, mpBoneIndices);
    dscFree(KX_SLOT_RESOURCE, mpPositions);
    dscFree(KX_SLOT_RESOURCE, mpWeights);
    dscFree(KX_SLOT_RESOURCE, mpBones);
    dscFree(KX_SLOT_COLLISION, mpAttributes);
    mVertexNum = 0;
    mBoneNum = 0;
    mAttributeNum = 0;
    mPartsNum = 0;
    std::memset(mJointNoTable, NO_BONE, sizeof(mJointNoTable));
}

bool rDynamicSbc::usesInfluence(const KxVector4& weights, u32 slot) {
    const f32 w[INFLUENCES] = {weights.x, weights.y, weights.z, weights.w};
    for (u32 i = 1; i <= slot && i < INFLUENCES; ++i) {
        if (w[i] == 0.0f) return false;
    }
    return slot < INFLUENCES;
}

bool rDynamicSbc::readHeader(KxBoundedReader& reader) {
    if (reader.readU32() != MAGIC || reader.readU32() != VERSION) return false;
    mVertexNum = reader.readU32();
    mTriangleNum = reader.readU32();
    mBoneNum = reader.readU32();
    mAttributeNum = reader.readU32();
    mPartsNum = reader.readU32();
    // Every block must fit in what the data holds before anything is allocated.
    const u64 blocks = kDscVertexBytes * mVertexNum + kDscTriangleBytes * mTriangleNum + kDscBoneBytes * mBoneNum +
                       kDscAttributeBytes * mAttributeNum + JOINT_TABLE_SIZE + kDscPartHeadBytes * mPartsNum;
    return !reader.hasFailed() && blocks <= reader.remaining();
}

bool rDynamicSbc::allocateArrays() {
    mpBoneIndices = dscAllocate<u32>(KX_SLOT_RESOURCE, mVertexNum);
    mpPositions = dscAllocate<KxVector4>(KX_SLOT_RESOURCE, mVertexNum);
    mpWeights = dscAllocate<KxVector4>(KX_SLOT_RESOURCE, mVertexNum);
    mpTriangles = dscAllocate<cTriangle>(KX_SLOT_RESOURCE, mTriangleNum);
    mpBones = dscAllocate<cBone>(KX_SLOT_RESOURCE, mBoneNum);
    mpAttributes = dscAllocate<cAttribute>(KX_SLOT_COLLISION, mAttributeNum);
    mpPartsTable = dscAllocate<cPart>(KX_SLOT_RESOURCE, mPartsNum);
    for (u32 i = 0; mpPartsTable != nullptr && i < mPartsNum; ++i) mpPartsTable[i] = {0, nullptr, 0};
    const bool vertices = mVertexNum == 0 || (mpBoneIndices != nullptr && mpPositions != nullptr && mpWeights != nullptr);
    return vertices && (mTriangleNum == 0 || mpTriangles != nullptr) && (mBoneNum == 0 || mpBones != nullptr) &&
           (mAttributeNum == 0 || mpAttributes != nullptr) && (mPartsNum == 0 || mpPartsTable != nullptr);
}

bool rDynamicSbc::readArrays(KxBoundedReader& reader) {
    const u64 vertices = mVertexNum;
    return dscReadBlock(reader, mpBoneIndices, 4 * vertices) && dscReadBlock(reader, mpPositions, 16 * vertices) &&
           dscReadBlock(reader, mpWeights, 16 * vertices) && dscReadBlock(reader, mpTriangles, 8 * u64{mTriangleNum}) &&
           dscReadBlock(reader, mpBones, 80 * u64{mBoneNum}) && dscReadBlock(reader, mpAttributes, 32 * u64{mAttributeNum}) &&
           reader.read(mJointNoTable, JOINT_TABLE_SIZE);
}

bool rDynamicSbc::readParts(KxBoundedReader& reader) {
    for (u32 i = 0; i < mPartsNum; ++i) {
        cPart& part = mpPartsTable[i];
        part.mId = reader.readU32();
        const u32 count = reader.readU32();
        if (reader.hasFailed() || u64{count} * 4 > reader.remaining()) return false;
        part.mpTriangles = dscAllocate<u32>(KX_SLOT_RESOURCE, count);
        if (count != 0 && part.mpTriangles == nullptr) return false;
        part.mCount = count;
        if (!dscReadBlock(reader, part.mpTriangles, 4 * u64{count})) return false;
    }
    return true;
}

bool rDynamicSbc::vertexInfluencesFit(u32 vertex) const {
    const u32 bones = mpBoneIndices[vertex];
    for (u32 slot = 0; slot < INFLUENCES; ++slot) {
        if (usesInfluence(mpWeights[vertex], slot) && (bones >> (8 * slot) & 0xFF) >= mBoneNum) return false;
    }
    return true;
}

bool rDynamicSbc::indicesFit() const {
    for (u32 v = 0; v < mVertexNum; ++v) {
        if (!vertexInfluencesFit(v)) return false;
    }
    for (u32 t = 0; t < mTriangleNum; ++t) {
        const cTriangle& triangle = mpTriangles[t];
        const bool cornersIn = triangle.mVertex[0] < mVertexNum && triangle.mVertex[1] < mVertexNum &&
                               triangle.mVertex[2] < mVertexNum;
        if (!cornersIn || triangle.mAttribute >= mAttributeNum) return false;
    }
    for (u8 bone : mJointNoTable) {
        if (bone != NO_BONE && bone >= mBoneNum) return false;
    }
    for (u32 p = 0; p < mPartsNum; ++p) {
        const cPart& part = mpPartsTable[p];
        for (u32 n = 0; n < part.mCount; ++n) {
            if (part.mpTriangles[n] >= mTriangleNum) return false;
        }
    }
    return true;
}

bool rDynamicSbc::read(KxBoundedReader& reader) {
    clear();
    mTriangleNum = 0;
    const bool ok = readHeader(reader) && allocateArrays() && readArrays(reader) && readParts(reader) && indicesFit();
    if (!ok) {
        clear();
        mTriangleNum = 0;
    }
    return ok;
}

bool rDynamicSbc::write(KxBinaryWriter& writer) const {
    for (u32 word : {MAGIC, VERSION, mVertexNum, mTriangleNum, mBoneNum, mAttributeNum, mPartsNum}) writer.writeU32(word);
    dscWriteBlock(writer, mpBoneIndices, 4 * mVertexNum);
    dscWriteBlock(writer, mpPositions, 16 * mVertexNum);
    dscWriteBlock(writer, mpWeights, 16 * mVertexNum);
    dscWriteBlock(writer, mpTriangles, 8 * mTriangleNum);
    dscWriteBlock(writer, mpBones, 80 * mBoneNum);
    dscWriteBlock(writer, mpAttributes, 32 * mAttributeNum);
    writer.writeBytes(mJointNoTable, JOINT_TABLE_SIZE);
    for (u32 p = 0; p < mPartsNum; ++p) {
        writer.writeU32(mpPartsTable[p].mId);
        writer.writeU32(mpPartsTable[p].mCount);
        dscWriteBlock(writer, mpPartsTable[p].mpTriangles, 4 * mpPartsTable[p].mCount);
    }
    return true;
}
