#include "game/cabin/FlightItemCatalogFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::json;
using Entry = FlightItemCatalog::Entry;
using Pose = FlightItemCatalog::Pose;
using Problems = std::vector<FlightItemCatalogFile::Problem>;

constexpr const char* CatalogFormat = "skycrew-item-catalog";
constexpr const char* GroupFormat = "skycrew-item-group";

// Collects the problems of one entry; the entry is kept only when none of them is an error.
class EntryReader {
public:
    EntryReader(std::string_view file, size_t index, const json& node, Problems& out)
        : file(file), out(out), node(node) {
        label = "entry " + std::to_string(index);
        if (auto it = node.find("itemName"); it != node.end() && it->is_string())
            label += " \"" + it->get<std::string>() + "\"";
    }

    void Fail(const std::string& what) {
        failed = true;
        out.push_back({std::string(file), label + ": " + what, true});
    }
    void Warn(const std::string& what) { out.push_back({std::string(file), label + ": " + what, false}); }
    bool Failed() const { return failed; }

    const json* Field(const char* key) const {
        auto it = node.find(key);
        return it == node.end() || it->is_null() ? nullptr : &*it;
    }

    void Bool(const char* key, bool& value) {
        if (const json* v = Field(key)) {
            if (v->is_boolean()) value = v->get<bool>();
            else Fail(std::string(key) + " must be true or false");
        }
    }

    bool Int(const json& v, int32_t& value) {
        if (v.is_number_integer()) {
            if (v.is_number_unsigned()) {
                uint64_t u = v.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
                value = static_cast<int32_t>(u);
                return true;
            }
            int64_t s = v.get<int64_t>();
            if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) return false;
            value = static_cast<int32_t>(s);
            return true;
        }
        return false;
    }

    void NonNegativeInt(const char* key, int32_t& value) {
        if (const json* v = Field(key)) {
            int32_t parsed = 0;
            if (!Int(*v, parsed) || parsed < 0) Fail(std::string(key) + " must be a whole number from 0 to 2147483647");
            else value = parsed;
        }
    }

    bool Float(const json& v, float& value) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
        value = static_cast<float>(d);
        return true;
    }

    void Vector(const json& pose, const char* key, engine::Vec3& value, const std::string& where) {
        auto it = pose.find(key);
        if (it == pose.end() || it->is_null()) return;
        engine::Vec3 parsed{0.0f};
        bool ok = it->is_array() && it->size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = Float((*it)[i], parsed[static_cast<int>(i)]);
        if (ok) value = parsed;
        else Fail(where + "." + key + " must be an array of three numbers");
    }

    void ReadPose(const char* key, Pose& pose) {
        const json* v = Field(key);
        if (!v) return;
        if (!v->is_object()) {
            Fail(std::string(key) + " must be an object");
            return;
        }
        for (auto it = v->begin(); it != v->end(); ++it) {
            const std::string& k = it.key();
            if (k != "autoFit" && k != "size" && k != "localPosition" && k != "gripPoint" && k != "localEulerAngles" &&
                k != "localScale")
                Warn(std::string(key) + ": unknown field \"" + k + "\" ignored");
        }
        if (auto it = v->find("autoFit"); it != v->end() && !it->is_null()) {
            if (it->is_boolean()) pose.autoFit = it->get<bool>();
            else Fail(std::string(key) + ".autoFit must be true or false");
        }
        if (auto it = v->find("size"); it != v->end() && !it->is_null()) {
            float size = 0.0f;
            if (Float(*it, size) && size >= 0.001f) pose.size = size;
            else Fail(std::string(key) + ".size must be a number of at least 0.001 (metres)");
        }
        Vector(*v, "localPosition", pose.localPosition, key);
        Vector(*v, "gripPoint", pose.gripPoint, key);
        Vector(*v, "localEulerAngles", pose.localEulerAngles, key);
        Vector(*v, "localScale", pose.localScale, key);
    }

