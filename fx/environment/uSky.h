#pragma once
// uSky: a physically based sky over a place on a planet (an rSky). Each
// move turns the sky for the time of day, finds the sun and the moon and
// fills the scattering and fog constant blocks (Rayleigh and Mie air and an
// optional cloud slab); the draw renders the depth and scatter maps, the
// dome, the stars, the sun and the moon. With UseFog on it keeps a uSkyFog
// that fogs the scene with the same air.
//
// The blocks are double-buffered: the commands of one frame refer to one
// half while the next move writes the other. The weather unit embeds a sky,
// so the constructor takes the depth maps' size.
#include <vector>

#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

class cResource;
class rSky;
class rStarCatalog;
namespace nDraw {
class Texture;
class VertexBuffer;
class IndexBuffer;
}  // namespace nDraw

class uSky : public cUnit {
    KX_DECLARE_CLASS(uSky)

public:
    static constexpr u32 SKY_BLOCK_BYTES = 176;
    static constexpr u32 FOG_BLOCK_BYTES = 112;
    static constexpr u32 DAY_MS = 86400000;
    static constexpr u32 DEPTH_MAP_SIDE = 256;
    static constexpr u32 RAMP_WIDTH = 128;
    // The ramp's block: four colour keys and the two parameters.
    static constexpr u32 RAMP_BLOCK_WORDS = 20;
    // 16-bit indices: the dome's grid vertices and the stars' four corners.
    static constexpr u32 MAX_DOME_VERTICES = 65536;
    static constexpr u32 MAX_STARS = 16384;
    static constexpr u32 MIN_DIVISIONS = 2;
    static constexpr u32 DOME_VERTEX_BYTES = 8;
    static constexpr u32 STAR_VERTEX_BYTES = 32;
    // Sun heights whose night factor reaches this draw the stars.
    static constexpr f32 STAR_VISIBLE_NIGHT = 1.0f / 255.0f;
    // The star and billboard passes' blocks, in floats.
    static constexpr u32 STAR_BLOCK_WORDS = 24;
    static constexpr u32 BILLBOARD_BLOCK_WORDS = 36;

    struct DomeMesh {
        std::vector<f32> mVertices;  // x, y per vertex
        std::vector<u16> mIndices;
        u32 mDrawCount = 0;
    };
    struct StarVertex {
        f32 mPosition[3];
        f32 mColor[3];
        f32 mCorner[2];
    };

    uSky() : uSky(DEPTH_MAP_SIDE, DEPTH_MAP_SIDE) {}
    uSky(u32 depthWidth, u32 depthHeight);
    ~uSky() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    // Nothing without an rSky; else the depth maps when dirty, then the
    // scatter maps, the dome, the stars, the sun and the moon.
    void draw(cDraw& draw) override;

    // ---- Time of day: mTime in milliseconds since midnight ----
    u8 getHour() const { return u8(mTime / 3600000); }
    u8 getMinute() const { return u8(mTime / 60000 % 60); }
    u8 getSecond() const { return u8(mTime / 1000 % 60); }
    // Each clamps its value and drops the milliseconds.
    void setHour(u8 hour);
    void setMinute(u8 minute);
    void setSecond(u8 second);

    cResource* getResource() const;
    void setResource(cResource* resource);
    rSky* getSky() const { return mpResource; }
    cResource* getStarCatalog() const;
    void setStarCatalog(cResource* catalog);

    u32 getDivX() const { return mDivX; }
    u32 getDivY() const { return mDivY; }
    // Below 2 or past 65,536 grid vertices the old value stays.
    void setDivX(u32 divX);
    void setDivY(u32 divY);
    u32 getStarNum() const { return mStarNum; }
    // Past 16,384 stars the old value stays.
    void setStarNum(u32 count);
    u32 getStarRandomSeed() const { return mStarRandomSeed; }
    void setStarRandomSeed(u32 seed);

    bool isUseFog() const { return mUseFog; }
    void setUseFog(bool on);
    u32 getFogUnitLine() const { return mFogUnitLine; }
    void setFogUnitLine(u32 line);
    cUnit* getFogUnit() const { return mpFogUnit.get(); }

