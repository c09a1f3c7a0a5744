#pragma once
// KxCollisionGjk: the GJK solver object. It carries the settings of one GJK
// query and the working simplex; queries build one on the stack (or create
// one through the class record) and drop it afterwards.
//
// The simplex operations live in geometry/contact/ (addVertex, solveSimplex,
// the ray cast) and geometry/pair/ (the tetrahedron step and the witness
// points). The ray cast is one template over the support-pair type: include
// geometry/contact/KxGjkRayCast.h to instantiate it for a new pair.
#include "core/object/KxObject.h"
#include "geometry/convex/KxSolverEnd.h"
#include "geometry/pair/KxContact.h"

template <class ShapeA, class ShapeB>
struct KxSupportPair;
class KxGeomConvex;
struct KxCapsule;
struct KxAABB;
struct KxOBB;
struct KxTriangle;
struct KxCylinder;

class KxCollisionGjk : public KxObject {
    KX_DECLARE_CLASS(KxCollisionGjk)

public:
    // Up to four points w of the inflated Minkowski difference (or of x minus
    // it in a ray cast), each with the support points of A and B that made
    // it. Entry i of the three arrays belongs together.
    struct Simplex {
        u32 mCount = 0;
        KxVector3 mVertex[4];
        KxVector3 mSupportA[4];
        KxVector3 mSupportB[4];
        KxVector3 mClosest;    // the point closest to the origin, from the last solve
        KxVector3 mLastPoint;  // the point last offered to addVertex
        u8 mValid = 0;         // result of the last solve, answered again while clean
        u8 mDirty = 1;         // set by every offer; a solve recomputes only then
        f32 mTolerance = 0.001f;

        Simplex() { reset(); }
        // Empties the simplex; the tolerance stays.
        void reset();
    };

    // The class defaults: 0.002, 64, 0.001, 0.001.
    KxCollisionGjk();
    // The embedded simplex gets the tolerance 0.001 whatever the arguments.
    KxCollisionGjk(f32 toleranceSq, u32 maxIteration, f32 epaTolerance, f32 simplexTolerance);
    ~KxCollisionGjk() override = default;

    // Through the class record (allocator slot 4); null when the allocation fails.
    static KxCollisionGjk* create();

    // A simplex beside the object: reset, with the object's simplex tolerance.
    void resetStackSimplex(Simplex& simplex) const;

    // Offers w with its support points. Rejected (false, simplex unchanged)
    // when it adds nothing: within the tolerance of the single vertex in every
    // component, of the segment (squared distance), or of the triangle's plane;
    // and always on a full simplex of four.
    static bool addVertex(Simplex& simplex, const KxVector3& w, const KxVector3& supportA,
                          const KxVector3& supportB);
    // The point of the simplex closest to the origin into v (and mClosest),
    // keeping only the vertices of its feature. False for an empty simplex.
    // A tetrahedron around the origin gives v = 0 and keeps all four.
    static bool solveSimplex(Simplex& simplex, KxVector3& v);
    // The two-vertex case: v = a + t·(b - a) from the Minkowski points.
    static void solveSegment(Simplex& simplex, KxVector3& v);
    // The three-vertex case, by the Voronoi regions of the triangle.
    static void solveTriangle(Simplex& simplex, KxVector3& v);
    // The four-vertex case over the faces with the origin outside; false
    // (nothing written) when the origin lies inside the tetrahedron.
    static bool solveTetrahedron(Simplex& simplex, KxVector3& v, const KxVector3& a, const KxVector3& b,
                                 const KxVector3& c, const KxVector3& d);
    // False only when the origin lies strictly on q's side of the plane x, y, z.
    static bool isOriginOutsideFace(const Simplex& simplex, const KxVector3& x, const KxVector3& y,
                                    const KxVector3& z, const KxVector3& q);
    // The witness points of the final simplex (support points plus the
    // offsets), B - A and A - B; returns A - B.
    static KxVector3& getClosestPoints(const Simplex& simplex, KxVector3& pointA, KxVector3& pointB,
                                       KxVector3& toB, KxVector3& toA, const KxVector3& offsetA,
                                       const KxVector3& offsetB);

    // The GJK ray cast: r is B's motion relative to A (B's minus A's). True
    // when the shapes come within the 0.08 margin at some lambda in [0, 1];
    // the records (each may be null) then get normal n (A) and -n (B),
    // separation 0, travel lambda, position 0 (witness points come from
    // getClosestPoints). A miss leaves them untouched. Touching at lambda 0
    // gives zero normals. Running out of mMaxIteration, or a rejected vertex,
    // counts as a hit at the lambda reached; mLastEnd tells them apart.
    // Pair: any type with mSupportA, mSupportB and getSupport(out w, d).
    template <class Pair>
    bool rayCast(Pair& pair, const KxVector3& r, Simplex& simplex, KxContact* contactA, KxContact* contactB);
    // The instances on the generic pair and on two capsules.
    bool cast(KxSupportPair<KxGeomConvex, KxGeomConvex>& pair, const KxVector3& r, Simplex& simplex,
              KxContact* contactA, KxContact* contactB);
    bool castCapsuleCapsule(KxSupportPair<KxCapsule, KxCapsule>& pair, const KxVector3& r, Simplex& simplex,
                            KxContact* contactA, KxContact* contactB);

