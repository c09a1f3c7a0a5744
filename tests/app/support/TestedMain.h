#pragma once
// A main system for tests: deleting it leaves the core's memory alone, and
// makeTestedMain hands it out with the deleter it needs.
#include <memory>

#include "app/main/sMain.h"

class sTestedMain : public sMain {
    KX_DECLARE_CLASS(sTestedMain)

public:
    sTestedMain() { mReleaseCoreOnDestroy = false; }
};

struct TestedMainDeleter {
    void operator()(sMain* main) const { kxDelete(main); }
};
using TestedMainPtr = std::unique_ptr<sMain, TestedMainDeleter>;

inline TestedMainPtr makeTestedMain() { return TestedMainPtr(kxNew<sTestedMain>()); }
