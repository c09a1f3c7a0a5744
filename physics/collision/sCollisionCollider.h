#pragma once
// The collider: pairs the collision nodes that units file every frame.
// A node filed passive is only a target; a node filed active is tested
// against the passive nodes of the same groups and hears of its touches
// through the callback it was filed with. Filing runs on any thread, each
// into the arrays of its own thread slot, without a lock; the pairing runs
// on the game thread, its preparation and detection optionally on the main
// system's parallel workers.
//
// Stay registrations (nodes kept from frame to frame) are not filed by
// anything yet, so their lists stay empty here.
#include "core/container/KxArray.h"
#include "core/object/KxObject.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionNode.h"
#include "physics/collision/sCollision.h"

struct KxContact;

class sCollision::ActiveNodeInfo : public KxObject {
    KX_DECLARE_CLASS(sCollision::ActiveNodeInfo)

public:
    // Events of the callback: 0 a contact, 2 the node touched something in
    // the pass, 3 the end of the pass, 4 a passive node touched (cell mode).
    // Called as (user data, event, active node, other node, contact, user
    // value, 0, first index, second index, false).
    using Callback = void (*)(void* userData, u32 event, nCollision::cCollisionNodeObject* node,
                              nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32 zero,
                              u32 first, u32 second, bool flag);
    // False skips the node pair.
    using PairFilter = bool (*)(void* userData, nCollision::cCollisionNodeObject* node,
                                nCollision::cCollisionNodeObject* other, s32 userValue);
    // False skips the geometry pair (indices into the two nodes).
    using GeometryFilter = bool (*)(void* userData, nCollision::cCollisionNodeObject* node,
                                    nCollision::cCollisionNodeObject* other, u32 first, u32 second, s32 userValue);

    nCollision::cCollisionNodeObject* mpNode = nullptr;
    void* mpUserData = nullptr;
    Callback mpCallback = nullptr;
    PairFilter mpPairFilter = nullptr;
    GeometryFilter mpGeometryFilter = nullptr;
    s32 mUserValue = 0;
    s32 mMode = 1;

    void notify(u32 event, nCollision::cCollisionNodeObject* other, KxContact* contact, u32 first, u32 second);
};

class sCollision::ColliderActiveNodeInfo : public sCollision::ActiveNodeInfo {
    KX_DECLARE_CLASS(sCollision::ColliderActiveNodeInfo)

public:
    s32 mHandle = -1;
    bool mIsDynamic = true;
};

class sCollision::ColliderPassiveNodeInfo : public KxObject {
    KX_DECLARE_CLASS(sCollision::ColliderPassiveNodeInfo)

public:
    s32 mHandle = -1;
    nCollision::cCollisionNodeObject* mpNode = nullptr;
    bool mIsDynamic = true;
    cDynamicBVHCollision::Node* mpLeaf = nullptr;
};

// One group's node lists for one pass each.
class sCollision::NodeList : public KxObject {
    KX_DECLARE_CLASS(sCollision::NodeList)

public:
    static constexpr u32 SLOTS = cDynamicBVHCollision::THREAD_SLOTS;

    NodeList();
    ~NodeList() override;

    void reserve(u32 passiveCapacity, u32 activeCapacity);
    // Empties the filing arrays, keeping the active infos for reuse.
    void beginFrame();
    void filePassive(nCollision::cCollisionNodeObject* node, u32 slot);
    // A pooled or new info of the slot, appended to its active array; null
    // without memory.
    ActiveNodeInfo* takeActive(u32 slot);

    void updatePassiveSlot(u32 slot);
    void updateActiveSlot(u32 slot);
    void countNodes();
    void buildPassiveCells();
    void detect(bool parallel);
    void notifyEnd();
    void collideActive(ActiveNodeInfo& info);
    bool collidePair(ActiveNodeInfo& info, nCollision::cCollisionNodeObject* other);
    void releasePools();
    void unlock() { mBuildTree = false; }

