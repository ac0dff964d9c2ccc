/*
 * Owns the game objects of a scene and drives their components through Awake, OnEnable, Start, the
 * frame phases, OnDisable and OnDestroy. Register files a component under its phases and wakes it
 * at once or when the open batch ends. Delayed calls and routines that arrive during their own run
 * wait in pending lists. Destroy only marks and queues; FlushDestroys and Clear free the objects.
 * The owned list keeps objects alive, while the phase lists and roots hold plain pointers that
 * must be taken out when an object goes.
 */
#include "engine/Scene.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Atomic, so scenes built on different threads still get different numbers. The constructor
// increments before reading, so the first scene gets 1.
std::atomic<uint64_t> scenesMade{0};
} // namespace

Scene::Scene(std::string name, int index)
    : generation(++scenesMade), sceneName(std::move(name)), buildIndex(index) {
    updateList.entries.reserve(256);
    fixedList.entries.reserve(256);
    lateList.entries.reserve(256);
    invokes.reserve(64);
    invokesPending.reserve(64);
    routines.reserve(64);
    routinesPending.reserve(64);
    startScratch.reserve(64);
}

Scene::~Scene() {
    // Objects go before the systems, so OnDisable and OnDestroy run while the systems still exist.
    Clear();
    systems.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    owned.push_back(std::move(obj));
    ++objectCount;
    ++objectsMade;
    // Each object starts as a root and is parented afterwards. DestroyObjectNow relies on the
    // split: it takes an object without a parent out of roots, and one with a parent out of that
    // parent's children.
    roots.push_back(raw);
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

GameObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Quat rotation, Transform* parent) {
    if (!objectTemplate) return nullptr;
    // The batch holds back Awake until the parent, position and rotation are set, so components
    // wake with the object in place. Inside an outer batch they wait for that one to end.
    BeginBatch();
    GameObject* root = objectTemplate(*this);
    if (root) {
        if (parent) root->transform()->SetParent(parent, false);
        root->transform()->SetPosition(position);
        root->transform()->SetRotation(rotation);
    }
    // Reached for a null root too, so the depth stays balanced.
    EndBatch();
    return root;
}

void Scene::BeginBatch() { ++batchDepth; }

void Scene::EndBatch() {
    // An EndBatch without a matching BeginBatch is ignored, which keeps the depth from wrapping
    // below zero.
    if (batchDepth == 0) return;
    if (--batchDepth > 0) return;
    // Awake every queued component first, then enable them, as a loaded scene does.
    std::vector<Ref<Component>> queue;
    // The queue is moved out first because an Awake may open a batch of its own, which would
    // change batchQueue under the loop. The depth is already 0 here, so a component registered by
    // an Awake outside such a batch wakes immediately.
    queue.swap(batchQueue);
    for (auto& ref : queue)
        if (Component* c = ref.Get(); c && !c->awoken && !c->IsDestroyPending()) {
            c->awoken = true;
            c->Awake();
        }
    for (auto& ref : queue)
        if (Component* c = ref.Get()) EnableChanged(c);
}

// A component enters its phase lists even when it is disabled; RunPhase tests Runs before each
// call. The lists are only marked dirty, and MergePending sorts the newcomers in before the next
// run.
void Scene::Register(Component* c) {
    Entry e{c->ExecutionOrder(), c->sequence, c};
    if (c->phases & phase::Update) { updateList.pending.push_back(e); updateList.dirty = true; }
    if (c->phases & phase::Fixed) { fixedList.pending.push_back(e); fixedList.dirty = true; }
    if (c->phases & phase::Late) { lateList.pending.push_back(e); lateList.dirty = true; }
    if (batchDepth > 0) batchQueue.emplace_back(c);
    else AwakeNow(c);
}

void Scene::AwakeNow(Component* c) {
    if (c->awoken) return;
    // Set before the call, so that reaching this again from inside Awake does not wake the
    // component twice. Awake does not depend on the active state; only OnEnable and Start do.
    c->awoken = true;
    c->Awake();
    EnableChanged(c);
}

