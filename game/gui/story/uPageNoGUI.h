#pragma once
// uPageNoGUI: the page number of a multi-page text ("page/count"). Least
// form: it keeps the page and the count and gives the text it would show; a
// page beyond the count, or a page without a count, shows the empty text.
#include <string>

#include "game/gui/framework/uAppGUI.h"

class uPageNoGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPageNoGUI)

public:
    uPageNoGUI();
    // `page` counts from 1.
    void setPage(s32 page, s32 count);
    const std::string& getText() const { return mText; }

private:
    std::string mText;
};
