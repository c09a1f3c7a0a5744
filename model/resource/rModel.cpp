#include "model/resource/rModel.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/shader/sShader2.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(rModel, cResource, 0);

namespace {

KxDTI* gMaterialClass = nullptr;
rModel::FindMaterial gFindMaterial = nullptr;

KxAllocator* modelResourceAllocator() { return kxAllocatorOf(&rModel::DTI); }

// Staging memory of the load: the temporary heap when it is set up.
KxAllocator* stagingAllocator() {
    KxAllocator* temporary = kxAllocatorSlots[KX_SLOT_TEMPORARY];
    return temporary != nullptr ? temporary : modelResourceAllocator();
}

// A GPU buffer with its contents; null when the object or its device buffer
// cannot be made.
template <class Buffer>
Buffer* makeBuffer(u32 size, const void* data) {
    Buffer* buffer = nDraw::allocate<Buffer>(size, u32(nDraw::kUsageStatic), data);
    if (buffer != nullptr && buffer->getHandle() == nullptr) {
        buffer->release();
        buffer = nullptr;
    }
    return buffer;
}

template <class T>
void releaseModelResourceAndClear(T*& resource) {
    if (resource != nullptr) resource->release();
    resource = nullptr;
}

}  // namespace

void rModel::setMaterialSource(KxDTI* record, FindMaterial find) {
    gMaterialClass = record;
    gFindMaterial = find;
}

KxDTI* rModel::getMaterialClass() { return gMaterialClass; }

nDraw::Material* rModel::findMaterial(cResource* materials, const char* name) {
    return materials != nullptr && gFindMaterial != nullptr ? gFindMaterial(materials, name) : nullptr;
}

rModel::rModel() {
    mAttr = ATTR_NATIVE;
    std::memset(mJointMap, NO_JOINT, sizeof(mJointMap));
}

rModel::~rModel() { unload(); }

void rModel::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    const std::pair<const char*, u32*> counts[] = {{"mJointNum", &mJointNum},   {"mPrimitiveNum", &mPrimitiveNum},
                                                   {"mPolygonNum", &mPolygonNum}, {"mVertexNum", &mVertexNum},
                                                   {"mIndexNum", &mIndexNum},   {"mMaterialNum", &mMaterialNum}};
    for (const auto& [name, field] : counts) {
        list.add(KxProperty::field(this, name, KX_PROP_TYPE_U32, field, KX_PROP_READONLY));
    }
}

bool rModel::load(KxStream& stream) {
    const u64 start = stream.tell();
    const u64 total = stream.getSize();
    if (total <= start) return false;
    const u64 size = total - start;
    if (size < sizeof(Header) + 4 || size > MAX_FILE_SIZE) return false;
    Header header;
    if (!rTexture::readExact(stream, &header, sizeof(header))) return false;
    if (header.mMagic != MAGIC || header.mVersion != VERSION || header.mJointNum > MAX_JOINTS) return false;
    KxAllocator* staging = stagingAllocator();
    u8* file = static_cast<u8*>(staging->alloc(size, 16));
    if (file == nullptr) return false;
    std::memcpy(file, &header, sizeof(header));
    Layout layout;
    const bool ok = rTexture::readExact(stream, file + sizeof(header), size - sizeof(header)) &&
                    checkFile(file, size, layout) && build(file, layout);
    staging->free(file);
    return ok;
}

