#include "fx/effect/rVertices.h"

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"

KX_DEFINE_CLASS(rVertices, cResource, 0);

rVertices::rVertices() { mAttr = ATTR; }

rVertices::~rVertices() { freeData(); }

void rVertices::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rVertices::getResourceSize>(this, "mResourceSize", KX_PROP_TYPE_U32, PROPERTY_ATTR));
    list.add(KxProperty::accessor<&rVertices::getVertexNum>(this, "mVertexNum", KX_PROP_TYPE_U32, PROPERTY_ATTR));
}

bool rVertices::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    if (!file.holdsHeader(HEADER_BYTES, MAGIC, VERSION)) return false;
    const u32 bodySize = file.word(8);
    const u32 count = file.word(12);
    if (bodySize == 0 || bodySize > file.size() - HEADER_BYTES || count > bodySize / VERTEX_BYTES) return false;
    freeData();
    mpData = reinterpret_cast<f32*>(nEffectFile::copyBody(&DTI, file.bytes() + HEADER_BYTES, bodySize));
    if (mpData == nullptr) return false;
    mDataSize = bodySize;
    mVertexNum = count;
    return true;
}

bool rVertices::save(KxStream& stream) {
    if (mpData == nullptr) return false;
    const u32 words[4] = {MAGIC, VERSION, mDataSize, mVertexNum};
    return nEffectFile::writeWhole(stream, words, sizeof words, mpData, mDataSize);
}

void rVertices::unload() {
    freeData();
    mAttr = ATTR;
}

void rVertices::freeData() {
    nEffectFile::freeBody(&DTI, mpData);
    mpData = nullptr;
    mDataSize = 0;
    mVertexNum = 0;
}
