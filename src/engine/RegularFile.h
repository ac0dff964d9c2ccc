#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reads a file that came from outside the game (stored preferences, scripts): only a regular file
// is read, and only up to a size limit, so a FIFO cannot hang the game and a device such as
// /dev/zero cannot fill memory.
class RegularFile {
public:
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };

    struct Result {
        Status status = Status::Missing;
        std::string text;
        // Why the file was not read, for a message ("is not a regular file", "is larger than 16 MB" ...).
        std::string error;
        bool ok() const { return status == Status::Ok; }
    };

    static constexpr std::size_t DefaultLimit = 16u * 1024u * 1024u;

    static Result Read(const std::filesystem::path& path, std::size_t maxBytes = DefaultLimit);
};

} // namespace engine