private:
    std::string_view file;
    Problems& out;
    const json& node;
    std::string label;
    bool failed = false;
};

bool KnownEntryField(const std::string& k) {
    for (const char* f : {"itemName", "enabled", "playExplosionSound", "foodType", "variants", "valueMin", "valueMax",
                          "routeWeights", "player", "passenger", "notes"})
        if (k == f) return true;
    return false;
}

std::shared_ptr<Entry> ReadEntry(std::string_view file, size_t index, const json& node, Problems& problems) {
    if (node.is_null()) return nullptr;
    EntryReader r(file, index, node, problems);
    if (!node.is_object()) {
        r.Fail("must be an object");
        return nullptr;
    }
    auto entry = std::make_shared<Entry>();
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!KnownEntryField(it.key())) r.Warn("unknown field \"" + it.key() + "\" ignored");

    if (const json* v = r.Field("itemName")) {
        if (v->is_string()) entry->itemName = v->get<std::string>();
        else r.Fail("itemName must be text");
    }
    if (entry->itemName.empty() && !r.Failed()) r.Fail("itemName is missing or empty");
    r.Bool("enabled", entry->enabled);
    r.Bool("playExplosionSound", entry->playExplosionSound);
    if (const json* v = r.Field("foodType")) {
        if (v->is_string() && v->get<std::string>() == "Food") entry->foodType = FoodCategory::Food;
        else if (v->is_string() && v->get<std::string>() == "Drink") entry->foodType = FoodCategory::Drink;
        else r.Fail("foodType must be \"Food\" or \"Drink\"");
    }
    if (const json* v = r.Field("variants")) {
        bool ok = v->is_array();
        std::vector<std::string> names;
        if (ok)
            for (const json& n : *v) {
                if (!n.is_string()) { ok = false; break; }
                names.push_back(n.get<std::string>());
            }
        if (ok) entry->variants = std::move(names);
        else r.Fail("variants must be an array of model names");
    }
    r.NonNegativeInt("valueMin", entry->valueMin);
    r.NonNegativeInt("valueMax", entry->valueMax);
    if (!r.Failed() && entry->valueMin > entry->valueMax)
        r.Fail("valueMin (" + std::to_string(entry->valueMin) + ") is above valueMax (" +
               std::to_string(entry->valueMax) + ")");

    const json* weights = r.Field("routeWeights");
    if (!weights) {
        r.Fail("routeWeights is missing (six weights, one per route)");
    } else if (!weights->is_array()) {
        r.Fail("routeWeights must be an array of whole numbers");
    } else {
        auto list = std::make_shared<std::vector<int32_t>>();
        bool ok = true;
        for (const json& w : *weights) {
            int32_t value = 0;
            if (!r.Int(w, value)) { ok = false; break; }
            list->push_back(value);
        }
        if (!ok) {
            r.Fail("routeWeights must be an array of whole numbers");
        } else {
            if (list->size() != static_cast<size_t>(FlightItemCatalog::RouteCount))
                r.Warn("routeWeights has " + std::to_string(list->size()) + " weights, not 6; missing routes never draw it");
            entry->routeWeights = std::move(list);
        }
    }
    r.ReadPose("player", *entry->player);
    r.ReadPose("passenger", *entry->passenger);
    if (r.Failed()) return nullptr;
    return entry;
}

bool ReadKind(const json& v, FlightItemKind& kind) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "Food") kind = FlightItemKind::Food;
        else if (s == "Valuable") kind = FlightItemKind::Valuable;
        else if (s == "Prank") kind = FlightItemKind::Prank;
        else return false;
        return true;
    }
    return false;
}

