#pragma once
// rGrass ("grs"): a grass field. One packed vertex buffer holds every blade;
// the field is cut into clusters (a run of blades with its own
// dequantisation box), up to eight blade settings give shape, size,
// textures, colours and wind, and a box tree over the clusters is walked by
// the drawing unit every frame.
//
// File (little-endian, unpadded): u32 "GRS\0", u16 version 4048, 2 reserved
// bytes, u8 mUseComp, u32 mBladeType, u32 mVertexTotal, u32 mVertexStride,
// f32 mMaxLength, mVertexTotal x mVertexStride vertex bytes, u32 cluster
// count and 44-byte cluster records, u32 setting count and setting records
// (848 bytes, then three texture references: u32 length L with the zero,
// and when L is not 0 a u32 class id and L path bytes).
#include <vector>

#include "app/resource/cResource.h"
#include "core/container/KxArray.h"
#include "core/math/KxColor.h"
#include "core/math/KxHermiteCurve.h"
#include "core/math/KxVector.h"
#include "fx/grass/GrassFileReader.h"

class cDraw;
namespace nDraw {
class VertexBuffer;
}

class rGrass : public cResource {
    KX_DECLARE_CLASS(rGrass)

public:
    static constexpr u32 MAGIC = 0x00535247;
    static constexpr u16 VERSION = 4048;
    static constexpr u32 HEADER_BYTES = 25;
    static constexpr u32 CLUSTER_BYTES = 44;
    static constexpr u32 SETTING_BYTES = 848;
    static constexpr u32 SETTING_COUNT = 8;
    // A texture path with its terminating zero fills at most this many bytes.
    static constexpr u32 PATH_BUFFER = 272;
    static constexpr u32 BLADE_CHAIN = 1;
    static constexpr u32 CHAIN_VERTICES = 8;
    static constexpr u32 CHAIN_INDICES = 18;
    static constexpr u32 QUAD_VERTICES = 4;
    static constexpr u32 QUAD_INDICES = 6;

    class cChainGrass : public KxObject {
        KX_DECLARE_CLASS(rGrass::cChainGrass)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        KxVector3 mDirection{0.32f, 0.95f, 0.08f, 0.0f};
        f32 mPower = 24.0f;
        f32 mTheta = 0.1f;
    };

    // The blade setting record, shared with the second grass kind.
    class cSetting : public KxObject {
        KX_DECLARE_CLASS(rGrass::cSetting)

    public:
        static constexpr u32 TABLE_ROWS = 16;

        cSetting();
        // Releases the three textures.
        ~cSetting() override;
        cSetting(const cSetting&) = delete;
        cSetting& operator=(const cSetting&) = delete;

        void buildPropertyList(KxPropertyList& list) override;
        // The record and its texture references; the reader has checked that
        // the bytes hold them (GrassFileLayout).
        virtual bool load(nGrassFile::Reader& reader);
        virtual bool save(KxStream& stream) const;

        // The chain blades' tables from the scale, aspect, weight curve and
        // chain parameters; loading never runs it.
        void buildBladeTables();
        f32 getScale() const { return mScale; }
        void setScale(f32 scale);
        f32 getAspect() const { return mAspect; }
        void setAspect(f32 aspect);
        cResource* getAlbedoMap() const { return mpAlbedoMap; }
        cResource* getMaskMap() const { return mpMaskMap; }
        cResource* getNormalMap() const { return mpNormalMap; }
        void setAlbedoMap(cResource* texture) { bindTexture(mpAlbedoMap, texture); }
        void setMaskMap(cResource* texture) { bindTexture(mpMaskMap, texture); }
        void setNormalMap(cResource* texture) { bindTexture(mpNormalMap, texture); }
        // The four tables as one block of 64 rows.
        const KxVector4* getTables() const { return mPositionTable; }

