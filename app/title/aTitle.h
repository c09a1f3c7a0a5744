#pragma once
// aTitle: the sample area that plays the scheduled title sequence
// "sample\title\title" and moves on to the viewer two frames before the
// schedule ends. It stays in preparation until the title archive has loaded;
// a missing archive keeps it there.
#include "app/area/cArea.h"
#include "app/unit/cUnitRef.h"

class cResource;

class aTitle : public cArea {
    KX_DECLARE_CLASS(aTitle)

public:
    static constexpr const char* TITLE_PATH = "sample\\title\\title";
    static constexpr u32 ARCHIVE_OPTIONS = 6;
    static constexpr u32 SCHEDULE_OPTIONS = 1;
    static constexpr u32 FRAMES_BEFORE_END = 2;
    // The area the title moves on to.
    static constexpr const char* NEXT_AREA = "aViewer";

    ~aTitle() override;

    bool prepare() override;
    void start() override;
    void update() override;
    void finish() override;

    cUnit* getSchedulerUnit() const { return mScheduler.get(); }

private:
    void releaseArchive();

    cUnitRef mScheduler;
    cResource* mpArchive = nullptr;
    bool mViewerRequested = false;
};