// Brings the live flag in line with the wanted state, so a repeated call without a change does
// nothing. While Clear runs, the wanted state is false and no component can be enabled again.
void Scene::EnableChanged(Component* c) {
    if (!c->awoken) return;
    bool should = c->IsActiveAndEnabled() && !clearing;
    if (should && !c->IsLive()) {
        // The flag changes before the callback, so a nested call from OnEnable sees the new state
        // and does not repeat it.
        c->SetLife(Component::LiveBit, true);
        c->OnEnable();
        if (!c->IsStarted()) ScheduleStart(c);
    } else if (!should && c->IsLive()) {
        c->SetLife(Component::LiveBit, false);
        c->OnDisable();
    }
}

void Scene::ScheduleStart(Component* c) { startQueue.emplace_back(c); }

void Scene::RunStarts() {
    while (!startQueue.empty()) {
        startScratch.clear();
        // Swapping leaves startQueue free to collect what the Start calls below add.
        startScratch.swap(startQueue);
        for (auto& ref : startScratch) {
            Component* c = ref.Get();
            // A component disabled before its Start is dropped here and queued again by
            // EnableChanged when it is next enabled. One that was switched off and on may be
            // queued twice; the started flag lets only the first entry through.
            if (!c || c->IsStarted() || !c->IsLive() || !c->IsActiveAndEnabled()) continue;
            c->SetLife(Component::StartedBit, true);
            c->Start();
        }
        // Components created by a Start get theirs in the next frame, as in play.
        if (!startQueue.empty()) break;
    }
}

// Removes emptied entries, adds the pending ones and sorts by execution order, then by sequence.
// Components given as (order, sequence) pairs (0, 5), (-10, 9) and (0, 2) run as (-10, 9), (0, 2),
// (0, 5).
void Scene::MergePending(PhaseList& list) {
    if (!list.dirty) return;
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [](const Entry& e) { return e.component == nullptr; }),
                       list.entries.end());
    list.entries.insert(list.entries.end(), list.pending.begin(), list.pending.end());
    list.pending.clear();
    std::stable_sort(list.entries.begin(), list.entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    // A plain array of pointers in the same order, which is what RunPhase walks.
    list.order.clear();
    for (const Entry& e : list.entries) list.order.push_back(e.component);
    list.dirty = false;
}

void Scene::RunPhase(PhaseList& list, uint8_t phaseBit) {
    MergePending(list);
    // Components created meanwhile wait in `pending`, so the list does not move under the loop.
    Component* const* items = list.order.data();
    const size_t n = list.order.size();
    // One loop per phase, so that the loop holds nothing but the flag test and the call.
    auto run = [items, n](auto call) {
        for (size_t i = 0; i < n; ++i) {
            Component* c = items[i];
            // Destroying an object marks its components too, so the component's own flags suffice.
            if (!c || !c->Runs()) continue;
            call(c);
        }
    };
    if (phaseBit == phase::Update) run([](Component* c) { c->Update(); });
    else if (phaseBit == phase::Fixed) run([](Component* c) { c->FixedUpdate(); });
    else run([](Component* c) { c->LateUpdate(); });
}

void Scene::RunFixedUpdate() { RunPhase(fixedList, phase::Fixed); }
void Scene::RunUpdate() { RunPhase(updateList, phase::Update); }
void Scene::RunLateUpdate() {
    RunPhase(lateList, phase::Late);
    // Systems get their turn after the LateUpdate calls, so they see the results of those.
    for (auto& [type, sys] : systems) sys->AfterLateUpdate();
}

void Scene::StepSystems(float dt) {
    for (size_t i = 0; i < systems.size(); ++i) systems[i].second->FixedStep(dt);
}

void Scene::AfterFixedSteps(float alpha) {
    for (size_t i = 0; i < systems.size(); ++i) systems[i].second->AfterFixedSteps(alpha);
}

// ---- delayed calls ----

void Scene::AddInvoke(Component* owner, std::string_view name, float delay, float rate, std::function<void()> fn) {
    // A negative delay counts as 0. A negative rate means a single call, while a rate of 0 repeats
    // on each run of RunDelayed.
    InvokeEntry e{Ref<Component>(owner), owner, std::string(name), std::max(0.0f, delay), rate, std::move(fn), false};
    // Adding to invokes during its own run could move the entries, including the function being
    // executed.
    if (runningInvokes) invokesPending.push_back(std::move(e));
    else invokes.push_back(std::move(e));
}

void Scene::CancelInvoke(const Component* owner, std::string_view name, bool all) {
    // Entries are only marked here, so a running call can cancel itself or others without shifting
    // the list; RunDelayed removes them afterwards.
    auto cancel = [&](std::vector<InvokeEntry>& list) {
        for (auto& e : list)
            if (e.ownerKey == owner && e.owner.Get() == owner && (all || e.name == name)) e.cancelled = true;
    };
    cancel(invokes);
    cancel(invokesPending);
}

