#pragma once
// uConstraint: the base of every joint constraint. A constraint is a unit
// hooked on joints of one model; the model runs its joint update right after
// computing such a joint, and the joints computed later inherit the result.
// The constraints hooked on one joint form an intrusive chain sorted by
// priority (lower first): the joint holds the head's embedded link
// (uConstraint::cConstraint), the rest is reached through mpNextCns.
//
// The unit's own move only eases the blend weight toward its target and drops
// a model that has died. Every model is held through a unit reference, and a
// hook remembers the joint array it was made on: when that model rebuilds or
// frees its joints, the constraint drops its links without touching them.
#include <cstring>

#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "model/animated/uModel.h"

class cResource;

class uConstraint : public cUnit {
    KX_DECLARE_CLASS(uConstraint)

public:
    // The link a joint holds: the owner's joint update and then every next
    // member's, to the tail; dependencies of the owner, and of the whole chain
    // for the joint order. A link without owner does nothing.
    class cConstraint : public uModel::Constraint {
        KX_DECLARE_CLASS(cConstraint)

    public:
        explicit cConstraint(uConstraint* owner = nullptr) : mpParent(owner) {}

        void buildPropertyList(KxPropertyList& list) override;
        void apply(uModel::Joint* joint, uModel* model) override;
        u32 getDependencyNum() override { return mpParent != nullptr ? mpParent->getDependJointNum() : 0; }
        uModel::Joint* getDependency(u32 index) override {
            return mpParent != nullptr ? mpParent->getDependJoint(index) : nullptr;
        }
        u32 getChainDependencyNum() override;
        uModel::Joint* getChainDependency(u32 index) override;
        bool isChain() const override { return true; }
        // The chain's first unit decides: it runs before any other reads the joint.
        bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override {
            return mpParent != nullptr && mpParent->replacesWorld(joint, model);
        }

        uConstraint* getOwner() const { return mpParent; }
        cConstraint* getNext() const;
        cConstraint* getPrev() const;

    private:
        uConstraint* mpParent;
    };

    // One joint's chain holds at most this many constraints (the re-sort's table).
    static constexpr u32 CHAIN_CAPACITY = 32;
    static constexpr u32 MAX_JOINT_NO = 255;
    static constexpr u32 DEFAULT_PRIORITY = 1000;
    static constexpr f32 DEFAULT_BLEND_SPEED = 0.02f;
    // Lengths and cross products below this are degenerate.
    static constexpr f32 DEGENERATE = 1.1920929e-7f;
    // Axis codes of makeAxisMatrix: the axis in bits 0-1, bit 2 the negative axis.
    static constexpr u32 AXIS_X = 1;
    static constexpr u32 AXIS_Y = 2;
    static constexpr u32 AXIS_Z = 3;
    static constexpr u32 AXIS_NEGATIVE = 4;

    uConstraint();
    // Unhooks a constraint that is still hooked (embedded members die
    // without a delete request).
    ~uConstraint() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // Blend easing; a model that is no longer alive is unlinked and dropped.
    void move() override;
    // Unless "Fix" is set: a new or alive unit asks for deletion, and the
    // constraint unlinks in any case.
    void requestDelete() override;

    virtual void setEnable(bool enable) { mEnable = enable; }
    // The joints (of any model) the joint update reads.
    virtual u32 getDependJointNum() { return 0; }
    virtual uModel::Joint* getDependJoint(u32) { return nullptr; }
    // Stores the priority and re-sorts the joint's chain.
    virtual void setPriority(u32 priority);
    virtual void updateJoint(uModel::Joint* joint, uModel* model) = 0;
    // True when the joint update will set the joint's world matrix without
    // reading the one the model evaluated for it.
    virtual bool replacesWorld(const uModel::Joint*, const uModel*) const { return false; }
    // The "update" and "remove" actions: kinds hook themselves to the joints
    // they name, and unhook.
    virtual void relink() {}
    virtual void unlink() {}
    // Priority and id of an rConstraint (anything else is ignored), without a re-sort.
    virtual void setResourceParams(cResource* resource);
    virtual cResource* getResource() = 0;
    virtual uModel* getModel() const;
    // Unlinks from the model set before, then stores this one.
    virtual void setModel(uModel* model);
    // setModel, then relink.
    virtual void attachModel(uModel* model);
    virtual void setJoints(uModel::Joint* joints, u32 count);

