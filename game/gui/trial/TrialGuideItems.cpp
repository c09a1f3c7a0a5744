#include "game/gui/trial/TrialGuideItems.h"

#include <cstring>

#include "game/gui/subpanel/SubPanelQueries.h"

namespace nTrialGuide {

void appendButtonItems(cButtonGuideRequest& request, const s32* buttons, u32 count) {
    const s32 kind = nSubPanel::guideStyle();
    for (u32 i = 0; i < count; ++i) {
        const u32 index = request.itemCount();
        if (index >= cButtonGuideRequest::ITEM_NUM) return;
        cButtonGuideRequest::Item& item = request.mItems[index];
        item = cButtonGuideRequest::Item{};
        item.mAction = buttons[i];
        item.mCaption = -1;
        std::memcpy(item.mBar + KIND_OFFSET, &kind, sizeof kind);
        request.mCount = index + 1;
    }
}

}  // namespace nTrialGuide
