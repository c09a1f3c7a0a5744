#include "game/screen/TintFaders.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/PostFilters.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFilter.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uBgFader, uFader, 0);
KX_DEFINE_CLASS(uBokehFader, uFader, 0);
KX_DEFINE_CLASS(uScrnFader, uFader, 0);
KX_DEFINE_CLASS(uDispFader, uFader, 0);

namespace {

constexpr KxVector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr u32 kStateOffset = 16;
constexpr u32 kExtraOffset = 80;
constexpr s32 kBokehPass = 5;

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

bool isWhite(const KxVector4& c) { return c.x == 1.0f && c.y == 1.0f && c.z == 1.0f && c.w == 1.0f; }

// The running scenario's scene of a set with scenes (1 or 2), or null.
cUnit* runningScene(s32 set) {
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene == nullptr) return nullptr;
    if (set == sLauncher::EPISODE_QK && scene->isKindOf(&nQK::uScene::DTI)) return scene;
    if (set == sLauncher::EPISODE_VX && scene->isKindOf(&nVX::uScene::DTI)) return scene;
    return nullptr;
}

f32 fogDensityOf(cUnit* scene, s32 set) {
    return set == sLauncher::EPISODE_QK ? static_cast<nQK::uScene*>(scene)->getFogDensity()
                                        : static_cast<nVX::uScene*>(scene)->getFogDensity();
}

void setFogDensityOf(cUnit* scene, s32 set, f32 density) {
    if (set == sLauncher::EPISODE_QK) {
        static_cast<nQK::uScene*>(scene)->setFogDensity(density);
    } else {
        static_cast<nVX::uScene*>(scene)->setFogDensity(density);
    }
}

// Files a new filter of class F with the keep group, or gives null.
template <class F>
F* createFilter(u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    F* filter = units != nullptr ? kxNew<F>() : nullptr;
    const u64 mask = sAppUnit::GROUP_KEEP;
    if (filter != nullptr && !units->addUnit(line, filter, &mask)) {
        kxDelete(filter);
        return nullptr;
    }
    return filter;
}

void deleteFilter(cUnitRef& filter) {
    if (cUnit* unit = filter.get()) unit->requestDelete();
    filter.set(nullptr);
}

u8 toByte(f32 component) {
    if (component > 1.0f) return 255;
    if (!(component > 0.0f)) return 0;
    return u8(component * 255.0f);
}

}  // namespace

// ---- uBgFader ----

uBgFader::uBgFader() { start(getCurrent(), kWhite, 0.0f); }

uBgFader* uBgFader::create(u32 kind) {
    uBgFader* fader = kxNew<uBgFader>();
    if (fader != nullptr && kind != KIND_BACKGROUND) {
        fader->mKind = kind;
        fader->start(fader->getCurrent(), kWhite, 0.0f);
    }
    return fader;
}

void uBgFader::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mCurrent));
    uFader::buildPropertyList(list);
}

void uBgFader::start(const KxVector4& from, const KxVector4& to, f32 frames) {
    uFader::start(from, to, frames, 1.0f);
    if (mKind == KIND_BACKGROUND) startFog(to, frames);
    apply();
}

void uBgFader::startFog(const KxVector4& to, f32 frames) {
    const s32 set = episodeSet();
    cUnit* scene = runningScene(set);
    if (scene == nullptr) return;
    const bool immediate = !(frames > 0.0f);
    if (isWhite(to)) {
        if (immediate && mSavedDensity >= 0.0f) setFogDensityOf(scene, set, mSavedDensity);
        return;
    }
    if (mSavedDensity < 0.0f) mSavedDensity = fogDensityOf(scene, set);
    if (immediate) setFogDensityOf(scene, set, 0.0f);
}

void uBgFader::move() {
    uFader::move();
    apply();
}

void uBgFader::apply() {
    if (mKind != KIND_BACKGROUND) {
        tintPictures();
        return;
    }
    tintModels();
    fadeFog();
}

// The event fader tints picture 0 of the open event-picture, overhead-view
// and text-page GUIs, in that order.
void uBgFader::tintPictures() {
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    if (gui->isOpen(4)) {
        if (uEventcutGUI* eventcut = kxCast<uEventcutGUI>(gui->getEventcutGUI())) eventcut->setPictureColor(mCurrent, 0);
    }
    if (gui->isOpen(18)) {
        if (uTopViewGUI* topView = kxCast<uTopViewGUI>(gui->peekTopViewGUI())) topView->setColor(mCurrent, 0);
    }
    if (gui->isOpen(5)) {
        if (uTextcutGUI* textcut = kxCast<uTextcutGUI>(gui->getTextcutGUI())) textcut->setPageColor(mCurrent, 0);
    }
}