bool Scene::IsInvoking(const Component* owner, std::string_view name) const {
    auto has = [&](const std::vector<InvokeEntry>& list) {
        for (auto& e : list)
            if (!e.cancelled && e.ownerKey == owner && e.owner.Get() == owner && e.name == name) return true;
        return false;
    };
    return has(invokes) || has(invokesPending);
}

RoutineHandle Scene::StartRoutine(Component* owner, Routine routine) {
    // Release hands over ownership: from here the scene must destroy the coroutine frame itself.
    auto handle = routine.Release();
    if (!handle) return {};
    RoutineHandle id{nextRoutineId++};
    // The routine runs up to its first wait before this returns. If it finishes there, its frame
    // is freed at once and the returned id matches no entry, so stopping it does nothing.
    handle.resume();
    if (handle.done()) {
        handle.destroy();
        return id;
    }
    RoutineEntry e{Ref<Component>(owner), owner, id.id, handle, false};
    if (runningRoutines) routinesPending.push_back(e);
    else routines.push_back(e);
    return id;
}

void Scene::StopRoutine(RoutineHandle h) {
    if (!h) return;
    // The frame is not destroyed here because a routine may stop itself, and a coroutine must be
    // suspended when it is destroyed. RunDelayed frees stopped ones after its loop.
    for (auto& e : routines)
        if (e.id == h.id) e.stopped = true;
    for (auto& e : routinesPending)
        if (e.id == h.id) e.stopped = true;
}

// Matches by the stored address alone; DestroyComponentNow calls it while the component still
// exists.
void Scene::StopRoutines(const Component* owner) {
    for (auto& e : routines)
        if (e.ownerKey == owner) e.stopped = true;
    for (auto& e : routinesPending)
        if (e.ownerKey == owner) e.stopped = true;
}

void Scene::RunDelayed() {
    const float dt = Time::DeltaTime();
    runningInvokes = true;
    for (size_t i = 0; i < invokes.size(); ++i) {
        InvokeEntry& e = invokes[i];
        if (e.cancelled) continue;
        Component* owner = e.owner.Get();
        if (!owner) { e.cancelled = true; continue; }
        // The countdown of an inactive owner pauses and goes on from the same value later.
        // Routines below have no such test and keep running while their owner is inactive.
        if (!owner->IsActiveAndEnabled()) continue;
        e.remaining -= dt;
        if (e.remaining > 0.0f) continue;
        // The entry is updated before its function runs, so a CancelInvoke made from inside that
        // function is kept.
        if (e.rate < 0.0f) e.cancelled = true;
        else e.remaining += std::max(e.rate, 0.0f);
        // Limits a repeating call to one per run. With 0.1 remaining, a rate of 0.1 and a step of
        // 0.25, the sum is -0.05 and becomes 0, so the missed call is dropped. With a rate of 0.5
        // it is 0.35, which keeps the overshoot and the average pace.
        if (e.rate >= 0.0f && e.remaining <= 0.0f) e.remaining = 0.0f;
        if (e.fn) e.fn();
    }
    runningInvokes = false;
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const InvokeEntry& e) { return e.cancelled; }),
                  invokes.end());
    for (auto& e : invokesPending) invokes.push_back(std::move(e));
    invokesPending.clear();

    runningRoutines = true;
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry& e = routines[i];
        if (e.stopped) continue;
        if (!e.owner.Get()) { e.stopped = true; continue; }
        if (!e.handle.promise().Ready()) continue;
        e.handle.resume();
        if (e.handle.done()) e.stopped = true;
    }
    runningRoutines = false;
    // No routine from this loop is running any more, so the stopped and finished ones can be
    // destroyed. The empty handle then marks the entry for removal.
    for (auto& e : routines)
        if (e.stopped && e.handle) { e.handle.destroy(); e.handle = {}; }
    routines.erase(std::remove_if(routines.begin(), routines.end(), [](const RoutineEntry& e) { return !e.handle; }),
                   routines.end());
    // A routine started during the loop may have been stopped before it got here; its frame is
    // freed instead of being added.
    for (auto& e : routinesPending) {
        if (e.stopped) e.handle.destroy();
        else routines.push_back(e);
    }
    routinesPending.clear();

    if (!delayedDestroys.empty()) {
        for (auto& d : delayedDestroys) {
            // Counts down with the same frame time as the delayed calls. Destroy only queues the
            // object, so it is still there when the entry is removed below.
            d.remaining -= dt;
            if (d.remaining <= 0.0f)
                if (GameObject* g = d.object.Get()) Destroy(g);
        }
        delayedDestroys.erase(std::remove_if(delayedDestroys.begin(), delayedDestroys.end(),
                                             [](const DelayedDestroy& d) { return d.remaining <= 0.0f || !d.object; }),
                              delayedDestroys.end());
    }
}

