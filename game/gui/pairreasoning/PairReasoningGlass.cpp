// The pair-reasoning controller's still picture and clash glass. Both share
// one texture: the freeze copies the rendered scene into it and shows it as
// the still picture; a right answer puts a glass that carries it in front
// of the stage camera and a timeline breaks the glass.
#include <algorithm>

#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "fx/effect/rEffectList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppVibration.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppEffect.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/story/uEventcutGUI.h"
#include "app/resource/sResource.h"
#include "game/scenario/sScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "core/math/KxColor.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

namespace {

using nPairReasoningUnits::addUnit;
using nPairReasoningUnits::unitOf;

constexpr u32 kGlassEventcutGUI = 4;
constexpr u32 kCaptureFormat = 7;
constexpr u32 kCaptureUsage = 2;
constexpr u32 kDisplayFadeMode = 1;
constexpr f32 kGlassScaleXY = 0.2f;
// The capture's clear (colour target 0, opaque black) and its blend factor:
// colour from the scene, alpha from the target.
constexpr u32 kCaptureClearColour = 0x1;
constexpr f32 kCaptureOpaque[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr u32 kCaptureColourOnly = KxColor{255, 255, 255, 0}.toWord();
// Character 38 of scenario 1, chapter 5 keeps its pose in set nVX's freeze.
constexpr s32 kPoseKeptCharacterVX = 38;
constexpr u32 kPoseKeptScenarioVX = 1, kPoseKeptChapterVX = 5;
constexpr f32 kFreezeDeltaVX = 0.001f, kFreezeDeltaQK = 0.01f;

s32 glassSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}
bool glassQK() { return glassSet() == sLauncher::EPISODE_QK; }
bool glassVX() { return glassSet() == sLauncher::EPISODE_VX; }

template <class Resource>
Resource* glassLoad(const char* path) {
    sResource* resources = sResource::getInstance();
    cResource* resource = resources != nullptr ? resources->getResource(&Resource::DTI, path, sResource::OPTION_SYNC) : nullptr;
    if (resource != nullptr && !resource->isKindOf(&Resource::DTI)) {
        resources->release(resource);
        return nullptr;
    }
    return static_cast<Resource*>(resource);
}

template <class Resource>
void glassRelease(Resource*& resource) {
    if (resource == nullptr) return;
    if (sResource* resources = sResource::getInstance()) resources->release(resource);
    resource = nullptr;
}

uEventcutGUI* glassEventcut() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kGlassEventcutGUI) : nullptr;
    return kxCast<uEventcutGUI>(unit);
}

uDispFader* displayFader() {
    const sAppFade* fades = sAppFade::getInstance();
    return fades != nullptr ? fades->getDispFader() : nullptr;
}

// The glass model of the set, on line 16, hidden, with its model and its
// breaking motion list in slot 0.
template <class Model>
cUnit* makeGlassModel() {
    Model* glass = addUnit<Model>(sAppUnit::LINE_GUI_00);
    if (glass == nullptr) return nullptr;
    glass->setDraw(false);
    glass->setMove(false);
    rModel* model = glassLoad<rModel>(uPairReasoningCtrl::GLASS_PATH);
    rMotionList* motions = glassLoad<rMotionList>(uPairReasoningCtrl::GLASS_PATH);
    if (model != nullptr) glass->setModel(model);
    if (motions != nullptr) glass->setMotionList(motions, 0);
    glassRelease(model);
    glassRelease(motions);
    return glass;
}

// Paused; its tracks borrow the glass and the effect, which it never deletes.
uScheduler* makeGlassScheduler() {
    uScheduler* timeline = addUnit<uScheduler>(sAppUnit::LINE_SCHEDULER);
    if (timeline == nullptr) return nullptr;
    timeline->mDeleteUnits = false;
    timeline->setPause(true);
    return timeline;
}

