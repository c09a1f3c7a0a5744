#pragma once
// Collision nodes: the unit in which the collision system files, moves and
// tests shapes.
//
// cCollisionNode owns an array of geometry entries, all made through one
// class record (its entry class); a slot may be empty and keeps its index
// until removeGeometry compacts or insertGeometry shifts. It keeps the box
// over its entries and a per-frame setup mark.
// cCollisionNodeObject adds an owner with its setup function, a group (equal
// groups never collide), an attribute word (nodes collide only when theirs
// share a bit), the step's motion and a user value or object; its entries
// are cGeometryExpansion. Its pair test is in nCollisionNodeCheck.cpp.
// cCollisionNodeGroup lists nearby nodes (not owned) with the area they cover.
#include <atomic>

#include "geometry/util/KxCollisionArray.h"
#include "physics/collision/nCollisionGeometry.h"

class KxGeometry;
struct KxContact;

namespace nCollision {

class cCollisionNode : public cObjectBase {
    KX_DECLARE_CLASS(nCollision::cCollisionNode)

public:
    // The failure value of the registration operations.
    static constexpr u32 INVALID_INDEX = 0xFFFFFFFF;
    // The colour a node starts with: opaque magenta.
    static constexpr u32 DEFAULT_COLOR = 0xFFFF00FF;

    cCollisionNode() : cCollisionNode(&cGeometry::DTI) {}
    // `entryClass` is kept only when it is cGeometry or derives from it.
    explicit cCollisionNode(KxDTI* entryClass);
    ~cCollisionNode() override;
    cCollisionNode(const cCollisionNode&) = delete;
    cCollisionNode& operator=(const cCollisionNode&) = delete;

    void buildPropertyList(KxPropertyList& list) override;
    // Without an entry class both answer false right after the active flag.
    // A slot count beyond what the rest of the data could hold is refused
    // before any entry is made.
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    // The per-frame box: nothing for an inactive node; else every entry's
    // update, then the union of their boxes (inactive entries keep theirs).
    void update() override;
    void copy(KxObject* source) override { copy(source, false, true); }

    // From another node: activity, the entry class unless kept, the slot
    // count (only the source's filled slots past this node's count append an
    // entry), with `deep` each entry's state, then box, colour and mark.
    virtual void copy(KxObject* source, bool keepEditDTI, bool deep);
    virtual void clearSetup() { mSetupDone = false; }
    virtual void setup() {}
    // The first empty slot takes a new entry holding the shape, else a new
    // slot at the end; its index.
    virtual u32 registGeometry(KxGeometry* geometry, bool copy);
    // The entry at `index` takes the shape; without one, registGeometry's index.
    virtual u32 setGeometryAt(KxGeometry* geometry, u32 index, bool copy);
    // A new entry at `index`: an empty slot takes it, a full one moves up with
    // those after it; past the end as setGeometryAt.
    virtual u32 insertGeometry(KxGeometry* geometry, u32 index, bool copy);
    virtual const KxGeometry* getGeometry(u32 index) const;
    virtual KxGeometry* getGeometry(u32 index);
    // With `compact` the slot goes and those after move down; without, the
    // slot empties (false when it is empty already).
    virtual bool removeGeometry(u32 index, bool compact);
    virtual void clearGeometry();
    virtual void setupGeometry(u32) {}

    u32 getGeometryNum() const { return mGeometryArray.getLength(); }
    // The entry in slot `index`, or null (out of range or empty).
    cGeometry* getGeometryEntry(u32 index) const;
    const KxAABB& getBoundingAABB() const { return mBoundingAABB; }
    // The union of every entry's refreshed box, active or not; the empty box
    // without entries.
    void calcBoundingAABB();
    // False when the mark is set; otherwise sets it when `mark` and answers true.
    bool checkSetup(bool mark);
    KxDTI* getEditDTI() const { return mpEditDTI; }

    KxDTI* mpEditDTI = nullptr;
    KxCollisionUtil::KxArrayEx mGeometryArray;
    KxAABB mBoundingAABB{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    u32 mColor = DEFAULT_COLOR;
    bool mSetupDone = false;

protected:
    // A new entry of the entry class, or null.
    cGeometry* createEntry() const;
    // Whether load fails at the first entry that fails to read.
    virtual bool failsOnBrokenEntry() const { return false; }

private:
    const char* getEditDTIName() const;
    void ignoreName(const char*) {}
    // Puts `entry` into slot `index` (below the count), deleting what was there.
    void replaceEntry(u32 index, cGeometry* entry);
    void matchSlotCount(const cCollisionNode& source);
    void copyEntries(const cCollisionNode& source);
};

// What a node-pair test found, in the order it got there.
struct cCollisionCheckResult {
    bool mGroupsDiffer = false;
    bool mAttributesMatch = false;
    bool mBoundsOverlap = false;
    u16 mTestNum = 0;  // shape pairs that reached a geometry test (modulo 65536)
    u16 mHitNum = 0;   // of those, the ones that hit
};

class cCollisionNodeObject : public cCollisionNode {
    KX_DECLARE_CLASS(nCollision::cCollisionNodeObject)

public:
    using SetupFunction = void (*)(KxObject* owner);
    // Test kinds of checkCollision.
    enum TestKind : u32 {
        TEST_HIT = 0,           // overlap only
        TEST_CONTACT = 1,       // contact record
        TEST_PUSH = 2,          // push-out record
        TEST_SWEEP = 3,         // this node moves by its mMoveVector
        TEST_SWEEP_MOVING = 4,  // both nodes move
    };
    using HitFunction = void (*)(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, u32 i, u32 j,
                                 KxContact* contact, void* user);
    using PairFilter = bool (*)(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, void* user);
    using ShapeFilter = bool (*)(void* context, cCollisionNodeObject* a, cCollisionNodeObject* b, u32 i, u32 j,
                                 void* user);