        f32 mRatio = 0.0f;
        // Contiguous: positions (w the wind weight), normals, tangents,
        // texture coordinates; rows 0-7 blade 0, rows 8-15 blade 1.
        KxVector4 mPositionTable[TABLE_ROWS];
        KxVector4 mNormalTable[TABLE_ROWS];
        KxVector4 mTangentTable[TABLE_ROWS];
        KxVector4 mTexCoordTable[TABLE_ROWS];
        KxHermiteCurve mWeightCurve;
        f32 mRootWeight = 0.0f;
        f32 mTipWeight = 1.0f;
        cChainGrass mChainGrassParams[2];
        cResource* mpAlbedoMap = nullptr;
        cResource* mpMaskMap = nullptr;
        cResource* mpNormalMap = nullptr;
        f32 mSpecularPower = 5.0f;
        f32 mTranslucent = 1.0f;
        f32 mScale = 100.0f;
        f32 mAspect = 1.0f;
        f32 mBegin = 0.0f;
        f32 mWidth = 0.0f;
        KxColor mColorOne{255, 255, 255, 0};
        KxColor mColorTwo{255, 255, 255, 0};
        f32 mAmplification = 100.0f;
        f32 mFrequency = 1.0f;
        f32 mWindPhase = 0.0f;
        f32 mWindBlend = 0.0f;
        KxVector4 mBaseColor{1.0f, 1.0f, 1.0f, 1.0f};
        KxVector4 mColorRange{};

    private:
        // Releases the old texture; a resource whose attribute word has bit 3
        // stands for the texture of its own path, which is held instead.
        static void bindTexture(cResource*& field, cResource* texture);
        static bool readTexture(nGrassFile::Reader& reader, cResource*& field);
        static bool writeTexture(KxStream& stream, const cResource* texture);
        void buildBlade(u32 blade);
        cResource* getAlbedoValue() const { return mpAlbedoMap; }
        cResource* getMaskValue() const { return mpMaskMap; }
        cResource* getNormalValue() const { return mpNormalMap; }
    };

    class cCluster : public KxObject {
        KX_DECLARE_CLASS(rGrass::cCluster)

    public:
        cCluster();
        void buildPropertyList(KxPropertyList& list) override;
        virtual bool load(nGrassFile::Reader& reader);
        virtual bool save(KxStream& stream) const;
        // Indexed draws of the bound index pattern: `count` indices in
        // batches of `batch`, the base vertex starting at mVertexBase +
        // `first` and moving by `advance` after each full batch.
        void drawBatches(cDraw& draw, u32 count, u32 batch, u32 first, u32 advance) const;

        // The cluster's culling box: offset .. offset + scale.
        KxVector3 boxMin() const;
        KxVector3 boxMax() const;
        const KxVector4* currentWind() const { return mWindSamples[mWindIndex & 1]; }

        u32 mIndexCount = 0;
        u32 mVertexCount = 0;
        s32 mVertexBase = 0;
        f32 mCameraDistance = 0.0f;
        KxVector4 mDequantizationCoordScale{};
        KxVector4 mDequantizationCoordOffset{};
        u8 mWindIndex = 0;
        // Per block: 4 previous and 4 current wind vectors at the corners.
        KxVector4 mWindSamples[2][8];
    };

    // A box with its cluster (a leaf) or none (an inner node). Nodes and
    // volumes come from the global allocator, as plain objects.
    class cClusterVolume : public KxObject {
    public:
        enum Ownership : u8 { DATA_NOT_OWNED = 0, DATA_DELETED = 1, DATA_FREED = 2 };

        ~cClusterVolume() override;
        void buildPropertyList(KxPropertyList& list) override;
        static cClusterVolume* make(cCluster* data, const KxVector3& min, const KxVector3& max, u8 ownership);

        cCluster* mpData = nullptr;
        KxVector3 mAABB[2];
        u8 mOwnership = DATA_NOT_OWNED;
    };

    class cClusterNode : public KxObject {
    public:
        static cClusterNode* make();

        cClusterVolume* mpVolume = nullptr;
        cClusterNode* mpRight = nullptr;
        cClusterNode* mpLeft = nullptr;
    };

    class cClusterTree {
    public:
        static constexpr u32 NO_EXCLUDED_AXIS = 128;
        enum Axis : u32 { AXIS_X = 0, AXIS_Z = 1, AXIS_Y = 2 };

        cClusterTree();
        virtual ~cClusterTree();
        cClusterTree(const cClusterTree&) = delete;
        cClusterTree& operator=(const cClusterTree&) = delete;

