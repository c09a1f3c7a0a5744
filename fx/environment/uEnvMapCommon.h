#pragma once
// What the two environment-map units share: the default cube-map resource,
// the frame target set of their scene path, the cube-face quads, the
// parent's placement of the centre and the release of owned targets.
#include "core/math/KxVector.h"

class cDraw;
class cResource;
class cUnitRef;
namespace nDraw {
class Scene;
class Texture;
}  // namespace nDraw

namespace nEnvMap {

// Render-system SceneAttribute bit that switches the scene path on.
inline constexpr u32 SCENE_ATTRIBUTE_BIT = 0x4000;
// Draw-mode bit (mask) of the units the maps render.
inline constexpr u16 ENV_DRAW_MASK = 16;
// The cube-face vertex: clip x, y and the direction it looks up.
inline constexpr u32 FACE_VERTEX_FORMAT = 70;
inline constexpr u32 FACE_VERTEX_BYTES = 20;
inline constexpr u32 FACE_NUM = 6;
inline constexpr u32 STRIP = 4;
// Objects both maps bind.
inline constexpr u32 COPY_SHADER = 2925;
inline constexpr u32 MIP_SOURCE = 1075;
inline constexpr u32 MIP_LEVEL_SOURCE = 1082;
inline constexpr u32 SOURCE_TEXTURE = 849;
inline constexpr u32 LEVEL_BLOCK = 384;
inline constexpr f32 CAMERA_DISTANCE = 100.0f;
inline constexpr u32 CLEAR_ALL = 0x3f;

// Face directions and up vectors in the order +X, -X, +Y, -Y, +Z, -Z.
extern const KxVector3 FACE_DIRECTION[FACE_NUM];
extern const KxVector3 FACE_UP[FACE_NUM];
// Per face: (clip x, clip y, direction) of the corners top left, top
// right, bottom left, bottom right (a two-triangle strip).
extern const f32 FACE_QUAD[FACE_NUM][4][5];

// "system\texture\KfEnvCube" from the resource manager (its reference is
// the caller's); null without a manager or file.
cResource* loadDefaultCube();
// The texture of a render-target texture resource, null for anything else.
nDraw::Texture* cubeTexture(cResource* resource);
// Holds `next` in `held` with a counted reference, dropping the old one.
void holdCube(cResource*& held, cResource* next);
void releaseTexture(nDraw::Texture*& texture);
// A frame target set of side `size` (null when it cannot be made).
nDraw::Scene* createScene(u32 size);
void releaseScene(nDraw::Scene*& scene);
// The finished picture of a scene-path render: the post target, which the
// branch's fixed work fills decoded from the tone-map scale its draws wrote
// into the main target (the main target itself on a set without one).
nDraw::Texture* sceneResult(const nDraw::Scene& scene);
// The render system's SceneAttribute scene bit.
bool sceneAttributeOn();
// `point` placed by the parent's matrix for `joint`; false (and the parent
// dropped) when the parent is dead, false when it has no matrix.
bool placeByParent(cUnitRef& parent, u32 joint, const KxVector3& point, KxVector4& out);
// The four vertices of face `face` as one strip draw (format and shader bound).
void drawFaceQuad(cDraw& draw, u32 face);
// Binds the copy shader and draws `source` over the whole of `w` x `h`.
void blitCopy(cDraw& draw, nDraw::Texture* source, u32 w, u32 h);

}  // namespace nEnvMap