bool rModel::build(const u8* file, const Layout& layout) {
    Header header;
    std::memcpy(&header, file, sizeof(header));
    const u64 joints = header.mJointNum;
    const u64 bytes = joints * (2 * sizeof(KxMatrix44) + sizeof(JointInfo)) + u64(layout.mBoundNum) * sizeof(BoundInfo) +
                      u64(header.mPartNum) * sizeof(PartInfo) + u64(header.mMaterialNum) * NAME_SIZE +
                      u64(header.mPrimitiveNum) * sizeof(Primitive);
    u8* block = nullptr;
    if (bytes != 0) {
        block = static_cast<u8*>(modelResourceAllocator()->allocTagged(bytes, 16, DTI.getId()));
        if (block == nullptr) return false;
    }
    mpDataBlock = block;
    // Local matrices, inverse bind matrices, bounding records, part records,
    // primitives, joint records, material names.
    auto carve = [&block](u64 size) {
        u8* at = block;
        block += size;
        return at;
    };
    mpLocalMatrix = reinterpret_cast<KxMatrix44*>(carve(joints * sizeof(KxMatrix44)));
    mpInverseMatrix = reinterpret_cast<KxMatrix44*>(carve(joints * sizeof(KxMatrix44)));
    mpBoundInfo = reinterpret_cast<BoundInfo*>(carve(u64(layout.mBoundNum) * sizeof(BoundInfo)));
    mpPartInfo = reinterpret_cast<PartInfo*>(carve(u64(header.mPartNum) * sizeof(PartInfo)));
    mpPrimitive = reinterpret_cast<Primitive*>(carve(u64(header.mPrimitiveNum) * sizeof(Primitive)));
    mpJointInfo = reinterpret_cast<JointInfo*>(carve(joints * sizeof(JointInfo)));
    mpMaterialName = reinterpret_cast<char(*)[NAME_SIZE]>(carve(u64(header.mMaterialNum) * NAME_SIZE));

    mJointNum = header.mJointNum;
    mPrimitiveNum = header.mPrimitiveNum;
    mMaterialNum = header.mMaterialNum;
    mVertexNum = header.mVertexNum;
    mIndexNum = header.mIndexNum;
    mPolygonNum = header.mPolygonNum;
    mPartNum = header.mPartNum;
    mVertexDataSize = header.mVertexDataSize;
    mBoundNum = layout.mBoundNum;
    mBoundingSphere = KxVector4{header.mSphere[0], header.mSphere[1], header.mSphere[2], header.mSphere[3]};
    mBoundingBoxMin = KxVector3{header.mBoxMin[0], header.mBoxMin[1], header.mBoxMin[2], 0.0f};
    mBoundingBoxMax = KxVector3{header.mBoxMax[0], header.mBoxMax[1], header.mBoxMax[2], 0.0f};
    std::memcpy(mLODDist, header.mLODDist, sizeof(mLODDist));

    if (joints != 0) {
        const f32* lo = header.mBoxMin;
        const f32* hi = header.mBoxMax;
        mPositionScale = std::max({hi[0], hi[1], hi[2]}) - std::min({lo[0], lo[1], lo[2]});
        mPositionOffset = KxVector3{lo[0], lo[1], lo[2], 0.0f};
        const u8* at = file + layout.mJoints;
        std::memcpy(mpJointInfo, at, joints * sizeof(JointInfo));
        at += joints * sizeof(JointInfo);
        std::memcpy(mpLocalMatrix, at, joints * sizeof(KxMatrix44));
        at += joints * sizeof(KxMatrix44);
        std::memcpy(mpInverseMatrix, at, joints * sizeof(KxMatrix44));
        at += joints * sizeof(KxMatrix44);
        std::memcpy(mJointMap, at, JOINT_MAP_SIZE);
    } else {
        mPositionScale = 1.0f;
        mPositionOffset = KxVector3{};
    }
    if (mPartNum != 0) std::memcpy(mpPartInfo, file + layout.mParts, u64(mPartNum) * sizeof(PartInfo));
    if (mMaterialNum != 0) std::memcpy(mpMaterialName, file + layout.mMaterials, u64(mMaterialNum) * NAME_SIZE);
    if (mPrimitiveNum != 0) std::memcpy(mpPrimitive, file + layout.mPrimitives, u64(mPrimitiveNum) * sizeof(Primitive));
    numberBatches();
    if (mBoundNum != 0) {
        std::memcpy(mpBoundInfo, file + layout.mPrimitives + u64(mPrimitiveNum) * sizeof(Primitive),
                    u64(mBoundNum) * sizeof(BoundInfo));
    }
    const sShader2* shader = sShader2::getInstance();
    u32 bound = 0;
    for (u32 i = 0; i < mPrimitiveNum; ++i) {
        Primitive& p = mpPrimitive[i];
        p.mVertexFormat = shader != nullptr ? shader->findObjectById(p.mVertexFormat & ~0xFFFu) : 0;
        p.mpBound = bound < mBoundNum ? &mpBoundInfo[bound] : nullptr;
        bound += p.mBoundNum;
    }
    createBuffers(file, layout);
    return true;
}

void rModel::numberBatches() {
    u16 batch = 1;
    for (u32 i = 0; i < mPrimitiveNum; ++i) {
        Primitive& p = mpPrimitive[i];
        if (i != 0) {
            const Primitive& q = mpPrimitive[i - 1];
            const bool same = p.mVertexFormat == q.mVertexFormat && p.mVertexOffset == q.mVertexOffset &&
                              p.getMaterialNo() == q.getMaterialNo() && p.getTopologyCode() == q.getTopologyCode() &&
                              p.mStride == q.mStride;
            if (!same) ++batch;
        }
        p.mBatchNo = batch;
    }
}

