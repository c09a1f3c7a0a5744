#pragma once
// rModel: a model file ("mod"), shared read-only by every unit that shows
// the model: joints with their bind pose, part records, bounding records,
// material names, the primitive table, the GPU vertex and index buffers,
// bounds, LOD distances and the optional extra vertex block of animated
// models. The loader checks the whole file (sections in reading order inside
// the file, every count against the bytes of its section, every index
// against what it indexes) before it allocates anything that outlives the
// load; a refused file leaves the resource empty.
#include "app/resource/cResource.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class KxDTI;
namespace nDraw {
class IndexBuffer;
class Material;
class VertexBuffer;
}  // namespace nDraw

class rModel : public cResource {
    KX_DECLARE_CLASS(rModel)

public:
    static constexpr u32 MAGIC = 0x00444F4D;  // "MOD\0"
    static constexpr u16 VERSION = 211;
    static constexpr u32 MAX_JOINTS = 255;
    static constexpr u32 PARTS_LIMIT = 512;  // the units' part-visibility bits
    static constexpr u32 MAX_UPDATE_SIZE = 4096;
    static constexpr u32 NAME_SIZE = 128;
    static constexpr u32 JOINT_MAP_SIZE = 256;
    static constexpr u8 NO_JOINT = 255;
    static constexpr u32 INLINE_MATERIALS = 4;
    // Files larger than this are refused before anything is staged.
    static constexpr u64 MAX_FILE_SIZE = 1ull << 30;

    struct Header {
        u32 mMagic;
        u16 mVersion;
        u16 mJointNum;
        u16 mPrimitiveNum;
        u16 mMaterialNum;
        u32 mVertexNum;
        u32 mIndexNum;
        u32 mPolygonNum;
        u32 mVertexDataSize;
        u32 mReserved0;
        u32 mPartNum;
        u32 mReserved1;
        u64 mJointOffset;
        u64 mPartOffset;
        u64 mMaterialOffset;
        u64 mPrimitiveOffset;
        u64 mVertexOffset;
        u64 mIndexOffset;
        u64 mExtraOffset;
        f32 mSphere[4];
        f32 mBoxMin[4];
        f32 mBoxMax[4];
        s32 mLODDist[4];  // mid, low, two words not read
    };
    static_assert(sizeof(Header) == 160);

    struct JointInfo {
        u8 mNo;
        u8 mParent;
        u8 mSymmetry;
        u8 mReserved;
        f32 mRadius;
        f32 mLength;
        f32 mOffset[3];
    };
    static_assert(sizeof(JointInfo) == 24);

    struct PartInfo {
        u32 mPartsNo;
        u8 mReserved[28];
    };
    static_assert(sizeof(PartInfo) == 32);

    struct BoundInfo {
        u32 mJoint;
        u8 mReserved[12];
        KxVector4 mSphere;
        KxVector4 mMin;
        KxVector4 mMax;
        KxMatrix44 mObb;  // rows x axis, y axis, z axis, centre
        KxVector4 mHalf;
    };
    static_assert(sizeof(BoundInfo) == 144);

    struct Primitive {
        u32 mPassMask;
        u32 mAttr;  // bits 0-11 parts number, 12-23 material index, 24-31 LOD mask
        u8 mFlags;  // bit 0 enabled, bit 2 own depth sort, bit 3 shader flag, bits 4-7 vertex kind
        u8 mPriority;
        u8 mStride;
        u8 mTopology;  // bits 0-5
        u8 mReserved0[4];
        u32 mVertexOffset;
        u32 mVertexFormat;
        u32 mFirstIndex;
        u32 mIndexNum;
        u32 mBaseVertex;
        u8 mReserved1;
        u8 mBoundNum;
        u16 mBatchNo;
        u8 mReserved2[8];
        // The primitive's first bounding record; null when its run starts
        // past the array (a last primitive with no records), which draws
        // then treat as "no bounds of its own".
        BoundInfo* mpBound;

        u32 getPartsNo() const { return mAttr & 0xFFF; }
        u32 getMaterialNo() const { return mAttr >> 12 & 0xFFF; }
        u32 getLODMask() const { return mAttr >> 24; }
        u32 getTopologyCode() const { return mTopology & 0x3F; }
        bool isEnabled() const { return (mFlags & 1) != 0; }
        u32 getVertexKind() const { return mFlags & 0xF0; }
    };
    static_assert(sizeof(Primitive) == 56);

