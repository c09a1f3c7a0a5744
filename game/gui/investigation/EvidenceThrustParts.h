#pragma once
// What the 3D evidence examination asks of its neighbours, in one place: the
// set's evidence and target-view rows, the examine cursor and the sub panel
// as it drives them, the collision body of a collision unit and its parts,
// and the GUI language.
#include "core/math/KxVector.h"
#include "physics/collision/sCollisionParam.h"
#include "platform/types.h"

class KxDTI;
class cResource;
class uAppMotionCamera;
class uCursorGUI;
class uPairReasoningSubGUI;
class uScrollCollisionSbc;

namespace nEvidenceThrust {

// Collision groups of the two picks (the stage keeps group 0).
constexpr u32 GROUP_SPOTS = 1;
constexpr u32 GROUP_SUBTITLES = 2;
constexpr u32 groupMask(u32 group) { return 1u << group; }

// The ray query of a pick in `group`: the engine's defaults otherwise.
sCollision::Param pickParam(u32 group);

// A row of the set's evidence table; mValid false past the table or
// without the set's tables.
struct EvidenceRow {
    bool mValid = false;
    const char* mModel = "";
    const char* mMotion = "";
    const char* mCollision = "";
    const char* mSubtitlesCollision = "";
    const char* mSubtitlesMessage = "";
    f32 mStartCamZ = 0.0f;
    KxVector3 mPos{};
    KxVector3 mAngle{};
    f32 mLevel = 0.0f;
    u32 mMotNo = 0;
    u32 mParts = 0;
};
EvidenceRow evidenceRow(s32 id, bool qk);

// A row of the set's target-view table.
struct ViewRow {
    bool mValid = false;
    f32 mFrame = 0.0f;
    KxVector3 mCam{};
    KxVector3 mTarget{};
    KxQuaternion mQuat{0.0f, 0.0f, 0.0f, 1.0f};
    f32 mLevel = 0.0f;
    f32 mFov = -1.0f;
};
ViewRow viewRow(s32 view, bool qk);

bool isJapanese();
// A frame delta in seconds.
f32 frameSeconds(f32 delta);

// ---- The examine cursor ----
void cursorMoveTo(uCursorGUI* cursor, f32 x, f32 y);
void cursorShow(uCursorGUI& cursor);
void cursorPlayDecide(uCursorGUI& cursor);
void cursorSetOnSpot(uCursorGUI& cursor, bool onSpot);
void cursorSetBounds(uCursorGUI& cursor, f32 left, f32 top, f32 right, f32 bottom);

// ---- The sub panel ----
void openSubPanel(uPairReasoningSubGUI& sub);
void closeSubPanel(uPairReasoningSubGUI& sub);
// Set aside: slid away while the cursor is over its area.
void setSubPanelAside(uPairReasoningSubGUI& sub, bool aside);
bool isSubPanelAside(const uPairReasoningSubGUI& sub);
bool isSubPanelOpening(const uPairReasoningSubGUI& sub);
bool isSubPanelSequenceFinished(const uPairReasoningSubGUI& sub);
// The sub-panel controller is in its 3D-examination state.
bool isSubPanelStateActive();

// ---- The collision unit's body ----
// The body's handle, -1 when it has none the collision system knows.
s32 bodyOf(const uScrollCollisionSbc& unit);
bool hasBody(const uScrollCollisionSbc& unit);
void setBodyGroup(uScrollCollisionSbc& unit, u32 group);
void setBodyActive(uScrollCollisionSbc& unit, bool active);
void enableAllParts(uScrollCollisionSbc& unit, bool on);
void enablePartsWithId(uScrollCollisionSbc& unit, s32 id, bool on);

// ---- Resources and rotations both 3D examinations use ----
// A resource of `kind` loaded at once; null for an empty path, a failed load
// or a resource of another kind.
cResource* loadResource(KxDTI* kind, const char* path);
template <class Resource>
Resource* load(const char* path) {
    return static_cast<Resource*>(loadResource(&Resource::DTI, path));
}
void releaseResource(cResource* resource);
// The rotation by `angle` radians about the unit axis (ax, ay, az).
KxQuaternion axisTurn(f32 ax, f32 ay, f32 az, f32 angle);
// Hamilton product a ⊗ b.
KxQuaternion multiply(const KxQuaternion& a, const KxQuaternion& b);
// A view move changes nothing: vectors equal, rotations within 1e-5.
bool sameVector(const KxVector3& a, const KxVector3& b);
bool sameRotation(const KxQuaternion& a, const KxQuaternion& b);
// The shorter-arc spherical blend of q0 and q1, normalised.
KxQuaternion slerp(const KxQuaternion& q0, const KxQuaternion& q1, f32 t);

// ---- The pick through a camera ----
// The part id of `collision` under screen pixel (x, y) seen by `camera`
// (the segment from its near to its far plane, closest hit). A first hit
// facing away is tried once more a pixel right and down; -1 for none, a
// back face, a missing camera or body.
s32 pickPart(uAppMotionCamera* camera, const uScrollCollisionSbc* collision, const sCollision::Param& param, f32 x, f32 y);

}  // namespace nEvidenceThrust