    // ---- Light and air ----
    // Sun light at a world height (centimetres); zero without an rSky.
    KxVector4 getSunLightColor(f32 height) const;
    KxVector4 getAmbientColor(f32 height, f32 scale) const;
    // Through the air from a height along a direction; black without an
    // rSky or when the direction leaves from outside the air.
    KxVector4 getTransmittance(f32 height, const KxVector4& direction) const;
    // Trapezoid sum of the density exp(-(|p| - R) / H) over `length` from
    // `start` (measured from the planet's centre) along `dir`, in a plane.
    f32 integrateOpticalDepth(const KxVector2& start, const KxVector2& dir, f32 length, f32 radius,
                              f32 scaleHeight) const;
    // Linear RGB of a star of colour temperature T and luminance Y.
    static KxFloat3 getStarColor(f32 temperature, f32 brightness);
    // (1 - y)^16 of the sun's height, 1 below the horizon.
    f32 getNightFactor() const;

    // ---- Constants and geometry ----
    void updateConstants();
    const f32* getSkyBlock() const { return mSkyBlock[mConstantIndex & 1]; }
    const f32* getFogBlock() const { return mFogBlock[mConstantIndex & 1]; }
    u32 getConstantIndex() const { return mConstantIndex; }
    void createScatterMaps();
    void createStars();
    // The depth-map pass ran: they stay until move sees a change again.
    void markDepthMapsDrawn() { mDepthMapDirty = false; }
    // The grid of divX x divY vertices as one strip; empty below 2 or past
    // 65,536 vertices.
    static bool buildDomeMesh(u32 divX, u32 divY, DomeMesh& mesh);
    // The star sprites' vertices as createStars fills them.
    void buildStarVertices(std::vector<StarVertex>& vertices) const;
    static void buildStarIndices(u32 count, std::vector<u16>& indices);

    // ---- The body and star passes ----
    // The cloud slab has thickness and scatters: its map is drawn and bound.
    bool drawsClouds() const;
    // A star texture, both star buffers and a night dark enough.
    bool drawsStars() const;
    // Where the billboards stand: 1000 units along the sun, the moon at its
    // distance in planet radii, both about the camera.
    KxVector3 getSunPosition(const KxVector3& camera) const;
    KxVector3 getMoonPosition(const KxVector3& camera) const;
    // The phase-dependent share of the moon light, mEarthshine at new moon.
    f32 getEarthshineFactor() const;
    // Rows 0-3 the celestial matrix times the view projection; row 4 the
    // sprite size (x by the viewport's aspect), intensity and twinkle; row
    // 5 x the frame's random value.
    void fillStarBlock(f32 (&block)[STAR_BLOCK_WORDS], const KxMatrix44& viewProjection, f32 viewportWidth,
                       f32 viewportHeight, f32 random) const;
    // Rows 0-3 the body's matrix; row 4 its light; rows 5-7 minus the first
    // axis, the second, minus the third (7 w the sun's diameter or the
    // moon's radius); row 8 x half the size factor, yzw the earthshine.
    void fillBillboardBlock(f32 (&block)[BILLBOARD_BLOCK_WORDS], bool moon, f32 cameraHeight) const;

    // ---- The passes of the draw ----
    void drawDepthMaps(cDraw& draw);
    void drawScatterMaps(cDraw& draw);
    void drawDome(cDraw& draw);
    void drawStars(cDraw& draw);
    void drawSun(cDraw& draw);
    void drawMoon(cDraw& draw);
    static constexpr u32 BILLBOARD_VERTEX_BYTES = 20;
    static constexpr u32 CLOUD_BLUR_TAPS = 5;
    static constexpr s32 STAR_SORT_PRIORITY = -4;