    // Where a checked file keeps its sections (offsets from the file start).
    struct Layout {
        u32 mBoundNum = 0;
        u64 mJoints = 0, mParts = 0, mMaterials = 0, mPrimitives = 0, mVertices = 0, mIndices = 0;
        u32 mExtraPoints = 0;
        u16 mUpdateWidth = 0, mUpdateHeight = 0;
        u64 mExtraOffsets = 0, mExtraA = 0, mExtraB = 0;
        u32 mExtraASize = 0, mExtraBSize = 0;
    };
    // The whole file checked: false when anything lies outside the file or
    // its section, or indexes past what it indexes.
    static bool checkFile(const u8* file, u64 size, Layout& layout);

    // The material resource a model binds its materials from, and its
    // look-up by name (null when the resource holds no such material). Set
    // by the material resource's class; unset, every slot binds the shader
    // system's default material.
    using FindMaterial = nDraw::Material* (*)(cResource* materials, const char* name);
    static void setMaterialSource(KxDTI* record, FindMaterial find);
    static KxDTI* getMaterialClass();
    static nDraw::Material* findMaterial(cResource* materials, const char* name);

    rModel();
    ~rModel() override;

    const char* getExtension() override { return "mod"; }
    void buildPropertyList(KxPropertyList& list) override;
    bool load(KxStream& stream) override;
    bool postLoad() override;
    void unload() override;
    // The shared material of slot `slot`; null past the count.
    virtual nDraw::Material* getMaterial(u32 slot);
    virtual cResource* getMaterialData() { return mpMaterialData; }

    // The first primitive with this parts number; 0 when none has it.
    u32 findPrimitiveByParts(u32 partsNo) const;
    // The entry shown as frame `frame` of a model particle: the primitive
    // whose parts number equals it, 0 when none does.
    u32 findFrameIndex(u32 frame) const { return findPrimitiveByParts(frame); }
    u16 getUpdateWidth() const { return mUpdateWidth; }
    u16 getUpdateHeight() const { return mUpdateHeight; }
    // The name of material slot `slot`; null past the count or without names.
    const char* getMaterialName(u32 slot) const;
    // The largest parts number of the part records; -1 without records.
    s32 getLargestPartsNo() const;

    u32 mJointNum = 0;
    u32 mPrimitiveNum = 0;
    u32 mPolygonNum = 0;
    u32 mVertexNum = 0;
    u32 mIndexNum = 0;
    u32 mMaterialNum = 0;
    u32 mPartNum = 0;
    u32 mVertexDataSize = 0;
    u32 mBoundNum = 0;
    JointInfo* mpJointInfo = nullptr;
    KxMatrix44* mpLocalMatrix = nullptr;
    KxMatrix44* mpInverseMatrix = nullptr;
    PartInfo* mpPartInfo = nullptr;
    BoundInfo* mpBoundInfo = nullptr;
    Primitive* mpPrimitive = nullptr;
    char (*mpMaterialName)[NAME_SIZE] = nullptr;
    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
    nDraw::IndexBuffer* mpIndexBuffer = nullptr;
    KxVector4 mBoundingSphere;
    KxVector3 mBoundingBoxMin;
    KxVector3 mBoundingBoxMax;
    s32 mLODDist[4] = {};  // mid, low, two words kept
    KxVector3 mPositionOffset;
    f32 mPositionScale = 1.0f;
    u8 mJointMap[JOINT_MAP_SIZE];
    cResource* mpMaterialData = nullptr;
    nDraw::Material** mpMaterials = nullptr;
    nDraw::Material* mMaterialStorage[INLINE_MATERIALS] = {};
    u32 mExtraPresent = 0;
    u32 mExtraPointNum = 0;
    u16 mUpdateWidth = 0;
    u16 mUpdateHeight = 0;
    u32* mpExtraOffsets = nullptr;
    nDraw::VertexBuffer* mpExtraVertexBuffer[2] = {};

private:
    // Fills the tables from a checked file; false when the data block
    // cannot be allocated.
    bool build(const u8* file, const Layout& layout);
    void numberBatches();
    void createBuffers(const u8* file, const Layout& layout);
    void releaseMaterials(bool releaseEach);

    void* mpDataBlock = nullptr;
};
