#pragma once
// sCollision: the collision manager, the one system that owns the program's
// collision state: the static-body array with its broadphase, the tables of
// scroll-collision units, skin meshes and height fields, the collider, the
// six queues of static-body requests, the hit-buffer pool, the world offset
// and the slope thresholds that classify contact normals. The main system
// steps it three times a frame (preUpdate, update, postUpdate); every other
// caller reaches it through getInstance.
//
// Members whose classes are nested here but defined in their own headers
// (the tables, the array, the collider) are held through pointers made with
// the manager; the queues and the scratch shapes are held by value.
#include <atomic>
#include <cstddef>
#include <vector>

#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionHitBufferPool.h"

class cCollisionHitBuffer;
class KxGeometry;
struct KxContact;

class rCollision;
class uScrollCollisionGeometry;
class uDynamicSbc;

class sCollision : public cSystem {
    KX_DECLARE_CLASS(sCollision)

public:
    class Param;
    // The collision node units hand to the collider (sCollisionNode.h).
    class Node;
    class cSbcMoveMatrix;
    class Collider;
    class NodeList;
    class ActiveNodeInfo;
    class ColliderActiveNodeInfo;
    class ColliderPassiveNodeInfo;
    class cSystemInitializeParam;
    class cColArray;
    class Sbc;
    class cSbcArrayBP;
    class SbcObject;
    class cSbcSkinMesh;
    class cSbcHeightField;
    class cSbcMoveReserveInfo;
    class cSbcMoveReserveInfoAll;
    class cSbcMoveResetReserveInfo;
    class cSbcMoveResetReserveInfoAll;
    class cSbcRegistReserveInfo;

    // Hit records and the static-body traversal (physics/static/).
    class SbcInfoBase;
    class SbcInfo;
    class TriangleInfo;
    class SbcLockInfo;
    struct TraverseContext;
    // Query records (sCollisionQueryInfo.h).
    class ScrCollisionInfoBase;
    class ScrCollisionInfo;
    class ScrCollisionInfoFind;
    class ScrCollisionInfoCastConvex;
    class ScrCollisionInfoAdjustPosition;
    class ScrCollisionInfoGetAreaPoly;
    class ScrCollisionInfoOriginal;
    class ScrCollisionInfoPreTraverse;
    class ScrCollisionInfoFind4;
    using cHitBlockPool = nCollision::cHitBufferPool;

    static constexpr u32 THREAD_SLOTS = 41;

    // The requests one thread slot filed into one queue. Records are copied
    // in field by field; a full array grows by one element.
    class cReserveArray {
    public:
        cReserveArray() = default;
        cReserveArray(const cReserveArray&) = delete;
        cReserveArray& operator=(const cReserveArray&) = delete;
        virtual ~cReserveArray() = default;
        // Destroys the elements, frees the storage, count and capacity 0.
        virtual void clear() {}

        u32 mCount = 0;
        u32 mCapacity = 0;
        void* mpData = nullptr;
    };
    // The array of one record type; its operations are in sCollisionReserve.h.
    template <class Record>
    class cReserveArrayOf : public cReserveArray {
    public:
        cReserveArrayOf() = default;
        ~cReserveArrayOf() override;
        void clear() override;
        // False, nothing filed, when the storage cannot grow.
        bool push(const Record& record);
        bool reserve(u32 capacity);
        // Destroys the elements; the storage stays for the next frame.
        void empty();
        Record* begin() const { return static_cast<Record*>(mpData); }
        Record* end() const { return begin() + mCount; }
    };
    // One queue: an array per thread slot and the count of requests filed
    // in all of them since they were last applied.
    template <class Record>
    struct cReserveQueue {
        cReserveArrayOf<Record> mArrays[THREAD_SLOTS];
        std::atomic<s32> mPending{0};
    };
    static constexpr u32 SCRATCH_PER_SLOT = 6;
    static constexpr u32 SCRATCH_SHAPES = THREAD_SLOTS * SCRATCH_PER_SLOT;
    // The first scratch entry of a job-thread slot; slots past the table
    // share the last one.
    static constexpr u32 scratchBase(u32 slot) { return (slot < THREAD_SLOTS ? slot : THREAD_SLOTS - 1) * SCRATCH_PER_SLOT; }
    static constexpr f32 LONG_QUERY_LIMIT_SQ = 3000.0f * 3000.0f;
    // Surface classes of classifySurface.
    static constexpr u32 SURFACE_FLOOR = 1;
    static constexpr u32 SURFACE_SLOPE = 2;
    static constexpr u32 SURFACE_WALL = 4;
    static constexpr u32 SURFACE_CEILING = 8;
    static constexpr u32 SURFACE_MODE4 = 16;
    static constexpr u32 SURFACE_FORCED_FLOOR = 129;
    static constexpr u32 SURFACE_FORCED_SLOPE = 258;
    static constexpr u32 SURFACE_FORCED_WALL = 516;
    static constexpr u32 ATTRIBUTE_BITS = 0x3fffffff;
    static constexpr u32 ATTRIBUTE_INVERT = 0x40000000;

