#pragma once
// What the QK stage's model bases read of the game around them when they
// choose viewports and tint materials.
#include "core/math/KxVector.h"
#include "platform/types.h"

class uBaseModel;
namespace nDraw {
class Material;
}  // namespace nDraw

namespace nQK::StageModelRules {

// Viewport bits of sAppCamera: 0 the top GUI camera, 1 the motion camera,
// 2 and 3 the stage camera.
inline constexpr u32 VIEW_TOP = 1u << 0;
inline constexpr u32 VIEW_MOTION = 1u << 1;
inline constexpr u32 VIEW_STAGE = 1u << 2;

// Flag n of type 0 of the QK set's table, whatever set is current.
bool qkFlag(s32 index);
// Flag n of type 0 of the VX set's table, whatever set is current.
bool vxFlag(s32 index);
// The stage camera's bit: viewport 0 while the stage sits on top, else 2.
u32 stageBit();
// The event-picture GUI's special picture and the layer of its picture
// slot 0. No event-picture GUI class exists yet: without one the picture
// counts as not shown and the layer as 0.
bool isEventcutSpecialPictureShown();
u8 getEventcutLayer();
// The event-picture GUI's picture mode; 0 without one.
s32 getEventcutPictureMode();
// The scenario's pair-reasoning row test (nQK::sScenario::testPairReasoningRow).
bool testPairReasoningRow();
// Marks the viewport of the lowest set bit of `views` visible in sAppCamera.
void markLowestViewportVisible(u32 views);
// Whether an episode set (not the collection) is current.
bool isEpisodeSetCurrent();
// The colour of sAppFade's background fader; false without one.
bool getBgFaderColor(KxVector4& colour);

// The material of the model resource's material set whose name is the
// resource's name of slot `index` ("Invalid" without a name table); null
// without a model resource, without a material set or without such a
// material.
nDraw::Material* findResourceMaterial(const uBaseModel& model, u32 index);
// Whether the model resource has a material set.
bool hasMaterialSet(const uBaseModel& model);
// Every material instance whose resource material is of its class or
// derives from it takes the resource's base colour times the background
// fader's colour; nothing without a fader or a material set.
void tintWithBgFader(uBaseModel& model);
// The depth level of view depth `viewZ`: |z + radius| when it comes from
// the radius; else 0 in front of the camera's plane, |z / 2| within the
// radius, else |z + radius| up to `maxDepth`.
f32 depthLevelOf(f32 viewZ, f32 radius, bool fromRadius, f32 maxDepth);

}  // namespace nQK::StageModelRules
