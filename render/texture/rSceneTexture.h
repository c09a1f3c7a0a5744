#pragma once
// The scene texture ("stex"): a texture resource whose file holds settings
// only. Loading builds an nDraw::Scene, a full frame target set of the set
// size, and the resource's texture is the scene's post-process target, so a
// unit, camera viewport or material bound to it sees what was rendered there.
#include "render/objects/DrawScene.h"
#include "render/texture/rTexture.h"

class rSceneTexture : public rTexture {
    KX_DECLARE_CLASS(rSceneTexture)

public:
    static constexpr u32 ATTRIBUTES = 0x12;
    // mAttributes bit: the size follows the screen by the two rates.
    static constexpr u32 SIZE_FROM_SCREEN = 0x100;
    // The object file's type code and object capacity.
    static constexpr u16 FILE_TYPE = 0;
    static constexpr u32 FILE_OBJECTS = 65536;
    // The largest 2D texture side a device takes.
    static constexpr u32 SIDE_LIMIT = 16384;

    rSceneTexture();
    ~rSceneTexture() override;

    const char* getExtension() override { return "stex"; }
    void buildPropertyList(KxPropertyList& list) override;
    bool postLoad() override { return true; }
    // Reads the settings (the object serialiser's binary form), then builds
    // the scene; false, with no texture and no scene, when the file does not
    // read, a side is 0 or beyond SIDE_LIMIT, or the scene has no
    // post-process target.
    bool load(KxStream& stream) override;
    bool save(KxStream&) override { return false; }
    void unload() override { release(); }
    // The texture, then the scene.
    void release();

    // The load's first two steps: the nine settings from the stream, then
    // the size from the screen when mAttributes asks; false when the
    // stream does not read (nothing is changed then).
    bool loadSettings(KxStream& stream);

    // Replaces the owned scene by one made from `param`.
    void createScene(const nDraw::Scene::Param& param);
    nDraw::Scene* getScene() const { return mpScene; }
    // The scene's description from the settings (the eleven words).
    nDraw::Scene::Param makeSceneParam() const;
    // The size word of the output texture (width in bits 0-15, height in
    // bits 16-29), or 0 without one.
    u32 getOutputSizeWord() const;

    s32 mHDR = 0;
    s32 mAntiAlias = 0;
    s32 mAltAntiAlias = 0;
    u32 mAttributes = 0;
    u32 mSceneWidth = 1280;
    u32 mSceneHeight = 720;
    f32 mWidthRate = 1.0f;
    f32 mHeightRate = 1.0f;
    u32 mClearColor = 0xFF000000;

private:
    void releaseScene();
    void applyScreenSize();

    nDraw::Scene* mpScene = nullptr;
};
