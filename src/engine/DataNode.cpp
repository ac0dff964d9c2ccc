/*
 * Wraps nlohmann JSON values in small read-only views. Parse checks size, then nesting, then
 * syntax, and returns a view of the root; indexing by key or position gives further views that
 * share ownership of the whole document. A failed lookup gives an empty view whose own lookups
 * also fail quietly, so chains need no checks until the final typed read.
 */
#include "engine/DataNode.h"
#include <nlohmann/json.hpp>

namespace engine {

namespace {
using Json = nlohmann::json;

const Json* AsJson(const void* p) { return static_cast<const Json*>(p); }

// Depth of [ and { outside strings, so that a hostile file is refused before any parsing.
bool NestsDeeperThan(std::string_view text, int limit) {
    // For [{"a":"]"}] the depth goes 1, 2, 1, 0, as the bracket inside the string is not counted.
    // A limit of 1 refuses it at the brace, while a limit of 2 lets it through.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
} // namespace

std::optional<DataNode> DataNode::Parse(std::string_view text, std::string& error, size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    if (NestsDeeperThan(text, maxDepth)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    auto document = std::make_shared<Json>();
    try {
        *document = Json::parse(text);
    } catch (const Json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    const Json* root = document.get();
    // The shared pointer keeps the parsed tree alive, while the raw pointer marks one value inside
    // it. Views stay valid as long as a copy of any of them exists.
    return DataNode(std::shared_ptr<const void>(document, document.get()), root);
}

DataNode::Kind DataNode::kind() const {
    const Json* j = AsJson(value);
    if (!j) return Kind::Missing;
    switch (j->type()) {
    case Json::value_t::null: return Kind::Null;
    case Json::value_t::boolean: return Kind::Bool;
    case Json::value_t::number_integer:
    // Values above INT64_MAX also report Integer, though Integer() returns none for them.
    case Json::value_t::number_unsigned: return Kind::Integer;
    case Json::value_t::number_float: return Kind::Number;
    case Json::value_t::string: return Kind::String;
    case Json::value_t::array: return Kind::Array;
    case Json::value_t::object: return Kind::Object;
    default: return Kind::Missing;
    }
}

DataNode DataNode::operator[](std::string_view key) const {
    const Json* j = AsJson(value);
    if (!j || !j->is_object()) return {};
    // The library's const operator[] requires the key to exist, so find handles a missing one.
    auto it = j->find(key);
    if (it == j->end()) return {};
    return DataNode(document, &*it);
}

DataNode DataNode::At(size_t index) const {
    const Json* j = AsJson(value);
    if (!j || !j->is_array() || index >= j->size()) return {};
    return DataNode(document, &(*j)[index]);
}

size_t DataNode::Size() const {
    const Json* j = AsJson(value);
    return j && (j->is_array() || j->is_object()) ? j->size() : 0;
}

std::optional<int64_t> DataNode::Integer() const {
    const Json* j = AsJson(value);
    if (!j) return std::nullopt;
    // The library's is_number_integer is true for unsigned values too, hence the second test;
    // those need the range check below.
    if (j->is_number_integer() && !j->is_number_unsigned()) return j->get<int64_t>();
    if (j->is_number_unsigned()) {
        const auto u = j->get<uint64_t>();
        // 9223372036854775808 is one past INT64_MAX and would turn negative in the cast.
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    return std::nullopt;
}

std::optional<double> DataNode::Number() const {
    const Json* j = AsJson(value);
    if (!j || !j->is_number()) return std::nullopt;
    return j->get<double>();
}

std::optional<std::string> DataNode::String() const {
    const Json* j = AsJson(value);
    if (!j || !j->is_string()) return std::nullopt;
    return j->get<std::string>();
}

std::optional<bool> DataNode::Bool() const {
    const Json* j = AsJson(value);
    if (!j || !j->is_boolean()) return std::nullopt;
    return j->get<bool>();
}

std::string DataNode::Key(size_t index) const {
    const Json* j = AsJson(value);
    if (!j || !j->is_object() || index >= j->size()) return {};
    auto it = j->begin();
    // The library's default object is a sorted map, so {"b":1,"a":2} gives "a" for index 0. Its
    // iterators move one step at a time, so a high index costs a longer walk.
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return it.key();
}

} // namespace engine
