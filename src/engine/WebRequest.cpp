/*
 * Runs one GET with libcurl on a detached thread and hands the outcome back through a state block
 * that both sides own. Get fills in the address and options before the thread starts; Fetch then
 * writes the code, body and error, and last of all the status. That release store pairs with the
 * acquire load in status(), which is what makes the plain fields readable afterwards without a
 * lock.
 */
#include "engine/WebRequest.h"
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace engine {

// What the worker fills in; the main thread reads it only after `status` left Pending.
struct WebRequest::Shared {
    std::string url;
    Options options;
    std::atomic<Status> status{Status::Pending};
    std::atomic<bool> cancelled{false};
    long code = 0;
    std::string body;
    std::string error;
};

namespace {

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<WebRequest::Shared*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes curl fail the transfer. With a limit of 65536
    // and 65000 bytes held, a piece of 1000 is refused whole; a body of exactly 65536 passes.
    if (state->body.size() + bytes > state->options.maxBodyBytes) return 0; // too large: abort
    state->body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl abort. Relaxed order is enough because the flag guards no other
    // data.
    return static_cast<WebRequest::Shared*>(user)->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

void Fetch(const std::shared_ptr<WebRequest::Shared>& state) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        state->error = "the web client could not start";
        state->status.store(WebRequest::Status::Failed, std::memory_order_release);
        return;
    }
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, state->url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, state->options.timeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, state->options.timeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!state->options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, state->options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state.get());
    // Without this curl does not call Progress, and a dropped request would run on to its end or
    // its time limit.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode result = curl_easy_perform(curl);
    // Has to come before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &state->code);
    curl_easy_cleanup(curl);
    // As redirects are not followed, a 301 ends here as a completed transfer that counts as
    // failed.
    const bool ok = result == CURLE_OK && state->code >= 200 && state->code < 300;
    if (!ok) {
        state->error = result != CURLE_OK ? (message[0] ? message : curl_easy_strerror(result))
                                          : "HTTP status " + std::to_string(state->code);
        state->body.clear();
    }
    state->status.store(ok ? WebRequest::Status::Succeeded : WebRequest::Status::Failed, std::memory_order_release);
}

} // namespace

WebRequest::WebRequest(std::shared_ptr<Shared> s) : state(std::move(s)) {}

WebRequest::~WebRequest() { state->cancelled.store(true, std::memory_order_relaxed); }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const Options& options) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto state = std::make_shared<Shared>();
    state->url = url;
    state->options = options;
    // The worker holds the state too, so a request dropped early ends on its own.
    std::thread([state] { Fetch(state); }).detach();
    // The constructor is private, so make_shared could not reach it.
    return std::shared_ptr<WebRequest>(new WebRequest(state));
}

WebRequest::Status WebRequest::status() const { return state->status.load(std::memory_order_acquire); }
long WebRequest::responseCode() const { return state->code; }
const std::string& WebRequest::body() const { return state->body; }
const std::string& WebRequest::error() const { return state->error; }

} // namespace engine
