/*
 * Turns the catalog's JSON text into an item catalog and collects what is wrong with it. Load
 * reads the main document, Parse follows its group references through a text source, ParseGroup
 * walks a group's entries, and ReadEntry builds each one. Problems go into one shared list in the
 * order found; Parse and ParseGroup log nothing themselves, Load does so at the end. An error
 * costs only the part it sits in, such as one entry or one group, and the rest still loads. Most
 * fields that are absent or null keep the default of the catalog types.
 */
#include "game/cabin/FlightItemCatalogFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <cmath>
#include <limits>
#include "engine/DataNode.h"

namespace game {

namespace {

using engine::DataNode;
using Entry = FlightItemCatalog::Entry;
using Pose = FlightItemCatalog::Pose;
using Problems = std::vector<FlightItemCatalogFile::Problem>;
using Kind = DataNode::Kind;

constexpr const char* CatalogFormat = "skycrew-item-catalog";
constexpr const char* GroupFormat = "skycrew-item-group";

// A present, non-null value.
bool Given(const DataNode& n) { return !n.IsMissing() && n.kind() != Kind::Null; }

// Refuses a number outside the 32-bit range instead of letting it wrap: 2147483648 gives false,
// and value stays as it was.
bool Int32(const DataNode& n, int32_t& value) {
    std::optional<int64_t> v = n.Integer();
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(*v);
    return true;
}

// Besides NaN and infinity, refuses magnitudes above one million; value is written only on
// success.
bool Float(const DataNode& n, float& value) {
    std::optional<double> d = n.Number();
    if (!d || !std::isfinite(*d) || std::fabs(*d) > 1e6) return false;
    value = static_cast<float>(*d);
    return true;
}

// Collects the problems of one entry; the entry is kept only when none of them is an error.
class EntryReader {
public:
    // The file name and node are held by reference, so a reader must not outlive the call that
    // made it.
    EntryReader(std::string_view file, size_t index, const DataNode& node, Problems& out)
        : file(file), out(out), node(node) {
        // The index is the zero-based position in the file's array, null elements included. Load
        // recognises entry problems by this "entry " prefix, so the two must change together.
        label = "entry " + std::to_string(index);
        if (auto name = node["itemName"].String()) label += " \"" + *name + "\"";
    }

    // Records the error and carries on, so one pass reports as many problems of the entry as it
    // can.
    void Fail(const std::string& what) {
        failed = true;
        out.push_back({std::string(file), label + ": " + what, true});
    }
    void Warn(const std::string& what) { out.push_back({std::string(file), label + ": " + what, false}); }
    bool Failed() const { return failed; }

    // An absent or null field leaves value at its default; only a value of the wrong type is an
    // error.
    void Bool(const char* key, bool& value) {
        DataNode v = node[key];
        if (!Given(v)) return;
        if (auto b = v.Bool()) value = *b;
        else Fail(std::string(key) + " must be true or false");
    }

    void NonNegativeInt(const char* key, int32_t& value) {
        DataNode v = node[key];
        if (!Given(v)) return;
        // Parsed into a local first, so a refused number does not overwrite the default.
        int32_t parsed = 0;
        if (!Int32(v, parsed) || parsed < 0) Fail(std::string(key) + " must be a whole number from 0 to 2147483647");
        else value = parsed;
    }

    // Takes exactly three numbers. The result is assigned only when all three are good, so a bad
    // array never leaves a half-written vector.
    void Vector(const DataNode& pose, const char* key, engine::Vec3& value, const std::string& where) {
        DataNode v = pose[key];
        if (!Given(v)) return;
        engine::Vec3 parsed{0.0f};
        bool ok = v.kind() == Kind::Array && v.Size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = Float(v.At(i), parsed[static_cast<int>(i)]);
        if (ok) value = parsed;
        else Fail(where + "." + key + " must be an array of three numbers");
    }

