#include "render/primitive/PrimVertex.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(nPrim::PrimVertex, KxObject, 0);

namespace nPrim {

void PrimVertex::buildPropertyList(KxPropertyList& list) {
    struct Attribute {
        u32 mBit;
        const char* mpName;
        u16 mType;
        void* mpField;
    };
    const Attribute attributes[] = {
        {SELECT_POS, "mPos", KX_PROP_TYPE_FLOAT3, &mPos},
        {SELECT_COLOR, "mColor", KX_PROP_TYPE_COLOR, &mColor},
        {SELECT_SCALE, "mScale", KX_PROP_TYPE_F32, &mScale},
        {SELECT_HDR_INTENSITY, "mHdrIntensity", KX_PROP_TYPE_U32, &mHdrIntensity},
        {SELECT_BINORMAL, "mBinormal", KX_PROP_TYPE_U32, &mBinormal},
        {SELECT_TEXCOORD, "mTexCoordU", KX_PROP_TYPE_F32, &mTexCoordU},
        {SELECT_TEXCOORD, "mTexCoordV", KX_PROP_TYPE_F32, &mTexCoordV},
        {SELECT_NORMAL, "mNormal", KX_PROP_TYPE_VECTOR3, &mNormal},
        {SELECT_TANGENT, "mTangent", KX_PROP_TYPE_VECTOR3, &mTangent},
    };
    for (const Attribute& attribute : attributes) {
        if ((mSelection & attribute.mBit) != 0) {
            list.add(KxProperty::field(this, attribute.mpName, attribute.mType, attribute.mpField));
        }
    }
}

namespace {

u64 startDefaultStateWord() {
    u64 word = 0;
    const u64 low = ((word & 0xFFFFFFFFull) & 0x3FF001Full) | 0x20;
    return (word & ~0xFFFFFFFFull) | low;
}

}  // namespace

u64& defaultStateWord() {
    static u64 word = startDefaultStateWord();
    return word;
}

}  // namespace nPrim
