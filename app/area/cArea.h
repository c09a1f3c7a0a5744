#pragma once
// cArea: the base of every area, one screen or stage of the program. An area
// class names the area class it stands on (getParentAreaDTI), so the classes
// form a tree under cArea; the area manager stacks one branch of it. Before
// it starts, an area loads its shader archive "sa\<profile>\<area name>".
#include "core/object/KxObject.h"
#include "core/text/KxString.h"
#include "platform/os/CriticalSection.h"

class cResource;

class cArea : public KxObject {
    KX_DECLARE_CLASS(cArea)

public:
    static constexpr u32 AREA_NAME_MAX = 255;

    cArea();
    ~cArea() override;
    cArea(const cArea&) = delete;
    cArea& operator=(const cArea&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // Called every frame until it answers true: true once the shader archive
    // has loaded or failed, or at once when the area has none.
    virtual bool prepare();
    virtual void start();
    virtual void update();
    // Releases the shader archive; runs right before the area is deleted.
    virtual void finish();
    // The area class this one stands on; cArea's own record means the root.
    virtual KxDTI* getParentAreaDTI();
    // The class record's name.
    virtual const char* getName();
    // The name without a leading 'a' before an upper-case letter, at most 255
    // characters, '<' and '>' as '_'; cached.
    virtual const char* getAreaName();

    cResource* getShaderArchive() const { return mpShaderArchive; }

    // The platform folder of the shader archives ("DX11_64"). The shader
    // system, which lives above the shell, names it while it exists; without
    // a source no area has an archive.
    using PlatformNameSource = const char* (*)();
    static void setShaderPlatformSource(PlatformNameSource source) { mpShaderPlatformSource = source; }

    u32 mRno = 0;
    bool mInit = false;
    s32 mAreaPt = 0;

protected:
    // For the subclasses' own use; cArea never takes it.
    nOs::CriticalSection mCriticalSection;

private:
    void releaseShaderArchive();
    // Requests the archive; false when it cannot be requested this frame.
    // Leaves mpShaderArchive null when the area has no archive file.
    bool requestShaderArchive(bool& none);

    static PlatformNameSource mpShaderPlatformSource;

    KxString mAreaName;
    cResource* mpShaderArchive = nullptr;
};