    // Fills in only the pose fields that are given; the others keep their defaults. Unknown keys
    // only warn, so a misspelt field is reported without losing the entry.
    void ReadPose(const char* key, Pose& pose) {
        DataNode v = node[key];
        if (!Given(v)) return;
        if (v.kind() != Kind::Object) {
            Fail(std::string(key) + " must be an object");
            return;
        }
        for (size_t i = 0; i < v.Size(); ++i) {
            const std::string k = v.Key(i);
            if (k != "autoFit" && k != "size" && k != "localPosition" && k != "gripPoint" && k != "localEulerAngles" &&
                k != "localScale")
                Warn(std::string(key) + ": unknown field \"" + k + "\" ignored");
        }
        if (DataNode a = v["autoFit"]; Given(a)) {
            if (auto b = a.Bool()) pose.autoFit = *b;
            else Fail(std::string(key) + ".autoFit must be true or false");
        }
        if (DataNode sz = v["size"]; Given(sz)) {
            float size = 0.0f;
            // The lower bound also rules out zero and negative sizes.
            if (Float(sz, size) && size >= 0.001f) pose.size = size;
            else Fail(std::string(key) + ".size must be a number of at least 0.001 (metres)");
        }
        Vector(v, "localPosition", pose.localPosition, key);
        Vector(v, "gripPoint", pose.gripPoint, key);
        Vector(v, "localEulerAngles", pose.localEulerAngles, key);
        Vector(v, "localScale", pose.localScale, key);
    }

private:
    std::string_view file;
    Problems& out;
    const DataNode& node;
    std::string label;
    bool failed = false;
};

// Lists the keys that raise no warning. A new entry field must be added here as well as read in
// ReadEntry. The "notes" key is accepted but never read.
bool KnownEntryField(const std::string& k) {
    for (const char* f : {"itemName", "enabled", "playExplosionSound", "foodType", "variants", "valueMin", "valueMax",
                          "routeWeights", "player", "passenger", "notes"})
        if (k == f) return true;
    return false;
}

// Reads all fields even after an error and decides at the end, so the author sees the entry's
// problems together. Returns null when the entry must be left out.
std::shared_ptr<Entry> ReadEntry(std::string_view file, size_t index, const DataNode& node, Problems& problems) {
    // A null element is skipped without a problem being reported.
    if (node.kind() == Kind::Null) return nullptr;
    EntryReader r(file, index, node, problems);
    if (node.kind() != Kind::Object) {
        r.Fail("must be an object");
        return nullptr;
    }
    auto entry = std::make_shared<Entry>();
    for (size_t i = 0; i < node.Size(); ++i)
        if (std::string k = node.Key(i); !KnownEntryField(k)) r.Warn("unknown field \"" + k + "\" ignored");

    if (DataNode v = node["itemName"]; Given(v)) {
        if (auto name = v.String()) entry->itemName = *name;
        else r.Fail("itemName must be text");
    }
    // The Failed test keeps a name of the wrong type, just reported above, from being reported as
    // missing too.
    if (entry->itemName.empty() && !r.Failed()) r.Fail("itemName is missing or empty");
    r.Bool("enabled", entry->enabled);
    r.Bool("playExplosionSound", entry->playExplosionSound);
    if (DataNode v = node["foodType"]; Given(v)) {
        std::optional<std::string> t = v.String();
        // The match is exact, so "food" in lower case is an error.
        if (t && *t == "Food") entry->foodType = FoodCategory::Food;
        else if (t && *t == "Drink") entry->foodType = FoodCategory::Drink;
        else r.Fail("foodType must be \"Food\" or \"Drink\"");
    }
    if (DataNode v = node["variants"]; Given(v)) {
        bool ok = v.kind() == Kind::Array;
        std::vector<std::string> names;
        // Stops at the first element that is not text, and then none of the names are kept. An
        // empty array is valid and differs from an absent one, though neither gives a usable
        // variant.
        for (size_t i = 0; ok && i < v.Size(); ++i) {
            std::optional<std::string> n = v.At(i).String();
            ok = n.has_value();
            if (ok) names.push_back(*n);
        }
        if (ok) entry->variants = std::move(names);
        else r.Fail("variants must be an array of model names");
    }
    r.NonNegativeInt("valueMin", entry->valueMin);
    r.NonNegativeInt("valueMax", entry->valueMax);
    // Skipped after any earlier error, since the values may then be defaults. A valueMin of 5 with
    // no valueMax fails here, because the maximum stays 0.
    if (!r.Failed() && entry->valueMin > entry->valueMax)
        r.Fail("valueMin (" + std::to_string(entry->valueMin) + ") is above valueMax (" +
               std::to_string(entry->valueMax) + ")");

    DataNode weights = node["routeWeights"];
    // Unlike most fields the weights have no silent default: leaving them out costs the entry.
    if (!Given(weights)) {
        r.Fail("routeWeights is missing (six weights, one per route)");
    } else if (weights.kind() != Kind::Array) {
        r.Fail("routeWeights must be an array of whole numbers");
    } else {
        auto list = std::make_shared<std::vector<int32_t>>();
        bool ok = true;
        for (size_t i = 0; ok && i < weights.Size(); ++i) {
            int32_t value = 0;
            ok = Int32(weights.At(i), value);
            if (ok) list->push_back(value);
        }
        if (!ok) {
            r.Fail("routeWeights must be an array of whole numbers");
        } else {
            // A wrong count is only a warning and the list keeps its own length. With four weights
            // it stays four long, so code that indexes by route must check the size first.
            if (list->size() != static_cast<size_t>(FlightItemCatalog::RouteCount))
                r.Warn("routeWeights has " + std::to_string(list->size()) + " weights, not 6; missing routes never draw it");
            entry->routeWeights = std::move(list);
        }
    }
    r.ReadPose("player", *entry->player);
    r.ReadPose("passenger", *entry->passenger);
    // Decided only here, after both poses have been read and their problems collected.
    if (r.Failed()) return nullptr;
    return entry;
}

// Leaves kind untouched and returns false for a value that is not text or not one of the three
// exact names.
bool ReadKind(const DataNode& v, FlightItemKind& kind) {
    std::optional<std::string> s = v.String();
    if (!s) return false;
    if (*s == "Food") kind = FlightItemKind::Food;
    else if (*s == "Valuable") kind = FlightItemKind::Valuable;
    else if (*s == "Prank") kind = FlightItemKind::Prank;
    else return false;
    return true;
}

// The document of a file, or none (reported) when it is no usable JSON object of the expected
// format and version.
std::optional<DataNode> Document(std::string_view text, std::string_view file, const char* format, Problems& problems) {
    auto fail = [&](const std::string& what) -> std::optional<DataNode> {
        problems.push_back({std::string(file), what, true});
        return std::nullopt;
    };
    std::string error;
    std::optional<DataNode> doc = DataNode::Parse(text, error);
    if (!doc) return fail("does not parse as JSON (" + error + ")");
    if (doc->kind() != Kind::Object) return fail("must hold a JSON object");
    // The format is checked before the version, so a catalog given in place of a group is reported
    // as the wrong format, not as a version mismatch.
    std::optional<std::string> f = (*doc)["format"].String();
    if (!f || *f != format) return fail(std::string("\"format\" must be \"") + format + "\"");
    std::optional<int64_t> v = (*doc)["version"].Integer();
    if (!v || *v != FlightItemCatalogFile::FormatVersion)
        return fail("\"version\" must be " + std::to_string(FlightItemCatalogFile::FormatVersion));
    return doc;
}

} // namespace

// Returns null when the document or its kind is unusable. Missing or malformed entries still give
// a group, but one without a list, which the catalog treats as empty.
std::shared_ptr<FlightItemCatalog::Group> FlightItemCatalogFile::ParseGroup(std::string_view text, std::string_view file,
                                                                            Problems& problems) {
    std::optional<DataNode> doc = Document(text, file, GroupFormat, problems);
    if (!doc) return nullptr;
    auto group = std::make_shared<FlightItemCatalog::Group>();
    if (!ReadKind((*doc)["kind"], group->kind)) {
        problems.push_back({std::string(file), "\"kind\" must be \"Food\", \"Valuable\" or \"Prank\"", true});
        return nullptr;
    }
    DataNode entries = (*doc)["entries"];
    if (!Given(entries)) return group;
    if (entries.kind() != Kind::Array) {
        problems.push_back({std::string(file), "\"entries\" must be an array", true});
        return group;
    }
    group->entries = std::make_shared<FlightItemCatalog::EntryList>();
    // Rejected and null elements are not added, so an entry's place in the list can differ from
    // the index its messages use.
    for (size_t i = 0; i < entries.Size(); ++i)
        if (auto entry = ReadEntry(file, i, entries.At(i), problems)) group->entries->push_back(std::move(entry));
    return group;
}

// Returns null only when the main document is unusable. A group that fails leaves its slot null
// and the others still load; the catalog's own loops skip such a slot.
std::shared_ptr<FlightItemCatalog> FlightItemCatalogFile::Parse(std::string_view catalogText, std::string_view catalogFile,
                                                                const TextSource& source, Problems& problems) {
    std::optional<DataNode> doc = Document(catalogText, catalogFile, CatalogFormat, problems);
    if (!doc) return nullptr;
    auto catalog = std::make_shared<FlightItemCatalog>();
    // Pairs each JSON key with the catalog member it fills, so one loop handles the three groups.
    const struct {
        const char* key;
        std::shared_ptr<FlightItemCatalog::Group> FlightItemCatalog::*slot;
    } groups[] = {{"food", &FlightItemCatalog::food},
                  {"collectibles", &FlightItemCatalog::collectibles},
                  {"props", &FlightItemCatalog::props}};
    for (const auto& g : groups) {
        DataNode ref = (*doc)[g.key];
        // Leaving a group out is allowed and silent, while an empty path is an error.
        if (!Given(ref)) continue;
        std::optional<std::string> path = ref.String();
        if (!path || path->empty()) {
            problems.push_back({std::string(catalogFile), std::string("\"") + g.key + "\" must name a group file", true});
            continue;
        }
        // The full name is only for messages; the source receives the path as written in the
        // catalog.
        std::string file = std::string(Folder) + *path + ".json";
        // Calling an empty std::function would throw, so having no source counts as a missing
        // file.
        std::optional<std::string> text = source ? source(*path) : std::nullopt;
        if (!text) {
            problems.push_back({std::string(catalogFile), std::string("group file ") + file + " is missing", true});
            continue;
        }
        (*catalog).*(g.slot) = ParseGroup(*text, file, problems);
    }
    return catalog;
}

// Returns null when the main file is missing or unusable, so callers must allow for having no
// catalog. Other problems are logged and the rest is returned.
std::shared_ptr<FlightItemCatalog> FlightItemCatalogFile::Load() {
    const std::string path = std::string(Folder) + FlightItemCatalog::ResourceName;
    // The path goes in without an extension; ".json" is added only where the name is shown or
    // reported.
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
        // Only errors raised for a single entry get this ending. An entry with three errors logs
        // three lines, each with it.
        if (p.error) line += p.message.starts_with("entry ") ? "; entry skipped" : "";
        if (p.error) engine::Log::Error(line);
        else engine::Log::Warning(line);
    }
    return catalog;
}

} // namespace game
