#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A read-only view of one value of a parsed JSON document (packaged data tables). Copies share
// the document; a view of something missing answers `IsMissing`.
class DataNode {
public:
    enum class Kind { Missing, Null, Bool, Integer, Number, String, Array, Object };

    // Parses a document; none, with `error` set (position included), when the text is not JSON,
    // is larger than `maxBytes` or nests deeper than `maxDepth`.
    static std::optional<DataNode> Parse(std::string_view text, std::string& error, size_t maxBytes = 1u << 20,
                                         int maxDepth = 32);

    DataNode() = default;
    Kind kind() const;
    bool IsMissing() const { return kind() == Kind::Missing; }
    // The member of an object, or a missing view.
    DataNode operator[](std::string_view key) const;
    // The element of an array, or a missing view.
    DataNode At(size_t index) const;
    // Elements of an array or members of an object; 0 otherwise.
    size_t Size() const;
    // A whole number that fits 64 bits (integers only, never a fraction).
    std::optional<int64_t> Integer() const;
    // Any number, as a double (an out-of-range literal may read as infinite).
    std::optional<double> Number() const;
    std::optional<std::string> String() const;
    std::optional<bool> Bool() const;
    // The name of an object's member by position (in the document's key order); empty otherwise.
    std::string Key(size_t index) const;

private:
    DataNode(std::shared_ptr<const void> document, const void* value) : document(std::move(document)), value(value) {}
    std::shared_ptr<const void> document;
    const void* value = nullptr;
};

} // namespace engine