    u32 getPassiveNum() const { return mPassiveNum; }
    u32 getActiveNum() const { return mActiveNum; }
    u32 getCellNum() const { return mCells.getLength(); }

    bool mEnable = true;
    // The preparation stamps of this frame's two batches (passive, active).
    u32 mPassiveStamp = 0;
    u32 mActiveStamp = 0;
    u32 mIndex = 0;
    bool mUseTree = false;
    bool mBuildTree = false;

private:
    nCollision::cCollisionNodeGroup* getFreeCell();
    void collideCell(ActiveNodeInfo& info, nCollision::cCollisionNodeGroup& cell, bool sendTouch, bool& touched);
    static s32 cellLeafCallback(void* list, const KxGeometry* query, void* cell, void* info);

    KxArray mPassive[SLOTS];
    KxArray mActive[SLOTS];
    KxArray mFreeActive[SLOTS];
    KxArray mCells;
    KxArray mFreeCells;
    u32 mPassiveNum = 0;
    u32 mActiveNum = 0;
    cDynamicBVHCollision mPassiveTree;
    KxArray mStayActive;
    KxArray mStayPassive;
    cDynamicBVHCollision mStayTree;
};

class sCollision::Collider : public KxObject {
    KX_DECLARE_CLASS(sCollision::Collider)

public:
    class cNodeListArray : public KxArray {
        KX_DECLARE_CLASS(sCollision::Collider::cNodeListArray)

    public:
        cNodeListArray() { setAutoDelete(true); }
        NodeList* getList(u32 index) const { return static_cast<NodeList*>(get(index)); }
    };

    Collider();
    ~Collider() override;

    void init(u32 groupCount);
    void resizeNodeLists(u32 count);
    void registPassiveNode(nCollision::cCollisionNodeObject* node, u32 groupMask);
    void registActiveNode(nCollision::cCollisionNodeObject* node, u32 groupMask, void* userData,
                          ActiveNodeInfo::Callback callback, s32 userValue, s32 mode);
    void registActiveNode(nCollision::cCollisionNodeObject* node, u32 groupMask, void* userData,
                          ActiveNodeInfo::Callback callback, ActiveNodeInfo::PairFilter pairFilter,
                          ActiveNodeInfo::GeometryFilter geometryFilter, s32 userValue, s32 mode);
    void collideNode(nCollision::cCollisionNodeObject* node, u32 groupMask, u32 pass, void* userData,
                     ActiveNodeInfo::Callback callback, s32 userValue, s32 mode);
    void beginFrame();
    void update();
    void reserve(u32 groupMask, u32 passiveCapacity, u32 activeCapacity);
    void releasePools();
    void lock() { mLocked = true; }
    void unlock();
    u32 getGroupNum() const { return mNodeListArrays.getLength(); }
    u32 getPass() const { return mPass; }
    // The list of a group for a pass, or null.
    NodeList* getNodeList(u32 group, u32 pass) const;
    void setParallel(bool prepare, bool detect) {
        mParallelPrepare = prepare;
        mParallelDetect = detect;
    }

private:
    // Calls fn(list) for each group selected by the mask (bit i mod 32)
    // with a list for the pass.
    template <class Fn>
    void forGroups(u32 groupMask, u32 pass, Fn fn) const;
    // Calls fn(list) for every list of every group the mask selects.
    template <class Fn>
    void forAllLists(u32 groupMask, Fn fn) const;
    NodeList* listForFiling(u32 group);
    void prepare();
    static u32 nextPrepareStamp();

    KxArray mNodeListArrays;
    u32 mPass = 0;
    u32 mNodeListNum = 2;
    u32 mPassiveCapacity = 0;
    u32 mActiveCapacity = 0;
    bool mParallelPrepare = false;
    bool mParallelDetect = false;
    bool mLocked = false;
};
