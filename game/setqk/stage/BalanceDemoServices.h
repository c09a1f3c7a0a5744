#pragma once
// What the scales controller reads of the systems around it: the running QK
// scenario and its scene, game flags, SE requests, the effect generator,
// and the vote animations of the panel and board materials.
#include "core/math/KxVector.h"
#include "platform/types.h"

class cResource;
class cUnit;
class uAppEffect;
class uBaseModel;
class uModel;

namespace nQK {

class sScenario;
class uCharacter;
class uOrnament;
class uScene;

namespace nBalanceDemo {

// The running QK or VX scenario.
sScenario* currentScenario();
uScene* currentScene();
// The scene shows place 7 or 23.
bool isScalesPlaceOf(const uScene* scene);
bool flagSet(u32 type, s32 index);
// SE (9, number), at `unit` when one is given.
void requestSe(s32 number, cUnit* unit);
// The same through the VX set's SE banks.
void requestSeVX(s32 number, cUnit* unit);
// A draw of the effect generator in [0, 1); 0 without an effect system.
f32 nextUnit();
// Vote 0 shows animation 1, vote 1 animation 2, no vote (and anything else) 0.
s16 voteAnimation(s32 vote);
// Every material of `model` with part number `part` shows `animation`.
void setPartAnimation(uBaseModel* model, u32 part, s16 animation);
// A thrown marker `t` frames before it lands (of a flight of `length`
// frames): it rises from `from` to `arcHeight` above it and falls onto
// `target`; both sets' scales throw alike.
KxVector3 arcPoint(const KxVector3& from, const KxVector3& target, f32 t, f32 length, f32 arcHeight);
// The frames the beam takes from tilt `from` to `to`: 18 for no change, 90
// for twelve steps, easing out in between.
f32 tiltDuration(s32 from, s32 to);

// Files `ctrl` (made by kxNew, or null) on unit line 9; when it cannot be
// filed it is deleted and the answer is false.
bool fileController(cUnit* ctrl);

// ---- The scales model and effects, alike in both sets ----
// The effect list at `path`, loaded at once; null when it is missing.
cResource* loadList(const char* path);
// Releases each list and clears its pointer.
void releaseLists(cResource** const* lists, u32 count);
// A uAppEffect on unit line 8 started with `list` and `mask`; null when it
// cannot be filed.
uAppEffect* makeEffect(cResource* list, s32 mask);
// The scales have their beam (joint 0) and both pans (1, 2).
bool hasScalesJoints(const uModel* scales);
// Joints 0, 1 and 2 of the scales turn by code, not by their motion.
void markDrivenJoints(uModel* scales);
// The beam (joint 0) turns by -`degrees` about Z, the pans (1, 2) by
// +`degrees`, so that they stay level.
void turnScales(uModel* scales, f32 degrees);
// Joint `joint`'s world position minus (0, 108, 5); zero without it.
KxVector3 panPoint(const uModel* scales, u32 joint);
// Pan `pan & 1`'s effect at tilt `tilt`: at its fixed spot of the
// alternative (near) layout, else at the pan's joint, shown when `shown`,
// and started with `list` under the layout's group mask when `restart` or
// when it plays under the other one.
void placePanEffect(uAppEffect* effect, const uModel* scales, u32 pan, s32 tilt, bool alternative, bool shown,
                    cResource* list, bool restart);
// The level, left and right lamps are drawn for tilt 0, above 0 and below 0.
void showTiltLamps(cUnit* level, cUnit* left, cUnit* right, s32 tilt);
// Motion layer 0 runs forward and has not ended.
bool isMotionRunning(uModel* model);
// The scenario's witness state n as a vote (outside 0-2: no vote).
s32 witnessVote(u32 n);
s32 witnessId(u32 n);
void setLod(uCharacter& character, s32 lod);

}  // namespace nBalanceDemo
}  // namespace nQK