void uBgFader::tintModels() {
    const s32 set = episodeSet();
    const KxDTI* record = set == sLauncher::EPISODE_QK   ? &nQK::uAppCameraModel::DTI
                          : set == sLauncher::EPISODE_VX ? &nVX::uAppCameraModel::DTI
                                                         : nullptr;
    sAppUnit* units = sAppUnit::getInstance();
    if (record == nullptr || units == nullptr) return;
    for (cUnit* unit = units->getMoveLine(sAppUnit::LINE_BG).mpHead; unit != nullptr; unit = unit->getNext()) {
        if (!unit->isAlive() || !unit->isKindOf(record)) continue;
        if (set == sLauncher::EPISODE_QK) {
            static_cast<nQK::uAppCameraModel*>(unit)->setBaseColor(mCurrent);
        } else {
            static_cast<nVX::uAppCameraModel*>(unit)->setBaseColor(mCurrent);
        }
    }
}

void uBgFader::fadeFog() {
    if (mFrameMax <= 0.0f && mSavedDensity < 0.0f) return;
    const bool toWhite = isWhite(mEnd);
    f32 density = 0.0f;
    if (isMoving()) {
        if (mSavedDensity < 0.0f) return;
        const f32 t = mFrame / mFrameMax;
        density = toWhite ? mSavedDensity * t : mSavedDensity * (1.0f - t);
    } else if (toWhite) {
        density = mSavedDensity;
        mSavedDensity = NO_DENSITY;
    }
    if (density < 0.0f) return;
    const s32 set = episodeSet();
    cUnit* scene = runningScene(set);
    if (scene != nullptr && scene->isAlive()) setFogDensityOf(scene, set, density);
}

bool uBgFader::isActive() const { return isMoving() || !isWhite(mCurrent); }

void uBgFader::storeState(u8* slot) const {
    std::memcpy(slot, &mKind, sizeof(mKind));
    std::memcpy(slot + 4, &mSavedDensity, sizeof(mSavedDensity));
    uFader::storeState(slot + kStateOffset);
}

void uBgFader::restoreState(const u8* slot) {
    std::memcpy(&mKind, slot, sizeof(mKind));
    std::memcpy(&mSavedDensity, slot + 4, sizeof(mSavedDensity));
    if (!std::isfinite(mSavedDensity) || mSavedDensity < 0.0f) mSavedDensity = NO_DENSITY;
    uFader::restoreState(slot + kStateOffset);
}

// ---- uBokehFader ----

uBokehFader::uBokehFader() {
    uBokehFilter* filter = createFilter<uBokehFilter>(sAppUnit::LINE_FILTER);
    if (filter == nullptr) return;
    mpBokehFilter.set(filter);
    filter->setDrawView(1u);
    setDrawView(filter->getDrawView());
    filter->mPass = kBokehPass;
    filter->mPriority = 0;
}

uBokehFilter* uBokehFader::getFilter() const { return static_cast<uBokehFilter*>(mpBokehFilter.get()); }

void uBokehFader::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpBokehFilter", KX_PROP_TYPE_CLASSREF, mpBokehFilter.targetSlot(),
                               KX_PROP_REFERENCE));
    uFader::buildPropertyList(list);
}

void uBokehFader::init() {
    uBokehFilter* filter = getFilter();
    if (filter == nullptr) return;
    filter->mNearBlurLimit = 0.0f;
    filter->setFocal(300.0f);
    filter->setNear(40.0f);
    filter->mAlphaScale = 1.2f;
}

void uBokehFader::start(f32 from, f32 to, f32 frames) {
    uFader::start({from, from, from, from}, {to, to, to, to}, frames, 1.0f);
    apply();
}

void uBokehFader::move() {
    uFader::move();
    apply();
}

void uBokehFader::apply() {
    uBokehFilter* filter = getFilter();
    if (filter == nullptr) return;
    const f32 level = mCurrent.x;
    filter->mFarBlurLimit = level;
    if (!(level > 0.0f)) {
        filter->setDraw(false);
        return;
    }
    const sScenario* scenario = sScenario::getCurrent();
    filter->setDraw(scenario == nullptr || !scenario->isCourtRecordOpen());
}

void uBokehFader::requestDelete() {
    deleteFilter(mpBokehFilter);
    uFader::requestDelete();
}

// ---- uScrnFader ----

uScrnFader::uScrnFader() {
    uImagePlaneFilter* filter = createFilter<uImagePlaneFilter>(sAppUnit::LINE_NOPAUSE_FILTER);
    if (filter == nullptr) return;
    mpImagePlaneFilter.set(filter);
    if (sResource* resources = sResource::getInstance()) {
        cResource* texture = resources->getResource(&rTexture::DTI, WHITE_TEXTURE, sResource::OPTION_SYNC);
        filter->setTexture(texture);
        resources->release(texture);
    }
}

uImagePlaneFilter* uScrnFader::getFilter() const { return static_cast<uImagePlaneFilter*>(mpImagePlaneFilter.get()); }

u32 uScrnFader::getDispValue() const {
    const uImagePlaneFilter* filter = getFilter();
    return filter != nullptr ? filter->getDrawView() : 0;
}

