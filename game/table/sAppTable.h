#pragma once
// Least forms of the table sets of the two episode sets and of the
// collection level: updated once a frame, holding no tables yet.
#include "app/unit/cSystem.h"

class sAppTable : public cSystem {
    KX_DECLARE_CLASS(sAppTable)

public:
    void update() override;
    void clear() override;
    void buildDebugMenu(KxPropertyList& list) override;
};

namespace nVX {
class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)
};
}  // namespace nVX

namespace nQK {
class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)
};
}  // namespace nQK

namespace nVask {
class sAppTable : public ::sAppTable {
    KX_DECLARE_CLASS(sAppTable)
};
}  // namespace nVask