// The colour target the scene is drawn into, when there is one.
nDraw::Texture* sceneColour(const nDraw::Scene* scene) { return scene != nullptr ? scene->getMainColour() : nullptr; }
const nDraw::Scene* primaryScene() {
    const sRender* render = sRender::getInstance();
    return render != nullptr ? render->mpPrimaryScene : nullptr;
}

// A camera-space point carried into world space by the inverse of the
// view matrix `view` (row vectors: p' = p R + t, so p = (p' - t) Rᵀ).
KxVector3 worldOfViewPoint(const KxMatrix44& view, const KxVector3& point) {
    const f32 d[3] = {point.x - view.m[3][0], point.y - view.m[3][1], point.z - view.m[3][2]};
    KxVector3 out{};
    out.x = d[0] * view.m[0][0] + d[1] * view.m[0][1] + d[2] * view.m[0][2];
    out.y = d[0] * view.m[1][0] + d[1] * view.m[1][1] + d[2] * view.m[1][2];
    out.z = d[0] * view.m[2][0] + d[1] * view.m[2][1] + d[2] * view.m[2][2];
    return out;
}

template <class Character>
void refreshCharacter(Character& character, bool qk) {
    uModelMotion& motion = character.getMotionLayer(0);
    if (!qk) {
        const sScenario* scenario = sScenario::getCurrent();
        const bool kept = character.mId == kPoseKeptCharacterVX && scenario != nullptr &&
                          scenario->mScenarioNo == kPoseKeptScenarioVX && scenario->mChapterNo == kPoseKeptChapterVX;
        if (!kept) motion.mFrame = 0.0f;
    }
    character.mDeltaTime = qk ? kFreezeDeltaQK : kFreezeDeltaVX;
    character.move();
}

}  // namespace

// The scene goes where the event picture looks for the still picture
// (0.875 and 0.0546875 for its parts of the target).
constexpr f32 kCaptureRight = 2.0f * uEventcutGUI::STILL_WIDTH_PART - 1.0f;
constexpr f32 kCaptureTop = 2.0f * uEventcutGUI::STILL_HEIGHT_PART - 1.0f;
const f32 uPairReasoningCtrl::CAPTURE_QUAD[16] = {
    -1.0f, kCaptureTop, 0.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f, kCaptureRight, kCaptureTop, 1.0f, 0.0f, kCaptureRight, -1.0f, 1.0f, 1.0f,
};

u32 uPairReasoningCtrl::captureSide(u32 side) {
    u32 power = 1;
    while (power < side && power < 0x8000u) power <<= 1;
    return power;
}

bool uPairReasoningCtrl::copyScene(cDraw& draw, nDraw::Texture& scene, nDraw::Texture& target) {
    if (!draw.pushState(true)) return false;
    draw.setRenderTarget(target.getRenderTargetView(0), nullptr, 0);
    draw.setViewport(cDraw::Rect{0, 0, s32(target.getWidth()), s32(target.getHeight())});
    // The picture of the screen is opaque: the target is cleared with alpha 1
    // and the copy writes the colour alone (the factor blend keeps the
    // target's alpha), so where translucent quads left the scene's alpha
    // below 1 the picture does not let what lies behind it through.
    draw.clear(kCaptureClearColour, kCaptureOpaque, 1.0f, 0);
    uFilter::setScreenPassStates(draw, nFilterSlots::BLEND_FACTOR, kCaptureColourOnly);
    // The picture and the glass sample the capture as plain colour; an HDR
    // scene's main target holds it scaled by the tone map's encode word.
    const bool scaled = cDraw::isToneScaled((scene.getMiscFlags() >> 20) & 0xF);
    draw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, scaled ? cDraw::SCREEN_QUAD_DECODE_PASS : 0);
    draw.setTexture(nFilterSlots::SOURCE_TEXTURE, &scene);
    draw.drawScreenStrip(CAPTURE_QUAD);
    draw.popState(true);
    return true;
}

