#pragma once
// rCollisionHeightField: a height-field collision resource ("sbch"). Least
// form: the class the height-field table holds; its reader, patches and
// queries come with the height-field issue.
#include "app/resource/cResource.h"

class rCollisionHeightField : public cResource {
    KX_DECLARE_CLASS(rCollisionHeightField)

public:
    const char* getExtension() override { return "sbch"; }
};