void uScrnFader::buildPropertyList(KxPropertyList& list) {
    using T = uScrnFader;
    list.add(KxProperty::accessor<&T::getDispValue>(this, "Disp", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getFadeOutValue>(this, "isFadeOut", KX_PROP_TYPE_BOOL, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mpImagePlaneFilter", KX_PROP_TYPE_CLASSREF, mpImagePlaneFilter.targetSlot(),
                               KX_PROP_REFERENCE));
    uFader::buildPropertyList(list);
}

void uScrnFader::start(f32 from, f32 to, f32 frames, KxColor color) {
    uFader::start({from, from, from, from}, {to, to, to, to}, frames, 1.0f);
    if (uImagePlaneFilter* filter = getFilter()) {
        filter->mColor = {f32(color.r) / 255.0f, f32(color.g) / 255.0f, f32(color.b) / 255.0f, mCurrent.x};
    }
}

void uScrnFader::fadeIn(f32 frames) {
    uImagePlaneFilter* filter = getFilter();
    const KxVector4 color = filter != nullptr ? filter->getPropertyVector4("mColor", 0) : KxVector4{};
    start(1.0f, 0.0f, frames, toColor8(color));
}

KxColor uScrnFader::toColor8(const KxVector4& color) {
    return {toByte(color.x), toByte(color.y), toByte(color.z), toByte(color.w)};
}

void uScrnFader::move() {
    uFader::move();
    uImagePlaneFilter* filter = getFilter();
    if (filter != nullptr && filter->isAlive()) filter->mColor.w = mCurrent.x;
}

void uScrnFader::requestDelete() {
    deleteFilter(mpImagePlaneFilter);
    uFader::requestDelete();
}

void uScrnFader::storeState(u8* slot) const {
    uFader::storeState(slot);
    const uImagePlaneFilter* filter = getFilter();
    const u32 word = toColor8(filter != nullptr ? filter->mColor : KxVector4{}).toWord();
    std::memcpy(slot + kExtraOffset, &word, sizeof(word));
}

void uScrnFader::restoreState(const u8* slot) {
    uFader::restoreState(slot);
    uImagePlaneFilter* filter = getFilter();
    if (filter == nullptr) return;
    const u8* c = slot + kExtraOffset;
    filter->mColor = {f32(c[0]) / 255.0f, f32(c[1]) / 255.0f, f32(c[2]) / 255.0f, f32(c[3]) / 255.0f};
}

// ---- uDispFader ----

uDispFader::uDispFader() {
    static constexpr KxVector4 kHsv[MODE_COLOR_NUM] = {
        {0.0f, 0.0f, 0.2f, 1.0f}, {0x1.200044p-1f, 0.01f, 0.505f, 1.0f}, {0.0f, 0.0f, 0.4f, 1.0f}};
    for (u32 k = 0; k < MODE_COLOR_NUM; ++k) mModeColors[k] = kxHsvToRgb(kHsv[k]);
}

void uDispFader::start(f32 from, f32 to, f32 frames, s32 mode) {
    uFader::start({from, from, from, from}, {to, to, to, to}, frames, 1.0f);
    if (mode != mDisplayMode) setDisplayMode(mode);
}

void uDispFader::setDisplayMode(s32 mode) {
    const sAppFilter* filters = sAppFilter::getInstance();
    if (uDispFilter* filter = filters != nullptr ? filters->getDispFilter() : nullptr) filter->setMode(mode, FILTER_SLOT);
}

void uDispFader::move() {
    uFader::move();
    apply(mCurrent.x);
}

void uDispFader::onFinish() {
    if (!(mCurrent.x > 0.0f)) setDisplayMode(uDispFilter::MODE_NONE);
}

void uDispFader::apply(f32 level) {
    const sAppFilter* filters = sAppFilter::getInstance();
    cUnitRef held(filters != nullptr ? filters->getDispFilter() : nullptr);
    auto* filter = static_cast<uDispFilter*>(held.get());
    if (filter == nullptr) return;
    const s32 mode = filter->getMode(FILTER_SLOT);
    if (mode == uDispFilter::MODE_TINT) {
        for (u32 k = 0; k < MODE_COLOR_NUM; ++k) {
            const KxVector4& c = mModeColors[k];
            filter->mCorrector[k].mFactor = {(c.x - 0.5f) * level + 0.5f, (c.y - 0.5f) * level + 0.5f,
                                             (c.z - 0.5f) * level + 0.5f, 0.0f};
        }
        return;
    }
    const f32 v = mode == uDispFilter::MODE_DARK ? 0.5f - level * 0.271f : (1.0f - level) * 0.5f;
    filter->mCorrector[1].mFactor = {v, v, v, 0.0f};
}

void uDispFader::storeState(u8* slot) const {
    uFader::storeState(slot);
    std::memcpy(slot + kExtraOffset, &mDisplayMode, sizeof(mDisplayMode));
}

void uDispFader::restoreState(const u8* slot) {
    uFader::restoreState(slot);
    std::memcpy(&mDisplayMode, slot + kExtraOffset, sizeof(mDisplayMode));
    setDisplayMode(mDisplayMode);
}
