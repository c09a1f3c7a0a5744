#include "fx/grass/rGrass.h"

#include <cstdint>
#include <vector>

#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "fx/grass/GrassVertexBuffer.h"
#include "render/objects/DrawGeometryBuffer.h"

KX_DEFINE_CLASS(rGrass, cResource, 0);

rGrass::rGrass() {
    mAttr = 0x12;
    mClusters.setAutoDelete(true);
    mSettingList[0].mRatio = 1.0f;
}

rGrass::~rGrass() { unload(); }

void rGrass::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::fieldArray(this, "mSettingList", KX_PROP_TYPE_CLASS, mSettingList, SETTING_COUNT,
                                      KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mClusters", KX_PROP_TYPE_CLASS, &mClusters, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mUseComp", KX_PROP_TYPE_BOOL, &mUseComp, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mMaxLength", KX_PROP_TYPE_F32, &mMaxLength, KX_PROP_READONLY));
}

void rGrass::unload() {
    mClusters.deleteAll(true);
    mClusterTree.clear();
    if (mpVertexBuffer != nullptr) mpVertexBuffer->release();
    mpVertexBuffer = nullptr;
}

bool rGrass::checkClusters(const u8* bytes, const Layout& layout) {
    const bool chain = layout.mBladeType == BLADE_CHAIN;
    const u64 perBladeVertices = chain ? CHAIN_VERTICES : QUAD_VERTICES;
    const u64 perBladeIndices = chain ? CHAIN_INDICES : QUAD_INDICES;
    for (u32 i = 0; i < layout.mClusterCount; ++i) {
        const u64 at = layout.mClustersAt + u64(i) * CLUSTER_BYTES;
        const s32 base = nEffectFile::readAt<s32>(bytes, at);
        const u32 vertices = nEffectFile::readAt<u32>(bytes, at + 4);
        const u32 indices = nEffectFile::readAt<u32>(bytes, at + 8);
        if (base < 0 || u64(base) + vertices > layout.mVertexTotal) return false;
        // The blades that the index count draws must lie in the cluster's run.
        const u64 blades = (u64(indices) + perBladeIndices - 1) / perBladeIndices;
        if (blades * perBladeVertices > vertices) return false;
    }
    return true;
}

bool rGrass::checkSettings(nGrassFile::Reader& reader, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        if (!reader.skip(SETTING_BYTES)) return false;
        for (u32 t = 0; t < 3; ++t) {
            u32 length = 0;
            if (!reader.take(length)) return false;
            if (length == 0) continue;
            if (length > PATH_BUFFER || !reader.skip(4) || !reader.skip(length)) return false;
        }
    }
    return true;
}

bool rGrass::parse(const u8* bytes, u64 size, Layout& out) {
    nGrassFile::Reader reader{bytes, bytes != nullptr ? size : 0, 0};
    u32 magic = 0;
    u16 version = 0;
    if (!reader.take(magic) || !reader.take(version) || magic != MAGIC || version != VERSION) return false;
    Layout layout;
    u8 useComp = 0;
    if (!reader.take(layout.mReserved) || !reader.take(useComp) || !reader.take(layout.mBladeType) ||
        !reader.take(layout.mVertexTotal) || !reader.take(layout.mVertexStride) || !reader.take(layout.mMaxLength)) {
        return false;
    }
    layout.mUseComp = useComp != 0;
    const u64 vertexBytes = u64(layout.mVertexTotal) * layout.mVertexStride;
    if (vertexBytes > UINT32_MAX || !reader.skip(vertexBytes)) return false;
    layout.mVertexBytes = u32(vertexBytes);
    if (!reader.take(layout.mClusterCount) || u64(layout.mClusterCount) * CLUSTER_BYTES > reader.left()) return false;
    layout.mClustersAt = reader.mAt;
    reader.mAt += u64(layout.mClusterCount) * CLUSTER_BYTES;
    if (!checkClusters(bytes, layout)) return false;
    if (!reader.take(layout.mSettingCount) || layout.mSettingCount > SETTING_COUNT) return false;
    layout.mSettingsAt = reader.mAt;
    if (!checkSettings(reader, layout.mSettingCount)) return false;
    out = layout;
    return true;
}