    // The GJK distance of a box and a triangle on mSimplex. True when they
    // come within the 0.08 margin: the records (either may be null) then get
    // the expanding polytope's penetration, and the answer is the polytope's
    // (a simplex that cannot grow one, as when the box's centre is the
    // triangle's centre, answers false). Apart: false with the witness points,
    // their distance as separation and hit false. A failed solve answers
    // false with the records untouched.
    bool getContact(const KxAABB& box, const KxTriangle& triangle, KxContact* contactA, KxContact* contactB);
    bool getContact(const KxOBB& box, const KxTriangle& triangle, KxContact* contactA, KxContact* contactB);
    // The box moved by `motion` against the still triangle: the records get
    // the witness points at the time of impact, the cast's normals and
    // travel lambda (the fraction of the motion). Touching at the start
    // answers getContact's records when computePenetration is set (true
    // whatever they say), else zero points and normals at lambda 0. A miss
    // writes {0, 0, 0, travel 1, hit false}.
    bool sweep(const KxAABB& box, const KxTriangle& triangle, const KxVector3& motion, KxContact* contactA,
               KxContact* contactB, bool computePenetration);
    bool sweep(const KxOBB& box, const KxTriangle& triangle, const KxVector3& motion, KxContact* contactA,
               KxContact* contactB, bool computePenetration);

    // What a distance query found about the inflated difference.
    enum class Proximity : u8 { Apart, Overlapping, Failed };
    // The GJK distance loop on mSimplex from the start vector (a point of the
    // difference, A's centre minus B's): Overlapping when the closest point
    // comes within mToleranceSq of the origin, Failed when the simplex could
    // not be reduced or a support point was not finite.
    template <class Pair>
    Proximity measure(Pair& pair, const KxVector3& start);
    // The whole distance query behind getContact and intersectCylinders:
    // apart, the records (each may be null) get the closest points, the unit
    // directions toward the other shape and the distance, hit false, and the
    // answer is false; overlapping without records answers true, with
    // records the polytope's answer and records (separation 3.4028235e38 and
    // hit false when it fails). A failed reduction leaves the records untouched.
    template <class Pair>
    bool resolveContact(Pair& pair, const KxVector3& start, KxContact* contactA, KxContact* contactB);

    // Overlap and contact of two convex shapes through their bare support
    // points (slot 50), the difference widened by 0.08.
    bool getContact(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, KxContact* contactA,
                    KxContact* contactB);
    // A moving by motion against the still B. A miss clears both records; a
    // hit at t > 0 gives the closest points at t, the cast's normals,
    // separation 0, travel t, hit. Touching at t = 0 answers true with the
    // static contact records when staticContact is set, else the cast's.
    bool sweep(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motion,
               KxContact* contactA, KxContact* contactB, bool staticContact);
    // Both moving; touching at t = 0 answers as getContact.
    bool sweepMoving(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motionA,
                     const KxVector3& motionB, KxContact* contactA, KxContact* contactB);

    // Two cylinders through the cylinder pair: true when they come within
    // the 0.08 margin; records as getContact (each may be null).
    bool intersectCylinders(const KxCylinder& a, const KxCylinder& b, KxContact* contactA, KxContact* contactB);

    // The limit and capacity exits of every GJK query in the process.
    static KxSolverExitCounter& exitCounter();

    Simplex mSimplex;
    u32 mMaxIteration = 64;
    f32 mToleranceSq = 0.002f;    // |v|^2 at or below: touching; also the shortest usable motion
    f32 mEpaTolerance = 0.001f;   // handed to the expanding polytope
    f32 mSimplexTolerance = 0.001f;
    void* mpReserved[2] = {nullptr, nullptr};
    KxVector3 mAxis{0.0f, 0.0f, 1.0f, 0.0f};
    KxSolverEnd mLastEnd = KxSolverEnd::None;  // how the last query on this object ended

private:
    template <class Box>
    bool getBoxTriangleContact(const Box& box, const KxTriangle& triangle, KxContact* contactA,
                               KxContact* contactB);
    template <class Box>
    bool sweepBoxTriangle(const Box& box, const KxTriangle& triangle, const KxVector3& motion, KxContact* contactA,
                          KxContact* contactB, bool computePenetration);
    // Records the end kind and counts it.
    void finish(KxSolverEnd end);
    // The closest points of mSimplex into the records of separated shapes.
    void writeApartRecords(KxContact* contactA, KxContact* contactB) const;
    // The cast behind sweep and sweepMoving; atStart is the answer at t = 0
    // with the static contact records.
    bool castShapes(const KxGeomConvex& shapeA, const KxGeomConvex& shapeB, const KxVector3& motionA,
                    const KxVector3& motionB, KxContact* contactA, KxContact* contactB, int atStart);
};
