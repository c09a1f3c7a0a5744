// kx_viewer_check: the program as the entry starts it (the application
// object, its windows, the game thread and the game's main system with all
// its systems), for a test: the main system starts in the viewer area, to
// which a unit of this program adds a camera-facing quad, textured from a
// generated "tex" file and lit by the viewer's two lights. It takes the
// program's options ("--headless", "--frames N", "--capture DIR").
//
// Its classes are not in the class tree, which only the program's own
// classes enter: its start-up checks the tree without them.
#include <cstdio>
#include <vector>

#include "app/main/sApp.h"
#include "game/program/aViewer.h"
#include "game/program/sSkeletonMain.h"
#include "app/area/sArea.h"
#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "platform/os/CommandLine.h"
#include "registry/KxCoreStartup.h"
#include "render/support/LitQuadUnit.h"
#include "render/support/ViewerScene.h"
#include "render/texture/rTexture.h"
#include "texture/TextureWriter.h"

namespace {

// The viewer area with the quad filed after the viewer's own units.
class aViewerWithQuad : public aViewer {
    KX_DECLARE_CLASS(aViewerWithQuad)

public:
    ~aViewerWithQuad() override;
    void start() override;

private:
    rTexture* mpTexture = nullptr;
};

// The game's main system, asking for the viewer area instead of the game's
// first screen.
class sViewerCheckMain : public sSkeletonMain {
    KX_DECLARE_CLASS(sViewerCheckMain)

public:
    sViewerCheckMain() {
        if (sArea* areas = sArea::getInstance()) areas->requestChange(&aViewerWithQuad::DTI);
    }
};

}  // namespace

KX_DEFINE_CLASS(aViewerWithQuad, aViewer, 0);
KX_DEFINE_CLASS(sViewerCheckMain, sSkeletonMain, 0);

namespace {

rTexture* loadQuadTexture() {
    std::vector<u32> texels(nViewerScene::TEXTURE_SIZE * nViewerScene::TEXTURE_SIZE);
    for (u32 y = 0; y < nViewerScene::TEXTURE_SIZE; ++y) {
        for (u32 x = 0; x < nViewerScene::TEXTURE_SIZE; ++x) texels[y * nViewerScene::TEXTURE_SIZE + x] = nViewerScene::texel(x, y);
    }
    nTextureFixture::Tex tex;
    tex.version = rTexture::expectedVersion();
    tex.width = tex.height = nViewerScene::TEXTURE_SIZE;
    tex.faces.resize(1);
    const u8* bytes = reinterpret_cast<const u8*>(texels.data());
    tex.faces[0].emplace_back(bytes, bytes + texels.size() * sizeof(u32));
    std::vector<uint8_t> image = nTextureFixture::writeTex(tex);
    rTexture* texture = kxNew<rTexture>();
    if (texture == nullptr) return nullptr;
    KxMemoryStream stream;
    stream.attach(image.data(), u32(image.size()), KxMemoryStream::READABLE);
    if (!texture->load(stream)) {
        kxDelete(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace

aViewerWithQuad::~aViewerWithQuad() {
    if (mpTexture != nullptr) kxDelete(mpTexture);
}

void aViewerWithQuad::start() {
    aViewer::start();
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return;
    if (mpTexture == nullptr) mpTexture = loadQuadTexture();
    uTestLitQuad* quad = kxNew<uTestLitQuad>();
    if (quad == nullptr) return;
    quad->mpTexture = mpTexture;
    quad->mColour = nViewerScene::QUAD_COLOUR;
    quad->mInFront = nViewerScene::QUAD_DISTANCE;
    quad->mHalf = nViewerScene::QUAD_HALF;
    quad->mKind = nViewerScene::QUAD_KIND;
    quad->setDrawView(1);
    if (!units->addUnit(nViewerScene::QUAD_LINE, quad, 0)) kxDelete(quad);
}

int main(int argc, char** argv) {
    nOs::setCommandLine(argc, argv);
    int exitCode = 1;
    {
        sApp app;
        const KxDTI* own[] = {&aViewerWithQuad::DTI, &sViewerCheckMain::DTI, &uTestLitQuad::DTI};
        kxCoreStartupWithOwnClasses(own, 3);
        app.setBackgroundMove(true);
        const sApp::WindowOptions options{true, 0, 0};
        if (app.create("kx_viewer_check", "kx_viewer_check", &sViewerCheckMain::DTI, nullptr, 0, options)) {
            exitCode = app.messageLoop();
        }
    }
    return exitCode;
}
