#pragma once
// rDynamicSbc ("dsc"): the skinned collision mesh of a model, fetched under
// the model's own path. Triangles over bind-pose vertices with up to four
// palette influences each, the palette of inverse bind matrices, attribute
// records, the palette index of each joint number and parts, lists of
// triangle numbers under a 32-bit identifier.
//
// The reader checks every count against the data left and every index
// against the array it names (vertices, palette entries in the influences a
// vertex uses, attribute records, triangles); a file that does not hold
// together leaves the resource empty.
#include "app/resource/cResource.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class KxBinaryWriter;
class KxBoundedReader;

class rDynamicSbc : public cResource {
    KX_DECLARE_CLASS(rDynamicSbc)

public:
    static constexpr u32 MAGIC = 0x63627364;  // "dsbc"
    static constexpr u32 VERSION = 2010092400;
    static constexpr u32 HEADER_SIZE = 28;
    static constexpr u32 JOINT_TABLE_SIZE = 256;
    static constexpr u8 NO_BONE = 255;
    static constexpr u32 INFLUENCES = 4;
    static constexpr u32 ATTR = 18;

    struct cTriangle {
        u16 mVertex[3];
        u16 mAttribute;
    };
    static_assert(sizeof(cTriangle) == 8);

    // The last 16 bytes travel with the file but mean nothing here.
    struct cBone {
        KxMatrix44 mInverseBind;
        u8 mUnused[16];
    };
    static_assert(sizeof(cBone) == 80);

    struct cAttribute {
        u32 mAttribute;
        u8 mUser[28];
    };
    static_assert(sizeof(cAttribute) == 32);

    struct cPart {
        u32 mId;
        u32* mpTriangles;
        u32 mCount;
    };

    rDynamicSbc();
    ~rDynamicSbc() override;
    rDynamicSbc(const rDynamicSbc&) = delete;
    rDynamicSbc& operator=(const rDynamicSbc&) = delete;

    const char* getExtension() override { return "dsc"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    bool postLoad() override { return true; }
    void unload() override { clear(); }

    // One "dsc" file from a bounded reader (as load reads it); false with
    // the resource empty on any fault.
    bool read(KxBoundedReader& reader);
    bool write(KxBinaryWriter& writer) const;
    // Frees every array; the triangle count keeps its value.
    void clear();

    u32 getVertexNum() const { return mVertexNum; }
    u32 getTriangleNum() const { return mTriangleNum; }
    u32 getBoneNum() const { return mBoneNum; }
    u32 getAttributeNum() const { return mAttributeNum; }
    u32 getPartsNum() const { return mPartsNum; }
    const cTriangle* getTriangles() const { return mpTriangles; }
    const u32* getBoneIndices() const { return mpBoneIndices; }
    const KxVector4* getPositions() const { return mpPositions; }
    const KxVector4* getWeights() const { return mpWeights; }
    const cBone* getBones() const { return mpBones; }
    const u8* getJointNoTable() const { return mJointNoTable; }
    // Null past the arrays.
    const cPart* getPart(u32 index) const { return index < mPartsNum ? &mpPartsTable[index] : nullptr; }
    const cAttribute* getAttribute(u32 index) const {
        return index < mAttributeNum ? &mpAttributes[index] : nullptr;
    }
    // Whether influence `slot` (0-3) of a weight vector takes part in the
    // skinning: the first always, a later one only while every weight from
    // the second up to it is not 0.
    static bool usesInfluence(const KxVector4& weights, u32 slot);

private:
    bool readHeader(KxBoundedReader& reader);
    bool allocateArrays();
    bool readArrays(KxBoundedReader& reader);
    bool readParts(KxBoundedReader& reader);
    bool indicesFit() const;
    bool vertexInfluencesFit(u32 vertex) const;

    cTriangle* mpTriangles = nullptr;
    u32* mpBoneIndices = nullptr;
    KxVector4* mpPositions = nullptr;
    KxVector4* mpWeights = nullptr;
    u32 mVertexNum = 0;
    u32 mTriangleNum = 0;
    cBone* mpBones = nullptr;
    u32 mBoneNum = 0;
    cAttribute* mpAttributes = nullptr;
    u32 mAttributeNum = 0;
    cPart* mpPartsTable = nullptr;
    u32 mPartsNum = 0;
    u8 mJointNoTable[JOINT_TABLE_SIZE];
};
