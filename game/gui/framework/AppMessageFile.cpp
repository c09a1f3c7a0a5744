#include "game/gui/framework/AppMessageFile.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "gui/message/rGUIMessage.h"
#include "gui/system/sGUI.h"

namespace nAppMessageFile {

rGUIMessage* load(const char* path) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    cResource* resource = manager->getResource(&rGUIMessage::DTI, path, sResource::OPTION_SYNC);
    if (resource == nullptr) return nullptr;
    if (!resource->isLoaded() || !resource->isKindOf(&rGUIMessage::DTI)) {
        manager->release(resource);
        return nullptr;
    }
    return static_cast<rGUIMessage*>(resource);
}

rGUIMessage* loadLocalised(const char* path) {
    const sGUI* gui = sGUI::getInstance();
    if (gui == nullptr || path == nullptr || std::strlen(path) >= sGUI::PATH_SIZE) return load(path);
    char localised[sGUI::PATH_SIZE];
    gui->replaceLanguageCode(localised, path, 0);
    return load(localised);
}

void release(rGUIMessage*& message) {
    if (message == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(message);
    message = nullptr;
}

}  // namespace nAppMessageFile
