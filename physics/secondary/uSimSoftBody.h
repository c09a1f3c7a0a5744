#pragma once
// uSimSoftBody: the GPU simulation of a soft body, the vertices of a target
// model that a deform weight map marks as free. The map seeds the unit's
// settings and sizes its simulation targets; once a frame the unit gathers
// the shapes the body collides with (move and update), the draw-time step
// moves the simulated vertices on the GPU, and the owning model draws its
// soft primitives from the simulated positions through drawTarget.
//
// The unit reaches its target only through the facade operations below. The
// target and the image-space collision unit are held through unit
// references, so a deleted one reads as null. A texture or level array that
// could not be made leaves the unit idle, and a level that the map left
// without rows or stream is not simulated: its primitives draw skinned.
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model/resource/rModel.h"

class cDraw;
class cResource;
class sScene;
struct KxAABB;
class cSoundPhysicsPlayer;
class rDeformWeightMap;
class rSoundPhysicsSoftBody;
class uModel;
class uISC;
class KxGeometry;
struct KxContact;
namespace nDraw {
class IndexBuffer;
class Material;
class Texture;
class VertexBuffer;
}  // namespace nDraw
namespace nCollision {
class cCollisionNodeObject;
}

class uSimSoftBody : public cUnit {
    KX_DECLARE_CLASS(uSimSoftBody)

public:
    static constexpr u32 TEXTURE_WIDTH = 32;
    static constexpr u32 RING_SIZE = 3;
    static constexpr u32 VIEWPORTS = 4;
    static constexpr u32 SOUND_NUMBERS = 64;
    static constexpr f32 SOUND_IMPACT_LIMIT = 10000000.0f;
    // Collision inputs: at most 8 records a kind, 24 collected shapes, 30
    // static-body hit records; each kind's texture holds 64 texels.
    static constexpr u32 SHAPES_PER_KIND = 8;
    static constexpr u32 COLLIDER_SHAPES = 24;
    static constexpr u32 SBC_HITS = 30;
    static constexpr u32 SHAPE_TEXELS = 64;
    static constexpr u32 SHAPE_BYTES = SHAPE_TEXELS * 16;
    enum ShapeKind : u32 { SHAPE_SPHERE, SHAPE_TRIANGLE, SHAPE_BOX, SHAPE_UNUSED, SHAPE_CAPSULE, SHAPE_KINDS };
    // Texture format codes of the simulation targets.
    static constexpr u32 FORMAT_FLOAT4 = 1;
    static constexpr u32 FORMAT_HALF4 = 2;
    static constexpr u32 FORMAT_DEPTH = 15;
    static constexpr f32 COLLIDER_MARGIN = 0.04f;
    // Sound-trace records: an impact value, a sound number, 8 bytes unread.
    struct SoundTrace {
        f32 mImpact;
        f32 mSoundNo;
        f32 mUnused[2];
    };

    struct Level {
        u32 mRingIndex[RING_SIZE] = {0, 1, 2};
        nDraw::Texture* mpTargetPosTexture = nullptr;
        nDraw::Texture* mpTargetAuxTexture = nullptr;
        nDraw::Texture* mpRingTexture[RING_SIZE] = {};
        nDraw::Texture* mpDrawPosTexture = nullptr;

        // Every target of the level was made.
        bool isComplete() const;
    };

