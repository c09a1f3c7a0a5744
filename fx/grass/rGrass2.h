#pragma once
// rGrass2 ("gr2"): a grass field described by its ground. Each cluster holds
// painted source triangles (three channel weights, density, colour and
// height per vertex) and a 5 x 5 grid of cells that reserves, per cell and
// channel, a run of blade slots. Blades are generated from the triangles by
// a per-cluster xorshift generator, at load, a few attempts a frame by the
// drawing unit (mOnlineMode), or are stored generated (mBaked). Each channel
// draws with the eight settings of one rGrass2Setting.
//
// File (little-endian): "PGRS", u16 9, bytes 5 and 3; u32 online, baked,
// channel mask; f32 density, cluster size, min and max threshold, min and
// max scale, axis blend, axis offset; the box (6 x f32); u32 cluster count
// and the clusters; three setting references (u32 length, 0 for none, then
// the NUL-terminated path).
#include "app/resource/cResource.h"
#include "core/math/KxVector.h"
#include "fx/grass/GrassFileReader.h"

class KxBinaryWriter;
class rGrass2Setting;
namespace nDraw {
class VertexBuffer;
}

class rGrass2 : public cResource {
    KX_DECLARE_CLASS(rGrass2)

public:
    static constexpr u32 TAG = 0x53524750;  // "PGRS"
    static constexpr u16 VERSION = 9;
    static constexpr u8 HEADER_BYTE_6 = 5;
    static constexpr u8 HEADER_BYTE_7 = 3;
    static constexpr u32 CHANNELS = 3;
    static constexpr u32 CELL_ROWS = 5;
    static constexpr u32 CELLS = CELL_ROWS * CELL_ROWS;
    static constexpr u32 BLADE_VERTICES = 8;
    static constexpr u32 VERTEX_BYTES = 8;
    static constexpr u32 BLADE_BYTES = BLADE_VERTICES * VERTEX_BYTES;
    static constexpr u32 CELL_RECORD_BYTES = 48;
    static constexpr u32 TRIANGLE_RECORD_BYTES = 148;
    static constexpr u32 NO_MAP = 0xFFFFFFFF;
    static constexpr u32 PATH_BUFFER = 128;
    static constexpr u32 UNLIMITED = 0xFFFFFFFF;
    // Blade slots of one cluster the reader accepts (64 MiB of vertices);
    // the slot count sizes the generation's CPU array.
    static constexpr u64 MAX_CLUSTER_SLOTS = 1u << 20;
    // Platform codes whose files are written big-endian.
    static constexpr u32 PLATFORM_SWAPPED_A = 8192;
    static constexpr u32 PLATFORM_SWAPPED_B = 16384;

    struct Cell {
        KxVector4 mMin;
        KxVector4 mMax;
        u32 mFirst[CHANNELS] = {};
        u32 mCount[CHANNELS] = {};
        // The box inclusive on each axis.
        bool contains(const KxVector3& p) const;
        void clear();
    };

    struct Triangle {
        KxVector3 mPos[3];
        f64 mCumulativeArea = 0.0;
        u8 mWeight[3][CHANNELS] = {};
        u8 mDensity[3] = {};
        u8 mColor[3] = {};
        u8 mHeight[3] = {};
        f32 mU[3] = {};
        f32 mV[3] = {};
        u32 mColorMap = NO_MAP;
        u32 mHeightMap = NO_MAP;
        // The unit normal of (p1 - p0) x (p2 - p0); shorter than 2^-23 it
        // stays unnormalised.
        KxVector3 getNormal() const;
    };

    class BladeCache {
    public:
        // From the global allocator; null without memory.
        static BladeCache* create();
        static void destroy(BladeCache* cache);
        virtual ~BladeCache();

        // Counters and done flag zeroed, cells emptied, the buffer and CPU
        // array released.
        void reset();

