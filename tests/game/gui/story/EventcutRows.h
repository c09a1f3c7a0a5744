#pragma once
// Event-picture rows for command and script tests: rows 5 and 10-19 of a
// set's table name textures that the resource manager holds as loaded
// entries (kind 0, no pixels), made the live tables with an empty text-page
// table; a resource manager is made when the test has none.
#include <string>
#include <type_traits>
#include <vector>

#include "app/resource/sResource.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "render/texture/rTexture.h"

namespace nEventcutRows {

template <class Tables>
class EventcutRows {
public:
    EventcutRows() {
        if (sResource::getInstance() == nullptr) mpOwnManager = kxNew<sResource>();
        mpSet = static_cast<Tables*>(Tables::DTI.newInstance());
        mpSet->mEVENTCUT = kxNew<std::remove_pointer_t<decltype(mpSet->mEVENTCUT)>>();
        mpSet->mDEMO = kxNew<std::remove_pointer_t<decltype(mpSet->mDEMO)>>();
        mpSet->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(mpSet->mTEXTCUT)>>();
        for (auto& row : mpSet->mEVENTCUT->list) row.topview = -1;
        for (s32 id = 5; id < 20; id = id == 5 ? 10 : id + 1) {
            const std::string path = "UI\\cut\\ev" + std::to_string(id);
            mpSet->mEVENTCUT->list[id].path = KxString(path.c_str());
            auto* texture = static_cast<rTexture*>(sResource::getInstance()->createEntry(&rTexture::DTI, path.c_str(), 0, 0));
            texture->addState(cResource::STATE_LOADED);
            mHeld.push_back(texture);
        }
        nScriptPlayerServices::useTables(mpSet);
    }
    ~EventcutRows() {
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpSet);
        for (cResource* texture : mHeld) sResource::getInstance()->release(texture);
        if (mpOwnManager != nullptr) kxDelete(mpOwnManager);
    }
    Tables* mpSet = nullptr;

private:
    sResource* mpOwnManager = nullptr;
    std::vector<cResource*> mHeld;
};

}  // namespace nEventcutRows