bool rGrass::readClusters(nGrassFile::Reader& reader, u32 count) {
    if (!mClusters.reserve(count)) return false;
    for (u32 i = 0; i < count; ++i) {
        cCluster* cluster = kxNew<cCluster>();
        if (cluster == nullptr) return false;
        if (!cluster->load(reader) || !mClusters.push(cluster)) {
            kxDelete(cluster);
            continue;
        }
        // The leaf reaches mMaxLength beyond the cluster's top and sides,
        // never below its ground.
        const KxVector3 o = cluster->boxMin();
        const KxVector3 s{cluster->mDequantizationCoordScale.x, cluster->mDequantizationCoordScale.y,
                          cluster->mDequantizationCoordScale.z, 0.0f};
        const f32 l = mMaxLength;
        cClusterVolume* leaf = cClusterVolume::make(cluster, {o.x - l, o.y, o.z - l, 0.0f},
                                                    {o.x + s.x + l, o.y + s.y + l, o.z + s.z + l, 0.0f},
                                                    cClusterVolume::DATA_NOT_OWNED);
        if (leaf == nullptr) return false;
        if (!mClusterTree.addLeaf(leaf)) {
            kxDelete(leaf);
            return false;
        }
    }
    return true;
}

bool rGrass::loadBytes(const u8* bytes, u64 size) {
    Layout layout;
    if (!parse(bytes, size, layout)) return false;
    nDraw::VertexBuffer* buffer = nullptr;
    if (layout.mVertexBytes != 0) {
        buffer = nGrassDraw::makeVertexBuffer(bytes + HEADER_BYTES, layout.mVertexBytes);
        if (buffer == nullptr) return false;
    }
    unload();
    mpVertexBuffer = buffer;
    mReserved = layout.mReserved;
    mUseComp = layout.mUseComp;
    mBladeType = layout.mBladeType;
    mVertexTotal = layout.mVertexTotal;
    mVertexStride = layout.mVertexStride;
    mMaxLength = layout.mMaxLength;
    nGrassFile::Reader reader{bytes, size, layout.mClustersAt};
    if (!readClusters(reader, layout.mClusterCount) || !mClusterTree.build(cClusterTree::NO_EXCLUDED_AXIS)) {
        unload();
        return false;
    }
    reader.mAt = layout.mSettingsAt;
    bool ok = true;
    for (u32 i = 0; i < layout.mSettingCount; ++i) ok = mSettingList[i].load(reader) && ok;
    return ok;
}

bool rGrass::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    return loadBytes(file.bytes(), file.size());
}

bool rGrass::writeVertices(KxStream& stream) const {
    const u64 size = u64(mVertexTotal) * mVertexStride;
    if (size == 0) return true;
    const void* bytes = mpVertexBuffer != nullptr ? mpVertexBuffer->lock(0) : nullptr;
    bool ok;
    if (bytes != nullptr) {
        ok = stream.write(bytes, u32(size)) == size;
        mpVertexBuffer->unlock();
    } else {
        // Keeps the layout that the counts promise.
        const std::vector<u8> zeros(size, 0);
        ok = stream.write(zeros.data(), u32(size)) == size;
    }
    return ok;
}

bool rGrass::save(KxStream& stream) {
    const u8 useComp = mUseComp ? 1 : 0;
    bool ok = nGrassFile::put(stream, MAGIC) && nGrassFile::put(stream, VERSION) && nGrassFile::put(stream, mReserved) && nGrassFile::put(stream, useComp);
    ok = ok && nGrassFile::put(stream, mBladeType) && nGrassFile::put(stream, mVertexTotal) && nGrassFile::put(stream, mVertexStride);
    ok = ok && nGrassFile::put(stream, mMaxLength) && writeVertices(stream);
    u32 kept = 0;
    for (u32 i = 0; i < getClusterNum(); ++i) kept += getCluster(i)->mVertexCount != 0;
    ok = ok && nGrassFile::put(stream, kept);
    for (u32 i = 0; ok && i < getClusterNum(); ++i) {
        if (getCluster(i)->mVertexCount != 0) ok = getCluster(i)->save(stream);
    }
    ok = ok && nGrassFile::put(stream, SETTING_COUNT);
    for (u32 i = 0; ok && i < SETTING_COUNT; ++i) ok = mSettingList[i].save(stream);
    return true;
}
