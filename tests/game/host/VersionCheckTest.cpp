/*
 * Runs the version check from a real HTTPS request through to the panel and the store page, with a
 * local server holding the published document. The suite starts one server in a folder of its own;
 * a test writes a JSON document there, builds a scene whose checker asks for it, plays frames
 * until the answer is handled, then looks at the panel and at the addresses the opener recorded.
 * Two further tests cover the link rules and the parsing alone, without server or engine. The
 * fixture's tests are skipped when the server cannot be started.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/UrlOpener.h"
#include "engine/ui/Label.h"
#include "game/host/RemoteData.h"
#include "game/host/StoreLink.h"
#include "game/host/VersionChecker.h"
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using game::VersionChecker;

namespace {

namespace fs = std::filesystem;

// Records the addresses it is asked to open instead of opening them.
class RecordingOpener : public engine::UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        // Reporting success makes the caller go on as if the page had opened.
        return true;
    }
    std::vector<std::string> opened;
};

// A local HTTPS server (Python's http.server over TLS) with a certificate made for this run: it
// serves the files of its folder, and answers "/slow..." only after 20 s.
class LocalHttpsServer {
public:
    explicit LocalHttpsServer(const fs::path& dir) : dir(dir) {
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                 "-addext subjectAltName=IP:127.0.0.1 -keyout '" + (dir / "key.pem").string() +
                                 "' -out '" + (dir / "cert.pem").string() + "' >/dev/null 2>&1";
        // Without a certificate the port stays 0, so Running() is false, and pid stays -1, so the
        // destructor has no process to stop.
        if (std::system(make.c_str()) != 0) return;
        // Binding to port 0 lets the system pick a free port, which comes back through a file. The
        // script writes port.tmp and renames it, so the wait below never finds a half-written
        // number, and the socket already listens by then. Each request has its own thread, so a
        // sleeping "/slow" request does not hold up the others.
        std::ofstream(dir / "server.py") << R"(import http.server, os, ssl, sys, time
d = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/slow'):
            time.sleep(20)
        path = os.path.join(d, 'docs', os.path.basename(self.path.split('?')[0]))
        try:
            body = open(path, 'rb').read()
        except OSError:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(d, 'cert.pem'), os.path.join(d, 'key.pem'))
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(d, 'port.tmp'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(d, 'port.tmp'), os.path.join(d, 'port'))
server.serve_forever()
)";
        // Serve() writes into this folder and does not create it.
        fs::create_directories(dir / "docs");
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its server along
            const std::string script = (dir / "server.py").string(), folder = dir.string();
            execlp("python3", "python3", script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            // Reached only when python3 cannot be started. _exit leaves out the exit handlers and
            // buffered output the child inherited from the test process.
            _exit(127);
        }
        // Waits at most 500 times 20 ms, about 10 s. If the file never appears, the read below
        // leaves port at 0 and the tests are skipped.
        for (int i = 0; i < 500 && !fs::exists(dir / "port"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream(dir / "port") >> port;
    }
    ~LocalHttpsServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            // Waiting for the child leaves no zombie and makes sure the server has ended before
            // the suite deletes its folder.
            waitpid(pid, nullptr, 0);
        }
    }
    bool Running() const { return port > 0; }
    std::string Url(const std::string& name) const { return "https://127.0.0.1:" + std::to_string(port) + "/" + name; }
    std::string Certificate() const { return (dir / "cert.pem").string(); }
    // The temporary stream closes at the end of the statement, so the document is complete before
    // a request for it goes out. Serving a name again replaces its content.
    void Serve(const std::string& name, const std::string& body) const { std::ofstream(dir / "docs" / name) << body; }

private:
    fs::path dir;
    pid_t pid = -1;
    int port = 0;
};

// Shares one server between its tests, since making a key and starting Python is slow, while the
// engine and the opener are new for each test.
class VersionCheckTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = new fs::path(fs::temp_directory_path() / ("skycrew_version_" + std::to_string(::getpid())));
        fs::create_directories(*dir);
        server = new LocalHttpsServer(*dir);
    }
    static void TearDownTestSuite() {
        // The server goes first, because its process works in the folder and its destructor must
        // end it before the files are removed.
        delete server;
        fs::remove_all(*dir);
        delete dir;
    }
    void SetUp() override {
        if (!server->Running()) GTEST_SKIP() << "no local HTTPS server (openssl and python3 are needed)";
        engine::Time::Reset();
        engine::UrlOpener::Install(&opener);
    }
    void TearDown() override { engine::UrlOpener::Install(nullptr); }

    // A scene with the checker and its panel, asking `url`.
    VersionChecker* Launch(const std::string& url, float timeoutSeconds = 5.0f, bool trusted = true) {
        // The builder copies url and the other arguments. Registering index 0 again lets one test
        // launch many scenes in turn; each launch replaces the scene before it, so a checker
        // pointer from an earlier launch must not be used afterwards.
        eng.RegisterScene(0, "Game", [=, this](engine::Scene& s) {
            engine::GameObject* panel = s.CreateObject("UpdatePanel");
            engine::GameObject* message = s.CreateObject("Message", panel->transform());
            auto* label = message->AddComponent<engine::Label>();
            auto* checker = s.CreateObject("VersionChecker")->AddComponent<VersionChecker>();
            checker->updatePanel = panel;
            checker->messageText = label;
            checker->Url = url;
            // With an empty caFile the client is not told about the self-signed certificate, which
            // is how a test gets an untrusted server.
            checker->caFile = trusted ? server->Certificate() : "";
            checker->timeoutSeconds = timeoutSeconds;
            checker->currentVersion = "1.0.0";
        });
        eng.LoadSceneNow(0);
        eng.Frame(0.02f); // the check starts with the scene's first frame
        return eng.scene()->Find("VersionChecker")->GetComponent<VersionChecker>();
    }
    // Plays frames until the answer has been handled (at most about 15 s of real time).
    void Settle(VersionChecker* checker) {
        for (int i = 0; i < 1500 && checker->Checking(); ++i) {
            eng.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        eng.Frame(0.02f);
        // A failed ASSERT returns from this helper only; the calling test still runs its remaining
        // checks.
        ASSERT_FALSE(checker->Checking()) << "the request never ended";
    }
    // A hidden panel is inactive, so the lookup has to include inactive objects.
    bool PanelShown() { return eng.scene()->FindIncludingInactive("UpdatePanel")->activeSelf(); }
    std::string Message() {
        return eng.scene()->FindIncludingInactive("Message")->GetComponent<engine::Label>()->text;
    }

    static inline fs::path* dir = nullptr;
    static inline LocalHttpsServer* server = nullptr;
    engine::Engine eng;
    // The opener is installed globally by address, so TearDown has to uninstall it before this
    // member is destroyed.
    RecordingOpener opener;
};

// Any difference from "1.0.0" counts, not just a higher number: "0.9" is offered as well as
// "1.1.0". A VERSION that is missing, empty or not a string offers nothing.
TEST_F(VersionCheckTest, APublishedVersionOtherThanThisBuildsOffersTheStorePage) {
    struct Case {
        const char* what;
        const char* document;
        bool offered;
    };
    const Case cases[] = {
        {"the same version", R"({"VERSION":"1.0.0","GOOGLEPLAYLINK":"https://play.google.com/store/apps/details?id=skycrew"})", false},
        {"a newer version", R"({"VERSION":"1.1.0","GOOGLEPLAYLINK":"https://play.google.com/store/apps/details?id=skycrew"})", true},
        {"an older version", R"({"VERSION":"0.9","GOOGLEPLAYLINK":"https://play.google.com/store/apps/details?id=skycrew"})", true},
        {"only the iPhone's version", R"({"VERSIONIOS":"2.0","APPLELINK":"https://apps.apple.com/app/skycrew"})", false},
        {"an empty version", R"({"VERSION":"","GOOGLEPLAYLINK":"https://play.google.com/x"})", false},
        {"a version that is not text", R"({"VERSION":2,"GOOGLEPLAYLINK":"https://play.google.com/x"})", false},
        {"not a JSON object", R"(["VERSION","1.1.0"])", false},
        {"not JSON", "<html>maintenance</html>", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "doc" + std::to_string(n++) + ".json";
        server->Serve(name, c.document);
        VersionChecker* checker = Launch(server->Url(name));
        EXPECT_FALSE(PanelShown()) << c.what << ": shown before any answer";
        Settle(checker);
        EXPECT_EQ(PanelShown(), c.offered) << c.what;
        EXPECT_EQ(Message(), c.offered ? VersionChecker::UpdateMessage : "") << c.what;
        // Called in the cases without an offer too, where it must open nothing.
        checker->UpdateGame();
        if (c.offered) {
            ASSERT_EQ(opener.opened.size(), 1u) << c.what;
            EXPECT_EQ(opener.opened[0], "https://play.google.com/store/apps/details?id=skycrew") << c.what;
            checker->Later();
            EXPECT_FALSE(PanelShown()) << c.what;
        } else {
            EXPECT_TRUE(opener.opened.empty()) << c.what << ": nothing to open";
        }
        // The opener outlives each case, so a leftover address would break the size check of the
        // next one.
        opener.opened.clear();
    }
}

// The offer depends on the version alone: "9.9" shows the panel in each case, and the link is
// refused only when UpdateGame() is asked to open it.
TEST_F(VersionCheckTest, ALinkToAnotherHostOrSchemeIsNotOpened) {
    for (const char* link : {"intent://details?id=skycrew#Intent;scheme=market;end", "http://play.google.com/store",
                             "https://evil.example/store", "javascript:alert(1)", "file:///etc/passwd"}) {
        // The link is pasted between the quotes unescaped, which works because none of these links
        // holds a quote or a backslash.
        server->Serve("refused.json", std::string(R"({"VERSION":"9.9","GOOGLEPLAYLINK":")") + link + "\"}");
        VersionChecker* checker = Launch(server->Url("refused.json"));
        Settle(checker);
        EXPECT_TRUE(PanelShown()) << link;
        checker->UpdateGame();
        EXPECT_TRUE(opener.opened.empty()) << link;
    }
}

TEST_F(VersionCheckTest, NoAnswerShowsNothing) {
    // This document would offer an update if it were accepted, so in the certificate case a hidden
    // panel shows that the answer was refused.
    server->Serve("newer.json", R"({"VERSION":"1.1.0","GOOGLEPLAYLINK":"https://play.google.com/x"})");
    // A port nothing listens on: find a free one, then close it.
    const std::string down = "https://127.0.0.1:9/newer.json";
    struct Case {
        const char* what;
        std::string url;
        bool trusted;
    };
    const Case cases[] = {
        {"no server", down, true},
        {"a missing document", server->Url("missing.json"), true},
        {"a certificate the client does not trust", server->Url("newer.json"), false},
        {"a plain http address", "http://127.0.0.1:9/newer.json", true},
    };
    for (const Case& c : cases) {
        VersionChecker* checker = Launch(c.url, 5.0f, c.trusted);
        Settle(checker);
        EXPECT_FALSE(PanelShown()) << c.what;
        checker->UpdateGame();
        EXPECT_TRUE(opener.opened.empty()) << c.what;
    }
}

// The server holds its answer for 20 s; frames go on meanwhile and the time limit ends the
// request with nothing shown.
TEST_F(VersionCheckTest, ASlowServerHoldsNoFrameAndTimesOut) {
    server->Serve("slow.json", R"({"VERSION":"1.1.0","GOOGLEPLAYLINK":"https://play.google.com/x"})");
    VersionChecker* checker = Launch(server->Url("slow.json"), 1.0f);
    // These frames run without sleeping and add up to 0.2 s of game time, well inside the 1 s
    // limit, so the request must still be open.
    for (int i = 0; i < 10; ++i) eng.Frame(0.02f);
    EXPECT_TRUE(checker->Checking()) << "ten frames went by while the answer is out";
    EXPECT_FALSE(PanelShown());
    // Settle gives up after about 15 s, before the server's 20 s are over, so only the checker's
    // own time limit can end the request in time.
    Settle(checker);
    EXPECT_FALSE(PanelShown());
}

// A scene that goes while its request is out drops the request; the answer reaches nobody.
TEST_F(VersionCheckTest, ASceneUnloadedMidRequestIsLeftAlone) {
    server->Serve("slow.json", R"({"VERSION":"1.1.0"})");
    // The returned checker is ignored because it goes with its scene when the next one loads.
    Launch(server->Url("slow.json"), 3.0f);
    eng.Frame(0.02f);
    eng.RegisterScene(1, "Empty", [](engine::Scene&) {});
    eng.LoadSceneNow(1);
    for (int i = 0; i < 5; ++i) eng.Frame(0.02f);
    EXPECT_EQ(eng.scene()->FindIncludingInactive("UpdatePanel"), nullptr);
}

TEST(StoreLinkTest, OpensHttpsAddressesOfTheListedHostsOnly) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=skycrew", true},
        {"HTTPS://Apps.Apple.com/app/skycrew", true},
        {"https://skycrew.game", true},
        {"https://www.skycrew.game/download#top", true},
        {"http://play.google.com/store", false},
        {"intent://details?id=skycrew#Intent;end", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"market://details?id=skycrew", false},
        {"https://play.google.com.evil.example/", false},
        {"https://evil.example/play.google.com", false},
        {"https://play.google.com@evil.example/", false},
        {"https://play.google.com:8443/", false},
        {"https://play%2egoogle.com/", false},
        {"https://play.google.com/ x", false},
        {"https://play.google.com\\@evil.example/", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(game::StoreLink::IsAllowed(c.url, why), c.allowed) << c.url;
        // The reason is filled in exactly when the address is refused; it starts empty for each
        // case, so none carries over.
        EXPECT_EQ(why.empty(), c.allowed) << c.url;
    }
}

// A member that is absent reads as an empty string and an unknown one such as "extra" is ignored.
// Text that is not exactly one JSON object, including an object with something after it, gives no
// result at all.
TEST(RemoteDataTest, MissingMembersReadEmpty) {
    auto d = game::RemoteData::Parse(R"({"VERSION":"1.2","APPLELINK":"https://apps.apple.com/x","extra":[1,2]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->VERSION, "1.2");
    EXPECT_EQ(d->VERSIONIOS, "");
    EXPECT_EQ(d->GOOGLEPLAYLINK, "");
    EXPECT_EQ(d->APPLELINK, "https://apps.apple.com/x");
    for (const char* bad : {"", "null", "\"1.2\"", "[]", "{", "{\"VERSION\":\"1\"} trailing"})
        EXPECT_FALSE(game::RemoteData::Parse(bad)) << bad;
}

} // namespace
