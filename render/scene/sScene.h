#pragma once
// The scene system: the table of every scene unit (lights, shadow regions,
// shadows, fogs, the tone-map control, grass winds), sorted once a frame by
// the kind each unit reports so that every kind is one contiguous range; a
// box tree of the local lights and one of the point and line winds; the
// texture-detail and SMAA options; the lighting switches.
#include "app/main/sApp.h"
#include "app/unit/cSystem.h"
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "physics/collision/cDynamicBVHCollision.h"
#include "render/camera/sOccluder.h"

class cDraw;
class cUnit;
class rTexture;
namespace nDraw {
class Texture;
}

class sScene : public cSystem {
    KX_DECLARE_CLASS(sScene)

public:
    static constexpr u32 DEFAULT_CAPACITY = 2048;
    static constexpr u32 KIND_NUM = 10;
    static constexpr u32 KIND_LOCAL_LIGHT = 0;
    static constexpr u32 KIND_WIND = 7;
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
    using Box = cDynamicBVHCollision::Box;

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
    bool mUseBVH = true;

private:
    void construct();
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
};