        // The tree over the leaf array, which it then owns; false without
        // memory (the tree is then empty).
        virtual bool build(u32 excludedAxis);
        // Every node and volume, and any leaves not yet built into a tree.
        void clear();
        bool addLeaf(cClusterVolume* leaf);

        // The built tree in walking order (depth first, left first) in one
        // block: each node's box, its cluster (leaves only) and the index
        // just past its subtree, so a walk that drops a node jumps over its
        // subtree. A walk reads this block instead of chasing node, volume
        // and cluster pointers scattered over the heap.
        struct FlatNode {
            KxVector3 mMin;
            KxVector3 mMax;
            const cClusterVolume* mpVolume;
            cCluster* mpData;
            u32 mSkip;
        };
        const FlatNode* getFlatNodes() const { return mFlat.data(); }
        u32 getFlatNodeCount() const { return u32(mFlat.size()); }

        cClusterNode* getRoot() const { return mpRoot; }
        u32 getLeafCount() const { return mLeafCount; }
        u32 getPendingLeafCount() const { return mLeaves.getLength(); }

        // Reorder the leaves [0, n) about their median on one axis; the
        // count before the cut.
        static u32 splitX(cClusterVolume** leaves, u32 n);
        static u32 splitY(cClusterVolume** leaves, u32 n);
        static u32 splitZ(cClusterVolume** leaves, u32 n);

    private:
        static u32 split(cClusterVolume** leaves, u32 n, u32 component);
        static u32 nextAxis(u32 axis, u32 excluded);
        static void deleteNodes(cClusterNode* root);
        void flatten();

        u32 mLeafCount = 0;
        cClusterNode* mpRoot = nullptr;
        KxArray mLeaves;
        std::vector<FlatNode> mFlat;
    };

    // Where a checked file keeps its parts.
    struct Layout {
        bool mUseComp = false;
        u16 mReserved = 0;
        u32 mBladeType = 0;
        u32 mVertexTotal = 0;
        u32 mVertexStride = 0;
        f32 mMaxLength = 0.0f;
        u32 mVertexBytes = 0;
        u32 mClusterCount = 0;
        u64 mClustersAt = 0;
        u32 mSettingCount = 0;
        u64 mSettingsAt = 0;
    };

    rGrass();
    ~rGrass() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "grs"; }
    // False, leaving the resource as it was, for a wrong tag or version or
    // any count, run or path the bytes cannot hold (parse).
    bool load(KxStream& stream) override;
    bool loadBytes(const u8* bytes, u64 size);
    bool save(KxStream& stream) override;
    void unload() override;
    // Every check of the reader over a whole file, before anything is made.
    static bool parse(const u8* bytes, u64 size, Layout& out);

    bool isChain() const { return mBladeType == BLADE_CHAIN; }
    u32 verticesPerBlade() const { return isChain() ? CHAIN_VERTICES : QUAD_VERTICES; }
    u32 indicesPerBlade() const { return isChain() ? CHAIN_INDICES : QUAD_INDICES; }
    u32 getClusterNum() const { return mClusters.getLength(); }
    cCluster* getCluster(u32 index) const { return static_cast<cCluster*>(mClusters.get(index)); }
    cSetting& getSetting(u32 index) { return mSettingList[index % SETTING_COUNT]; }
    nDraw::VertexBuffer* getVertexBuffer() const { return mpVertexBuffer; }

    cClusterTree mClusterTree;
    KxArray mClusters;
    bool mUseComp = true;
    u32 mVertexTotal = 0;
    u32 mVertexStride = 12;
    u32 mBladeType = 0;
    f32 mMaxLength = 100.0f;
    nDraw::VertexBuffer* mpVertexBuffer = nullptr;
    cSetting mSettingList[SETTING_COUNT];

private:
    static bool checkClusters(const u8* bytes, const Layout& layout);
    static bool checkSettings(nGrassFile::Reader& reader, u32 count);
    bool readClusters(nGrassFile::Reader& reader, u32 count);
    bool writeVertices(KxStream& stream) const;

    u16 mReserved = 0;
};