    // The draw-context parameters of a soft primitive: the stream-1 layout
    // of the soft-body program, the base-matrix block, the newest and the
    // previous positions, and the vertex sources of the model and velocity
    // programs with the soft-body objects bound into them.
    static constexpr u32 LAYOUT_SOFT_BODY = 0x3A155012;
    static constexpr u32 BLOCK_BASE_MATRIX = 602;
    static constexpr u32 BASE_MATRIX_WORDS = 15;
    static constexpr u32 TEXTURE_POSITIONS = 929;
    static constexpr u32 TEXTURE_PREVIOUS_POSITIONS = 931;
    static constexpr u32 SLOT_VERTEX_SOURCE = 1628;
    static constexpr u32 OBJECT_SOFT_SOURCE = 1631;
    static constexpr u32 SLOT_VELOCITY_SOURCE = 1812;
    static constexpr u32 OBJECT_SOFT_VELOCITY = 1813;
    static constexpr u32 PASS_VELOCITY = 0x20;
    static constexpr u32 PASS_NEEDS_JOINTS = 0x200000;
    static constexpr u32 BIND_PRIMITIVE = 1;
    static constexpr u32 RESTORE_PRIMITIVE = 2;
    // What a soft primitive's binding replaced: the skinned draw's stream-1
    // layout and binding, put back after the primitive.
    struct SkinnedStream {
        bool mReplaced = false;
        u32 mLayout = 0;
        nDraw::VertexBuffer* mpBuffer = nullptr;
        u32 mStride = 0;
        u32 mOffset = 0;
    };

    struct ShapeSet {
        nDraw::Texture* mpTexture[2] = {};
        u32 mNum = 0;
    };

    uSimSoftBody();
    ~uSimSoftBody() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void update() override;
    // Asks the step to start again from the rest pose; the offset is not used.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // ---- The target facade ----
    virtual void releaseTarget();
    virtual bool isTargetReady();
    virtual bool isTargetAlive();
    virtual nDraw::VertexBuffer* getTargetVertexBuffer();
    virtual nDraw::IndexBuffer* getTargetIndexBuffer();
    virtual const rModel::Primitive* getTargetPrimitives();
    virtual u32 getTargetPrimitiveNum();
    virtual u32 getJointNum();
    virtual bool isTargetPartVisible(u32 part);
    virtual const KxVector3* getTargetPosition();
    virtual void getTargetReferencePosition(KxVector4& out);
    virtual u32 getTargetLODLevel(s32 distance);
    virtual void setupTargetPrimitiveDraw(cDraw& draw, const rModel::Primitive* primitive);
    virtual const KxMatrix44* getJointMatrix(s32 index);
    virtual void getJointModelMatrix(KxMatrix44& out, s32 index);
    virtual s32 getJointIndex(s32 number);
    virtual s32 cullTarget(cDraw& draw);
    virtual void prepareTargetDraw(cDraw& draw);
    virtual void updateTargetBounds();
    virtual const KxVector4* getTargetBoundingSphere();
    virtual void getTargetBoundingBox(KxVector4 out[2]);
    virtual void getTargetBoxBounds(KxVector4 out[2]);
    virtual void getSkinMatrices(f32* out, u32 count);
    virtual bool isTargetOrParent(const cUnit* unit);

    // ---- Configuration ----
    // Makes `model` the target and sets up, when its model and the weight
    // map are both present and native; otherwise nothing changes.
    void attachTarget(uModel* model);
    uModel* getTarget() const;
    void setResWeightMap(rDeformWeightMap* map);
    rDeformWeightMap* getResWeightMap() const { return mpResWeightMap; }
    void setResSPS(rSoundPhysicsSoftBody* resource);
    rSoundPhysicsSoftBody* getResSPS() const { return mpResSPS; }
    void setColliderCollision(bool on);
    bool getColliderCollision() const { return mColliderCollision; }
    void setISC(cUnit* unit);
    cUnit* getISC() const;
    void start() { mSimulation = true; }
    void stop() { mSimulation = false; }
    void setupFromWeightMap();
    // Releases every texture and the level array; the resources, the
    // collider node, the sound player and the trace copy stay.
    void releaseBuffers();

    // Level record `index`, or null.
    const Level* getLevel(u32 index) const;
    u32 getLevelRecordNum() const { return mpLevel != nullptr ? (mLevelNum != 0 ? mLevelNum : 1) : 0; }
    const ShapeSet& getShapeSet(u32 kind) const { return mShapeSet[kind]; }
    cSoundPhysicsPlayer* getSoundPlayer() const { return mpSoundPlayer; }
    // Everything the step needs was made: the level array with its targets,
    // the trace targets and the shape textures.
    bool isSimulationReady() const;

