#include "fx/environment/uEnvMapCommon.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/uCoord.h"
#include "core/math/KxMatrix44.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"

namespace nEnvMap {

const KxVector3 FACE_DIRECTION[FACE_NUM] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                            {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
const KxVector3 FACE_UP[FACE_NUM] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0},
                                     {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};
const f32 FACE_QUAD[FACE_NUM][4][5] = {
    {{-1, 1, 1, 1, 1}, {1, 1, 1, 1, -1}, {-1, -1, 1, -1, 1}, {1, -1, 1, -1, -1}},
    {{-1, 1, -1, 1, -1}, {1, 1, -1, 1, 1}, {-1, -1, -1, -1, -1}, {1, -1, -1, -1, 1}},
    {{-1, 1, -1, 1, -1}, {1, 1, 1, 1, -1}, {-1, -1, -1, 1, 1}, {1, -1, 1, 1, 1}},
    {{-1, 1, -1, -1, 1}, {1, 1, 1, -1, 1}, {-1, -1, -1, -1, -1}, {1, -1, 1, -1, -1}},
    {{-1, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {-1, -1, -1, -1, 1}, {1, -1, 1, -1, 1}},
    {{-1, 1, 1, 1, -1}, {1, 1, -1, 1, -1}, {-1, -1, 1, -1, -1}, {1, -1, -1, -1, -1}},
};

namespace {
constexpr const char* kDefaultCubePath = "system\\texture\\KfEnvCube";
// The scene path's frame target set: 11-11-10-bit float colour, no
// multisampling, one light accumulation of format mode 1.
constexpr s32 kSceneColourKind = 2;
constexpr u32 kSceneFlags = 0x4010;
// The scene-target index whose copy holds the branch's finished picture.
constexpr u32 kSceneFinalIndex = 24;
}  // namespace

cResource* loadDefaultCube() {
    sResource* manager = sResource::getInstance();
    return manager != nullptr ? manager->getResource(&rRenderTargetTexture::DTI, kDefaultCubePath, 1) : nullptr;
}

nDraw::Texture* cubeTexture(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rRenderTargetTexture::DTI)) return nullptr;
    return static_cast<rRenderTargetTexture*>(resource)->getTexture();
}

void holdCube(cResource*& held, cResource* next) {
    if (next == held) return;
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(held, next);
    } else {
        held = next;
    }
}

void releaseTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

nDraw::Scene* createScene(u32 size) {
    if (size == 0) return nullptr;
    const nDraw::Scene::Param param{size, size, kSceneColourKind, 0, 0, kSceneFlags, 0.0f, 0, 1, 1, 0};
    return nDraw::allocate<nDraw::Scene>(param);
}

void releaseScene(nDraw::Scene*& scene) {
    if (scene != nullptr) scene->release();
    scene = nullptr;
}

nDraw::Texture* sceneResult(const nDraw::Scene& scene) {
    nDraw::Texture* post = scene.getSceneCopy(kSceneFinalIndex);
    return post != nullptr ? post : scene.mpMainTarget;
}

bool sceneAttributeOn() {
    const sRender* render = sRender::getInstance();
    return render != nullptr && (render->getSceneAttributeBits() & SCENE_ATTRIBUTE_BIT) != 0;
}

bool placeByParent(cUnitRef& parent, u32 joint, const KxVector3& point, KxVector4& out) {
    cUnit* unit = parent.get();
    if (unit == nullptr) return false;
    if (!unit->isAlive()) {
        parent.set(nullptr);
        return false;
    }
    uCoord* placed = dynamic_cast<uCoord*>(unit);
    const KxMatrix44* m = placed != nullptr ? placed->getWorldMatrix(s32(joint)) : nullptr;
    if (m == nullptr) return false;
    // As a point: rotation and translation, no division.
    out = KxVector4{point.x * m->m[0][0] + point.y * m->m[1][0] + point.z * m->m[2][0] + m->m[3][0],
                    point.x * m->m[0][1] + point.y * m->m[1][1] + point.z * m->m[2][1] + m->m[3][1],
                    point.x * m->m[0][2] + point.y * m->m[1][2] + point.z * m->m[2][2] + m->m[3][2], 0.0f};
    return true;
}

void drawFaceQuad(cDraw& draw, u32 face) {
    draw.setStreamLayout(0, draw.identityOf(FACE_VERTEX_FORMAT));
    draw.setTopology(STRIP);
    draw.writeTargetRecord();
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, FACE_VERTEX_BYTES)) {
        std::memcpy(vertices, FACE_QUAD[face % FACE_NUM], sizeof(FACE_QUAD[0]));
    }
    draw.endDraw();
}

void blitCopy(cDraw& draw, nDraw::Texture* source, u32 w, u32 h) {
    sRender* render = sRender::getInstance();
    if (render == nullptr || source == nullptr) return;
    const cDraw::Rect rect{0, 0, s32(w), s32(h)};
    const s32 size[2] = {s32(w), s32(h)};
    draw.setTexture(SOURCE_TEXTURE, source);
    render->blit(draw, rect, rect, size, false);
}

}  // namespace nEnvMap