    // The defaults of the base fields; unhooked.
    void setDefaults();
    // Detaches first; false (unhooked) for a null model, a number above 255,
    // one the model maps to no joint, or a joint whose chain is full.
    bool attachJointNo(uModel* model, u32 jointNo);
    bool attachJoint(uModel::Joint* joint);
    // False when the constraint was not hooked.
    bool detachJoint();
    // At most 255 and, with a model, mapped to a joint of it.
    static bool isValidJointNo(const uModel* model, u32 jointNo);
    // The joint's rest local matrix from the model resource; the identity
    // without a model, a resource or such a joint.
    static KxMatrix44* getRestLocalMatrix(KxMatrix44* out, const uModel* model, u32 jointNo);
    // The rest local matrix times the current world matrix of the joint's
    // parent (the model's own for a root); the identity where a model or the
    // joint is missing.
    KxMatrix44* getRestWorldMatrix(KxMatrix44* out, uModel* model, u32 jointNo);

    // An axis frame from two axis codes: the primary axis along a, the second
    // hint b fixing the plane. Equal axes or an axis code 0 leave out
    // unchanged; parallel vectors write only the position row. True when the
    // three axis rows were written.
    static bool makeAxisMatrix(KxMatrix44* out, u32 codeA, u32 codeB, const KxVector3& a, const KxVector3& b,
                               const KxVector4& position);
    static void makeAxisMatrixXY(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);
    static void makeAxisMatrixXZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);
    static void makeAxisMatrixYX(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);
    static void makeAxisMatrixYZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);
    static void makeAxisMatrixZX(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);
    static void makeAxisMatrixZY(KxMatrix44* out, const KxVector3& a, const KxVector3& b, const KxVector4& position);

    // Hooked on a joint whose array still exists (a stale hook is dropped first).
    bool isHooked();
    uModel::Joint* getParentJoint() { return isHooked() ? mpParentJnt : nullptr; }
    uConstraint* getPrevConstraint() const { return mpPrevCns; }
    uConstraint* getNextConstraint() const { return mpNextCns; }
    s32 getChainIndex() const { return mChainIndex; }
    u32 getPriority() const { return mPri; }
    cConstraint* getLink() { return &mLink; }

    f32 mBlendWeight = 1.0f;
    u32 mID = 0;
    f32 mBlendSpeed = DEFAULT_BLEND_SPEED;
    f32 mBlend = 1.0f;
    bool mEnable = true;

protected:
    // The delta time of this frame: the model's, or the main system's.
    f32 frameDelta() const;

private:
    friend class cConstraint;
    // Forgets the links of a hook whose joint array is gone; true when it did.
    bool dropStaleHook();
    void clearLinks();
    void hookAsHead(uModel::Joint* joint);
    // The chain from its head into `table`; the member count (at most the capacity).
    static u32 collectChain(uConstraint* head, uConstraint** table);
    void relinkChain(uConstraint** table, u32 count);

    // Property access.
    KxObject* getModelObject() const;
    void attachModelObject(KxObject* object);
    u32 getPriorityValue() const { return mPri; }

    cConstraint mLink{this};
    uConstraint* mpPrevCns = nullptr;
    uConstraint* mpNextCns = nullptr;
    uModel::Joint* mpParentJnt = nullptr;
    s32 mChainIndex = -1;
    u32 mPri = DEFAULT_PRIORITY;
    cUnitRef mModel;
    // The model whose joint array holds mpParentJnt, and that array's generation.
    cUnitRef mHookModel;
    u32 mHookGeneration = 0;
    bool mHookOwned = false;
};

static_assert(sizeof(uConstraint::cConstraint) == 16);