    // sweepSphere's result: something was hit.
    static constexpr u32 HIT = 1u << 0;

    // Null takes the default parameters.
    explicit sCollision(const cSystemInitializeParam* param = nullptr);
    ~sCollision() override;

    // The record's create function: an instance with the default parameters,
    // or null without memory.
    static sCollision* create();
    using cSystem::operator new;
    // A block of `size` bytes at `alignment` from the class's allocator,
    // tagged with the class id, for the main system to construct in:
    // new (16u) sCollision(&param). Null without memory.
    static void* operator new(std::size_t size, u32 alignment) noexcept;
    static sCollision* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;

    // ---- The frame ----
    void preUpdate();
    void update() override;
    // Ends the filing lock of a reset and returns the collider's group count.
    virtual u32 postUpdate();
    // The full reset: clearAll, then the collider's reserve with no group.
    void clear() override;
    void buildDebugMenu(KxPropertyList& list) override;
    // The world shift: offset is the delta, second the origin.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void setWorldOffset(const KxVector3& delta, const KxVector3& origin);
    void clearAll();

    // ---- Surfaces and filters ----
    u32 classifySurface(u32 mode, const KxVector3& normal, u32 attribute) const;
    u32 classifySurfaceY(u32 mode, f32 y, u32 attribute) const;
    virtual bool isFilterMatch(u32 mask, u32 attribute) const;
    // The test of a triangle's attribute record (its first word) against a
    // query's attribute mask: bits 0-29 shared, or none shared when bit 30
    // differs between mask and word; false without a record.
    bool isAttributeHit(u32 mask, const void* attributeRecord) const;
    virtual u32 getColor() const;
    virtual u32 getDefaultAttribute() const;
    // Each stores the angle and its cosine (the ceiling its sine); the floor
    // angle never exceeds the wall angle, so raising one past the other
    // moves both.
    void setFloorAngle(f32 degrees);
    void setWallAngle(f32 degrees);
    void setCeilingAngle(f32 degrees);
    void setGroundAngle(f32 degrees) { setFloorAngle(degrees); }

    bool isLockingUpdates() const { return mLockUpdates; }
    void setLockUpdates() { mLockUpdates = true; }

    // ---- Static bodies by handle ----
    u32 getSbcNum() const;
    void clearSbcs() { clearAll(); }
    // The body's resource; null for an invalid handle or a free slot.
    rCollision* getSbcResource(s32 handle) const;
    // The body's handle, -1 (0xFFFFFFFF) without a resource or memory.
    u32 registSbc(rCollision* resource, s32 scrType, u32 groupIndex, bool separate, bool autoPartsMatrix);
    // One registration fewer; the last releases the body (its handle stays).
    void unregistSbc(s32 handle);

    // Readers answer 0 (false) and writers do nothing for an invalid handle
    // or an empty slot.
    u32 getSbcType(s32 handle) const;
    void setSbcType(s32 handle, u32 type);
    u32 getSbcGroup(s32 handle) const;
    // The group of the mask's lowest bit; the body's leaves follow it.
    void setSbcGroup(u32 mask, s32 handle);
    u8 getSbcGroupIndex(s32 handle) const;
    bool isSbcActive(s32 handle) const;
    void setSbcActive(s32 handle, bool active);
    void setSbcActive(bool active, s32 handle) { setSbcActive(handle, active); }
    // Queries skip bodies whose owner is their parameters' ignored owner.
    void setSbcOwner(KxObject* owner, s32 handle);
    void setSbcPartsActive(s32 handle, u32 part, bool active);
    // Per-triangle enables of a body (triangle index over all its parts):
    // a disabled triangle is passed through by the walks. The count is the
    // body resource's triangle count (0 without a body); the attribute is
    // the word of the triangle's attribute record (0 when it has none).
    u32 getSbcTriangleNum(s32 handle) const;
    void setSbcTriangleEnable(s32 handle, u32 triangle, bool on);
    bool isSbcTriangleEnabled(s32 handle, u32 triangle) const;
    u32 getSbcTriangleAttribute(s32 handle, u32 triangle) const;
    // The current matrix of the first part carrying the identifier; false
    // without one, without `out` or without a resource.
    bool getSbcPartsMatrixById(s32 handle, s32 id, KxMatrix44* out) const;

