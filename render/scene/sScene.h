#pragma once
// The scene system: the table of every scene unit (lights, shadow regions,
// shadows, fogs, the tone-map control, grass winds), sorted once a frame by
// the kind each unit reports so that every kind is one contiguous range; a
// box tree of the local lights and one of the point and line winds; the
// texture-detail and SMAA options; the lighting switches.
#include <vector>

#include "app/main/sApp.h"
#include "app/unit/cSystem.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "render/camera/sOccluder.h"

class cDraw;
class cUnit;
class rTexture;
class cSceneLight;
class cSceneWind;
struct KxSphere;
namespace nDraw {
class InputLayout;
class Texture;
class VertexBuffer;
}  // namespace nDraw

class sScene : public cSystem {
    KX_DECLARE_CLASS(sScene)

public:
    static constexpr u32 DEFAULT_CAPACITY = 2048;
    static constexpr u32 KIND_NUM = 10;
    static constexpr u32 KIND_LOCAL_LIGHT = 0;
    static constexpr u32 KIND_GLOBAL_LIGHT = 1;
    static constexpr u32 KIND_SHADOW_REGION = 2;
    static constexpr u32 KIND_AMBIENT_LIGHT = 3;
    static constexpr u32 KIND_SHADOW = 4;
    static constexpr u32 KIND_FOG = 5;
    static constexpr u32 KIND_TONE_MAP = 6;
    static constexpr u32 KIND_WIND = 7;
    static constexpr u32 KIND_DIRECTIONAL_WIND = 8;
    static constexpr u32 KIND_OTHER = 9;
    static constexpr u32 TEXTURE_INFO_MAX = 128;
    static constexpr u32 TREE_LIGHTS = 0;
    static constexpr u32 TREE_WINDS = 1;
    static constexpr u32 BRUTE_FORCE_IDENTITY = 0xB219191E;
    static constexpr u32 APPROXIMATE_IDENTITY = 0x7A5B5920;

    // Where a unit sits in a tree; a null node: in none.
    struct BvhHandle {
        u32 mTree = 0;
        cDynamicBVHCollision::Node* mpNode = nullptr;
    };
    using Box = KxAABB;

    // What a unit kept in a tree offers the scene: lights (kind 0) and grass
    // winds (kind 7) derive from it.
    class TreeMember {
    public:
        virtual ~TreeMember() = default;
        // The handle, or null for a unit that never enters a tree.
        virtual BvhHandle* getBvhHandle() = 0;
        // False when the unit has no box (nothing is written then).
        virtual bool getBvhBox(Box& box) = 0;
        // Lights: the local-light flag. Winds: a point or line wind.
        virtual bool entersTree() const = 0;
    };

    struct KindRange {
        u32 mFirst = 0;
        u32 mCount = 0;
    };

    class TextureInfo : public KxObject {
        KX_DECLARE_CLASS(TextureInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        bool mEnable = true;
        const char* mName = nullptr;
        u32 mSlot = 0;
    };

    sScene();
    explicit sScene(u32 capacity);
    ~sScene() override;
    sScene(const sScene&) = delete;
    sScene& operator=(const sScene&) = delete;
    static sScene* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void clear() override;
    // Sorts the table and keeps both trees.
    void update() override;
    // The world origin moved: every tree box moves by `offset`.
    void translate(const KxVector4& offset);

    // Appends the unit (a full table ignores it); it takes part in the
    // lookups from the next sort on.
    void registerUnit(cUnit* unit);
    // The unit's first entry becomes null (the last entry is dropped), so a
    // draw thread reading the table never meets a freed unit; the next sort
    // closes the gaps.
    void unregisterUnit(cUnit* unit);
    void updateBvhNode(const Box& box, BvhHandle* handle);
    void removeFromBvh(BvhHandle* handle);

    u32 getUnitNum() const { return mUnitNum; }
    // Null entries are units unregistered since the last sort.
    cUnit* getUnit(u32 index) const { return index < mUnitNum ? mpUnits[index] : nullptr; }
    const KindRange& getKindRange(u32 kind) const { return mKindRanges[kind < KIND_NUM ? kind : KIND_OTHER]; }
    cDynamicBVHCollision* getTree(u32 index) const { return index < 2 ? mpTrees[index] : nullptr; }
    // The 64-bit key the table is sorted by.
    static u64 sortKey(cUnit* unit);