// The document of a file, or a discarded value (reported) when it is no usable JSON object of
// the expected format and version.
json Document(std::string_view text, std::string_view file, const char* format, Problems& problems) {
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    auto fail = [&](const std::string& what) {
        problems.push_back({std::string(file), what, true});
        return json(json::value_t::discarded);
    };
    if (doc.is_discarded()) return fail("does not parse as JSON");
    if (!doc.is_object()) return fail("must hold a JSON object");
    auto f = doc.find("format");
    if (f == doc.end() || !f->is_string() || f->get<std::string>() != format)
        return fail(std::string("\"format\" must be \"") + format + "\"");
    auto v = doc.find("version");
    if (v == doc.end() || !v->is_number_integer() || v->get<int64_t>() != FlightItemCatalogFile::FormatVersion)
        return fail("\"version\" must be " + std::to_string(FlightItemCatalogFile::FormatVersion));
    return doc;
}

} // namespace

std::shared_ptr<FlightItemCatalog::Group> FlightItemCatalogFile::ParseGroup(std::string_view text, std::string_view file,
                                                                            Problems& problems) {
    json doc = Document(text, file, GroupFormat, problems);
    if (doc.is_discarded()) return nullptr;
    auto group = std::make_shared<FlightItemCatalog::Group>();
    auto kind = doc.find("kind");
    if (kind == doc.end() || !ReadKind(*kind, group->kind)) {
        problems.push_back({std::string(file), "\"kind\" must be \"Food\", \"Valuable\" or \"Prank\"", true});
        return nullptr;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || entries->is_null()) return group;
    if (!entries->is_array()) {
        problems.push_back({std::string(file), "\"entries\" must be an array", true});
        return group;
    }
    group->entries = std::make_shared<FlightItemCatalog::EntryList>();
    for (size_t i = 0; i < entries->size(); ++i)
        if (auto entry = ReadEntry(file, i, (*entries)[i], problems)) group->entries->push_back(std::move(entry));
    return group;
}

std::shared_ptr<FlightItemCatalog> FlightItemCatalogFile::Parse(std::string_view catalogText, std::string_view catalogFile,
                                                                const TextSource& source, Problems& problems) {
    json doc = Document(catalogText, catalogFile, CatalogFormat, problems);
    if (doc.is_discarded()) return nullptr;
    auto catalog = std::make_shared<FlightItemCatalog>();
    const struct {
        const char* key;
        std::shared_ptr<FlightItemCatalog::Group> FlightItemCatalog::*slot;
    } groups[] = {{"food", &FlightItemCatalog::food},
                  {"collectibles", &FlightItemCatalog::collectibles},
                  {"props", &FlightItemCatalog::props}};
    for (const auto& g : groups) {
        auto it = doc.find(g.key);
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_string() || it->get<std::string>().empty()) {
            problems.push_back({std::string(catalogFile), std::string("\"") + g.key + "\" must name a group file", true});
            continue;
        }
        std::string path = it->get<std::string>();
        std::string file = std::string(Folder) + path + ".json";
        std::optional<std::string> text = source ? source(path) : std::nullopt;
        if (!text) {
            problems.push_back({std::string(catalogFile), std::string("group file ") + file + " is missing", true});
            continue;
        }
        (*catalog).*(g.slot) = ParseGroup(*text, file, problems);
    }
    return catalog;
}

std::shared_ptr<FlightItemCatalog> FlightItemCatalogFile::Load() {
    const std::string path = std::string(Folder) + FlightItemCatalog::ResourceName;
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Warning("Item catalog: " + path + ".json is missing; nothing can be found in baggage");
        return nullptr;
    }
    Problems problems;
    auto source = [](std::string_view p) -> std::optional<std::string> {
        // Group paths are relative to the catalog's folder.
        return engine::Resources::LoadText(std::string(Folder) + std::string(p));
    };
    auto catalog = Parse(*text, path + ".json", source, problems);
    for (const Problem& p : problems) {
        std::string line = "Item catalog: " + p.file + ": " + p.message;
        if (p.error) line += p.message.starts_with("entry ") ? "; entry skipped" : "";
        if (p.error) engine::Log::Error(line);
        else engine::Log::Warning(line);
    }
    return catalog;
}

} // namespace game