    // Moves filed for the next frame step from any thread without a lock.
    // Each is false, and files nothing, when the body (or part) cannot take
    // it or the calling thread's list cannot grow. `stop` places the body
    // without motion.
    bool reserveSbcMove(s32 handle, const KxMatrix44& matrix, bool stop);
    bool reserveSbcMove(s32 handle, const KxVector3& position, const KxQuaternion& rotation, bool stop);
    bool reserveSbcPartsMove(s32 handle, u32 part, const KxMatrix44& matrix, bool stop);
    bool reserveSbcPartsMove(s32 handle, u32 part, const KxVector3& position, const KxQuaternion& rotation,
                             bool stop);
    // Every part carrying the identifier, in part order: true when all were
    // filed, also when none carries it.
    bool reserveSbcPartsMoveById(s32 handle, s32 id, const KxMatrix44& matrix, bool stop);
    bool reserveSbcPartsMoveById(s32 handle, s32 id, const KxVector3& position, const KxQuaternion& rotation,
                                 bool stop);
    // The body loses its move matrix; filed for inactive bodies too.
    bool reserveSbcMoveReset(s32 handle);
    // False unless the part has a matrix of its own.
    bool reserveSbcPartsMoveReset(s32 handle, u32 part);
    // Switches the body off at once and files its unregistration.
    void reserveUnregistSbc(s32 handle);
    // Immediate forms for the thread that runs the frame step: a matrix
    // moves, null resets.
    bool moveSbc(s32 handle, const KxMatrix44* matrix, bool stop);
    bool moveSbcParts(s32 handle, u32 part, const KxMatrix44* matrix, bool stop);

    // The names of the collision manager's first callers.
    bool reserveMoveBody(s32 handle, const KxMatrix44& matrix, bool teleport) {
        return reserveSbcMove(handle, matrix, teleport);
    }
    bool reserveMoveBody(s32 handle, const KxVector3& position, const KxQuaternion& rotation, bool teleport) {
        return reserveSbcMove(handle, position, rotation, teleport);
    }
    bool reserveMovePart(s32 handle, u32 part, const KxMatrix44& matrix, bool teleport) {
        return reserveSbcPartsMove(handle, part, matrix, teleport);
    }
    // Moves every part whose group is `key`; true when one was filed.
    bool reserveMovePartsByKey(s32 handle, u32 key, const KxMatrix44& matrix, bool teleport);
    bool reserveResetBody(s32 handle) { return reserveSbcMoveReset(handle); }
    bool reserveResetPart(s32 handle, u32 part) { return reserveSbcPartsMoveReset(handle, part); }
    void reserveUnregist(s32 handle) { reserveUnregistSbc(handle); }
    // The register queue: the request holds a reference on the resource.
    bool reserveRegist(rCollision* resource, s32* handleOut, s32 scrType, u8 groupIndex);
    void releaseSbc(s32 handle) { unregistSbc(handle); }
    bool moveBodyImmediate(s32 handle, const KxMatrix44* matrix, bool teleport) {
        return moveSbc(handle, matrix, teleport);
    }
    bool movePartImmediate(Sbc* body, u32 part, const KxMatrix44* matrix, bool teleport);
    bool movePartByHandle(s32 handle, u32 part, const KxMatrix44* matrix, bool teleport) {
        return moveSbcParts(handle, part, matrix, teleport);
    }
    // The frame step's apply: kinds in the order part moves, body moves,
    // part resets, body resets, unregistrations, registrations; within a
    // kind slots 0 to 40, each slot's requests in filing order.
    void applyReservedRequests();

    // ---- The tables ----
    void* registSbcObject(uScrollCollisionGeometry* unit);
    void unregistSbcObject(void* registration);
    void moveSbcObject(void* registration);
    void* registSkinMesh(cUnit* unit);
    void unregistSkinMesh(void* registration);

