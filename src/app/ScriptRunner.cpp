#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/ScenarioManager.h"
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <ostream>
#include <sstream>

namespace app {

namespace {
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false;
    bool hadQuotes = false; // "" is an empty word, not none
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            hadQuotes = true;
            continue;
        }
        if (!quoted && (ch == ' ' || ch == '\t')) {
            if (!cur.empty() || hadQuotes) words.push_back(std::move(cur));
            cur.clear();
            hadQuotes = false;
        } else {
            cur += ch;
        }
    }
    if (!cur.empty() || hadQuotes) words.push_back(std::move(cur));
    return words;
}

bool parseFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

bool parseInt(const std::string& s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string utcDate(int dayOffset) {
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(dayOffset) * 86400;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// Joins words from index `from` back into one value (for texts with spaces).
std::string rest(const std::vector<std::string>& w, size_t from) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        if (i > from) s += ' ';
        s += w[i];
    }
    return s;
}
} // namespace

ScriptRunner::ScriptRunner(GameSession& s, std::ostream& o, std::ostream& e) : session(s), out(o), err(e) {}

std::string ScriptRunner::Expand(const std::string& line) {
    std::string s = line;
    for (auto [token, offset] : {std::pair{"${today}", 0}, std::pair{"${yesterday}", -1}}) {
        for (size_t p; (p = s.find(token)) != std::string::npos;) s.replace(p, std::string(token).size(), utcDate(offset));
    }
    return s;
}

void ScriptRunner::Frames(int count) {
    for (int i = 0; i < count; ++i) session.Frame(GameSession::ScriptedFrameTime);
}

bool ScriptRunner::Click(const std::string& name, bool mustSucceed, std::string& error) {
    engine::Scene* scene = session.Scene();
    std::vector<engine::GameObject*> found;
    if (scene) scene->FindAll(name, found, true);
    engine::Button* hidden = nullptr;
    engine::Button* locked = nullptr;
    for (engine::GameObject* g : found) {
        auto* b = g->GetComponent<engine::Button>();
        if (!b) continue;
        if (!b->IsActiveAndEnabled()) { hidden = hidden ? hidden : b; continue; }
        if (!b->IsInteractable()) { locked = locked ? locked : b; continue; }
        b->Click();
        return true;
    }
    if (!mustSucceed) return true;
    if (locked) error = "button '" + name + "' is not interactable";
    else if (hidden) error = "button '" + name + "' is hidden";
    else error = "no button named '" + name + "'";
    return false;
}

const nlohmann::json* ScriptRunner::Lookup(const nlohmann::json& doc, const std::string& path) {
    const nlohmann::json* cur = &doc;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (cur->is_object()) {
            auto it = cur->find(part);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            int index = 0;
            if (!parseInt(part, index) || index < 0 || static_cast<size_t>(index) >= cur->size()) return nullptr;
            cur = &(*cur)[static_cast<size_t>(index)];
        } else {
            return nullptr;
        }
    }
    return cur;
}

bool ScriptRunner::Compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                           std::string& error) {
    auto fail = [&] {
        error = "expected " + op + " " + expected + ", found " + actual.dump();
        return false;
    };
    if (op == "contains") {
        if (actual.is_array()) {
            for (const auto& v : actual)
                if ((v.is_string() && v.get<std::string>() == expected) || v.dump() == expected) return true;
            return fail();
        }
        if (actual.is_string() && actual.get<std::string>().find(expected) != std::string::npos) return true;
        return fail();
    }
    if (actual.is_number()) {
        float want = 0;
        if (!parseFloat(expected, want)) return fail();
        const double a = actual.get<double>(), b = want;
        const double tol = 1e-4 * std::max(1.0, std::fabs(b));
        bool ok = op == "==" ? std::fabs(a - b) <= tol
                : op == "!=" ? std::fabs(a - b) > tol
                : op == "<"  ? a < b
                : op == "<=" ? a <= b + tol
                : op == ">"  ? a > b
                : op == ">=" ? a >= b - tol
                : false;
        return ok ? true : fail();
    }
    std::string a = actual.is_string() ? actual.get<std::string>() : actual.dump();
    if (op == "==") return a == expected ? true : fail();
    if (op == "!=") return a != expected ? true : fail();
    error = "operator '" + op + "' does not apply to " + actual.dump();
    return false;
}

