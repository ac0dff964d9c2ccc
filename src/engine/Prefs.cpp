#include "engine/Prefs.h"
#include "engine/Log.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
fs::path& storePath() {
    static fs::path p;
    return p;
}
constexpr const char* kFileName = "prefs.json";
} // namespace

std::map<std::string, Prefs::Value, std::less<>>& Prefs::Values() {
    static std::map<std::string, Value, std::less<>> values;
    return values;
}

fs::path Prefs::DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "skycrew";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/skycrew";
    return fs::temp_directory_path() / "skycrew";
}

fs::path Prefs::FilePath() { return storePath(); }

void Prefs::Open(const fs::path& dir) {
    Values().clear();
    std::error_code ec;
    fs::create_directories(dir, ec);
    storePath() = dir / kFileName;
    Load();
}

void Prefs::CloseWithoutSaving() {
    Values().clear();
    storePath().clear();
}

void Prefs::Load() {
    const fs::path& path = storePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        json doc = json::parse(buffer.str());
        if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
            throw std::runtime_error("no values object");
        for (auto& [key, v] : doc["values"].items()) {
            if (!v.is_object() || !v.contains("t") || !v.contains("v")) continue;
            const std::string type = v["t"].get<std::string>();
            const json& value = v["v"];
            if (type == "i" && value.is_number_integer()) {
                Values()[key] = static_cast<int>(std::clamp<int64_t>(value.get<int64_t>(), INT32_MIN, INT32_MAX));
            } else if (type == "f" && value.is_number()) {
                Values()[key] = value.get<float>();
            } else if (type == "f" && value.is_string()) {
                Values()[key] = std::strtof(value.get<std::string>().c_str(), nullptr); // nan / inf
            } else if (type == "s" && value.is_string()) {
                Values()[key] = value.get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        Values().clear();
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
        fs::path aside = path;
        aside += ".bad-" + std::to_string(stamp);
        fs::rename(path, aside, ec);
        Log::Warning(std::string("Stored preferences could not be read (") + e.what() + "); starting from defaults, the old file is kept as " +
                     aside.filename().string());
    }
}

bool Prefs::Save() {
    const fs::path& path = storePath();
    if (path.empty()) return true;
    json values = json::object();
    for (const auto& [key, v] : Values()) {
        if (auto* i = std::get_if<int>(&v)) values[key] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) {
            if (std::isfinite(*f)) values[key] = {{"t", "f"}, {"v", *f}};
            else values[key] = {{"t", "f"}, {"v", std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf")}};
        } else values[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    const std::string text = json{{"version", 1}, {"values", values}}.dump(1);
    fs::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("Stored preferences could not be written to " + tmp.string());
        return false;
    }
    size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) { ok = false; break; }
        written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        Log::Warning("Stored preferences could not be saved to " + path.string());
        return false;
    }
    return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return std::isfinite(*f) ? *f : defaultValue;
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) { Values()[std::string(key)] = value; }
void Prefs::SetFloat(std::string_view key, float value) { Values()[std::string(key)] = value; }
void Prefs::SetString(std::string_view key, std::string_view value) { Values()[std::string(key)] = std::string(value); }
bool Prefs::HasKey(std::string_view key) { return Values().find(key) != Values().end(); }
void Prefs::DeleteKey(std::string_view key) {
    auto it = Values().find(key);
    if (it != Values().end()) Values().erase(it);
}
void Prefs::DeleteAll() { Values().clear(); }

} // namespace engine
