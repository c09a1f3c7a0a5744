// uCourtRecordGUI::cDetail: the detail view's set-up with its owner (the
// panels it shows a detail with, made once and hidden until a detail opens,
// and its four button-guide requests) and a detail's life: open by the
// page's detail word, start, stop, close and the per-frame step.
#include <iterator>

#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCourtRecordSampleGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uEventcutGUIImpl.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/story/uPageNoGUI.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(uCourtRecordGUI::cDetail, KxObject, 0);

namespace {

using cDetail = uCourtRecordGUI::cDetail;

constexpr s32 kDetailGuideButtons[cDetail::GUIDE_NUM][3] = {{1}, {28, 2, 56}, {27, 1}, {56}};
constexpr u32 kEventcutGUI = 4, kTextcutGUI = 5, kMoviecutGUI = 6;
constexpr s32 kPresentBloodSampleState = 18, kQKGuidedModelState = 45;
constexpr u32 kSheetBackground = 0xff041e26u, kBlackBackground = 0xff000000u;

// A hidden panel filed on `line`; null (and nothing left behind) when the
// unit system does not take it.
cUnit* filePanel(cUnit* panel, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (panel == nullptr) return nullptr;
    panel->setShown(false);
    if (units == nullptr || !units->addUnit(line, panel, nullptr)) {
        kxDelete(panel);
        return nullptr;
    }
    return panel;
}

template <class T>
T* peekStoryGUI(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    return kxCast<T>(gui != nullptr ? gui->peekGUI(id) : nullptr);
}

s32 detailSubPanelState() {
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    return panel != nullptr ? panel->mState : -1;
}

void setBackground(u32 colour) {
    if (sCamera* camera = sCamera::getInstance()) camera->mBGColor = colour;
}

}  // namespace

uEventcutGUI* courtRecordPictureGUI() { return peekStoryGUI<uEventcutGUI>(kEventcutGUI); }
uTextcutGUI* courtRecordTextGUI() { return peekStoryGUI<uTextcutGUI>(kTextcutGUI); }

uCourtRecordGUI::cDetail::cDetail()
    : mPickParam(nEvidenceThrust::pickParam(nEvidenceThrust::GROUP_SPOTS)),
      mSubtitleParam(nEvidenceThrust::pickParam(nEvidenceThrust::GROUP_SUBTITLES)) {
    const sAppGUI* gui = sAppGUI::getInstance();
    auto* backLog = kxCast<uBackLogGUICtrl>(gui != nullptr ? gui->peekBackLogGUICtrl() : nullptr);
    if (backLog == nullptr) return;
    backLog->addOpenListener(this, &cDetail::onBackLogOpen);
    backLog->addCloseListener(this, &cDetail::onBackLogClose);
    mBackLogListening = true;
}

uCourtRecordGUI::cDetail::~cDetail() {
    if (!mBackLogListening) return;
    const sAppGUI* gui = sAppGUI::getInstance();
    auto* backLog = kxCast<uBackLogGUICtrl>(gui != nullptr ? gui->peekBackLogGUICtrl() : nullptr);
    if (backLog == nullptr) return;
    backLog->removeOpenListener(this);
    backLog->removeCloseListener(this);
}

void uCourtRecordGUI::cDetail::onBackLogOpen(void* user) { static_cast<cDetail*>(user)->mActive = 0; }
void uCourtRecordGUI::cDetail::onBackLogClose(void* user) { static_cast<cDetail*>(user)->mActive = 1; }

