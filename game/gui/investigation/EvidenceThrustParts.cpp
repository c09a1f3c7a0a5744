#include "game/gui/investigation/EvidenceThrustParts.h"

#include "app/main/sMain.h"
#include "game/app/sAppGUI.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/table/sAppTable.h"
#include "gui/system/sGUI.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"

namespace nEvidenceThrust {

namespace {

constexpr u32 kThrustSubPanelGUI = 33;

template <class Row>
EvidenceRow thrustEvidenceOf(const Row& row) {
    EvidenceRow out;
    out.mValid = true;
    out.mModel = row.model.text();
    out.mMotion = row.motion.text();
    out.mCollision = row.collision.text();
    out.mSubtitlesCollision = row.subtitlesCollision.text();
    out.mSubtitlesMessage = row.subtitlesMessage.text();
    out.mStartCamZ = row.startCamZ;
    out.mPos = {row.startX, row.startY, row.startZ, 0.0f};
    out.mAngle = {row.angleX, row.angleY, row.angleZ, 0.0f};
    out.mLevel = row.level;
    return out;
}

template <class Row>
ViewRow thrustViewOf(const Row& row) {
    ViewRow out;
    out.mValid = true;
    out.mFrame = f32(row.frame);
    out.mCam = {row.camX, row.camY, row.camZ, 0.0f};
    out.mTarget = {row.tarX, row.tarY, row.tarZ, 0.0f};
    out.mQuat = {row.Qx, row.Qy, row.Qz, row.Qw};
    out.mLevel = row.level;
    out.mFov = row.Fov;
    return out;
}

sCollision* thrustCollision() { return sCollision::getInstance(); }

}  // namespace

EvidenceRow evidenceRow(s32 id, bool qk) {
    if (id < 0) return {};
    if (qk) {
        const nQK::sAppTable* tables = nQK::sScenario::getQKTables();
        const auto* row = tables != nullptr ? kxTableRow(tables->mINV_EVI, u32(id)) : nullptr;
        if (row == nullptr) return {};
        EvidenceRow out = thrustEvidenceOf(*row);
        out.mSubtitlesCollision = "";
        out.mSubtitlesMessage = "";
        out.mMotNo = row->motNo;
        out.mParts = row->parts;
        return out;
    }
    const nVX::sAppTable* tables = nVX::sScenario::getVXTables();
    const auto* row = tables != nullptr ? kxTableRow(tables->mINV_EVI, u32(id)) : nullptr;
    return row != nullptr ? thrustEvidenceOf(*row) : EvidenceRow{};
}

ViewRow viewRow(s32 view, bool qk) {
    if (view < 0) return {};
    if (qk) {
        const nQK::sAppTable* tables = nQK::sScenario::getQKTables();
        const auto* row = tables != nullptr ? kxTableRow(tables->mINV_EVI_TGT, u32(view)) : nullptr;
        return row != nullptr ? thrustViewOf(*row) : ViewRow{};
    }
    const nVX::sAppTable* tables = nVX::sScenario::getVXTables();
    const auto* row = tables != nullptr ? kxTableRow(tables->mINV_EVI_TGT, u32(view)) : nullptr;
    return row != nullptr ? thrustViewOf(*row) : ViewRow{};
}

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

f32 frameSeconds(f32 delta) {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? delta / main->mFps : delta / 30.0f;
}

// ---- The examine cursor ----

void cursorMoveTo(uCursorGUI* cursor, f32 x, f32 y) {
    if (cursor == nullptr) return;
    cursor->setScreenX(x);
    cursor->setScreenY(y);
}

void cursorShow(uCursorGUI& cursor) { cursor.show(!cursor.isShown()); }

void cursorPlayDecide(uCursorGUI& cursor) { cursor.playDecide(); }

void cursorSetOnSpot(uCursorGUI& cursor, bool onSpot) { cursor.setOnSpot(onSpot, false); }

void cursorSetBounds(uCursorGUI& cursor, f32 left, f32 top, f32 right, f32 bottom) {
    cursor.setBounds({s32(left), s32(top), s32(right), s32(bottom)});
}

// ---- The sub panel ----

void openSubPanel(uPairReasoningSubGUI& sub) { sub.showPlate(false, false); }

void closeSubPanel(uPairReasoningSubGUI& sub) {
    if (sub.isShown()) sub.hidePlate();
}

void setSubPanelAside(uPairReasoningSubGUI& sub, bool aside) {
    if (aside && sub.isPlateShown()) sub.hidePlate();
    if (!aside && !sub.isPlateShown()) sub.showPlate(false, false);
}

bool isSubPanelAside(const uPairReasoningSubGUI& sub) { return sub.isShown() && !sub.isPlateShown(); }

bool isSubPanelOpening(const uPairReasoningSubGUI& sub) {
    return sub.getPlateSequence() == uPairReasoningSubGUI::SEQUENCE_OPEN && sub.mPlateBusy;
}

bool isSubPanelSequenceFinished(const uPairReasoningSubGUI& sub) { return !sub.mPlateBusy; }

bool isSubPanelStateActive() {
    sAppGUI* gui = sAppGUI::getInstance();
    const auto* panel = gui != nullptr ? kxCast<uSubPanelCtrlGUI>(gui->peekGUI(kThrustSubPanelGUI)) : nullptr;
    return panel != nullptr && panel->mState == uSubPanelCtrlGUI::STATE_3D_EVIDENCE;
}

// ---- The collision unit's body ----

s32 bodyOf(const uScrollCollisionSbc& unit) {
    const sCollision* system = thrustCollision();
    const u32 handle = unit.getSbcHandle();
    if (system == nullptr || handle == uScrollCollisionSbc::NO_HANDLE || handle >= system->getSbcNum()) return -1;
    return system->getSbcResource(s32(handle)) != nullptr ? s32(handle) : -1;
}

bool hasBody(const uScrollCollisionSbc& unit) { return bodyOf(unit) >= 0; }

void setBodyGroup(uScrollCollisionSbc& unit, u32 group) {
    if (const s32 body = bodyOf(unit); body >= 0) thrustCollision()->setSbcGroup(groupMask(group), body);
}

void setBodyActive(uScrollCollisionSbc& unit, bool active) {
    if (const s32 body = bodyOf(unit); body >= 0) thrustCollision()->setSbcActive(body, active);
}

void enableAllParts(uScrollCollisionSbc& unit, bool on) {
    const s32 body = bodyOf(unit);
    const rCollision* resource = body >= 0 ? thrustCollision()->getSbcResource(body) : nullptr;
    if (resource == nullptr) return;
    for (u32 part = 0; part < resource->getPartNum(); ++part) thrustCollision()->setSbcPartsActive(body, part, on);
}

void enablePartsWithId(uScrollCollisionSbc& unit, s32 id, bool on) {
    const s32 body = bodyOf(unit);
    const rCollision* resource = body >= 0 ? thrustCollision()->getSbcResource(body) : nullptr;
    if (resource == nullptr) return;
    for (u32 part = 0; part < resource->getPartNum(); ++part) {
        if (resource->getPart(part)->getId() == id) thrustCollision()->setSbcPartsActive(body, part, on);
    }
}

}  // namespace nEvidenceThrust
