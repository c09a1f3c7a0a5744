#include "game/gui/investigation/uEvidenceModel.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/investigation/InvestigationSupport.h"

KX_DEFINE_CLASS(uEvidenceModel, uModel, 0);

bool uEvidenceModel::isWithheld() { return nInvestigation::isQK() && nInvestigation::statusFlag(HIDE_FLAG_QK); }

void uEvidenceModel::draw(cDraw& ctx) {
    if (isWithheld()) return;
    uModel::draw(ctx);
}
