#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A list of listeners. Listeners set up by the scene's author ("editor" listeners) are kept
// apart from those added at run time, so code can tell whether a button came wired.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    uint32_t AddListener(Listener fn) { return Add(runtime, std::move(fn)); }
    uint32_t AddEditorListener(Listener fn) { return Add(editor, std::move(fn)); }
    void RemoveListener(uint32_t id) {
        std::erase_if(runtime, [id](const Slot& s) { return s.id == id; });
    }
    // Removes the run-time listeners; editor listeners stay, as authored.
    void RemoveAllListeners() { runtime.clear(); }
    size_t EditorListenerCount() const { return editor.size(); }
    size_t RuntimeListenerCount() const { return runtime.size(); }

    void Invoke(Args... args) const {
        // Copies: a listener may add or remove listeners while the event runs.
        auto e = editor;
        auto r = runtime;
        for (auto& s : e) s.fn(args...);
        for (auto& s : r) s.fn(args...);
    }

private:
    struct Slot {
        uint32_t id;
        Listener fn;
    };
    uint32_t Add(std::vector<Slot>& list, Listener fn) {
        uint32_t id = nextId++;
        list.push_back({id, std::move(fn)});
        return id;
    }
    std::vector<Slot> editor;
    std::vector<Slot> runtime;
    uint32_t nextId = 1;
};

} // namespace engine
