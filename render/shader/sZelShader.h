#pragma once
// zel::sZelShader: the title's shader system; it keeps everything of
// sShader2 and its package paths, with a class record of its own.
#include "render/shader/sShader2.h"

namespace zel {

class sZelShader : public sShader2 {
    KX_DECLARE_CLASS(zel::sZelShader)

public:
    sZelShader() = default;
    ~sZelShader() override = default;
};

}  // namespace zel