void uCourtRecordGUI::cDetail::setup(uCourtRecordGUI* owner) {
    mOwner.set(owner);
    destroyPanels();
    mPanels[PANEL_EVIDENCE].set(filePanel(kxNew<uPairReasoningSubGUI>(), sAppUnit::LINE_GUI_00));
    mPanels[PANEL_POINT_OUT].set(filePanel(kxNew<uInvestigationPointOutPanelGUI>(), sAppUnit::LINE_GUI_00));
    // The subtitles window's record makes none; its owners build their own.
    mPanels[PANEL_SUBTITLES].set(filePanel(static_cast<cUnit*>(kxCreateInstance<uSubTitlesWindowGUI>(uSubTitlesWindowGUI::DTI)), sAppUnit::LINE_GUI_00));
    if (nInvestigation::isVX()) mPanels[PANEL_SAMPLE].set(filePanel(uSampleGUI::create(), sAppUnit::LINE_GUI_00));
    mPanels[PANEL_PAGE_NO].set(filePanel(kxNew<uPageNoGUI>(), sAppUnit::LINE_GUI_01));
    for (u32 n = 0; n < GUIDE_NUM; ++n)
        uCourtRecordGUI::fillGuide(mGuides[n], kDetailGuideButtons[n], u32(std::size(kDetailGuideButtons[n])));
}

void uCourtRecordGUI::cDetail::destroyPanels() {
    for (cUnitRef& panel : mPanels) {
        if (cUnit* unit = panel.get()) unit->requestDelete();
        panel.set(nullptr);
    }
}

uPageNoGUI* uCourtRecordGUI::cDetail::getPageNo() const { return kxCast<uPageNoGUI>(mPanels[PANEL_PAGE_NO].get()); }

uCourtRecordGUI::cDetail::uSampleGUI* uCourtRecordGUI::cDetail::getSample() const {
    return kxCast<uSampleGUI>(mPanels[PANEL_SAMPLE].get());
}

bool uCourtRecordGUI::cDetail::isSampleBusy() const {
    const uSampleGUI* sample = getSample();
    return sample != nullptr && sample->mBusy != 0;
}

uCourtRecordGUI* uCourtRecordGUI::cDetail::getOwner() const { return kxCast<uCourtRecordGUI>(mOwner.get()); }

void uCourtRecordGUI::cDetail::startGrow(f32 from, f32 to, f32 frames) {
    mScale.start(0, from, to, frames);
    mScaleRunning = 1;
}

u32 uCourtRecordGUI::cDetail::open(u32 page) {
    uEventcutGUI* pictures = courtRecordPictureGUI();
    uTextcutGUI* texts = courtRecordTextGUI();
    if (pictures != nullptr) pictures->hidePicture(PICTURE_SLOT);
    if (texts != nullptr) texts->hideTextPage(TEXT_SLOT);
    if (auto* movie = peekStoryGUI<uMoviecutGUI>(kMoviecutGUI)) movie->stopMovie(0.0f);
    uCourtRecordGUI* owner = getOwner();
    const s32 last = owner != nullptr ? owner->getDetailPageCount() : 0;
    // Pages come from saves and scripts as well: one past the last is page 0.
    if (s32(page) > last) page = 0;
    const u32 word = owner != nullptr ? owner->getDetailWord(s32(page)) : 0;
    const u32 type = word & 0xF0000000u;
    const s32 index = s32(word & 0x0FFFFFFFu);
    const bool vx = nInvestigation::isVX();
    auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get());
    const cButtonGuideRequest* guide = nullptr;
    if (sLauncher::currentEpisodeSet() != sLauncher::EPISODE_COLLECTION) {
        auto showPicture = [&] {
            if (pictures == nullptr) return;
            if (vx) pictures->showPictureVX(index, PICTURE_SLOT, 0);
            else pictures->showPictureQK(index, PICTURE_SLOT, 0);
        };
        switch (type) {
        case TYPE_MODEL:
            mKind = KIND_MODEL;
            mZoomState = 0;
            if (subtitles != nullptr) subtitles->setMode(1);
            guide = &mGuides[!vx && detailSubPanelState() == kQKGuidedModelState ? GUIDE_D : GUIDE_A];
            break;
        case TYPE_PAGES:
            showPicture();
            mKind = KIND_PAGES;
            guide = &mGuides[vx && uSubPanelCtrlGUI::getCurrent() != nullptr && detailSubPanelState() == kPresentBloodSampleState ? GUIDE_B : GUIDE_A];
            break;
        case TYPE_PICTURE:
            showPicture();
            mKind = KIND_PICTURE;
            if (subtitles != nullptr) subtitles->setMode(0);
            guide = &mGuides[GUIDE_C];
            break;
        case TYPE_TEXT:
            if (texts != nullptr) {
                // The page arrows come with a text of more than one page.
                texts->setArrowsShown(last, TEXT_SLOT);
                if (vx) texts->showTextPageVX(index, TEXT_SLOT);
                else texts->showTextPageQK(index, TEXT_SLOT);
            }
            mKind = KIND_TEXT;
            guide = &mGuides[GUIDE_A];
            break;
        default:
            kxFatalError("不正な詳細タイプです！ detailType=%d\n", s32(type));
        }
    }
    sAppGUI* gui = sAppGUI::getInstance();
    if (guide != nullptr && gui != nullptr) gui->setButtonGuide(owner, *guide);
    startGrow(0.0f, 1.0f, GROW_FRAMES);
    mStepCallbacks[0] = mStepCallbacks[1] = nullptr;
    return mKind;
}

