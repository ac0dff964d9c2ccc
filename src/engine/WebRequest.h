#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace engine {

// An HTTP(S) GET carried out on a worker thread. The main thread starts it and looks at it each
// frame; nothing waits for it. Only https addresses are fetched, redirects are not followed, and
// the whole exchange is bounded by a time limit and a body size.
class WebRequest {
public:
    struct Options {
        long timeoutMilliseconds = 5000;
        // Certificates to trust instead of the system's (a test's own authority); empty: the system's.
        std::string caFile;
        size_t maxBodyBytes = 64 * 1024;
    };
    enum class Status { Pending, Succeeded, Failed };

    // Starts the request at once.
    static std::shared_ptr<WebRequest> Get(const std::string& url, const Options& options);
    // Dropping the request while pending lets the worker end early; its answer is discarded.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    Status status() const;
    bool Done() const { return status() != Status::Pending; }
    // The HTTP status code, the body and why it failed; read once Done().
    long responseCode() const;
    const std::string& body() const;
    const std::string& error() const;

    struct Shared;

private:
    explicit WebRequest(std::shared_ptr<Shared> state);
    std::shared_ptr<Shared> state;
};

} // namespace engine
