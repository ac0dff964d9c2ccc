/*
 * Reads a whole file into a string and reports the outcome as a status with a message. The file is
 * opened first and then examined through its descriptor, so the type and size checks apply to the
 * very file that is read. The reported size only sets the first buffer length; the read loop finds
 * the real end.
 */
#include "engine/RegularFile.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Whole mebibytes are shown as MB and other sizes in bytes: 16777216 gives "16 MB", 1000 gives
// "1000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes % (1024u * 1024u) == 0) return std::to_string(bytes / (1024u * 1024u)) + " MB";
    return std::to_string(bytes) + " bytes";
}
} // namespace

RegularFile::Result RegularFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    Result result;
    // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        result.status = e == ENOENT ? Status::Missing : Status::Unreadable;
        result.error = std::strerror(e);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.status = Status::Unreadable;
        result.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.status = Status::NotRegular;
        result.error = "is not a regular file";
    } else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        result.status = Status::TooLarge;
        result.error = "is larger than " + SizeText(maxBytes);
    } else {
        result.text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        result.status = Status::Ok;
        // The file may grow while it is read: read at most one byte beyond the limit to notice.
        for (;;) {
            // A full buffer does not prove the end of the file. With 100 bytes read of 100, it
            // grows to 4196 and the next read returns 0, which ends the loop.
            if (got == result.text.size()) {
                if (result.text.size() > maxBytes) break;
                result.text.resize(std::min(maxBytes + 1, result.text.size() + 4096));
            }
            const ssize_t n = ::read(fd, result.text.data() + got, result.text.size() - got);
            // A signal interrupted the read before any data came, so it is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.status = Status::Unreadable;
                result.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        result.text.resize(got);
        if (result.status == Status::Ok && got > maxBytes) {
            result.status = Status::TooLarge;
            result.error = "is larger than " + SizeText(maxBytes);
        }
        // A failed read hands out no partial text.
        if (result.status != Status::Ok) result.text.clear();
    }
    ::close(fd);
    return result;
}

} // namespace engine