void uCourtRecordGUI::cDetail::startText() {
    const uCourtRecordGUI* owner = getOwner();
    if (uPageNoGUI* pageNo = getPageNo()) {
        pageNo->show(0);
        pageNo->setPageMax(owner != nullptr ? owner->getDetailPageCount() : 0);
        pageNo->setPage(0);
    }
    mPointerHeldOnSubPanel = 0;
    mSlideOffset = 0.0f;
    mSlideState = SLIDE_IDLE;
}

void uCourtRecordGUI::cDetail::startPages() {
    const uCourtRecordGUI* owner = getOwner();
    const s32 last = owner != nullptr ? owner->getDetailPageCount() : 0;
    uPageNoGUI* pageNo = getPageNo();
    uSampleGUI* sample = getSample();
    const uEventcutGUI* pictures = courtRecordPictureGUI();
    const uEventcutGUIImpl* slot = pictures != nullptr ? pictures->getSlot(PICTURE_SLOT) : nullptr;
    if (slot != nullptr && slot->mpPicture != nullptr) mSlideRestX = slot->mpPicture->getPosX();
    if (pageNo != nullptr) {
        pageNo->show(1);
        pageNo->setPageMax(last);
        if (s32(mPage) > last) mPage = 0;
        pageNo->setPage(s32(mPage));
        KxVector4 place{};
        if (sample != nullptr && sample->getPageNumberPlace(place)) pageNo->setRootPosition(place);
    }
    if (sample != nullptr) {
        setBackground(kSheetBackground);
        sample->setShown(true);
        sample->setPage(mPage);
        if (pageNo != nullptr && pageNo->getPageMax() > 0) sample->showArrows();
    }
    if (mPage != 0) open(mPage);
}

void uCourtRecordGUI::cDetail::start() {
    switch (mKind) {
    case KIND_PICTURE:
        if (auto* panel = kxCast<uInvestigationPointOutPanelGUI>(mPanels[PANEL_POINT_OUT].get())) panel->open(false);
        break;
    case KIND_TEXT: startText(); break;
    case KIND_PAGES: startPages(); break;
    case KIND_MODEL: start3D(); break;
    default: break;
    }
    mPointerActive = mDragging = mPictureZoomed = 0;
    mPointerMode = 0;
    mPanX = mPanY = 0;
    mInputSuspended = 0;
    mActive = 1;
}

