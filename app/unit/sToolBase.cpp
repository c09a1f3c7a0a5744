#include "app/unit/sToolBase.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sToolBase, cSystem, 0);
KX_DEFINE_CLASS(sTool, sToolBase, 0);

sToolBase* sToolBase::mpInstance = nullptr;

sToolBase::sToolBase() { mpInstance = this; }

sToolBase::~sToolBase() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sToolBase::drawSystemMenu(cDraw&) {}

KxString sTool::getText1() { return KxString(); }
KxString sTool::getText2() { return KxString(); }