    u32 getTextureDetail() const { return mTextureDetail; }
    u32 getTextureMipLimit() const { return mTextureMipLimite; }
    u32 getSmaaQuality() const { return mSmaaQuality; }
    bool getUseApproximateLighting() const { return mUseApproximateLighting; }
    void setUseApproximateLighting(const bool& on);
    u32 getBruteForceIdentity() const { return mBruteForceIdentity; }
    const sApp::ValueName* getLightGroupNames() const;
    const sApp::ValueName* getWindGroupNames() const;
    // ---- System textures ----
    enum SystemTexture : u32 {
        TEX_SPHERE_MAP,
        TEX_AXIS_CUBE,
        TEX_FACE_INDEX_CUBE,
        TEX_FACE_COORD_CUBE,
        TEX_WHITE,
        TEX_GREY,
        TEX_BLACK,
        TEX_NOISE,
        TEX_DITHER,
        TEX_SMAA_AREA,
        TEX_SMAA_SEARCH,
        GENERATED_TEXTURE_NUM
    };
    enum SystemResource : u32 { RES_FONT, RES_DEFAULT_CUBE, RES_COMPARE, RES_DETAIL_FONT, SYSTEM_RESOURCE_NUM };
    static const char* const SYSTEM_RESOURCE_PATHS[SYSTEM_RESOURCE_NUM];
    // Loads the four system texture resources and makes the generated
    // textures; a missing font or default cube stops before any is made, a
    // missing detailed font before the SMAA tables.
    void createSystemTextures();
    void releaseSystemTextures();
    nDraw::Texture* getSystemTexture(SystemTexture which) const { return mpGeneratedTextures[which]; }
    nDraw::Texture* getResourceTexture(SystemResource which) const { return mpResourceTextures[which]; }
    rTexture* getSystemResource(SystemResource which) const { return mpSystemResources[which]; }
    // Texel (row, column) of the sphere-map lookup: red, green, blue, alpha.
    static void sphereMapTexel(u32 row, u32 column, u8 out[4]);
    // Byte (row, column) of the SMAA search table (66 x 33).
    static u8 smaaSearchTexel(u32 row, u32 column);
    struct SmaaPreset {
        f32 mThreshold;
        f32 mSearchSteps;
        f32 mCornerRounding;
    };
    // The preset of an "SMAA Quality" value (clamped to 0-3).
    static const SmaaPreset& getSmaaPreset(u32 quality);

    // Once a frame, right after the main context's frame start: the test
    // block and texture, the default environment cube and the sRGB switch.
    virtual void setupFrameConstants(cDraw& context);
    // The SMAA preset of the "SMAA Quality" option into its block.
    void setupSmaaConstants(cDraw& context);

    // ---- Lights (every lookup reads the table of the last sort) ----
    static constexpr u32 MAX_LOCAL_LIGHTS = 8;
    enum LightFlags : u32 { LIGHTS_HARMONICS = 1, LIGHTS_SHADOW_REGIONS = 2, LIGHTS_ENVIRONMENT = 4 };
    // The global lights that draw, then the local lights reaching the
    // sphere inserted by priority; at most `max` into `out`.
    u32 gatherLights(cSceneLight** out, u32 viewport, u32 group, u32 max, const KxSphere& sphere);
    // The harmonics block of slot 561 (lights, shadow-region factors, the
    // ambient light) and the environment cube.
    void accumulateLights(cDraw& context, u32 group, u32 flags, const KxSphere& sphere);
    // Up to eight local lights ordered by shader, each with its own block.
    void setupLocalLights(cDraw& context, u32 group, u32 max, const KxSphere& sphere);
    void setLightGroupConstant(cDraw& context, u32 group);
    static s32 lightQueryCallback(void* scene, const KxGeometry* query, void* light, void* param);
    static s32 lightAccumulateCallback(void* scene, const KxGeometry* query, void* light, void* param);

    // ---- Fog, tone map and shadows ----
    void applyFog(cDraw& context, u32 mask);
    void applyToneMap(cDraw& context);
    bool applyShadow(cDraw& context, u32 index);
    // The drawn shadow of a 64-bit shadow key applied to a light draw;
    // false (the context untouched) when no such shadow draws.
    bool applyShadowOfKey(cDraw& context, u64 key);
    void selectShadows(cDraw& context, u32 indexMask, u32 count0, u32 count1, const KxSphere& sphere);
    void clearShadows(cDraw& context);
    cUnit* findShadowForLight(const cUnit* light) const;
    bool hasMultipleShadows() const;
    // Emptying a shadow index belongs to the shadow units' class, which
    // hands its function to the scene.
    using ShadowIndexClearer = void (*)(cDraw& context, u32 index);
    static void setShadowIndexClearer(ShadowIndexClearer clearer);
    void clearShadowIndex(cDraw& context, u32 index);
    // Drawn by the unit manager's rule (alive, drawn and shown without one).
    static bool isUnitDrawn(const cUnit* unit);
    // Drawn and seen by one of the viewports of the mask.
    bool isUnitVisible(const cUnit* unit, u32 viewportMask) const;

