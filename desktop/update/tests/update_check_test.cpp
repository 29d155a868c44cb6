/*
 * Runs the update check against a local HTTP server, real minisign signatures and program files in
 * a temporary folder, with a scripted user in place of dialogs. A test of the fixture sets the
 * user's answers, may publish another manifest or package, and runs the check; it then looks at
 * the outcome and at traces such as the prompts seen, the installed files, the requests counted
 * and the warnings logged. Keys and signatures are shared by the suite, while the folder, server,
 * user and log are new for each test. The last test stands outside the fixture and examines the
 * built-in settings.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "desktop/update/package_ownership.hpp"
#include "desktop/update/tests/minisign_tool.hpp"
#include "desktop/update/tests/test_http_server.hpp"
#include "desktop/update/update_address.hpp"
#include "desktop/update/update_check.hpp"
#include "errors/exception.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace ovicraft::desktop::update {
namespace {

namespace fs = std::filesystem;
using ovicraft::testing::readFileBytes;
using testing::TestHttpServer;

// The window program's builds; the command line's are below.
const std::string OLD_BUILD = "#!/bin/sh\necho old\n";
// SetUpTestSuite signs exactly this text, so a served package that differs by one byte no longer
// matches its signature.
const std::string NEW_BUILD = "#!/bin/sh\necho new\n";
const std::string OLD_COMMAND_LINE = "#!/bin/sh\necho old command line\n";
const std::string NEW_COMMAND_LINE = "#!/bin/sh\necho new command line\n";


struct Prompt {
    std::string kind;  // "ask" or "tell"
    std::string title;
    std::string text;
};

// The user: answers the questions in order (no once the answers run out) and records
// every question and message.
struct ScriptedUser {
    std::deque<bool> answers;
    std::vector<Prompt> seen;
    int restarts = 0;

    // Both callbacks hold this object's address, so it must outlive them; the tests reset the user
    // by assignment, which keeps the address. A question is recorded before its answer is looked
    // up, so one asked after the answers ran out is still in seen.
    UpdatePrompts prompts() {
        return {[this](const std::string& title, const std::string& text) {
                    seen.push_back({"ask", title, text});
                    if (answers.empty()) return false;
                    const bool answer = answers.front();
                    answers.pop_front();
                    return answer;
                },
                [this](const std::string& title, const std::string& text) { seen.push_back({"tell", title, text}); }};
    }
    std::function<void()> restart() {
        return [this] { ++restarts; };
    }
};

// One release 0.3.0 of both programs signed with minisign and served from 127.0.0.1, and an
// installed 0.2.2 (the window program `executable` and the command line beside it) to
// replace. Key pairs are made once for the suite.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The second pair signs nothing: its setting serves as a wrong public key. Both packages are
    // signed with the first pair, from files written only for minisign to read; the server sends
    // the texts from memory.
    static void SetUpTestSuite() {
        keyFolder = new ovicraft::testing::TempDir();
        keys = new testing::MinisignKeyPair(testing::makeMinisignKeyPair(keyFolder->path() / "keys"));
        otherKeys = new testing::MinisignKeyPair(testing::makeMinisignKeyPair(keyFolder->path() / "other"));
        const auto package = keyFolder->write("ovicraft-window-0.3.0", NEW_BUILD);
        signature = new std::string(testing::minisignSign(*keys, package));
        const auto commandLine = keyFolder->write("ovicraft-0.3.0", NEW_COMMAND_LINE);
        commandLineSignature = new std::string(testing::minisignSign(*keys, commandLine));
    }
    static void TearDownTestSuite() {
        delete commandLineSignature;
        delete signature;
        delete otherKeys;
        delete keys;
        delete keyFolder;
    }

    void SetUp() override {
        // Other users must be able to pass through root to reach the programs, because
        // asOrdinaryUser gives up root's rights when the tests run as root.
        fs::permissions(root.path(), fs::perms(0755));
        executable = root.write("lib/ovicraft/ovicraft-window", OLD_BUILD).string();
        // An uncommon mode, unlike the command line's 0755, so that an update which reset the mode
        // or mixed up the two files would show.
        fs::permissions(executable, fs::perms(0751));
        commandLine = root.write("bin/ovicraft", OLD_COMMAND_LINE).string();
        fs::permissions(commandLine, fs::perms(0755));
        publish("0.3.0", NEW_BUILD);
    }

    // The signatures stay those of NEW_BUILD and NEW_COMMAND_LINE whatever is passed, so any other
    // package text counts as tampered. The top-level url and signature are the command line's,
    // those under "window" the window program's. The download paths say 0.3.0 for every version,
    // and a later call replaces the replies of an earlier one.
    void publish(const std::string& version, const std::string& package,
                 const std::string& commandLinePackage = NEW_COMMAND_LINE) {
        const nlohmann::json manifest = {
            {"version", version},
            {"notes", "Faster compiles."},
            {"url", server.url("/ovicraft-cli-0.3.0")},
            {"signature", *commandLineSignature},
            {"window", {{"url", server.url("/ovicraft-0.3.0")}, {"signature", *signature}}}};
        server.serve("/manifest.json", {200, manifest.dump()});
        server.serve("/ovicraft-0.3.0", {200, package});
        server.serve("/ovicraft-cli-0.3.0", {200, commandLinePackage});
    }

    // Names only the window program: commandLinePath is not set here, yet the tests expect the
    // command line in bin to be replaced along with it.
    UpdateCheck check(const std::string& key) const {
        return {{server.url("/manifest.json"), key}, "0.2.2", executable};
    }

    // The default token has no stop source behind it, so such a run can never be cancelled.
    UpdateOutcome run(const UpdateCheck& settings, std::stop_token stop = {}) {
        return runUpdateCheck(settings, user.prompts(), user.restart(), stop);
    }

    static std::string contentOf(const std::string& path) {
        const auto bytes = readFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string installed() const { return contentOf(executable); }
    std::string installedCommandLine() const { return contentOf(commandLine); }

    static inline ovicraft::testing::TempDir* keyFolder = nullptr;
    static inline testing::MinisignKeyPair* keys = nullptr;
    static inline testing::MinisignKeyPair* otherKeys = nullptr;
    static inline std::string* signature = nullptr;
    static inline std::string* commandLineSignature = nullptr;

    ovicraft::testing::LogCapture log;
    ovicraft::testing::TempDir root;
    // Members are destroyed in reverse order, so the server's thread has ended before root and log
    // go.
    TestHttpServer server;
    ScriptedUser user;
    std::string executable;
    std::string commandLine;
};

TEST_F(UpdateCheckTest, AValidPackageIsInstalledAndTheRestartOffered) {
    user.answers = {true, true};
    EXPECT_EQ(run(check(keys->setting)), UpdateOutcome::Installed);

    EXPECT_EQ(installed(), NEW_BUILD);
    EXPECT_EQ(installedCommandLine(), NEW_COMMAND_LINE);
    EXPECT_EQ(fs::status(executable).permissions(), fs::perms(0751));
    EXPECT_EQ(fs::status(commandLine).permissions(), fs::perms(0755));
    ASSERT_EQ(user.seen.size(), 2u);
    EXPECT_EQ(user.seen[0].kind, "ask");
    EXPECT_EQ(user.seen[0].title, "A new version of Ovicraft is available! ");
    EXPECT_EQ(user.seen[0].text,
              "Ovicraft 0.3.0 is now available -- you have 0.2.2.\n\nWould you like to install it now?\n\n"
              "Release Notes:\nFaster compiles.");
    EXPECT_EQ(user.seen[1].kind, "ask");
    EXPECT_EQ(user.seen[1].title, "Ready to Restart");
    EXPECT_EQ(user.seen[1].text, "The installation was successful, do you want to restart the application now?");
    EXPECT_EQ(user.restarts, 1);
    EXPECT_EQ(fs::directory_iterator(root.path() / "lib/ovicraft")->path(), executable) << "no temporary file is left";
    EXPECT_EQ(fs::directory_iterator(root.path() / "bin")->path(), commandLine) << "no temporary file is left";
    EXPECT_TRUE(log.messages("warning").empty());
}

TEST_F(UpdateCheckTest, ALinkToTheExecutableStaysALinkToTheNewFile) {
    const auto link = (root.path() / "ovicraft-link").string();
    fs::create_symlink(executable, link);
    auto settings = check(keys->setting);
    // The link lies directly in root, not in lib/ovicraft, so the command line's place is given
    // outright.
    settings.executablePath = link;
    settings.commandLinePath = commandLine;
    user.answers = {true, false};
    EXPECT_EQ(run(settings), UpdateOutcome::Installed);
    EXPECT_TRUE(fs::is_symlink(link));
    // This reads the real path, not the link, and so shows that the link's target was replaced.
    EXPECT_EQ(installed(), NEW_BUILD);
    EXPECT_EQ(user.restarts, 0) << "the user said no to the restart";
}

TEST_F(UpdateCheckTest, APackageThatDoesNotVerifyChangesNothingAndIsShown) {
    const struct {
        const char* fault;
        std::string key;
        std::string package;
        std::string commandLinePackage;
        std::string reason;
    } cases[] = {
        {"tampered window", keys->setting, NEW_BUILD + "rm -rf ~\n", NEW_COMMAND_LINE,
         "The update package does not match its signature"},
        // The window verified, the command line did not: neither is replaced.
        {"tampered command line", keys->setting, NEW_BUILD, NEW_COMMAND_LINE + "rm -rf ~\n",
         "The update package does not match its signature"},
        {"wrong key", otherKeys->setting, NEW_BUILD, NEW_COMMAND_LINE, "not with the update public key"},
    };
    for (const auto& c : cases) {
        user = {};
        // The second yes must stay unused: a failed installation ends in a message, not in the
        // restart question.
        user.answers = {true, true};
        publish("0.3.0", c.package, c.commandLinePackage);
        EXPECT_EQ(run(check(c.key)), UpdateOutcome::Failed) << c.fault;
        EXPECT_EQ(installed(), OLD_BUILD) << c.fault;
        EXPECT_EQ(installedCommandLine(), OLD_COMMAND_LINE) << c.fault;
        ASSERT_EQ(user.seen.size(), 2u) << c.fault;
        EXPECT_EQ(user.seen[1].kind, "tell");
        EXPECT_EQ(user.seen[1].title, "Update Failed");
        // A match at position 0 means that the text starts with this sentence; the reason may
        // stand anywhere in it.
        EXPECT_EQ(user.seen[1].text.rfind("Ovicraft 0.3.0 was not installed.\n\n", 0), 0u) << user.seen[1].text;
        EXPECT_NE(user.seen[1].text.find(c.reason), std::string::npos) << user.seen[1].text;
        EXPECT_EQ(user.restarts, 0);
    }
    // The log runs on across the cases, so this is one warning for each of the three.
    EXPECT_EQ(log.messages("warning").size(), 3u);
}

TEST_F(UpdateCheckTest, NothingIsAskedWhenThereIsNothingToOfferOrTheCheckFails) {
    // Counts the warnings at the moment of each call, so the difference between two calls is what
    // one case logged.
    const auto warningsBefore = [&] { return log.messages("warning").size(); };
    // 0.1.99 is older than 0.2.2 because the second part decides, 1 against 2, whatever follows
    // it. Dropping the first character of the key setting leaves a Base64 text of the wrong
    // length.
    const struct {
        const char* situation;
        std::string version;
        UpdateCheck settings;
        UpdateOutcome outcome;
        bool warns;
    } cases[] = {
        {"same version", "0.2.2", check(keys->setting), UpdateOutcome::UpToDate, false},
        {"older version", "0.1.99", check(keys->setting), UpdateOutcome::UpToDate, false},
        {"server down", "0.3.0", {{testing::closedPortUrl("/manifest.json"), keys->setting}, "0.2.2", executable},
         UpdateOutcome::Failed, true},
        {"manifest missing", "0.3.0", {{server.url("/nothing.json"), keys->setting}, "0.2.2", executable},
         UpdateOutcome::Failed, true},
        {"malformed key", "0.3.0", check(keys->setting.substr(1)), UpdateOutcome::Failed, true},
        {"no endpoint", "0.3.0", {{"", keys->setting}, "0.2.2", executable}, UpdateOutcome::Off, false},
    };
    for (const auto& c : cases) {
        publish(c.version, NEW_BUILD);
        const auto warnings = warningsBefore();
        EXPECT_EQ(run(c.settings), c.outcome) << c.situation;
        EXPECT_EQ(warningsBefore() - warnings, c.warns ? 1u : 0u) << c.situation;
    }
    EXPECT_TRUE(user.seen.empty());
    EXPECT_EQ(installed(), OLD_BUILD);
    // The same and the older version each fetch it once, 1 + 1 = 2; the closed port is another
    // address, and the missing manifest is asked for as /nothing.json.
    EXPECT_EQ(server.requests("/manifest.json"), 2) << "the malformed key and the empty endpoint request nothing";
    EXPECT_EQ(server.requests("/ovicraft-0.3.0"), 0);
    EXPECT_EQ(log.messages("warning")[0].rfind("The update check failed: Cannot fetch", 0), 0u);
}

TEST_F(UpdateCheckTest, NoMeansNothingIsDownloaded) {
    user.answers = {false};
    EXPECT_EQ(run(check(keys->setting)), UpdateOutcome::Declined);
    EXPECT_EQ(user.seen.size(), 1u);
    EXPECT_EQ(server.requests("/ovicraft-0.3.0"), 0);
    EXPECT_EQ(installed(), OLD_BUILD);
}

TEST_F(UpdateCheckTest, AStopEndsTheCheckQuietly) {
    std::stop_source stop;
    auto prompts = user.prompts();
    // Requests the stop from inside the check's own question and still says yes, so the stop has
    // to win over the answer.
    const auto answerYesThenStop = [&](const std::string&, const std::string&) {
        stop.request_stop();
        return true;
    };
    EXPECT_EQ(runUpdateCheck(check(keys->setting), {answerYesThenStop, prompts.tell}, user.restart(), stop.get_token()),
              UpdateOutcome::Cancelled);
    // This token is stopped from the start, so no manifest is fetched: the single request counted
    // below comes from the first run.
    EXPECT_EQ(run(check(keys->setting), stop.get_token()), UpdateOutcome::Cancelled);
    EXPECT_EQ(server.requests("/ovicraft-0.3.0"), 0);
    EXPECT_EQ(server.requests("/manifest.json"), 1);
    EXPECT_EQ(installed(), OLD_BUILD);
    EXPECT_TRUE(log.messages("warning").empty());
}

// Runs `work` on a thread whose file access is that of an ordinary user (for root, the
// file-system user id of "nobody" drops root's right to write anywhere).
template <class Work>
void asOrdinaryUser(Work&& work) {
    // Linux keeps the file-system user id per thread, so the calling thread keeps its rights and
    // the change ends with this thread.
    std::thread thread([&] {
        if (::geteuid() == 0) {
            ::setfsuid(65534);
            // setfsuid reports no error, only the id in force before the call; -1 is not a valid
            // id, so this call changes nothing and reads back the current one. A failed assertion
            // leaves just this lambda, and work is then not run.
            ASSERT_EQ(::setfsuid(static_cast<uid_t>(-1)), 65534u);
        }
        work();
    });
    thread.join();
}

TEST_F(UpdateCheckTest, AnExecutableThatCannotBeReplacedIsRefusedBeforeTheDownload) {
    const auto windowFolder = (root.path() / "lib/ovicraft").string();
    const auto commandLineFolder = (root.path() / "bin").string();
    // Modes 0777 and 0555 grant owner, group and others the same, so it does not matter who owns
    // the files. A read-only file has to be refused even in a writable folder, where a rename
    // alone could still replace it.
    const struct {
        const char* situation;
        std::string file;
        fs::perms folderMode;
        fs::perms fileMode;
        std::string reason;
    } cases[] = {
        {"folder not writable", executable, fs::perms(0555), fs::perms(0777),
         "its folder \"" + windowFolder + "\" is not writable"},
        {"file not writable", executable, fs::perms(0777), fs::perms(0555), "the file is not writable"},
        // Both programs are replaced or neither: the command line's place counts as much.
        {"command line's folder not writable", commandLine, fs::perms(0555), fs::perms(0777),
         "its folder \"" + commandLineFolder + "\" is not writable"},
    };
    for (const auto& c : cases) {
        user = {};
        user.answers = {true, true};
        // Everything else writable for the ordinary user: only the case's own fault stands.
        for (const auto& file : {executable, commandLine}) {
            fs::permissions(fs::path(file).parent_path(), fs::perms(0777));
            fs::permissions(file, fs::perms(0777));
        }
        const auto folder = fs::path(c.file).parent_path();
        fs::permissions(folder, c.folderMode);
        fs::permissions(c.file, c.fileMode);
        // Set on the other thread, which asOrdinaryUser joins before it returns, so reading it
        // afterwards needs no lock.
        UpdateOutcome outcome{};
        asOrdinaryUser([&] { outcome = run(check(keys->setting)); });
        // The owner needs write access to the folder again, or its entries could not be removed.
        fs::permissions(folder, fs::perms(0755));
        EXPECT_EQ(outcome, UpdateOutcome::Failed) << c.situation;
        ASSERT_EQ(user.seen.size(), 2u) << c.situation;
        EXPECT_EQ(user.seen[1].kind, "tell");
        EXPECT_NE(user.seen[1].text.find("The update cannot be installed over \"" + c.file + "\": " + c.reason),
                  std::string::npos)
            << user.seen[1].text;
        EXPECT_EQ(installed(), OLD_BUILD);
        EXPECT_EQ(installedCommandLine(), OLD_COMMAND_LINE);
    }
    EXPECT_EQ(server.requests("/ovicraft-0.3.0"), 0);
    EXPECT_EQ(server.requests("/ovicraft-cli-0.3.0"), 0);
}

TEST_F(UpdateCheckTest, AnExecutableThePackageManagerOwnsIsNotOfferedTheUpdate) {
    // A fake dpkg database: a FIFO among the lists must not stall the check, and a file of the
    // same name elsewhere is not the executable.
    const auto database = root.path() / "dpkg-info";
    const auto other = root.write("elsewhere/ovicraft-window", OLD_BUILD);
    fs::create_directories(database);
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here.
    ASSERT_EQ(::mkfifo((database / "stalled.list").c_str(), 0644), 0);
    root.write("dpkg-info/tools.list", "/.\n/usr\n" + other.string() + "\n");
    auto settings = check(keys->setting);
    settings.packageDatabase = database.string();
    // The no is what tells the cases apart: Declined shows that the install question was asked,
    // while an owned executable only gets a message.
    user.answers = {false};
    EXPECT_EQ(run(settings), UpdateOutcome::Declined) << "no package owns this executable";

    // Listed through a link to its folder, as /bin/... is on a system whose /bin leads to /usr/bin.
    fs::create_directory_symlink(root.path() / "lib", root.path() / "linked-lib");
    root.write("dpkg-info/ovicraft.list",
               "/.\n" + (root.path() / "linked-lib/ovicraft/ovicraft-window").string() + "\n");
    user = {};
    user.answers = {true, true};
    EXPECT_EQ(run(settings), UpdateOutcome::PackageManaged);
    ASSERT_EQ(user.seen.size(), 1u);
    EXPECT_EQ(user.seen[0].kind, "tell");
    EXPECT_EQ(user.seen[0].title, "A new version of Ovicraft is available! ");
    EXPECT_EQ(user.seen[0].text,
              "Ovicraft 0.3.0 is now available -- you have 0.2.2.\n\nOvicraft was installed by the package manager; "
              "update it through your package manager instead.\n\nRelease Notes:\nFaster compiles.");
    EXPECT_EQ(server.requests("/ovicraft-0.3.0"), 0);
    EXPECT_EQ(installed(), OLD_BUILD);
    // Looked up by its real path, though the list names the file through linked-lib; the package
    // name is the list's file name without ".list".
    EXPECT_EQ(owningPackage(executable, database.string()), "ovicraft");
    EXPECT_TRUE(log.messages("warning").empty());
}

}  // namespace
}  // namespace ovicraft::desktop::update

namespace ovicraft::desktop::update {
namespace {

// The build refuses an endpoint without a well-formed key; what it wrote in must be readable.
TEST(UpdateSettings, TheBuiltInKeyIsReadableWhenTheCheckIsOn) {
    const auto settings = defaultUpdateSettings();
    if (settings.endpoint.empty()) {
        // With no endpoint the check has to return before it needs anything else: no prompts or
        // restart are given, and the executable's path leads nowhere.
        EXPECT_EQ(runUpdateCheck({settings, "0.2.2", "/nonexistent"}, {}, {}, {}), UpdateOutcome::Off);
    } else {
        EXPECT_NO_THROW(checkUpdateAddress(settings.endpoint));
        EXPECT_NO_THROW(parseMinisignPublicKeySetting(settings.publicKey));
    }
}

}  // namespace
}  // namespace ovicraft::desktop::update