    cCollisionNodeObject() : cCollisionNodeObject(&cGeometryExpansion::DTI) {}
    explicit cCollisionNodeObject(KxDTI* entryClass) : cCollisionNode(entryClass) {}
    ~cCollisionNodeObject() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool load(KxBinaryReader& reader, KxStream& stream) override;
    bool save(KxBinaryWriter& writer, KxStream& stream) override;
    using cCollisionNode::copy;
    // The node copy, the entries' user fields (shared), then owner, setup
    // function, group, attribute, motion, user value and user object; the
    // copy owns no user object.
    void copy(KxObject* source) override;
    // Sets the mark and runs the owner's setup once per mark.
    void setup() override;

    using cCollisionNode::registGeometry;
    using cCollisionNode::setGeometryAt;
    u32 registGeometry(KxGeometry* geometry, u32 attribute, u32 userId, KxObject* userPtr, bool copy,
                       bool autoDelete);
    u32 setGeometryAt(KxGeometry* geometry, u32 index, u32 attribute, u32 userId, KxObject* userPtr, bool copy,
                      bool autoDelete);

    cGeometryExpansion* getExpansion(u32 index) const;
    u32 getGeometryAttribute(u32 index) const;
    u32 getGeometryUserID(u32 index) const;
    KxObject* getGeometryUserPtr(u32 index) const;
    bool getGeometryAutoDelete(u32 index) const;

    // Holds another user object, deleting the one the node owned; mAutoDelete stays.
    void setUserDataPtr(KxObject* object);
    KxObject* getUserDataPtr() const { return mpUserDataPtr; }

    // Tests this node (A) against `other` (B) shape by shape under the group,
    // attribute, filter and box rules, calling `hitFunc` for every pair that
    // hits, in slot order. `context` and `hitFunc` must be given.
    cCollisionCheckResult& checkCollision(cCollisionCheckResult& result, cCollisionNodeObject* other, u32 kind,
                                          void* context, HitFunction hitFunc, PairFilter pairFilter,
                                          ShapeFilter shapeFilter, void* user);

    KxObject* mpOwner = nullptr;
    SetupFunction mpSetupFunc = nullptr;
    u32 mGroup = 0xFFFFFFFF;
    u32 mAttribute = 0xFFFFFFFF;
    KxVector3 mMoveVector;
    u32 mUserData = 0;
    KxObject* mpUserDataPtr = nullptr;
    bool mAutoDelete = false;

    // True for the first caller with this preparation stamp: a node filed
    // in several groups' lists is set up and boxed once a batch, by one
    // worker, while the lists are prepared in parallel.
    bool claimPreparation(u32 stamp) { return mPreparedStamp.exchange(stamp, std::memory_order_relaxed) != stamp; }

private:
    std::atomic<u32> mPreparedStamp{0};
    bool ownsUserDataPtr() const { return mAutoDelete || mLoadedUserDataPtr; }
    void deleteOwnedUserDataPtr();
    void setUserFields(u32 index, u32 attribute, u32 userId, KxObject* userPtr, bool autoDelete);
    bool hasSetupFunction() const { return mpSetupFunc != nullptr; }
    u32 getUserDataAddress() const;
    void ignoreBool(bool) {}
    void ignoreAddress(u32) {}
    bool testShapes(cCollisionCheckResult& result, cCollisionNodeObject& other, u32 kind, void* context,
                    HitFunction hitFunc, ShapeFilter shapeFilter, void* user);

    // The user object was created by this node's image load (see cGeometryExpansion).
    bool mLoadedUserDataPtr = false;
};

class cCollisionNodeGroup : public KxObject {
    KX_DECLARE_CLASS(nCollision::cCollisionNodeGroup)

public:
    cCollisionNodeGroup();

    void buildPropertyList(KxPropertyList& list) override;

    // Appends a node whose box touches the area (any node into an empty
    // group) and widens the area; false, changing nothing, otherwise.
    bool addNode(cCollisionNode* node);
    // The empty area and no members; the storage stays.
    void clear();
    // The area widened by every node object's box moved by its motion.
    KxAABB& getAreaAABB(KxAABB& out) const;
    // `index` must be below the member count.
    cCollisionNode* getGroupNode(u32 index) const {
        return static_cast<cCollisionNode*>(mGroupNodeArray.get(index));
    }
    u32 getGroupNodeNum() const { return mGroupNodeArray.getLength(); }
    void setTreeLeaf(void* leaf) { mpTreeLeaf = leaf; }
    void* getTreeLeaf() const { return mpTreeLeaf; }

    KxAABB mAreaAABB;
    KxArray mGroupNodeArray;
    void* mpTreeLeaf = nullptr;
};

}  // namespace nCollision
