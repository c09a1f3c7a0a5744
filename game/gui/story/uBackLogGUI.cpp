#include "game/gui/story/uBackLogGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uBackLogGUI, uAppGUI, 0);

void uBackLogGUI::addLine(const Line& line) {
    if (mLines.size() >= LINE_NUM) mLines.erase(mLines.begin());
    mLines.push_back(line);
}