    // ---- Properties (plain fields) ----
    u32 mTime = 0;
    u32 mNorthAxis = 0;
    KxVector3 mMieScattering{7.554875f, 7.554875f, 7.554875f, 0.0f};
    f32 mEccentricity = 0.4f;
    f32 mMieDensity = 1.0f;
    u32 mSubScenePriority = 0x8000;
    f32 mHeightOffset = 0.0f;
    f32 mCloudiness = 0.0f;
    f32 mCloudHeight = 1000.0f;
    f32 mCloudThickness = 0.0f;
    f32 mCloudScattering = 0.0f;
    f32 mCloudEccentricity = 0.4f;
    u32 mPreComputeLoopCount = 50;
    u32 mLoopCount = 20;
    bool mCorrectHorizon = true;
    KxVector3 mFogSunColorScale{2.0f, 2.0f, 2.0f, 0.0f};
    f32 mFogRayleighScale = 2.0f;
    f32 mFogMieScale = 2.0f;
    cResource* mpStarTexture = nullptr;
    f32 mStarIntensity = 1.0f;
    f32 mStarSize = 2.0f;
    f32 mStarrySkyIntensity = 1.0f;
    f32 mTwinkleAmplitude = 0.5f;
    bool mMoonEnable = false;

    // ---- Working fields ----
    KxMatrix44 mCelestialMatrix = KxMatrix44::identity();
    KxVector4 mSunDir{0.0f, 1.0f, 0.0f, 0.0f};
    KxMatrix44 mSunMatrix = KxMatrix44::identity();
    KxVector4 mRayleighCoef{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mMieCoef{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mCloudCoef = 1.0f;
    f32 mAtmosphereCache[5] = {};
    bool mDepthMapDirty = true;
    KxVector4 mMoonDir{0.0f, 0.0f, 1.0f, 0.0f};
    KxMatrix44 mMoonMatrix = KxMatrix44::identity();

    nDraw::Texture* mpRayleighDepthMap = nullptr;
    nDraw::Texture* mpMieDepthMap = nullptr;
    nDraw::Texture* mpRayleighScatterMap = nullptr;
    nDraw::Texture* mpMieScatterMap = nullptr;
    nDraw::Texture* mpCloudScatterMap = nullptr;
    nDraw::Texture* mpTempCloud = nullptr;
    nDraw::Texture* mpStarrySkyColorTexture = nullptr;
    nDraw::VertexBuffer* mpDomeVertices = nullptr;
    nDraw::IndexBuffer* mpDomeIndices = nullptr;
    nDraw::VertexBuffer* mpStarVertices = nullptr;
    nDraw::IndexBuffer* mpStarIndices = nullptr;
    u32 mDomeDrawCount = 0;

private:
    void beginMapBranch(cDraw& draw, const char* name) const;
    void clearMap(cDraw& draw, nDraw::Texture* map) const;
    void blurCloud(cDraw& draw, nDraw::Texture* from, nDraw::Texture* to, u32 pass) const;
    void drawCloudMap(cDraw& draw);
    void drawStarryRamp(cDraw& draw);
    void drawBillboard(cDraw& draw, const cResource* texture, bool moon);
    void turnSky(const rSky& sky);
    void placeMoon(const rSky& sky);
    void checkDepthMaps(const rSky& sky);
    void updateCoefficients(const rSky& sky);
    void setTime(u32 hours, u32 minutes, u32 seconds);
    void retireFogUnit();
    void makeFogUnit();
    void releaseScatterMaps();
    void releaseStars();

    alignas(16) f32 mSkyBlock[2][SKY_BLOCK_BYTES / 4] = {};
    alignas(16) f32 mFogBlock[2][FOG_BLOCK_BYTES / 4] = {};
    rSky* mpResource = nullptr;
    rStarCatalog* mpStarCatalog = nullptr;
    u32 mConstantIndex = 0;
    u32 mDivX = 32;
    u32 mDivY = 32;
    u32 mStarNum = 1000;
    u32 mStarRandomSeed = 0x12345678;
    bool mUseFog = false;
    u32 mFogUnitLine = 9;
    cUnitRef mpFogUnit;
    // What the map passes left behind, so that unchanged maps are not redrawn.
    bool mCloudMapClear = false;
    bool mRampDrawn = false;
    f32 mRampBlock[RAMP_BLOCK_WORDS] = {};
};