    cSbcArrayBP& getSbcArray() const { return *mpSbcArray; }
    SbcObject& getSbcObjectTable() const { return *mpSbcObject; }
    cSbcSkinMesh& getSkinMeshTable() const { return *mpSkinMesh; }
    cSbcHeightField& getHeightFieldTable() const { return *mpHeightField; }
    // The height-field entry under `index` (null from that number on), the
    // entry a height-field hit names; defined with the table in
    // sCollisionSbcSkinMesh.h, which its callers include.
    auto getSbcObject(u32 index) const;
    u32 getSbcObjectNum() const;
    Collider& getCollider() const { return *mpCollider; }
    const nCollision::cHitBufferPool& getHitBufferPool() const { return mHitBufferPool; }
    const KxVector3& getWorldOffset() const { return mWorldOffset; }
    // Pending requests of the six queues, in field order.
    s32 getPendingCount(u32 queue) const;

    // A sphere swept from start to end (sCollisionSweepSphere.cpp): HIT with
    // `end` moved back to where the sphere touches, or 0 with both unchanged.
    u32 sweepSphere(KxVector3& end, const KxVector3& start, f32 radius, TriangleInfo& hit, const Param& param);

    // ---- Static-body traversal (sCollisionTraverse.cpp) ----
    // The query walk under the box with the context's callback sets: static
    // bodies, parts, geometry units, skin meshes and height fields; the
    // per-triangle answers OR-ed.
    u32 traverseStatic(const KxAABB& box, TraverseContext& context);
    u32 traverseCast(const KxAABB& box, TraverseContext& context);
    // The second form's callbacks use the scratch shapes of the given slot;
    // hits in moved frames take the querying thread's matrix slots in both.
    u32 traverseCast(const KxAABB& box, TraverseContext& context, u32 threadSlot);
    // The query's swept bounds in the calling thread's scratch box k.
    const KxAABB& prepareQueryBounds(const ScrCollisionInfoBase& record, u32 scratch);
    using PrimitiveCallback = u32 (*)(TraverseContext& context, SbcInfo& hit, const KxGeometry& primitive);
    static u32 traverseGeometry(const uScrollCollisionGeometry& unit, TraverseContext& context, SbcInfo& hit,
                                PrimitiveCallback callback);

    // ---- The adjust-position sweep (sCollisionAdjust.cpp) ----
    // What one pass of the sweep met: the surface normal toward the shape,
    // the face normal, the distance travelled to the contact and the
    // surface's attribute word.
    struct AdjustHit {
        KxVector3 mNormal;
        KxVector3 mFaceNormal;
        f32 mDistance = 0.0f;
        u32 mAttribute = 0;
        // The surface kinds the parameter's extra volume found (0 without
        // one) and the plane of the second.
        u32 mProbe[2] = {};
        KxPlane mProbePlane{};
        KxVector3 mContact;
    };
    // What the sweep carries from pass to pass: the motion and position a
    // pass started from, the first target, the back-off point, the last wall
    // plane with its crease byte, and the stop byte of a corner.
    struct AdjustState {
        KxVector3 mPassMotion;
        KxVector3 mPassStart;
        KxVector3 mTarget;
        KxVector3 mBackOff;
        KxPlane mWallPlane{};
        bool mCrease = false;
        bool mStop = false;
        const KxGeometry* mpShape = nullptr;
    };
    static constexpr u32 ADJUST_STARTED_INSIDE = 0x20;
    // Flag-word switches of the sweep: settle down onto the target height,
    // the acceptance test, kinds of downward contacts by the face normal,
    // corner handling.
    static constexpr u32 ADJUST_FLAG_SNAP_DOWN = 0x10000000u;
    static constexpr u32 ADJUST_FLAG_ACCEPT = 0x20000000u;
    static constexpr u32 ADJUST_FLAG_FACE_KIND = 0x40000000u;
    static constexpr u32 ADJUST_FLAG_CORNER = 0x80000000u;
    static constexpr u32 ADJUST_LEFT_MODE_ROW = 0x400;
    // Result of a wall slide along a crease or a second plane.
    static constexpr u32 ADJUST_CREASE_SLIDE = 4;
    // Passes of a parameter whose iteration limit is 0 ("no limit").
    static constexpr u32 ADJUST_PASS_LIMIT = 64;
    // The shape (relative to the position) moved from start toward
    // `position` through the static world: it stops at surfaces, backs off
    // and slides along them, and a start inside is pushed out. `position`
    // becomes where the shape may end; the result word ORs the surface kinds
    // met and ADJUST_STARTED_INSIDE (0 when nothing was hit).
    u32 adjustSphere(KxVector3& position, const KxVector3& start, const KxSphere& sphere, const Param& param);
    u32 adjustCapsule(KxVector3& position, const KxVector3& start, const KxCapsule& capsule, const Param& param);
    // The same over the candidates of a collected buffer.
    u32 adjustSphereCached(KxVector3& position, const KxVector3& start, const KxSphere& sphere,
                           const cCollisionHitBuffer& buffer, const Param& param);
    u32 adjustCapsuleCached(KxVector3& position, const KxVector3& start, const KxCapsule& capsule,
                            const cCollisionHitBuffer& buffer, const Param& param);
    u32 adjustPosition(KxVector3& position, const KxVector3& start, const KxGeometry& shape, const Param& param);
    // The slide rule of one contact: 0 go on, 1 finish, 2 finish at the
    // saved position, ADJUST_CREASE_SLIDE go on along a crease.
    u32 resolveAdjustHit(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion,
                         const AdjustHit& hit, const Param& param, AdjustState& state) const;
    u32 slideOnSurface(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion, const AdjustHit& hit,
                       const Param& param, AdjustState& state, u32 kind) const;
    void pushOffContact(const KxVector3& position, KxVector3& motion, const AdjustHit& hit,
                        const AdjustState& state) const;
    u32 slideAlongWall(KxVector3& position, KxVector3& motion, const KxVector3& initialMotion, const AdjustHit& hit,
                       const Param& param, AdjustState& state) const;
    u32 turnCorner(KxVector3& motion, const KxVector3& initialMotion, const AdjustHit& hit, const Param& param,
                   AdjustState& state) const;
    u32 settleAdjusted(KxVector3& end, const KxVector3& start, const KxVector3& initial, const KxGeometry& shape,
                       const Param& param, const Param& work, u32 kind);
    // Leaving the mode row after a contact: the working flag word's new mode
    // from the kind met and the first probe; true when the flags changed.
    static bool leaveAdjustModeRow(u32& flags, u32 kind, const AdjustHit& hit, const Param& param, bool ground);
    // The nudge of a straight fall onto a tilted face.
    void applyHitCorrection(KxVector3& position, const KxVector3& motion, const AdjustHit& hit,
                            const Param& param) const;