bool ScriptRunner::RunLine(const std::string& rawLine, std::string& error) {
    const std::string line = Expand(rawLine);
    std::vector<std::string> w = split(line);
    if (w.empty() || w[0].starts_with("#")) return true;
    const std::string& cmd = w[0];
    auto need = [&](size_t n, const char* usage) {
        if (w.size() >= n + 1) return true;
        error = std::string("usage: ") + usage;
        return false;
    };
    using engine::Input;

    if (cmd == "seed") {
        int n = 0;
        if (!need(1, "seed N") || !parseInt(w[1], n)) { error = "usage: seed N"; return false; }
        engine::Random::InitState(static_cast<uint32_t>(n));
    } else if (cmd == "pref" || cmd == "pref-string") {
        // pref stores a whole number as int, a decimal as float, anything else as text;
        // pref-string always stores text (dates such as 20261223 are text to the game).
        if (!need(2, "pref KEY VALUE")) return false;
        int i = 0;
        float f = 0;
        const std::string value = rest(w, 2);
        if (cmd == "pref-string") engine::Prefs::SetString(w[1], value);
        else if (parseInt(value, i)) engine::Prefs::SetInt(w[1], i);
        else if (parseFloat(value, f)) engine::Prefs::SetFloat(w[1], f);
        else engine::Prefs::SetString(w[1], value);
        engine::Prefs::Save();
    } else if (cmd == "unpref") {
        if (!need(1, "unpref KEY")) return false;
        engine::Prefs::DeleteKey(w[1]);
        engine::Prefs::Save();
    } else if (cmd == "click" || cmd == "try-click") {
        if (!need(1, "click NAME")) return false;
        return Click(rest(w, 1), cmd == "click", error);
    } else if (cmd == "key") {
        if (!need(1, "key KEY")) return false;
        engine::KeyCode k = Input::KeyFromName(w[1]);
        int b = Input::ButtonIndex(w[1]);
        if (k == engine::KeyCode::None && b < 0) { error = "unknown key '" + w[1] + "'"; return false; }
        if (k != engine::KeyCode::None) Input::SetKey(k, true);
        if (b >= 0) Input::SetButton(Input::Source::Script, b, true);
        Frames(1);
        if (k != engine::KeyCode::None) Input::SetKey(k, false);
        if (b >= 0) Input::SetButton(Input::Source::Script, b, false);
        Frames(1); // the release is a frame of its own, so the next press is a new press
    } else if (cmd == "hold") {
        float v = 0;
        if (!need(2, "hold NAME VALUE") || !parseFloat(w[2], v)) { error = "usage: hold NAME VALUE"; return false; }
        if (int a = Input::AxisIndex(w[1]); a >= 0) Input::SetAxis(Input::Source::Script, a, v);
        else if (int b = Input::ButtonIndex(w[1]); b >= 0) Input::SetButton(Input::Source::Script, b, v != 0.0f);
        else if (auto k = Input::KeyFromName(w[1]); k != engine::KeyCode::None) Input::SetKey(k, v != 0.0f);
        else { error = "unknown axis, button or key '" + w[1] + "'"; return false; }
    } else if (cmd == "release") {
        for (int a = 0; a < Input::AxisCount; ++a) Input::SetAxis(Input::Source::Script, a, 0.0f);
        for (int b = 0; b < Input::ButtonCount; ++b) Input::SetButton(Input::Source::Script, b, false);
        for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) Input::SetKey(static_cast<engine::KeyCode>(k), false);
    } else if (cmd == "look") {
        float dx = 0, dy = 0;
        if (!need(2, "look DX DY") || !parseFloat(w[1], dx) || !parseFloat(w[2], dy)) { error = "usage: look DX DY"; return false; }
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Mouse X"), dx);
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Mouse Y"), dy);
        Frames(1);
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Mouse X"), 0.0f);
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Mouse Y"), 0.0f);
    } else if (cmd == "teleport") {
        float x = 0, y = 0, z = 0, yaw = NAN;
        if (!need(3, "teleport X Y Z [YAW]") || !parseFloat(w[1], x) || !parseFloat(w[2], y) || !parseFloat(w[3], z) ||
            (w.size() > 4 && !parseFloat(w[4], yaw))) {
            error = "usage: teleport X Y Z [YAW]";
            return false;
        }
        if (!session.Scene() || !StateDump::TeleportPlayer(*session.Scene(), {x, y, z}, yaw)) {
            error = "there is no player to teleport";
            return false;
        }
    } else if (cmd == "wait") {
        float s = 0;
        if (!need(1, "wait SECONDS") || !parseFloat(w[1], s) || s < 0) { error = "usage: wait SECONDS"; return false; }
        Frames(static_cast<int>(std::ceil(s / GameSession::ScriptedFrameTime - 1e-4)));
    } else if (cmd == "frames") {
        int n = 0;
        if (!need(1, "frames N") || !parseInt(w[1], n) || n < 0) { error = "usage: frames N"; return false; }
        Frames(n);
    } else if (cmd == "screenshot") {
        if (!need(1, "screenshot FILE")) return false;
        Presenter* p = session.GetPresenter();
        if (!p) { error = "screenshot needs a window (run the script with --window)"; return false; }
        std::filesystem::path file = baseDir.empty() ? std::filesystem::path(w[1]) : std::filesystem::path(w[1]);
        if (!p->Screenshot(file.string())) { error = "the screenshot could not be written to " + file.string(); return false; }
    } else if (cmd == "dump") {
        if (!need(1, "dump FILE")) return false;
        std::ofstream f(w[1]);
        if (!f) { error = "cannot write " + w[1]; return false; }
        f << StateDump::Capture(session.Scene()).dump(2) << '\n';
    } else if (cmd == "expect") {
        if (!need(3, "expect PATH OP VALUE")) return false;
        nlohmann::json state = StateDump::Capture(session.Scene());
        const nlohmann::json* v = Lookup(state, w[1]);
        if (!v) { error = "the state has no '" + w[1] + "'"; return false; }
        std::string why;
        if (!Compare(*v, w[2], rest(w, 3), why)) { error = w[1] + ": " + why; return false; }
    } else if (cmd == "expect-interactable") {
        // expect-interactable NAME true|false: whether a shown button NAME would take a click.
        if (!need(2, "expect-interactable NAME true|false")) return false;
        std::vector<engine::GameObject*> found;
        if (session.Scene()) session.Scene()->FindAll(w[1], found, true);
        engine::Button* button = nullptr;
        for (engine::GameObject* g : found)
            if (auto* b = g->GetComponent<engine::Button>(); b && b->IsActiveAndEnabled()) { button = b; break; }
        if (!button) { error = "no shown button named '" + w[1] + "'"; return false; }
        std::string why;
        if (!Compare(nlohmann::json(button->IsInteractable()), "==", w[2], why)) {
            error = w[1] + " interactable: " + why;
            return false;
        }
    } else if (cmd == "expect-text" || cmd == "expect-shown") {
        // expect-text NAME OP VALUE: some label on (or under) the shown object NAME.
        // expect-shown NAME true|false: whether an object NAME is shown.
        if (!need(2, "expect-text NAME OP VALUE | expect-shown NAME true|false")) return false;
        engine::Scene* scene = session.Scene();
        std::vector<engine::GameObject*> found;
        if (scene) scene->FindAll(w[1], found, true);
        engine::GameObject* shown = nullptr;
        for (engine::GameObject* g : found)
            if (g->activeInHierarchy()) { shown = g; break; }
        if (cmd == "expect-shown") {
            std::string why;
            if (!Compare(nlohmann::json(shown != nullptr), "==", w[2], why)) { error = w[1] + " shown: " + why; return false; }
            return true;
        }
        if (!need(3, "expect-text NAME OP VALUE")) return false;
        if (!shown) { error = "no shown object named '" + w[1] + "'"; return false; }
        // Any shown label of the object or its children may answer.
        std::vector<engine::Label*> labels;
        shown->GetComponentsInChildren<engine::Label>(labels);
        nlohmann::json texts = nlohmann::json::array();
        for (engine::Label* label : labels) {
            std::string why;
            if (Compare(nlohmann::json(label->text), w[2], rest(w, 3), why)) return true;
            texts.push_back(label->text);
        }
        error = w[1] + ": no text " + w[2] + " " + rest(w, 3) + " among " + texts.dump();
        return false;
    } else if (cmd == "print") {
        if (!need(1, "print PATH")) return false;
        nlohmann::json state = StateDump::Capture(session.Scene());
        const nlohmann::json* v = Lookup(state, w[1]);
        out << w[1] << " = " << (v ? v->dump() : "(absent)") << '\n';
    } else if (cmd == "break-hull" || cmd == "light-fire" || cmd == "ice-wing") {
        // Damage on demand, through the flight timeline: hull part N breaks, fire slot N lights,
        // wing-ice slot N freezes over.
        int n = 0;
        if (!need(1, "break-hull N | light-fire N | ice-wing N") || !parseInt(w[1], n)) {
            error = "usage: " + cmd + " N";
            return false;
        }
        game::ScenarioManager* t = game::ScenarioManager::Instance;
        if (!t) { error = "there is no flight timeline"; return false; }
        const int slots = cmd == "break-hull" ? game::ScenarioManager::HullCount
                        : cmd == "light-fire" ? static_cast<int>(t->Fires.size())
                                              : static_cast<int>(t->IceBools.size());
        if (n < 0 || n >= slots) { error = cmd + ": slot " + w[1] + " is not between 0 and " + std::to_string(slots - 1); return false; }
        if (cmd == "break-hull") {
            t->BreakHull(n);
        } else if (cmd == "light-fire") {
            t->TriggerFire(n);
        } else if (!t->IceBools[static_cast<size_t>(n)]) {
            // The timeline ices random slots only; this one is iced the way it ices a slot.
            if (!t->HasIce()) ++t->IceTaskVersion;
            t->IceBools[static_cast<size_t>(n)] = true;
            if (static_cast<size_t>(n) < t->iceObj.size())
                if (auto* patch = t->iceObj[static_cast<size_t>(n)].Get()) patch->SetEnabled(true);
            if (auto* alarm = t->lights.Get()) alarm->SetBool("Red", true);
        }
    } else if (cmd == "restart") {
        session.Relaunch();
    } else if (cmd == "echo") {
        out << rest(w, 1) << '\n';
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

int ScriptRunner::RunFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        err << "skycrew: cannot read script " << path.string() << '\n';
        return 2;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string error;
        if (!RunLine(line, error)) {
            err << path.string() << ":" << number << ": " << error << "\n  " << line << '\n';
            return 1;
        }
    }
    out << "script " << path.filename().string() << ": " << number << " lines played\n";
    return 0;
}

} // namespace app