uAppEffect* uPairReasoningCtrl::getGlassEffect() const { return unitOf<uAppEffect>(mpGlassEffect); }
uScheduler* uPairReasoningCtrl::getGlassScheduler() const { return unitOf<uScheduler>(mpGlassScheduler); }

// ---- Life ----

void uPairReasoningCtrl::createGlass() {
    if (glassVX()) mpGlassModel.set(makeGlassModel<nVX::uCameraFollowModel>());
    if (glassQK()) mpGlassModel.set(makeGlassModel<nQK::uCameraFollowModel>());
    mpGlassTexture = glassLoad<rTexture>(GLASS_PATH);
    mpGlassEffectList = glassLoad<rEffectList>(GLASS_EFFECT_PATH);
    mpGlassTimeline = glassLoad<rScheduler>(GLASS_TIMELINE_PATH);
    mpGlassEffect.set(addUnit<uAppEffect>(sAppUnit::LINE_EFFECT));
    if (uAppEffect* effect = getGlassEffect()) effect->setEffectList(mpGlassEffectList);
    mpGlassScheduler.set(makeGlassScheduler());
    // Only with a colour target to copy: its sides rounded up to powers of two.
    if (const nDraw::Texture* colour = sceneColour(primaryScene())) {
        mpCaptureTexture = rTexture::keepIfCreated(nDraw::allocate<nDraw::Texture>(
            captureSide(colour->getWidth()), captureSide(colour->getHeight()), 1u, 1u, kCaptureFormat, kCaptureUsage,
            0u, static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr)));
    }
}

void uPairReasoningCtrl::releaseGlass() {
    glassRelease(mpGlassTexture);
    glassRelease(mpGlassEffectList);
    glassRelease(mpGlassTimeline);
    if (mpCaptureTexture != nullptr) mpCaptureTexture->release();
    mpCaptureTexture = nullptr;
}

// ---- Freeze and capture ----

// The display filter is alive and drawn; without one there is nothing to
// wait for. Until then the display stays covered by its fader.
bool uPairReasoningCtrl::isFilterReady() const {
    const sAppFilter* filters = sAppFilter::getInstance();
    const cUnit* filter = filters != nullptr ? filters->getDispFilter() : nullptr;
    if (filter == nullptr || (filter->getBeFlag() == cUnit::BE_ALIVE && filter->getDraw())) return true;
    if (uDispFader* fader = displayFader()) fader->start(0.0f, 1.0f, 0.0f, kDisplayFadeMode);
    return false;
}

void uPairReasoningCtrl::refreshCharacters(u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || line >= sAppUnit::NAMED_LINE_NUM) return;
    const bool qk = glassQK();
    for (cUnit* unit = units->getMoveLine(line).mpHead; unit != nullptr; unit = unit->getNext()) {
        if (qk && unit->isKindOf(&nQK::uCharacter::DTI)) {
            refreshCharacter(*static_cast<nQK::uCharacter*>(unit), true);
        } else if (!qk && glassVX() && unit->isKindOf(&nVX::uCharacter::DTI)) {
            refreshCharacter(*static_cast<nVX::uCharacter*>(unit), false);
        } else {
            break;
        }
    }
}

void uPairReasoningCtrl::draw(cDraw& draw) { captureStill(draw); }