    // ---- Hit collection and shape casts (sCollisionHitBuffer.cpp, sCollisionCast.cpp) ----
    cHitBlockPool& getHitBlockPool() { return mHitBufferPool; }
    // The static-body triangles the shape touches, in the buffer; their count.
    u32 collectHits(const KxGeometry& shape, cCollisionHitBuffer& buffer, const Param& param);
    // The touched triangles themselves: at most `capacity` of them as three
    // 16-byte vertices each (body triangles in world space), in collection
    // order; their count. 0 for shapes the collection does not take.
    u32 collectTriangles(const KxGeometry& shape, KxVector3 (*out)[3], u32 capacity, const Param& param);
    // The collection walk of both: the buffer takes the records, `triangles`
    // (when given) the world triangles of the first `capacity`.
    u32 collectRecords(const KxGeometry& shape, cCollisionHitBuffer& buffer, const Param& param,
                       KxVector3 (*triangles)[3], u32 capacity);
    // Each cast moves its shape (relative to start) from start toward target;
    // on a hit the target becomes the resolved position and the surface class
    // is returned (0, target and result untouched, without a hit).
    u32 castBox(KxVector3& target, const KxVector3& start, const KxVector3& minimum, const KxVector3& maximum,
                TriangleInfo* result, const Param& param);
    u32 castCapsule(KxVector3& target, const KxVector3& start, const KxCapsule& capsule, TriangleInfo* result,
                    const Param& param);
    u32 castSphere(KxVector3& target, const KxVector3& start, const KxSphere& sphere, TriangleInfo* result,
                   const Param& param);
    u32 castCapsuleUser(KxVector3& target, const KxVector3& start, const KxCapsule& capsule, TriangleInfo* result,
                        const Param& param, u64 userValue);
    u32 castSphereUser(KxVector3& target, const KxVector3& start, const KxSphere& sphere, TriangleInfo* result,
                       const Param& param, u64 userValue);
    // Sphere, capsule and axis-aligned box; 0 for any other shape.
    u32 castShape(KxVector3& target, const KxVector3& start, const KxGeometry& shape, TriangleInfo* result,
                  const Param& param);
    u32 compareFloorHits(const SbcInfo& hit, const KxVector3& normal, const ScrCollisionInfoFind& query,
                         f32 difference) const;
    bool isBetterCastHit(f32 time, const KxVector3& normal, const SbcInfo& hit, const ScrCollisionInfoFind& query,
                         const KxVector3& reference, f32 tolerance) const;

