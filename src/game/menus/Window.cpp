/*
 * Copies the active state of the renderer's object to the renderer each frame, looking the
 * renderer up at Awake if none was set.
 */
#include "game/menus/Window.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void Window::Awake() {
    if (!rend) rend = GetComponent<engine::MeshRenderer>();
}

void Window::Update() {
    if (auto* r = rend.Get()) {
        const bool shown = r->gameObject()->activeInHierarchy();
        if (r->enabled() != shown) r->SetEnabled(shown);
    }
}

} // namespace game
