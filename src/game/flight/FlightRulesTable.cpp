/*
 * Turns the text of a rules document into a FlightRulesTable, or into one error line. Parse walks
 * the tree from the top and hands each route and upgrade to ReadRoute and ReadUpgrade, which pull
 * their values through one shared Reader. The Reader keeps the first fault it meets, and from then
 * on its value readers return empty or zero values, so callers read on without checking each step.
 * Parse looks at the fault once, at the end, so a half-filled table never reaches the caller.
 */
#include "game/flight/FlightRulesTable.h"
#include "engine/DataNode.h"
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {

using engine::DataNode;

// Walks one document, remembering the first fault with the path of its field.
class Reader {
public:
    // Only a view of the file name is kept, so the name must outlive the reader; in Parse it is
    // the caller's own argument.
    explicit Reader(std::string_view file) : file(file) {}

    // An empty message stands for "no fault yet"; Fail always writes at least its separators, so
    // the two cannot be confused.
    bool Failed() const { return !message.empty(); }
    const std::string& Message() const { return message; }

    // Later faults are dropped because they often follow from the first. A full message looks like
    // "rules: routes[2].ticket: missing".
    void Fail(const std::string& field, const std::string& what) {
        if (message.empty()) message = std::string(file) + ": " + field + ": " + what;
    }

    // The node is handed back even when it is missing, so callers must look at Failed() before
    // they read a value from it.
    DataNode Member(const DataNode& object, const std::string& path, std::string_view key) {
        DataNode node = object[key];
        if (node.IsMissing()) Fail(Join(path, key), "missing");
        return node;
    }

    std::string Text(const DataNode& object, const std::string& path, std::string_view key, bool allowEmpty) {
        DataNode node = Member(object, path, key);
        if (Failed()) return {};
        auto value = node.String();
        if (!value) Fail(Join(path, key), "must be a text");
        else if (!allowEmpty && value->empty()) Fail(Join(path, key), "must not be empty");
        return value.value_or(std::string());
    }

    // A whole number of 0 … 2147483647 (prices, percentages, counts and caps are never negative).
    int Count(const DataNode& node, const std::string& field) {
        // After any earlier fault the node may be a missing one, so it is not read; this also
        // keeps "missing" from being followed by a type complaint.
        if (Failed()) return 0;
        auto value = node.Integer();
        if (!value) {
            Fail(field, "must be a whole number");
            return 0;
        }
        if (*value < 0) {
            Fail(field, "must not be negative (" + std::to_string(*value) + ")");
            return 0;
        }
        // The limit is tested before the cast below, because 2147483648 would no longer fit an
        // int.
        if (*value > std::numeric_limits<int32_t>::max()) {
            Fail(field, "must be at most 2147483647");
            return 0;
        }
        return static_cast<int>(*value);
    }

    int Count(const DataNode& object, const std::string& path, std::string_view key) {
        DataNode node = Member(object, path, key);
        return Count(node, Join(path, key));
    }

    // A finite, non-negative factor or distance that fits a float; `positive` refuses 0 too.
    float Factor(const DataNode& node, const std::string& field, bool positive) {
        if (Failed()) return 0.0f;
        auto value = node.Number();
        if (!value) {
            Fail(field, "must be a number");
            return 0.0f;
        }
        // NaN has to be caught here, since the comparisons below are false for it and would let it
        // through. A value such as 1e39 is finite as a double but above the largest float, about
        // 3.4e38.
        if (!std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max()) {
            Fail(field, "must be a finite number");
            return 0.0f;
        }
        if (*value < 0.0 || (positive && *value == 0.0)) {
            Fail(field, positive ? "must be above 0" : "must not be negative");
            return 0.0f;
        }
        return static_cast<float>(*value);
    }

    float Factor(const DataNode& object, const std::string& path, std::string_view key, bool positive) {
        DataNode node = Member(object, path, key);
        return Factor(node, Join(path, key), positive);
    }

    // An array of exactly `count` entries (any count from `minCount` to `maxCount` when count < 0).
    DataNode List(const DataNode& object, const std::string& path, std::string_view key, int count, int minCount = 0,
                  int maxCount = 0) {
        DataNode node = Member(object, path, key);
        if (Failed()) return node;
        // The list is returned even when a check below fails, so loops over it test Failed()
        // before they touch an entry.
        const std::string field = Join(path, key);
        if (node.kind() != DataNode::Kind::Array) {
            Fail(field, "must be a list");
            return node;
        }
        const auto size = static_cast<int64_t>(node.Size());
        if (count >= 0 && size != count)
            Fail(field, "must hold " + std::to_string(count) + " entries, not " + std::to_string(size));
        else if (count < 0 && (size < minCount || size > maxCount))
            Fail(field, "must hold " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " entries, not " +
                            std::to_string(size));
        return node;
    }

    // An empty path means the top level, which gives "version" and not ".version"; deeper fields
    // read like "routes[2].ticket".
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string Index(std::string_view key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

private:
    std::string_view file;
    std::string message;
};

// Reads the fields in a fixed order, which decides which of several faults gets reported. On a
// fault the record comes back partly filled, and Parse throws it away with the whole table.
FlightRulesTable::Route ReadRoute(Reader& in, const DataNode& node, const std::string& path) {
    FlightRulesTable::Route r;
    if (node.kind() != DataNode::Kind::Object) {
        in.Fail(path, "must be an object");
        return r;
    }
    r.name = in.Text(node, path, "name", false);
    r.blurb = in.Text(node, path, "blurb", true);
    r.risk = in.Text(node, path, "risk", true);
    r.ticket = in.Count(node, path, "ticket");
    r.intervalMin = in.Factor(node, path, "intervalMin", true);
    r.intervalMax = in.Factor(node, path, "intervalMax", true);
    // The two bounds are compared only if both were really read, as a failed read gives 0. Equal
    // bounds are accepted.
    if (!in.Failed() && r.intervalMax < r.intervalMin)
        in.Fail(Reader::Join(path, "intervalMax"), "must not be below intervalMin");
    r.intervalFloor = in.Factor(node, path, "intervalFloor", true);
    // Together with the "above 0" rule of the read, this keeps intervalFloor above 0 and at most
    // 1.
    if (!in.Failed() && r.intervalFloor > 1.0f) in.Fail(Reader::Join(path, "intervalFloor"), "must be at most 1");
    r.wear = in.Factor(node, path, "wear", false);
    r.eventBonusPercent = in.Count(node, path, "eventBonusPercent");
    r.confiscationBonusPercent = in.Count(node, path, "confiscationBonusPercent");
    r.demandInterval = in.Factor(node, path, "demandInterval", true);
    r.demandBatchMax = in.Count(node, path, "demandBatchMax");
    DataNode weights = in.List(node, path, "weights", FlightRulesTable::WeightColumns);
    // Failed() is tested before each entry, so a list that is missing or of the wrong length is
    // never indexed.
    for (size_t i = 0; !in.Failed() && i < r.weights.size(); ++i)
        r.weights[i] = in.Factor(weights.At(i), Reader::Join(path, Reader::Index("weights", i)), false);
    return r;
}

// Works like ReadRoute. A price or cap of 0 is accepted.
FlightRulesTable::Upgrade ReadUpgrade(Reader& in, const DataNode& node, const std::string& path) {
    FlightRulesTable::Upgrade u;
    if (node.kind() != DataNode::Kind::Object) {
        in.Fail(path, "must be an object");
        return u;
    }
    u.name = in.Text(node, path, "name", false);
    u.price = in.Count(node, path, "price");
    u.cap = in.Count(node, path, "cap");
    return u;
}

} // namespace

std::optional<FlightRulesTable> FlightRulesTable::Parse(std::string_view text, std::string_view file,
                                                        std::string& error) {
    std::string parseError;
    auto root = DataNode::Parse(text, parseError);
    if (!root) {
        // Text that cannot be parsed has no field to name, so this message holds just the file and
        // the parser's own words.
        error = std::string(file) + ": " + parseError;
        return std::nullopt;
    }
    Reader in(file);
    FlightRulesTable table;
    // The walk goes on after this fault; the reads below then yield empty values and the check at
    // the end refuses the file.
    if (root->kind() != DataNode::Kind::Object) in.Fail("(top)", "must be an object");
    const int version = in.Count(*root, "", "version");
    // Tested before the other fields, so a file with another layout is reported by its version and
    // not by the first field it lacks.
    if (!in.Failed() && version != Version)
        in.Fail("version", "is " + std::to_string(version) + ", this game reads version " + std::to_string(Version));

    // A count of -1 selects the range check: 1 to 64 routes, so an empty list is refused. The
    // vector keeps the order of the file.
    DataNode routes = in.List(*root, "", "routes", -1, 1, MaxRoutes);
    for (size_t i = 0; !in.Failed() && i < routes.Size(); ++i)
        table.routes.push_back(ReadRoute(in, routes.At(i), Reader::Index("routes", i)));

    DataNode rewards = in.List(*root, "", "baseRewards", EventKindCount);
    // The loop runs over the fixed array; List has already made sure that the document holds just
    // as many entries.
    for (size_t i = 0; !in.Failed() && i < table.baseRewards.size(); ++i)
        table.baseRewards[i] = in.Count(rewards.At(i), Reader::Index("baseRewards", i));

    DataNode upgrades = in.List(*root, "", "upgrades", UpgradeCount);
    for (size_t i = 0; !in.Failed() && i < upgrades.Size(); ++i)
        table.upgrades.push_back(ReadUpgrade(in, upgrades.At(i), Reader::Index("upgrades", i)));

    // The single exit for all faults of the walk. On success `error` is left untouched.
    if (in.Failed()) {
        error = in.Message();
        return std::nullopt;
    }
    return table;
}

} // namespace game