        u32 mAttempts = 0;
        u32 mBlades = 0;
        u32 mChannelBlades[CHANNELS] = {};
        bool mDone = false;
        u32 mDelay = 0;
        // While generating, the blades each run holds; once done, the runs
        // as packed in the vertex buffer.
        Cell mCells[CELLS];
        u8* mpVertices = nullptr;
        // The blades' slots the CPU array holds.
        u32 mSlots = 0;
        nDraw::VertexBuffer* mpVertexBuffer = nullptr;
    };

    struct Cluster {
        u32 mRandom[4] = {};
        KxVector4 mMin;
        KxVector4 mMax;
        Triangle* mpTriangles = nullptr;
        u32 mTriangleCount = 0;
        u32 mBladeCount[CHANNELS] = {};
        f64 mTotalArea = 0.0;
        Cell mCells[CELLS];
        BladeCache* mpCache = nullptr;

        u64 slotCount() const { return u64(mBladeCount[0]) + mBladeCount[1] + mBladeCount[2]; }
        void seed();
        // The next xorshift output.
        u32 next();
        f32 nextUnit() { return f32(next()) * 2.3283064e-10f; }
    };

    rGrass2();
    ~rGrass2() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "gr2"; }
    // False, changing nothing, for a wrong header; false, leaving the
    // resource empty, for counts, runs or areas the bytes do not hold.
    bool load(KxStream& stream) override;
    bool loadBytes(const u8* bytes, u64 size);
    // The base's save writes nothing: a field is written for a platform.
    bool save(KxStream&) override { return false; }
    bool convertWrite(KxStream& stream, u32 platform) override { return save(stream, platform); }
    bool save(KxStream& stream, u32 platform);
    void unload() override;

    // Every cluster's cache rebuilt with unlimited attempts (not online).
    virtual void generateAll();
    // Up to `maxAttempts` generation attempts of the cluster into the cache.
    void generate(Cluster& cluster, BladeCache& cache, u32 maxAttempts);
    // The maps behind the colour and height indices are white.
    virtual void sampleMap(KxVector4& out, u32 map, f32 u, f32 v) const;

    u32 getClusterNum() const { return mClusterCount; }
    Cluster* getCluster(u32 index) const { return index < mClusterCount ? &mpClusters[index] : nullptr; }
    rGrass2Setting* getSetting(u32 channel) const { return channel < CHANNELS ? mpSetting[channel] : nullptr; }
    void setSetting(u32 channel, rGrass2Setting* setting);

    bool mOnlineMode = false;
    bool mBaked = true;
    u32 mChannelMask = 0xFFFFFFFF;
    f32 mAxisBlend = 1.0f;
    f32 mAxisOffset = 0.0f;
    f32 mMinThreshold = 0.1f;
    f32 mMaxThreshold = 1.0f;
    f32 mMinScale = 0.2f;
    f32 mMaxScale = 1.0f;
    f32 mClusterSize = 5000.0f;
    f32 mDensity = 1.0f;
    KxVector4 mAABB[2];
    rGrass2Setting* mpSetting[CHANNELS] = {};

private:
    struct Header {
        u32 mTag = 0;
        u16 mVersion = 0;
        u8 mByte6 = 0;
        u8 mByte7 = 0;
    };
    bool readFields(nGrassFile::Reader& reader);
    bool readCluster(nGrassFile::Reader& reader, Cluster& cluster);
    bool readCache(nGrassFile::Reader& reader, const Cluster& cluster, BladeCache& cache);
    bool readTriangles(nGrassFile::Reader& reader, Cluster& cluster);
    bool readSetting(nGrassFile::Reader& reader, u32 channel);
    void writeCluster(KxBinaryWriter& writer, const Cluster& cluster, u32 platform) const;
    // One accepted blade written at its slot; false for a rejected attempt.
    bool attempt(Cluster& cluster, BladeCache& cache, bool& oddBefore, bool& first);
    static u8* packBlades(const Cluster& cluster, BladeCache& cache);
    void finish(const Cluster& cluster, BladeCache& cache);

    Cluster* mpClusters = nullptr;
    u32 mClusterCount = 0;
};
