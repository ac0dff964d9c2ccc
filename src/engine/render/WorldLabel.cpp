/*
 * Keeps the enabled labels in one registry, which each label joins in OnEnable and leaves in
 * OnDisable.
 */
#include "engine/render/WorldLabel.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<WorldLabel>& labels() {
    static Registry<WorldLabel> r;
    return r;
}
} // namespace

void WorldLabel::OnEnable() { labels().Add(this); }
void WorldLabel::OnDisable() { labels().Remove(this); }
const std::vector<WorldLabel*>& WorldLabel::AllLabels() { return labels().All(); }

} // namespace engine