void rModel::createBuffers(const u8* file, const Layout& layout) {
    // The staged file is the one temporary copy: the data goes from it
    // straight into the GPU buffers.
    if (mVertexDataSize != 0) mpVertexBuffer = makeBuffer<nDraw::VertexBuffer>(mVertexDataSize, file + layout.mVertices);
    // An empty index buffer is still an object; the device has no buffers of size 0.
    mpIndexBuffer = mIndexNum != 0 ? makeBuffer<nDraw::IndexBuffer>(mIndexNum * 2, file + layout.mIndices)
                                   : nDraw::allocate<nDraw::IndexBuffer>();
    if (layout.mExtraPoints == 0) return;
    mExtraPresent = 1;
    mExtraPointNum = layout.mExtraPoints;
    mUpdateWidth = layout.mUpdateWidth;
    mUpdateHeight = layout.mUpdateHeight;
    if (mPrimitiveNum != 0) {
        mpExtraOffsets = static_cast<u32*>(modelResourceAllocator()->allocTagged(u64(mPrimitiveNum) * 4, 16, DTI.getId()));
        if (mpExtraOffsets != nullptr) std::memcpy(mpExtraOffsets, file + layout.mExtraOffsets, u64(mPrimitiveNum) * 4);
    }
    if (layout.mExtraASize != 0) mpExtraVertexBuffer[0] = makeBuffer<nDraw::VertexBuffer>(layout.mExtraASize, file + layout.mExtraA);
    if (layout.mExtraBSize != 0) mpExtraVertexBuffer[1] = makeBuffer<nDraw::VertexBuffer>(layout.mExtraBSize, file + layout.mExtraB);
}

bool rModel::postLoad() {
    sResource* manager = sResource::getInstance();
    if (gMaterialClass != nullptr && manager != nullptr) {
        mpMaterialData = manager->getResource(gMaterialClass, mPath, sResource::OPTION_SYNC);
    }
    if (mMaterialNum <= INLINE_MATERIALS) {
        mpMaterials = mMaterialStorage;
    } else {
        mpMaterials = static_cast<nDraw::Material**>(
            modelResourceAllocator()->allocTagged(u64(mMaterialNum) * sizeof(nDraw::Material*), 16, DTI.getId()));
        if (mpMaterials == nullptr) return false;
    }
    const sShader2* shader = sShader2::getInstance();
    nDraw::Material* fallback = shader != nullptr ? shader->getDefaultMaterial() : nullptr;
    for (u32 i = 0; i < mMaterialNum; ++i) {
        nDraw::Material* material = findMaterial(mpMaterialData, mpMaterialName[i]);
        if (material == nullptr) material = fallback;
        if (material != nullptr) material->addRef();
        mpMaterials[i] = material;
    }
    return true;
}

void rModel::releaseMaterials(bool releaseEach) {
    if (mpMaterials == nullptr) return;
    for (u32 i = 0; i < mMaterialNum; ++i) {
        if (releaseEach) releaseModelResourceAndClear(mpMaterials[i]);
    }
    if (mpMaterials != mMaterialStorage) modelResourceAllocator()->free(mpMaterials);
    mpMaterials = nullptr;
}

void rModel::unload() {
    // At shutdown the device and the materials' deferred deletion are gone:
    // only the model's own memory is given back then.
    const bool device = sRender::getInstance() != nullptr;
    releaseMaterials(device);
    if (device) {
        releaseModelResourceAndClear(mpVertexBuffer);
        releaseModelResourceAndClear(mpIndexBuffer);
        releaseModelResourceAndClear(mpExtraVertexBuffer[0]);
        releaseModelResourceAndClear(mpExtraVertexBuffer[1]);
    }
    if (mpMaterialData != nullptr) {
        if (sResource* manager = sResource::getInstance()) manager->release(mpMaterialData);
        mpMaterialData = nullptr;
    }
    modelResourceAllocator()->free(mpDataBlock);
    modelResourceAllocator()->free(mpExtraOffsets);
    mpDataBlock = nullptr;
    mpExtraOffsets = nullptr;
    mpJointInfo = nullptr;
    mpLocalMatrix = mpInverseMatrix = nullptr;
    mpPartInfo = nullptr;
    mpBoundInfo = nullptr;
    mpPrimitive = nullptr;
    mpMaterialName = nullptr;
    mPrimitiveNum = mMaterialNum = mJointNum = mPartNum = mBoundNum = 0;
    mExtraPresent = 0;
    mExtraPointNum = 0;
    mUpdateWidth = mUpdateHeight = 0;
}

nDraw::Material* rModel::getMaterial(u32 slot) {
    return mpMaterials != nullptr && slot < mMaterialNum ? mpMaterials[slot] : nullptr;
}

u32 rModel::findPrimitiveByParts(u32 partsNo) const {
    for (u32 i = 0; i < mPrimitiveNum; ++i) {
        if (mpPrimitive[i].getPartsNo() == partsNo) return i;
    }
    return 0;
}

const char* rModel::getMaterialName(u32 slot) const {
    return mpMaterialName != nullptr && slot < mMaterialNum ? mpMaterialName[slot] : nullptr;
}

s32 rModel::getLargestPartsNo() const {
    s32 largest = -1;
    for (u32 i = 0; i < mPartNum; ++i) largest = std::max(largest, s32(std::min<u32>(mpPartInfo[i].mPartsNo, 0x7FFFFFFF)));
    return largest;
}