// ---- destruction ----

void Scene::MarkDestroy(GameObject* g) {
    g->destroyPending = true;
    for (auto& c : g->components) c->SetLife(Component::DestroyPendingBit, true);
    for (Transform* child : g->transform()->children) MarkDestroy(child->gameObject());
}

void Scene::Destroy(GameObject* object) {
    // The pending mark keeps an object, or a child of one already marked, from being queued a
    // second time. Objects of another scene are ignored.
    if (!object || object->destroyPending || object->scene() != this) return;
    // Disable now so the object stops taking part this frame, as the caller expects.
    MarkDestroy(object);
    destroyObjects.push_back(object);
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0.0f) { Destroy(object); return; }
    delayedDestroys.push_back({Ref<GameObject>(object), delaySeconds});
}

void Scene::Destroy(Component* component) {
    if (!component || component->IsDestroyPending()) return;
    // An object cannot be without its transform, so destroying that destroys the whole object.
    if (dynamic_cast<Transform*>(component)) { Destroy(component->gameObject()); return; }
    component->SetLife(Component::DestroyPendingBit, true);
    destroyComponents.push_back(component);
}

// Makes the last calls and removes the component from the places that would still run it; the
// caller frees the memory. OnDisable comes before OnDestroy, and a component that never woke gets
// no OnDestroy.
void Scene::DestroyComponentNow(Component* c) {
    if (c->IsLive()) {
        c->SetLife(Component::LiveBit, false);
        c->OnDisable();
    }
    if (c->awoken) c->OnDestroy();
    c->awoken = false;
    // Entries are emptied in place, so the order array keeps its length and positions;
    // MergePending removes them from the list at the next run. Pending entries are not being
    // walked and can be erased directly.
    auto drop = [c](PhaseList& list) {
        for (auto& e : list.entries)
            if (e.component == c) { e.component = nullptr; list.dirty = true; }
        std::replace(list.order.begin(), list.order.end(), c, static_cast<Component*>(nullptr));
        list.pending.erase(std::remove_if(list.pending.begin(), list.pending.end(),
                                          [c](const Entry& e) { return e.component == c; }),
                           list.pending.end());
    };
    if (c->phases & phase::Update) drop(updateList);
    if (c->phases & phase::Fixed) drop(fixedList);
    if (c->phases & phase::Late) drop(lateList);
    StopRoutines(c);
}

void Scene::DestroyObjectNow(GameObject* g) {
    // Children first are disabled and destroyed along with the parent, deepest last in order.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        subtree.push_back(o);
        for (Transform* t : o->transform()->children) collect(t->gameObject());
    };
    collect(g);
    // The whole subtree is disabled before the first OnDestroy. The live flag is cleared here, so
    // DestroyComponentNow does not call OnDisable again.
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            if (c->IsLive()) { c->SetLife(Component::LiveBit, false); c->OnDisable(); }
        }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components.size(); ++i) DestroyComponentNow(o->components[i].get());
    Transform* t = g->transform();
    // The parent link is cut by hand below, so the change is counted here.
    ++Transform::hierarchyChanges;
    if (t->parent) {
        auto& s = t->parent->children;
        // Erasing keeps the order of the siblings, which is also the order in which Walk visits
        // them.
        s.erase(std::remove(s.begin(), s.end(), t), s.end());
        t->parent = nullptr;
    } else {
        roots.erase(std::remove(roots.begin(), roots.end(), g), roots.end());
    }
    for (GameObject* o : subtree) {
        auto it = std::find_if(owned.begin(), owned.end(), [o](const auto& p) { return p.get() == o; });
        if (it != owned.end()) {
            // Swapping with the last entry avoids shifting the list; the order of owned is not
            // kept.
            std::swap(*it, owned.back());
            owned.pop_back();
            --objectCount;
        }
    }
}