    // ---- Cast sweeps against static triangles (physics/static/sCollisionCastSweeps.cpp) ----
    // Each contact's normal points from the moving shape toward the triangle;
    // the region flag is 1 for an edge or vertex contact, 0 for a face one.
    // A miss may leave the outputs partly written.
    static bool sphereTriangleCast(const KxSphere& sphere, const KxVector3& motion, const KxTriangle& triangle,
                                   const KxVector3& normal, u8& region, KxContact& contact, const u8 edges[3]);
    // The sphere (centre offset plus position) against the two-triangle leaf
    // the hit record names; sets the record's triangle fields to the triangle
    // hit, writes its corners (w 0) and the centre's plane distance.
    static bool sphereLeafQuadCast(SbcInfo& hit, const KxVector3& position, const KxVector3& motion,
                                   const KxSphere& sphere, KxContact& contact, u8& region, KxVector3 triangle[3],
                                   f32& planeDistance);
    // A resting overlap answers time 0 and leaves the region flag; otherwise
    // the time is the fraction of the motion, refused above `timeLimit`.
    static bool capsuleTriangleCast(const KxCapsule& capsule, const KxTriangle& triangle, const KxVector3& normal,
                                    const KxVector3& motion, f32 timeLimit, f32* time, KxContact& contact,
                                    u8& region, const u8 edges[3]);
    // The box bounding the whole path of the cast's sphere, capsule or box,
    // in the calling thread's box of `boxSet`; null (table untouched) for any
    // other shape or set.
    static KxGeomAABB* getCastSweptBounds(sCollision& collision, const ScrCollisionInfoBase& cast, u32 boxSet);
    // Equal times keep the earlier hit; once a penetrating hit (time 0) is
    // recorded only a deeper one replaces it.
    static u32 getSharedSlotOverlapNum();
    static bool isBetterHit(f32 bestDepth, f32 bestTime, f32 newDepth, f32 newTime) {
        return (bestTime <= 0.0f && bestDepth > newDepth) || bestTime > newTime;
    }

    // ---- The segment query (physics/static/sCollisionSegmentQuery.cpp) ----
    // The nearest thing the segment meets through the full walk (static-body
    // triangle or two-triangle leaf, geometry element, skin-mesh triangle,
    // height-field triangle or cell): its surface class (0x20 ORed in for a
    // geometry element), or 0 (out untouched) without a hit or for a
    // segment shorter than 2^-23 squared. One-sided queries skip faces met
    // from behind; height-field cells are met from above only. Of two hits
    // at the same fraction the later tested wins.
    // Runs on any thread without a lock while no body is filed or released.
    // Threads without a slot of their own share slot 40: two of them must
    // not query at once; getSharedSlotOverlapNum counts the queries that
    // found it marked busy at their start (best effort: two starting in the
    // same instant, or a third after the first of two ended, go unseen).
    u32 querySegment(const KxLineSegment& segment, bool twoSided, TriangleInfo* out, const Param& param);
    // The same, testing first what an earlier hit names (when it still
    // passes the filters) and walking everything only when that misses.
    u32 querySegmentNear(const KxLineSegment& segment, const SbcInfoBase* earlier, bool twoSided, TriangleInfo* out,
                         const Param& param);

    // ---- The query walk (physics/static/sCollisionWalk.h, sCollisionWalk*.cpp) ----
    struct CastCallbackSet;
    struct ScrTraverseInfo;
    struct ScrHitList;
    struct QuadInfo;
    struct RectXZInfo;
    // One of the three walks a query driver runs.
    using StaticWalk = u32 (sCollision::*)(const KxGeometry* shape, ScrTraverseInfo& context);
    // The full walk: the six body sets in order; the callbacks' answers OR-ed.
    u32 traverseStatic(const KxGeometry* shape, ScrTraverseInfo& context);
    // Re-tests the candidates of mpHitList (the full walk when it forces
    // one); a geometry-unit hit ORs in 0x20.
    u32 traverseStaticHitList(const KxGeometry* shape, ScrTraverseInfo& context);
    // Re-tests mpPrevHit and returns its non-zero answer; otherwise, and
    // without an earlier hit, the full walk.
    u32 traverseStaticHitFirst(const KxGeometry* shape, ScrTraverseInfo& context);
    u32 traverseStaticAABB(const KxAABB& box, ScrTraverseInfo& context);
    // The element test of visitScrollGeometry: (manager, context, hit, element
    // shape, extra, unit, element index) -> hit.
    using ScrollElementTest = bool (*)(sCollision& collision, ScrTraverseInfo& context, SbcInfo& hit,
                                       const KxGeometry& element, void* extra, uScrollCollisionGeometry& unit,
                                       u32 index);
    // The element loop of one geometry unit; true when an element test hit.
    bool visitScrollGeometry(const KxGeometry* shape, ScrTraverseInfo& context, uScrollCollisionGeometry& unit,
                             void* extra, ScrollElementTest test);
    // testCellQuad of the set in use; 0 without a receiver or the slot.
    static u32 callCellQuad(ScrTraverseInfo& context);