bool uPairReasoningCtrl::captureStill(cDraw& draw) {
    if (!mStillRequest || mStillDone) return mStillDone;
    nDraw::Texture* source = sceneColour(draw.getScene());
    // Without a capture texture or a scene to copy the picture keeps what
    // the glass texture held.
    if (mpCaptureTexture != nullptr && source != nullptr) copyScene(draw, *source, *mpCaptureTexture);
    if (mpGlassTexture != nullptr && mpCaptureTexture != nullptr && mpGlassTexture->getTexture() != mpCaptureTexture &&
        mpCaptureTexture->addRef()) {
        mpGlassTexture->setTexture(mpCaptureTexture);
    }
    if (!mStillKeepPicture) {
        if (uEventcutGUI* eventcut = glassEventcut()) eventcut->requestShow(glassQK() ? STILL_PICTURE_QK : STILL_PICTURE_VX);
    }
    uModel* glass = kxCast<uModel>(getGlassModel());
    nDraw::Material* material = glass != nullptr ? glass->getMaterial(0) : nullptr;
    if (material != nullptr) {
        nDraw::Texture* picture = mpGlassTexture != nullptr ? mpGlassTexture->getTexture() : nullptr;
        if (picture != nullptr) material->setTextureParameter(nDraw::Material::BASE_TEXTURE, picture);
    }
    // A glass whose model is missing never gets a material: waiting for it
    // would keep the stage's restore waiting for the still for good.
    mStillDone = material != nullptr || glass == nullptr || glass->getMaterialNum() == 0;
    mStillKeepPicture = false;
    if (uDispFader* fader = displayFader()) fader->start(1.0f, 0.0f, 0.0f, fader->getDisplayMode());
    return mStillDone;
}

// ---- The glass ----

void uPairReasoningCtrl::startClashGlass() {
    sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    uCamera* camera = kxCast<uCamera>(stage);
    cUnit* glass = getGlassModel();
    if (glass != nullptr) {
        glass->setDraw(true);
        glass->setMove(true);
        if (glass->isKindOf(&nVX::uCameraFollowModel::DTI)) static_cast<nVX::uCameraFollowModel*>(glass)->setCamera(camera);
        if (glass->isKindOf(&nQK::uCameraFollowModel::DTI)) static_cast<nQK::uCameraFollowModel*>(glass)->setCamera(camera);
        glass->setDrawView(GLASS_DRAW_VIEW);
        if (uModel* model = kxCast<uModel>(glass)) model->playMotionLayer(0, 0, 0.0f, 0.0f, 1.0f, 0);
    }
    if (glassVX()) setSetFlag(FLAG_GLASS_VX, false);
    mGlassPlaying = true;
    if (getGlassEffect() == nullptr) {
        mpGlassEffect.set(addUnit<uAppEffect>(sAppUnit::LINE_EFFECT));
        if (uAppEffect* effect = getGlassEffect()) effect->setEffectList(mpGlassEffectList);
    }
    uAppEffect* effect = getGlassEffect();
    if (effect == nullptr) return;
    // Without a stage camera of the camera class the effect stays where it is.
    if (camera != nullptr) {
        const KxMatrix44 view = camera->getViewMatrix();
        effect->mPos = worldOfViewPoint(view, mGlassOffset);
        effect->mQuat = nQK::uCameraFollowModel::inverseViewRotation(view);
    }
    effect->mScale = KxVector3{kGlassScaleXY, kGlassScaleXY, 1.0f, 0.0f};
    effect->setDraw(true);
    if (getGlassScheduler() == nullptr) mpGlassScheduler.set(makeGlassScheduler());
    uScheduler* timeline = getGlassScheduler();
    if (timeline == nullptr) return;
    timeline->setScheduler(mpGlassTimeline);
    timeline->setUnit(glass, 0);
    if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(GLASS_VIBRATION);
    timeline->setUnit(effect, 1);
    timeline->mLoop = false;
    if (timeline->getScheduler() != nullptr) timeline->setFrame(0);
    timeline->mSpeed = 1.0f;
    timeline->setPause(false);
    if (uEventcutGUI* eventcut = glassEventcut()) eventcut->requestHide();
}

void uPairReasoningCtrl::stopClashGlass() {
    mGlassPlaying = false;
    if (cUnit* glass = getGlassModel()) glass->setDraw(false);
    uScheduler* timeline = getGlassScheduler();
    if (timeline == nullptr) return;
    timeline->setUnit(nullptr, 0);
    timeline->setUnit(nullptr, 1);
    timeline->setScheduler(nullptr);
    timeline->setPause(true);
}