void uCourtRecordGUI::cDetail::stop() {
    const uCourtRecordGUI* owner = getOwner();
    if (nInvestigation::isQK() && owner != nullptr) {
        // The two guided examinations of set nQK end with their detail.
        sAppFlag* flags = sAppFlag::getInstance();
        const u32 index = owner->getDetailIndex(0);
        if (flags != nullptr && index == 36) flags->setFlag(4, 85, false);
        if (flags != nullptr && index == 56) flags->setFlag(5, 124, false);
    }
    if (auto* panel = kxCast<uPairReasoningSubGUI>(mPanels[PANEL_EVIDENCE].get()); panel != nullptr && panel->isPlateShown())
        panel->hidePlate();
    if (auto* panel = kxCast<uInvestigationPointOutPanelGUI>(mPanels[PANEL_POINT_OUT].get())) panel->close(false);
    mCursorState = 0;
    if (mPictureZoomed != 0) {
        if (uEventcutGUI* pictures = courtRecordPictureGUI()) pictures->zoomOut(PICTURE_SLOT);
        mPictureZoomed = 0;
    }
    startGrow(1.0f, 0.0f, SHRINK_FRAMES);
}

bool uCourtRecordGUI::cDetail::isStopped() const {
    if (mKind == KIND_PICTURE) {
        const auto* panel = kxCast<uInvestigationPointOutPanelGUI>(mPanels[PANEL_POINT_OUT].get());
        return panel == nullptr || !panel->isAnimating();
    }
    return true;
}

s32 uCourtRecordGUI::cDetail::getPage() const {
    const uPageNoGUI* pageNo = getPageNo();
    return pageNo != nullptr && pageNo->getPageMax() > 0 ? pageNo->getPage() : 0;
}

void uCourtRecordGUI::cDetail::close() {
    uEventcutGUI* pictures = courtRecordPictureGUI();
    uTextcutGUI* texts = courtRecordTextGUI();
    if (pictures != nullptr) pictures->hidePicture(PICTURE_SLOT);
    if (texts != nullptr) texts->hideTextPage(TEXT_SLOT);
    uPageNoGUI* pageNo = getPageNo();
    uSampleGUI* sample = getSample();
    if (mKind == KIND_TEXT && pageNo != nullptr) pageNo->hide();
    if (mKind == KIND_PAGES) {
        if (sample != nullptr) {
            sample->setShown(false);
            sample->hideArrows();
        }
        if (pageNo != nullptr) pageNo->hide();
        setBackground(kBlackBackground);
    }
    if (mKind == KIND_MODEL) destroy3D();
    if (auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get())) subtitles->hideAll();
    mPage = u32(getPage());
    mKind = KIND_NONE;
    mPointerMode = 0;
    mZoomState = 0;
    mSlideOffset = 0.0f;
    mSlideState = SLIDE_IDLE;
    if (texts != nullptr) {
        texts->setSwiping(0, TEXT_SLOT);
        texts->setPageOffsetX(0.0f, TEXT_SLOT);
        if (pageNo != nullptr) pageNo->setRootPosition(texts->getPageNumberPos(TEXT_SLOT));
    }
    if (sample != nullptr) {
        sample->mBusy = 0;
        if (pictures != nullptr) pictures->setInstancePosX(mSlideRestX, PICTURE_SLOT);
    }
}

void uCourtRecordGUI::cDetail::update() {
    for (StepCallback& step : mStepCallbacks)
        if (step != nullptr && !step(*this)) step = nullptr;
    mSpotCache = mSubtitleCache = -999;
    const cUnit* owner = mOwner.get();
    const f32 delta = owner != nullptr ? owner->mDeltaTime : 1.0f;
    if (mScaleRunning != 0) {
        mScale.advance(delta);
        if (mScale.mDuration != 0.0f && mScale.mTime >= mScale.mDuration) mScaleRunning = 0;
    }
    mInputLock = mInputLock - delta > 0.0f ? mInputLock - delta : 0.0f;
    if (mKind != KIND_MODEL) return;
    // The model grows and shrinks with the detail.
    if (uEvidenceModel* model = getModel()) {
        const f32 scale = mScale.getValue();
        model->mScale = {scale, scale, scale, 0.0f};
    }
    stepOrbitView();
}