    // ---- The segment query's callbacks and driver (physics/static/sCollisionSegmentCallbacks.cpp) ----
    // The receiver of the segment callbacks is the collision manager whose
    // bodies and height fields they read; the record is runSegmentQuery's.
    static void setSegmentCallbacks(void* receiver, ScrTraverseInfo& context, const Param* param, bool twoSided);
    u32 runSegmentQuery(const KxLineSegment& segment, bool twoSided, TriangleInfo* out, ScrTraverseInfo& context,
                        StaticWalk walk);
    // The full walk's answer for a short segment by the lean walk, when the
    // world holds only what it walks (static bodies without a move matrix in
    // trees); false, nothing written, otherwise.
    bool runLeanSegmentQuery(const KxLineSegment& segment, bool twoSided, TriangleInfo* out, const Param& param,
                             u32 threadSlot, u32& answer);
    // The found record's best hit reported, brought to world space and
    // classified; 0 when it holds none.
    u32 finishSegmentQuery(ScrCollisionInfoFind& record, TriangleInfo* out);
    // The segment against a quad or a horizontal rectangle: the distance
    // along it and a contact (point, the segment's unit direction, travel).
    // oneSided refuses a segment running along the normal.
    static bool intersectSegmentQuad(const KxLineSegment& segment, const QuadInfo& quad, f32& distance,
                                     KxContact& contact, bool oneSided);
    static bool intersectSegmentRectXZ(const KxLineSegment& segment, const RectXZInfo& rect, f32& distance,
                                       KxContact& contact, bool oneSided);
    // querySegment re-testing only the list's candidates (or everything
    // when the list forces the full walk).
    u32 querySegmentCached(const KxLineSegment& segment, const ScrHitList& list, bool twoSided, TriangleInfo* out,
                           const Param& param);

    // ---- The static-world overlap query (physics/static/sCollisionOverlapQuery.cpp) ----
    static constexpr u32 THREAD_GEOMETRY_INDICES = SCRATCH_PER_SLOT;
    // The calling thread's scratch shape of the geometry's kind and scratch
    // index, set to the geometry's value moved by offset; null for kinds
    // other than segment, sphere, capsule, box, oriented box and triangle,
    // and for an index past the thread's six.
    KxGeometry* getThreadGeometry(const KxGeometry& geometry, u32 index, const KxVector3& offset);
    // (owner, hit, user value, 0) -> the answer handed back to the walk.
    using OverlapCallback = s32 (*)(void* owner, const SbcInfo& hit, u64 userValue, s32 argument);
    // Calls back for every static triangle and geometry element the shape
    // overlaps; the walk's answer (the callbacks' answers OR-ed). Takes no
    // lock and uses the calling thread's scratch shapes 1 and 2.
    u32 overlapStatic(const KxGeometry& shape, const Param& param, void* owner, OverlapCallback callback,
                      u64 userValue);
    // The same walk taking segments too, tested against each triangle as
    // any other shape (the shape queries below take them).
    u32 overlapStaticAny(const KxGeometry& shape, const Param& param, void* owner, OverlapCallback callback,
                         u64 userValue);

    // ---- Static-body shape queries (physics/static/sCollisionShapeHits.h) ----
    class cShapeHits;
    struct ShapeContact;
    struct ShapeTriangle;
    // The static-body, height-field, skin-mesh triangles and geometry
    // elements a segment, sphere, capsule, box or oriented box touches, at
    // most `capacity` of them in walk order (vertices in world space); their
    // count. 0, nothing written, for any other shape.
    u32 collectShapeContacts(const KxGeometry& shape, ShapeContact* out, u32 capacity, const Param& param);
    // The triangles alone (geometry elements left out), with the parameter's
    // plane filter.
    u32 collectShapeTriangles(const KxGeometry& shape, ShapeTriangle* out, u32 capacity, const Param& param);