// The axis frames are built inline: the solves hand them vectors they have
// just worked out, which a call would make them store in parts and the frame
// read back whole, waiting for the parts.
namespace nConstraintAxes {

// Rows as vectors, each stored whole: a later load of the row need
// not wait for partial stores (a KxVector4 may be stored in halves).
using Row = f32 __attribute__((vector_size(16)));
inline Row rowOf(const KxVector3& v) { return Row{v.x, v.y, v.z, 0.0f}; }
inline void writeRow(KxMatrix44* out, u32 row, const Row& r) { std::memcpy(out->m[row], &r, sizeof r); }
// v divided by its length as KxVector3::normalized divides it, each lane by
// the same length in one vector division, or v when it is too short.
inline Row normalizedRow(const KxVector3& v) {
    const f32 length = v.length();
    const Row r = rowOf(v);
    return length >= KX_NORMALIZE_EPSILON ? r / length : r;
}
// a x b as KxVector3::cross forms it, lane by lane (fourth values 0 in and out).
inline Row crossRow(const Row& a, const Row& b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}

// Row `primary` = a, row `second` = c (a x b, or b x a with `bFirst`), the
// remaining row the right-handed cross product of the other two; nothing
// but the position when c is degenerate (false).
inline bool build(KxMatrix44* out, u32 primary, u32 second, bool bFirst, const KxVector3& a, const KxVector3& b,
                  const KxVector4& position) {
    const KxVector3 c = bFirst ? b.cross(a) : a.cross(b);
    const bool rows = c.dot(c) >= uConstraint::DEGENERATE;
    if (rows) {
        const Row aRow = normalizedRow(a);
        const Row cRow = normalizedRow(c);
        // The third row is the cross product of the two rows after it in turn,
        // taken from the registers rather than read back from rows just stored.
        const u32 third = 3 - primary - second;
        writeRow(out, primary, aRow);
        writeRow(out, second, cRow);
        writeRow(out, third, (third + 1) % 3 == primary ? crossRow(aRow, cRow) : crossRow(cRow, aRow));
    }
    std::memcpy(out->m[3], &position, sizeof position);
    return rows;
}

}  // namespace nConstraintAxes

inline bool uConstraint::makeAxisMatrix(KxMatrix44* out, u32 codeA, u32 codeB, const KxVector3& a,
                                        const KxVector3& b, const KxVector4& position) {
    const u32 axisA = codeA & 3;
    const u32 axisB = codeB & 3;
    if (axisA == 0 || axisB == 0 || axisA == axisB) return false;
    const KxVector3 va = (codeA & AXIS_NEGATIVE) != 0 ? -a : a;
    const KxVector3 vb = (codeB & AXIS_NEGATIVE) != 0 ? -b : b;
    // The row of c and its cross order by [primary][second], axes 1-3, as
    // makeAxisMatrixXY ... makeAxisMatrixZY build them.
    static constexpr u32 secondRow[3][3] = {{0, 2, 1}, {2, 0, 0}, {1, 0, 0}};
    static constexpr bool bFirst[3][3] = {{false, false, true}, {true, false, false}, {false, true, false}};
    return nConstraintAxes::build(out, axisA - 1, secondRow[axisA - 1][axisB - 1], bFirst[axisA - 1][axisB - 1], va,
                                  vb, position);
}
inline void uConstraint::makeAxisMatrixXY(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 0, 2, false, a, b, p);
}
inline void uConstraint::makeAxisMatrixXZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 0, 1, true, a, b, p);
}
inline void uConstraint::makeAxisMatrixYX(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 1, 2, true, a, b, p);
}
inline void uConstraint::makeAxisMatrixYZ(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 1, 0, false, a, b, p);
}
inline void uConstraint::makeAxisMatrixZX(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 2, 1, false, a, b, p);
}
inline void uConstraint::makeAxisMatrixZY(KxMatrix44* out, const KxVector3& a, const KxVector3& b,
                                          const KxVector4& p) {
    nConstraintAxes::build(out, 2, 0, true, a, b, p);
}
