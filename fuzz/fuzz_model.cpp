// Models are read from the assets folder, which a player can replace: any bytes must either load
// as a model or be refused with a reason, never crash or read past what they hold.
#include "engine/render/Model.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (auto model = engine::Model::FromGlb(data, size, error)) {
        for (const auto& node : model->Nodes())
            for (const auto& part : node.parts)
                for (uint32_t i : part.mesh->indices) (void)part.mesh->positions.at(i);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
