#include "content/CharacterRig.h"

namespace content {
engine::GameObject* BuildCharacterRig(engine::Scene& scene, const std::string& name, engine::Vec4) {
    return scene.CreateObject(name);
}
} // namespace content