// Works in rounds, because OnDisable and OnDestroy may queue more. After 16 rounds it stops, so
// callbacks that keep destroying cannot hold the frame, and the rest stays queued for the next
// call.
void Scene::FlushDestroys() {
    int guard = 0;
    while ((!destroyObjects.empty() || !destroyComponents.empty()) && guard++ < 16) {
        // Components go before objects: freeing an object frees its components too, and would
        // leave stale pointers in this list.
        std::vector<Component*> comps;
        comps.swap(destroyComponents);
        for (Component* c : comps) {
            GameObject* g = c->owner;
            if (g->destroyPending) continue; // goes with its object
            DestroyComponentNow(c);
            auto& list = g->components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyObjects);
        for (GameObject* g : objs) {
            // A child whose parent is also queued goes with the parent.
            bool parentQueued = false;
            for (Transform* p = g->transform()->parent; p; p = p->parent)
                if (std::find(objs.begin(), objs.end(), p->gameObject()) != objs.end()) parentQueued = true;
            if (!parentQueued) DestroyObjectNow(g);
        }
    }
}

// Takes down the whole scene without the destroy queues: first all OnDisable calls, then OnDestroy
// for the components that woke, then routines and lists.
void Scene::Clear() {
    clearing = true;
    std::vector<GameObject*> all;
    ForEachObject([&](GameObject* g) { all.push_back(g); }, true);
    for (GameObject* g : all)
        for (auto& c : g->components)
            if (c->IsLive()) { c->SetLife(Component::LiveBit, false); c->OnDisable(); }
    for (GameObject* g : all)
        for (auto& c : g->components)
            if (c->awoken) { c->awoken = false; c->OnDestroy(); }
    // Routine frames are destroyed while the objects still exist, since owned is emptied further
    // down.
    for (auto& e : routines)
        if (e.handle) e.handle.destroy();
    for (auto& e : routinesPending)
        if (e.handle) e.handle.destroy();
    routines.clear();
    routinesPending.clear();
    invokes.clear();
    invokesPending.clear();
    updateList = {};
    fixedList = {};
    lateList = {};
    startQueue.clear();
    batchQueue.clear();
    destroyObjects.clear();
    destroyComponents.clear();
    delayedDestroys.clear();
    roots.clear();
    owned.clear();
    objectCount = 0;
    clearing = false;
}

// ---- finding ----

bool Scene::Walk(GameObject* g, const std::function<bool(GameObject*)>& visit, bool includeInactive) {
    // An inactive object hides its whole subtree from the search.
    if (!includeInactive && !g->activeInHierarchy()) return false;
    if (visit(g)) return true;
    for (Transform* t : g->transform()->children)
        if (Walk(t->gameObject(), visit, includeInactive)) return true;
    return false;
}

// Visits depth first, parents before children and roots in list order, until visit returns true.
bool Scene::VisitUntil(const std::function<bool(GameObject*)>& visit, bool includeInactive) const {
    for (size_t i = 0; i < roots.size(); ++i)
        if (Walk(roots[i], visit, includeInactive)) return true;
    return false;
}

void Scene::ForEachObject(const std::function<void(GameObject*)>& visit, bool includeInactive) const {
    VisitUntil([&](GameObject* g) { visit(g); return false; }, includeInactive);
}

GameObject* Scene::Find(std::string_view name) const {
    GameObject* found = nullptr;
    // The assignment at the end gives a pointer that is not null, so the first match is stored and
    // also stops the walk. Objects waiting to be destroyed are not found.
    VisitUntil([&](GameObject* g) { return !g->IsDestroyPending() && g->name() == name && (found = g); }, false);
    return found;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const {
    GameObject* found = nullptr;
    VisitUntil([&](GameObject* g) { return !g->IsDestroyPending() && g->name() == name && (found = g); }, true);
    return found;
}

// Adds the matches to out without clearing what it already holds.
void Scene::FindAll(std::string_view name, std::vector<GameObject*>& out, bool includeInactive) const {
    ForEachObject([&](GameObject* g) {
        if (!g->IsDestroyPending() && g->name() == name) out.push_back(g);
    }, includeInactive);
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitUntil([&](GameObject* g) { return !g->IsDestroyPending() && g->tag() == tag && (found = g); }, false);
    return found;
}

} // namespace engine