    // ---- Target drawing (uSimSoftBodyDraw.cpp) ----
    // The owner's draw: the target drawn as its own draw would, its soft
    // primitives from the simulated positions once they are valid.
    void drawTarget(cDraw& ctx);
    void drawTargetPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4& refPos);
    // Mode 1 binds primitive `primitive`'s soft-body inputs, mode 2 puts back
    // what mode 1 replaced. 0: nothing bound, the primitive draws skinned.
    u32 bindSimulatedStream(cDraw& ctx, u32 primitive, u32 mode, SkinnedStream& skinned);

    // ---- Collision inputs (uSimSoftBodyCollision.cpp) ----
    void setupCollider();
    // The collider's pair callback: the other node's geometry joins the
    // frame's shapes; once 24 are held a further one replaces the last.
    static void collectColliderShape(void* unit, u32 event, nCollision::cCollisionNodeObject* node,
                                     nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue,
                                     u32 zero, u32 first, u32 second, bool flag);
    void addColliderShape(KxGeometry* geometry);
    void updateCollisionInputs();
    static f32 packNormal(const KxVector3& direction);
    // The staging texels of the collider kinds and of the triangles, as the
    // last update packed them (what went to the textures).
    const f32* getStaging(u32 kind) const { return mStaging[kind]; }
    nCollision::cCollisionNodeObject* getColliderNode() const;
    u32 getColliderShapeNum() const { return mColliderShapeNum; }

    // ---- Base-joint frame (uSimSoftBodyFrame.cpp) ----
    // The modes of the target-pose pass: the initialisation, a draw without
    // a step, a draw with at least one.
    enum PoseMode : u32 { POSE_INITIALISE = 0, POSE_NO_STEP = 1, POSE_STEP = 2 };
    // mFrameMatrix: the inverse base matrix, the motion matrix, its inverse
    // and the base matrix, each as three rows holding the matrix's first
    // three columns.
    enum FrameMatrix : u32 { FRAME_INVERSE_BASE, FRAME_MOTION, FRAME_INVERSE_MOTION, FRAME_BASE, FRAME_MATRICES };
    static constexpr u32 FRAME_WORDS = 12;
    // The reset request's capture: the next step measures from here.
    void captureBaseMatrix();
    // Fills mFrameMatrix for `mode`; modes 0 and 2 store the base anew.
    void computeFrame(u32 mode);
    // The base joint's world matrix now: the target's own when BaseJointNo
    // names no joint, the stored base without a target.
    const KxMatrix44& currentBaseMatrix();
    // The three rows of frame matrix `index` back as a 4 x 4 matrix.
    KxMatrix44 getFrameMatrix(u32 index) const;

    // ---- Wind sampling (uSimSoftBodyWind.cpp) ----
    static constexpr u32 SAMPLED_WINDS = 8;
    // Shorter sums or samples count as no wind.
    static constexpr f32 WIND_EPSILON = 1.1920929e-7f;
    // The scene's winds around the target's bounding box by the three
    // switches, in the order grass, detailed, pseudo (a later one
    // overwrites what an earlier one wrote).
    void sampleWinds(cDraw& ctx);

    // ---- Pass constants (uSimSoftBodyPasses.cpp) ----
    // The words the processor writes into the soft-body shader's blocks:
    // CBSoftBodyForce (7 rows: wind direction and grass switch; level
    // parameter, wind power, detailed and pseudo switches; the two blowing
    // rays; their attenuators and distances from the target's reference
    // centre), CBSoftBodyPointWind (16 rows: the point winds, then their
    // powers in x) and CBSoftBodyFrame (the four frame matrices, 3 rows
    // each). The wind switches read 0.0 while mApproxScrCollision is on.
    void writeForceBlock(f32* rows, u32 levelParam);
    void writePointWindBlock(f32* rows) const;
    void writeFrameBlock(f32* rows) const;
    // The passes of level `level`, each one quad over its targets recorded
    // into the soft-body branch; a pass whose inputs or targets are missing
    // records nothing. drawTargetPose computes the frame for `mode` first.
    void drawTargetPose(cDraw& ctx, u32 level, u32 mode);
    void initPositions(cDraw& ctx, u32 level);
    void interpolatePositions(cDraw& ctx, u32 level);
    void integrate(cDraw& ctx, u32 level);
    // The pose pass's skinning variant for the target (nSoftBodyShader).
    u32 getPoseVariant();

    // ---- The draw-time step (uSimSoftBodyStep.cpp) ----
    // Once a frame, in the common unit pass: how many fixed steps to take
    // and every pass of them in one "SoftBody" branch; the camera viewport
    // passes only note whether the target is in view.
    void draw(cDraw& ctx) override;
    // The pass ids of the camera viewports and the bits of the common unit pass.
    static constexpr u32 COMMON_UNIT_PASS = 9;
    // A step is due when the timer is within this of the time step, so that
    // float sums of frame times take the steps exact ones would.
    static constexpr f32 STEP_TOLERANCE = 1e-6f;
    static constexpr f32 MAX_DELTA_TIME = 0.05f;

    // ---- Approximate screen texture (uSimSoftBodyApprox.cpp) ----
    // The static models below the target drawn from above into
    // mpTexColTerrain[0], once each time the switch goes on.
    void createApproxScrTexture(cDraw& ctx);
    // The camera's description in the base joint's space (where the
    // positions are), before every step.
    void updateApproxLocalProjection();
    static constexpr u32 APPROX_MODELS = 20;

    // ---- Relaxation, collision and resolve (uSimSoftBodyRelax.cpp) ----
    // The blocks these passes send: CBSoftBodyRelax (row 0: mAlpha,
    // mWeightOffset, 1.0), CBSoftBodyCollision (20 floats: the texel step
    // and count of each shape set, the approximate screen switch, the
    // normal-collision switch and weight, mVtxColSize, mAvoidZFight; the
    // words nothing sets are zeros) and the projections of
    // CBSoftBodyProjection, over whatever the block held before.
    void writeRelaxBlock(f32* rows) const;
    void writeCollisionBlock(f32* words) const;
    void writeProjectionBlock(f32* words) const;
    // The image-space unit when it is alive, else null.
    uISC* getAliveISC() const;
    // One pass of constraint group `group` (0-7) of level `level`.
    void relax(cDraw& ctx, u32 level, u32 group);
    void collide(cDraw& ctx, u32 level);
    void collideImageSpace(cDraw& ctx, u32 level);
    // Current and previous positions both rewritten; swaps the ring itself.
    void resolvePositions(cDraw& ctx, u32 level);
    // Ring bookkeeping: the current and next indices trade places; the
    // rotation after the integration moves every index one place on.
    void swapCurrentNext(u32 level);
    void swapPreviousNext(u32 level);
    void rotateRing(u32 level);

    // ---- Properties, in registration order ----
    bool mRecalcNormal = true;
    bool mEnableVTF = false;
    bool mEnableR2VB = false;
    bool mGrassWind = false;
    bool mDetailedWind = false;
    bool mPseudoWind = false;
    f32 mWindScalePoint = 80.0f;
    f32 mWindScaleDirection = 10.0f;
    u32 mWindGroupMask = 0xFFFFFFFF;
    KxVector3 mSbRayDirection0{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mSbRayStartPos0{0.0f, 0.0f, -700.0f, 0.0f};
    f32 mSbRayRadius0 = 0.0f;
    f32 mSbRayPower0 = 0.0f;
    f32 mSbRayAttenuator0 = 0.0f;
    KxVector3 mSbRayDirection1{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mSbRayStartPos1{0.0f, 0.0f, -700.0f, 0.0f};
    f32 mSbRayRadius1 = 0.0f;
    f32 mSbRayPower1 = 0.0f;
    f32 mSbRayAttenuator1 = 0.0f;
    bool mColTest = false;
    f32 mMaxForce = 100.0f;
    bool mColMode = false;
    KxVector3 mBlowSpPos{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mBlowSpRad = 100.0f;
    f32 mSphereFriction = 0.5f;
    bool mNCollision = false;
    f32 mNCGlobalWeight = 0.0f;
    bool mImageSpaceCollision = false;
    bool mApproxScrCollision = false;
    bool mScrCollision = false;
    u32 mSbcType = 0x7FFFFFFF;
    u32 mSbcFilter = 0x3FFFFFFF;
    bool mColliderCollision = false;
    nCollision::cCollisionNodeObject* mpColliderNode = nullptr;
    u32 mColliderFilter = 0x3FFFFFFF;
    u32 mColliderType = 1;
    f32 mVtxColSize = 3.0f;
    f32 mAvoidZFight = 1.0f;
    rDeformWeightMap* mpResWeightMap = nullptr;
    bool mSoundTrace = false;
    f32 mDevelopDrawScale = 1.0f;
    u32 mDevelopDrawOffset = 0;
    rSoundPhysicsSoftBody* mpResSPS = nullptr;
    f32 mSoundThreashold = 100.0f;
    bool mSimulation = true;
    bool mResetRestart = true;
    bool mSimCulling = true;
    f32 mSimTimeStep = 1.0f / 60.0f;
    f32 mAlpha = 1.0f;
    u32 mMaxIterate = 1;
    f32 mGravity[4] = {0.0f, -980.0f, 0.0f, 0.0f};
    f32 mWeightOffset = 0.0f;
    bool mIsDbDisp = false;
    u32 mSimState = 0;
    f32 mWorldCoeffTrans = 1.0f;
    f32 mWorldCoeffRot = 1.0f;
    s32 BaseJointNo = -1;
    bool mLocalOnly = false;
    nDraw::Texture* mpTexDepthNorm[2] = {};
    nDraw::Texture* mpTexColTerrain[1] = {};
    bool mUseLOD = true;
    bool mUse16bit = false;
    bool mUse8Weight = false;

    // ---- Fields ----
    u32 mVertexNum = 0;
    u32 mBufferIndex = 0;
    u32 mUpdateCount = 0;
    cSoundPhysicsPlayer* mpSoundPlayer = nullptr;
    KxGeometry* mColliderShapes[COLLIDER_SHAPES] = {};
    u32 mColliderShapeNum = 0;
    KxGeomSphere mColliderSphere;
    ShapeSet mShapeSet[SHAPE_KINDS];
    nDraw::Texture* mpApproxDepthTexture = nullptr;
    Level* mpLevel = nullptr;
    u8 mLevelNum = 0;
    u32 mDrawLevel = 0;
    u32 mIsApproxScrReady = 0;
    bool mIsApproxScrRequest = false;
    // The approximate screen texture's camera, in the world where it was
    // made and in the target's space of the last step (zero until then,
    // which the collision program reads as no texture).
    KxVector3 mApproxEye{};
    KxVector3 mApproxTarget{};
    KxVector3 mApproxUp{};
    f32 mApproxWidth = 0.0f;
    f32 mApproxDepth = 0.0f;
    f32 mApproxHeight = 0.0f;
    KxMatrix44 mApproxProj = KxMatrix44::identity();
    KxMatrix44 mApproxViewProj = KxMatrix44::identity();
    KxVector4 mApproxDepthAxis{};
    KxMatrix44 mApproxLocalViewProj{};
    KxVector4 mApproxLocalDepthAxis{};
    // The step's own (the draw-time step sets them).
    u32 mStepNum = 0;
    u32 mDrawRingIndex = 1;
    u32 mSimFrame = 0;
    bool mResetRequest = false;
    f32 mStepTimer = 0.0f;
    u32 mRelaxPassNum = 1;
    s32 mViewVisible[VIEWPORTS] = {-1, -1, -1, -1};
    nDraw::Texture* mpSoundTraceTex[2] = {};
    u32 mSoundTraceIndex = 0;
    u32 mSoundTraceCount = 0;
    SoundTrace* mpSoundTrace = nullptr;
    KxMatrix44 mBaseMatrix = KxMatrix44::identity();
    // The base frame's measure (uSimSoftBodyFrame.cpp): the base joint's
    // model-space translation (w 0) and rotation at the last initialisation
    // or local-only step, and the matrices the target-pose pass sends.
    KxVector3 mBasePos{0.0f, 0.0f, 0.0f, 0.0f};
    KxQuaternion mBaseRot{0.0f, 0.0f, 0.0f, 1.0f};
    f32 mFrameMatrix[FRAME_MATRICES][FRAME_WORDS] = {};
    // What the wind sampling leaves for the integration pass: the unit
    // direction (w 0) and power of the wind, and the point winds (centre,
    // radius) with their powers.
    // The step's times and counts the passes send (seconds; frames since
    // the last step), and the running number of the recorded passes.
    f32 mDeltaTime = 1.0f / 60.0f;
    f32 mPrevDeltaTime = 1.0f / 60.0f;
    f32 mTimeStepSq = 0.00027777781f;
    f32 mElapsed = 0.0f;
    f32 mFrameScale = 1.0f;
    u32 mPassNo = 0;
    KxVector4 mWindDir{};
    f32 mWindPower = 0.0f;
    KxVector4 mPointWind[SAMPLED_WINDS] = {};
    f32 mPointWindPower[SAMPLED_WINDS] = {};

private:
    // The property accessors.
    KxObject* getTargetValue() const;
    void setTargetValue(KxObject* object);
    cResource* getWeightMapValue() const;
    void setWeightMapValue(cResource* resource);
    cResource* getSPSValue() const;
    void setSPSValue(cResource* resource);
    bool getColliderCollisionValue() const { return mColliderCollision; }
    void setColliderCollisionValue(bool on) { setColliderCollision(on); }
    KxObject* getISCValue() const;
    void setISCValue(KxObject* object);
    KxObject* getColliderNodeValue() const;
    void startEvent(u64) { start(); }
    void stopEvent(u64) { stop(); }

    uModel* target() const;
    // The level that drawing reads: the first, or by mDrawLevel under LOD,
    // the last held when the map has fewer.
    u32 drawLevelIndex() const;
    // The soft primitive's stream fits the level's stream.
    bool isStreamInside(u32 primitive, const rModel::Primitive* prim, u32 level) const;
    void bindBaseMatrix(cDraw& ctx, u32 rows);
    void copySettings();
    bool createLevels();
    void createShapeTextures();
    void deleteColliderNode();
    void playImpactSound();
    void packColliderShapes(const KxMatrix44& inverse);
    void packStaticTriangles(const KxMatrix44& inverse);
    void uploadShapes(u32 kind, const f32* staging);
    void updateApproxScreenLatch();
    void refreshColliderSphere();
    void clearWinds();
    // The pass anatomy: scene target 1 unless kept, the priority of the
    // pass number, the technique; then the quad unless kept, and the draw.
    void beginPass(cDraw& ctx, u32 technique, bool keepSceneTarget);
    void drawPassQuad(cDraw& ctx, bool keepQuadState);
    void bindPassTargets(cDraw& ctx, nDraw::Texture* first, nDraw::Texture* second);
    void writeParamBlock(cDraw& ctx, bool interpolation);
    void writeTexelBlock(cDraw& ctx, u32 rows);
    void writeSkinBlock(cDraw& ctx);
    void sampleDetailedWind(sScene& scene, const KxAABB& box);
    // The step's parts, in the order the draw runs them.
    bool isHeldByPause() const;
    bool isCulledEverywhere() const;
    void advanceSimState();
    void countSteps();
    void recordStep(cDraw& ctx, u32 level);
    void recordInitialisation(cDraw& ctx);
    void recordSteps(cDraw& ctx, u32 level);
    void readSoundTrace();
    void samplePseudoWind(sScene& scene, const KxAABB& box);

    cUnitRef mTarget;
    cUnitRef mISC;
    f32 mStaging[SHAPE_KINDS][SHAPE_TEXELS * 4] = {};
};
