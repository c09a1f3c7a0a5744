#include "game/script/ScriptSampleSupport.h"

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/area/cScriptFileName.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"

KX_DEFINE_CLASS(nScriptTest::sSampleScenarioQK, nQK::sScenario, 0);
KX_DEFINE_CLASS(nScriptTest::sSampleScenarioVX, nVX::sScenario, 0);

namespace nScriptTest {

rGUIFont* useSampleFont(sGUI& gui) {
    rGUIFont* font = kxNew<rGUIFont>();
    std::vector<uint8_t> bytes = nSampleData::scriptSampleFont();
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    KxPropertyList properties;
    gui.buildPropertyList(properties);
    KxProperty* useSystemFont = properties.findByName("UseSystemFont");
    if (font == nullptr || !font->load(stream) || useSystemFont == nullptr) {
        kxDelete(font);
        return nullptr;
    }
    // The game hands its fonts to the GUI system's slots.
    gui.setFontSlot(font, 0);
    useSystemFont->setU8(1);
    return font;
}

rGUI* addScriptPlayerLayout(sAppResource& resource) {
    char path[cScriptFileName::PATH_SIZE];
    sAppResource::substituteLanguage(path, nSampleData::kScriptPlayerLayout, sAppResource::LANGUAGE_TEXT);
    auto* layout = static_cast<rGUI*>(resource.createEntry(&rGUI::DTI, path, 0, 0));
    if (layout == nullptr) return nullptr;
    const std::vector<uint8_t> bytes = nSampleData::scriptPlayerLayoutBytes();
    if (!layout->loadImage(bytes.data(), u32(bytes.size()))) {
        resource.release(layout);
        return nullptr;
    }
    layout->addState(cResource::STATE_LOADED);
    return layout;
}

rGUIMessage* addSampleScript(sAppResource& resource, bool qk, const nGuiTextFixture::MessageSet& set,
                             std::vector<uint8_t>& bytes) {
    return addSampleScriptTo(resource, qk, set, bytes);
}

rGUIMessage* addSampleScriptTo(sResource& resource, bool qk, const nGuiTextFixture::MessageSet& set,
                               std::vector<uint8_t>& bytes) {
    char path[cScriptFileName::PATH_SIZE];
    if (!cScriptFileName::makeDataPathStatic(qk ? nSampleData::kSampleScriptQK : nSampleData::kSampleScriptVX, path))
        return nullptr;
    char buffer[cScriptFileName::PATH_SIZE];
    KxString mapped;
    const char* resolved = sAppResource::resolvePath(&rGUIMessage::DTI, path, buffer, mapped);
    if (resolved == nullptr) return nullptr;
    auto* messages = static_cast<rGUIMessage*>(resource.createEntry(&rGUIMessage::DTI, resolved, 0, 0));
    if (messages == nullptr) return nullptr;
    bytes = nGuiTextFixture::writeGmd(set);
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    if (!messages->load(stream)) {
        resource.release(messages);
        return nullptr;
    }
    messages->addState(cResource::STATE_LOADED);
    return messages;
}

}  // namespace nScriptTest