    // ---- Query tests (sCollisionQueryTests.cpp) ----
    // The segment against the triangle's front face (normal n); back faces
    // never hit. The contact's normal slot is the segment's direction and its
    // travel the fraction of the segment.
    static bool intersectSegmentTriangle(const KxVector3& p0, const KxVector3& p1, const KxVector3& P,
                                         const KxVector3& Q, const KxVector3& R, const KxVector3& n,
                                         KxContact& contact);
    static u32 getBarycentricRegion(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& p);

    // The properties "Show Model" and "Show Model Triangle": no debug display.
    bool getShowModel() const { return false; }
    void setShowModel(bool) {}

    // ---- Fields, in the manager's order ----
    u32 mDefaultAttribute = ATTRIBUTE_BITS;
    bool mLockUpdates = false;
    f32 mGroundAngle = 0.0f;
    f32 mWallAngle = 0.0f;
    f32 mCeilingAngle = 0.0f;
    f32 mGroundCos = 0.0f;
    f32 mWallCos = 0.0f;
    f32 mCeilingSin = 0.0f;
    u32 mFloorAttrMask = 0;
    u32 mSlopeAttrMask = 0;
    u32 mWallAttrMask = 0;
    f32 mChainLimitA = 0.0f;
    f32 mChainLimitB = 0.0f;
    u32 mThreadChainCount[THREAD_SLOTS] = {};
    u32 mThreadFromSlot[THREAD_SLOTS] = {};
    u32 mThreadToSlot[THREAD_SLOTS] = {};
    f32 mChainSwitchDistance = 0.0f;
    f32 mChainSquaredLimit = 0.0f;
    f32 mChainToleranceNear = 0.0f;
    f32 mChainToleranceFar = 0.0f;

private:
    template <class Record>
    using Queue = cReserveQueue<Record>;

    void buildMembers();
    void initFields();
    void initQueues(const cSystemInitializeParam& param);
    void clearQueues();
    // Files the record into the calling thread's array of the queue.
    template <class Record>
    bool file(Queue<Record>& queue, const Record& record);
    void shiftBody(Sbc& body, const KxVector3& position);
    void shiftParts(Sbc& body, const KxVector3& position);
    struct PartsMoveCount {
        u32 mNamed = 0;
        u32 mFiled = 0;
    };
    PartsMoveCount reserveMovePartsWithId(const Sbc& body, s32 handle, u32 id, const KxMatrix44& matrix, bool stop);

    static sCollision* mpInstance;

    cSbcArrayBP* mpSbcArray = nullptr;
    SbcObject* mpSbcObject = nullptr;
    cSbcSkinMesh* mpSkinMesh = nullptr;
    cSbcHeightField* mpHeightField = nullptr;
    Collider* mpCollider = nullptr;

public:
    KxGeomOBB mScratchOBB[SCRATCH_SHAPES];
    KxGeomSphere mScratchSphere[SCRATCH_SHAPES];
    KxGeomCapsule mScratchCapsule[SCRATCH_SHAPES];
    KxGeomTriangle mScratchTriangle[SCRATCH_SHAPES];
    KxGeomLineSegment mScratchSegment[SCRATCH_SHAPES];
    KxGeomAABB mScratchAABB[SCRATCH_SHAPES];

private:
    Queue<cSbcMoveReserveInfo> mMovePartQueue;
    Queue<cSbcMoveResetReserveInfo> mResetPartQueue;
    Queue<cSbcRegistReserveInfo> mRegistQueue;
    Queue<u32> mUnregistQueue;
    Queue<cSbcMoveReserveInfoAll> mMoveBodyQueue;
    Queue<cSbcMoveResetReserveInfoAll> mResetBodyQueue;

public:
    f32 mLongQueryLimitSq = LONG_QUERY_LIMIT_SQ;

private:
    nCollision::cHitBufferPool mHitBufferPool;
    KxVector3 mWorldOffset{0.0f, 0.0f, 0.0f, 0.0f};
};

#include "physics/collision/nCollisionMoveMatrix.h"
#include "physics/collision/sCollisionInitializeParam.h"
#include "physics/static/sCollisionSbc.h"
#include "physics/static/sCollisionSbcInfo.h"