    // ---- Winds ----
    static constexpr u32 MAX_WINDS = 8;
    // Directional winds first, then point winds, then the others; local
    // winds by priority.
    u32 gatherWinds(u32 max, const Box& box, cSceneWind** out, u32 types, u32 groups);
    void setupWinds(cDraw& context, u32 max, const Box& box, u32 types, u32 groups, f32 frequencyScale,
                    f32 directionScale, f32 localScale);
    static s32 windQueryCallback(void* scene, const KxGeometry* query, void* wind, void* param);

    // ---- Meshes (non-indexed triangle lists) ----
    enum Mesh : u32 {
        MESH_FINE_SPHERE,
        MESH_QUAD,
        MESH_VERTEX_NUMBERS,
        MESH_ROUNDED_CUBE,
        MESH_COARSE_SPHERE,
        MESH_HEMISPHERE,
        // Apex at the origin, base of radius 1 at z = -1: the light
        // volumes' unit cone.
        MESH_CONE,
        MESH_NUM
    };
    // The six buffers; the four in the layout of slot 42 only when that
    // slot holds an input layout.
    void createMeshes();
    void releaseMeshes();
    nDraw::VertexBuffer* getMesh(Mesh which) const { return which < MESH_NUM ? mpMeshes[which] : nullptr; }
    // The index ramp: 4,096 f32 vertices holding 0, 1, ..., 4095 (stride 4).
    static constexpr u32 INDEX_RAMP_LENGTH = 4096;
    nDraw::VertexBuffer* getIndexRamp() const { return mpMeshes[MESH_VERTEX_NUMBERS]; }
    // The vertex size of a mesh: slot 42's stride for the layout meshes,
    // 0 without a layout.
    static u32 meshStride(Mesh which);
    // A unit sphere from the octahedron, each pass splitting every triangle
    // in four on the sphere: 24 x 4^passes vertices.
    nDraw::VertexBuffer* buildGeosphere(u32 passes, const nDraw::InputLayout& layout);
    // The upper half closed by a flat disc, each pass splitting every
    // triangle in two: 24 x 2^passes vertices.
    nDraw::VertexBuffer* buildBisectedSphere(u32 passes, const nDraw::InputLayout& layout);
    // A cube with rounded edges: 36 x 4^passes vertices.
    nDraw::VertexBuffer* buildRoundedCube(u32 passes, const nDraw::InputLayout& layout);
    // The builders' vertices in the layout, before they become a buffer.
    static std::vector<u8> geosphereVertices(u32 passes, const nDraw::InputLayout& layout);
    static std::vector<u8> bisectedSphereVertices(u32 passes, const nDraw::InputLayout& layout);
    static std::vector<u8> roundedCubeVertices(u32 passes, const nDraw::InputLayout& layout);
    // The unit cone: `sides` side triangles from the apex and the closing
    // base, normals facing out.
    static std::vector<u8> coneVertices(u32 sides, const nDraw::InputLayout& layout);
    // The input layout of slot 42, or null when the slot holds none.
    static const nDraw::InputLayout* getMeshLayout();

    // ---- Joint-matrix textures ----
    static constexpr u32 JOINT_ROWS = 64;
    static constexpr u32 JOINT_BLOCKS = 32;
    static constexpr u32 JOINT_BLOCK_MATRICES = 8;
    static constexpr u32 JOINT_BLOCK_BYTES = 384;
    static constexpr u32 JOINT_WIDTH = 768;
    static constexpr u32 NO_JOINT_RUN = 0xFFFFFFFF;
    enum JointTexture : u32 { JOINT_CURRENT, JOINT_PREVIOUS, JOINT_SPARE, JOINT_TEXTURE_NUM };
    // A run of blocks in one row for `matrices` matrices: count << 24 |
    // first block << 12 | row, or NO_JOINT_RUN when no row has room (and for
    // a count of 0, which reserves nothing).
    u32 allocJointBlocks(u32 matrices);
    void freeJointBlocks(u32 run);
    // Where the run's matrices go this frame: the first caller of a frame
    // gets the address, later callers null (the run is written once).
    void* getJointWritePointer(u32 run);
    // Binds both textures, the run's coordinates and its matrices. The
    // matrices of this and the previous frame are copied into the frame's
    // command memory, so the commands never read texture memory that the
    // end of the frame unmaps.
    void bindJointTextures(cDraw& context, u32 run);
    // Frame hooks: the start of the frame forgets which runs were written;
    // the texture rotation and mapping; the unmapping (with the capture
    // blend).
    virtual void resetJointWrites();
    virtual void beginJointFrame();
    virtual void endJointFrame();
    nDraw::Texture* getJointTexture(JointTexture which) const { return mpJointTextures[which]; }
    void* getJointMapping() const { return mpJointMapped; }
    u32 getJointAllocation(u32 row) const { return row < JOINT_ROWS ? mJointAllocated[row] : 0; }

