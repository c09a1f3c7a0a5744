#include "sampledata/PreviewSamples.h"

#include "game/gui/front/uSpecialContentsDressingGUI.h"
#include "game/gui/front/uSpecialContentsMusicGUI.h"
#include "texture/TextureWriter.h"

namespace nSampleData {

std::vector<std::pair<std::string, std::vector<uint8_t>>> previewTargets() {
    nTextureFixture::Rtex target;
    target.width = kPreviewTargetWidth;
    target.height = kPreviewTargetHeight;
    const std::vector<uint8_t> bytes = nTextureFixture::writeRtex(target);
    return {{uSpecialContentsMusicGUI::PREVIEW_TARGET, bytes}, {uSpecialContentsDressingGUI::PREVIEW_TEXTURE, bytes}};
}

}  // namespace nSampleData
