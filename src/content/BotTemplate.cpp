#include "content/BotTemplate.h"
#include "content/CharacterPresentation.h"
#include "content/CharacterRig.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "content/SceneNames.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/bots/Bot.h"
#include "game/flow/NetworkObject.h"

namespace content {

engine::ObjectTemplate BotTemplate() {
    return [](engine::Scene& scene) {
        engine::GameObject* root = BuildCharacterRig(scene, names::BotObject, engine::Vec4(0.26f, 0.52f, 0.86f, 1.0f));
        // Name tag floating over the head, on a small world canvas.
        engine::GameObject* tag = kit::Node(scene, names::NameTag, root->transform(), engine::Vec3(0.0f, 2.15f, 0.0f));
        auto* canvas = tag->AddComponent<engine::Canvas>();
        canvas->mode = engine::Canvas::Mode::World;
        canvas->worldScale = 0.004f;
        auto* rect = tag->AddComponent<engine::RectTransform>();
        rect->sizeDelta = engine::Vec2(300.0f, 70.0f);
        tag->AddComponent<engine::Label>("", 44.0f, engine::Vec4(1.0f))->outline = true;
        // A crew mate is on the crew layer throughout: crew mates pass through each other and through items.
        kit::SetLayerDeep(root, Layers::Crew);
        AddCharacterPresentation(scene, root, root, true);
        root->AddComponent<game::NetworkObject>();
        root->AddComponent<game::Bot>();
        return root;
    };
}

} // namespace content