    u32 getTextureInfoNum() const { return mTextureInfoNum; }
    const TextureInfo& getTextureInfo(u32 index) const { return mTextureInfos[index]; }

    u32 mCapacity = DEFAULT_CAPACITY;
    bool mShowLightTree = false;
    bool mShowWindTree = false;
    u32 mTextureDetail = 0;
    u32 mTextureMipLimite = 1;
    u32 mSmaaQuality = 2;
    s32 mDebugView = -1;
    bool mWireFrame = false;
    s32 mUberWindThreshold = 8;
    bool mUseBalanceSimulatedLighting = false;
    bool mUseBruteForceLighting = false;
    KxVector4 mTestParam{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mTestPosition{0.0f, 0.0f, 0.0f};
    KxVector3 mTestDirection{0.0f, 1.0f, 0.0f};
    KxVector4 mTestColor{1.0f, 1.0f, 1.0f, 1.0f};
    KxVector4 mDummyColor{1.0f, 1.0f, 1.0f, 1.0f};
    f32 mTestType = 0.0f;
    rTexture* mpTestTexture = nullptr;
    // The texture dissolving model units read (none is set up yet).
    nDraw::Texture* mpDissolveTexture = nullptr;
    // The lighting switch of the grass scene draws and the lighting variant
    // it selects while on; the shadow picture lent to those draws (none
    // until a shadow unit lends one).
    bool mLightingSwitch = false;
    u32 mLightingObject = 2335;
    nDraw::Texture* mpGrassShadowTexture = nullptr;
    bool mUseBVH = true;

private:
    void construct();
    // The last unit of the kind drawn in the context's pass and viewport.
    cUnit* lastApplicable(const cDraw& context, u32 kind) const;
    bool passesLightFilter(const cUnit* unit, const cSceneLight* light, u32 group, u32 viewportMask) const;
    void addHarmonics(void* sum, cUnit* unit, cSceneLight* light);
    u32 localLightKey(const cSceneLight* light) const;
    bool passesWindFilter(const cUnit* unit, const cSceneWind* wind, u32 types, u32 groups) const;
    // The directional winds of the kind-8 range, then the local winds by
    // priority, into `list`; the count of directional winds in `directional`.
    u32 collectWinds(cSceneWind** list, u32 max, const Box& box, u32 types, u32 groups, bool exactType,
                     u32& directional);
    void createJointTextures();
    void releaseJointTextures();
    bool isJointFramePaused() const;
    void blendCapturedJoints(f32 weight);
    // The run's matrices of `rows` (a frame's mapping or copy) into command
    // memory, with the run's size in units of 16 vectors in the low bits.
    const void* copyJointRun(cDraw& context, const u8* rows, u32 run, u32 units);
    void registerOptions();
    void listTextureInfos();
    // Sorts the table (dropping null entries) and rebuilds the kind ranges.
    void sortUnits();
    void keepTree(u32 kind, u32 tree);
    void insertIntoTree(u32 tree, cUnit* unit, TreeMember* member, BvhHandle* handle);
    TextureInfo* getTextureInfoElement(u32 index) { return index < TEXTURE_INFO_MAX ? &mTextureInfos[index] : nullptr; }
    u32 getTextureInfoCount() { return mTextureInfoNum; }
    void resizeTextureInfos(u32) {}

    static sScene* mpInstance;
    static inline ShadowIndexClearer spShadowIndexClearer = nullptr;

    cUnit** mpUnits = nullptr;
    u32 mUnitNum = 0;
    KindRange mKindRanges[KIND_NUM];
    bool mUseApproximateLighting = false;
    u32 mBruteForceIdentity = BRUTE_FORCE_IDENTITY;
    TextureInfo mTextureInfos[TEXTURE_INFO_MAX];
    u32 mTextureInfoNum = 0;
    cDynamicBVHCollision* mpTrees[2] = {nullptr, nullptr};
    rTexture* mpSystemResources[SYSTEM_RESOURCE_NUM] = {};
    nDraw::Texture* mpResourceTextures[SYSTEM_RESOURCE_NUM] = {};
    nDraw::Texture* mpGeneratedTextures[GENERATED_TEXTURE_NUM] = {};
    nDraw::Texture* mpJointTextures[JOINT_TEXTURE_NUM] = {};
    nDraw::VertexBuffer* mpMeshes[MESH_NUM] = {};
    u32 mJointWritten[JOINT_ROWS] = {};
    u32 mJointAllocated[JOINT_ROWS] = {};
    u8* mpJointMapped = nullptr;
    // The previous frame's rows, copied before its texture was unmapped.
    u8* mpJointPrevious = nullptr;
    u32 mJointPitch = 0;
    u32 mJointPreviousPitch = 0;
};
