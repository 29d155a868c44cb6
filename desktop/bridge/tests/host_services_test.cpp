/*
 * Sends host commands through the bridge as a page would, and checks the replies against the disk,
 * the scripted dialogs and the recorded window. File access starts closed for the test's own
 * folders and widens through what a dialog answers or a native command admits, so the order inside
 * a test matters: a refusal is checked before the step that lifts it. Dialog answers are queued
 * ahead of the call that takes them, one from the front per dialog, and an empty queue counts as a
 * cancel.
 */
#include "desktop/bridge/tests/page_bridge_fixture.hpp"

namespace ovicraft::desktop {
namespace {

using namespace bridge_test;

TEST_F(PageBridgeTest, AReadOutsideTheScopeIsRefusedUntilADialogPickGrantsTheFolder) {
    temp.root.write("project/a04a.c16", "sprite");
    temp.root.write("project/Body Data/a04a.att", "att");
    const auto project = temp.path("project");
    hello();
    // Both the file and its folder exist on disk by now, so the rejection can only come from the
    // scope and not from a failed read.
    EXPECT_EQ(rejected(call("host.fs.readBytes", json{{"path", project + "/a04a.c16"}})),
              "path not allowed on the configured scope: " + project + "/a04a.c16");
    EXPECT_EQ(rejected(call("host.fs.listDirectory", json{{"path", project}})),
              "path not allowed on the configured scope: " + project);

    dialogs.openAnswers.push_back(std::vector<std::string>{project});
    EXPECT_EQ(resolved(call("host.dialog.open", json{{"title", "Project"}, {"directory", true}, {"recursive", true},
                                                      {"defaultPath", nullptr}})),
              project);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].title, "Project");

    // The array comparison depends on order, so this also fixes the listing's order: "Body Data"
    // comes before "a04a.c16".
    EXPECT_EQ(resolved(call("host.fs.listDirectory", json{{"path", project}})),
              (json::array({json{{"path", project + "/Body Data"}, {"isDirectory", true}},
                            json{{"path", project + "/a04a.c16"}, {"isDirectory", false}}})));
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", project + "/a04a.c16"}})), bytes::encodeBase64(bytes::Bytes{'s', 'p', 'r', 'i', 't', 'e'}));
    // This file lies one folder below the picked one, so reading it relies on the "recursive" flag
    // sent with the dialog call. The answer is the Base64 of the three bytes "att" written at the
    // start.
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", project + "/Body Data/a04a.att"}})), "YXR0");
    // Inside the granted folder an absent file is an ordinary answer of false, not a rejection.
    EXPECT_EQ(resolved(call("host.fs.exists", json{{"path", project + "/none.c16"}})), false);
}

TEST_F(PageBridgeTest, EachKindOfPickGrantsExactlyWhatAChooserGrants) {
    // "picked" is what the chooser answers and "result" what the page is told. After that pick,
    // paths in "allowed" must be readable and those in "refused" must still be turned away.
    struct Case {
        std::string name;
        json args;
        std::vector<std::string> picked;
        std::vector<std::string> allowed;
        std::vector<std::string> refused;
        json result;
    };
    temp.root.write("f/a.gen", "a");
    temp.root.write("f/b.gen", "b");
    temp.root.write("f/sub/c.gen", "c");
    const auto f = temp.path("f");
    const std::vector<Case> cases{
        {"folder, recursive", json{{"directory", true}, {"recursive", true}}, {f}, {f + "/a.gen", f + "/sub/c.gen"}, {}, f},
        {"folder", json{{"directory", true}}, {f}, {f + "/a.gen"}, {f + "/sub/c.gen"}, f},
        {"file", json::object(), {f + "/a.gen"}, {f + "/a.gen"}, {f + "/b.gen"}, f + "/a.gen"},
        {"file, multiple", json{{"multiple", true}}, {f + "/b.gen"}, {f + "/b.gen"}, {f + "/a.gen"},
         json::array({f + "/b.gen"})},
        // A chooser that answers more than the page asked for grants only what the page hears of.
        {"file, two answered", json::object(), {f + "/a.gen", f + "/b.gen"}, {f + "/a.gen"}, {f + "/b.gen"},
         f + "/a.gen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a host with a scope of its own. On a shared host the recursive grant of
        // the first case would cover all of "f", and the later refusals of b.gen and sub/c.gen
        // would fail.
        ovicraft::testing::TempHost<> fresh;
        // This second bridge shares the fixture's loop, tasks, dialogs and store, but reads files
        // through the fresh host. It drops its events, since only replies matter here.
        PageBridge pageBridge{
            BridgeServices{loop, tasks, fresh.host, dialogs, window, store, settings, projectFiles, nullptr},
                              [](const std::string&) {}};
        std::optional<BridgeReply> reply;
        // The hello opens the session that "ask" puts into its messages; without it they would be
        // rejected as stale.
        pageBridge.handle(json{{"command", "bridge.hello"}}, [](BridgeReply) {});
        const auto ask = [&](const std::string& command, json args) {
            reply.reset();
            pageBridge.handle(json{{"session", pageBridge.session()}, {"command", command}, {"args", std::move(args)}},
                              [&](BridgeReply answer) { reply = std::move(answer); });
            // The scripted dialog posts its answer to the loop, so no reply exists until the loop
            // has run. If none comes, the "no reply" rejection makes the expectation fail instead
            // of reading an empty optional.
            ovicraft::testing::runUntilIdle(loop, tasks);
            return reply.value_or(host::CommandRejected{"no reply"});
        };
        dialogs.openAnswers.push_back(c.picked);
        EXPECT_EQ(resolved(ask("host.dialog.open", c.args)), c.result);
        for (const auto& path : c.allowed) EXPECT_TRUE(std::holds_alternative<json>(ask("host.fs.readBytes", json{{"path", path}}))) << path;
        for (const auto& path : c.refused) EXPECT_EQ(rejected(ask("host.fs.readBytes", json{{"path", path}})), "path not allowed on the configured scope: " + path);
    }
}

TEST_F(PageBridgeTest, ASavePickMakesTheOutputWritableAndACancelAnswersNull) {
    hello();
    const auto output = temp.path("out.agents");
    EXPECT_EQ(rejected(call("host.fs.writeBytes", json{{"path", output}, {"data", "UEFSRg=="}})),
              "path not allowed on the configured scope: " + output);
    // The queued nullopt plays a user who cancels. It grants nothing and reaches the page as null,
    // while the next answer in the queue is a real path.
    dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_EQ(resolved(call("host.dialog.save", json{{"defaultPath", ":/x/Spotted.agents"}})), nullptr);
    dialogs.saveAnswers.push_back(output);
    EXPECT_EQ(resolved(call("host.dialog.save", json::object())), output);
    EXPECT_EQ(resolved(call("host.fs.writeBytes", json{{"path", output}, {"data", "UEFSRg=="}})), nullptr);
    // Reading the file back from disk shows that the Base64 argument was decoded before writing:
    // the eight characters sent become the four bytes PARF.
    EXPECT_EQ(ovicraft::testing::readFileBytes(output), (bytes::Bytes{'P', 'A', 'R', 'F'}));
    EXPECT_EQ(resolved(call("host.dialog.open", json::object())), nullptr);
}

TEST_F(PageBridgeTest, AProposedOutputThatIsALinkIsNotProposedByItsName) {
    hello();
    std::filesystem::create_directories(temp.path("breed"));
    const auto elsewhere = temp.root.write("bashrc", "export SECRET=1").string();
    std::filesystem::create_symlink(elsewhere, temp.path("breed/Spotted.agents"));
    temp.root.write("breed/Plain.agents", "an earlier agent");
    // Pairs the path the page proposes with the one the chooser must receive. The link is cut back
    // to its folder, while an existing plain file and a name not yet on disk pass through
    // unchanged.
    const struct {
        std::string proposed;
        std::optional<std::string> handedToTheChooser;
    } cases[] = {
        {temp.path("breed/Spotted.agents"), temp.path("breed")},
        {temp.path("breed/Plain.agents"), temp.path("breed/Plain.agents")},
        {temp.path("breed/New.agents"), temp.path("breed/New.agents")},
    };
    for (const auto& c : cases) {
        // Cancelling grants and writes nothing, so every round looks purely at the options the
        // dialog was opened with.
        dialogs.saveAnswers.push_back(std::nullopt);
        EXPECT_EQ(resolved(call("host.dialog.save", json{{"defaultPath", c.proposed}})), nullptr);
        ASSERT_FALSE(dialogs.saved.empty());
        EXPECT_EQ(dialogs.saved.back().defaultPath, c.handedToTheChooser) << c.proposed;
    }
}

TEST_F(PageBridgeTest, HostServicesAnswerThroughTheBridge) {
    hello();
    EXPECT_EQ(resolved(call("host.app.version")), std::string(APP_VERSION));
    EXPECT_EQ(resolved(call("host.path.appConfigDirectory")), temp.path("config"));
    EXPECT_EQ(resolved(call("host.path.resolveResource", json{{"path", "genomes/cfe.gen"}})),
              temp.path("resources/genomes/cfe.gen"));
    // The config folder needs no dialog pick first, unlike the folders in the tests above.
    EXPECT_EQ(resolved(call("host.fs.createDirectory", json{{"path", temp.path("config")}, {"recursive", true}})),
              nullptr);
    EXPECT_EQ(resolved(call("host.fs.writeText", json{{"name", "settings.json"}, {"text", "{}"}})), nullptr);
    EXPECT_EQ(resolved(call("host.fs.readText", json{{"name", "settings.json"}})), "{}");
    EXPECT_EQ(resolved(call("host.fs.exists", json{{"path", "settings.json"}, {"relativeToConfig", true}})), true);

    EXPECT_EQ(resolved(call("host.window.setTitle", json{{"title", "A title of the page's choosing"}})), nullptr);
    EXPECT_EQ(window.titles, std::vector<std::string>{"A title of the page's choosing"});
    // The title has to arrive in two places: the window service, which records it, and the host,
    // which keeps it as its own.
    EXPECT_EQ(temp.host.title(), "A title of the page's choosing");

    EXPECT_EQ(resolved(call("host.dialog.message", json{{"text", "Failed to load"}, {"title", "Error"}})), nullptr);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Failed to load"});

    // The companion genome admitted by a native command on the host's workers becomes readable.
    temp.root.write("g/base.gen.gno", "notes");
    EXPECT_EQ(resolved(call("host.invoke", json{{"command", "is_dir"}, {"args", json{{"path", temp.path("g")}}}})),
              true);
    // Leaving out "args" must be rejected with the same text as sending an empty object. Comparing
    // the two replies avoids spelling out the native command's wording here.
    EXPECT_EQ(rejected(call("host.invoke", json{{"command", "is_dir"}})),
              rejected(call("host.invoke", json{{"command", "is_dir"}, {"args", json::object()}})));
    // The path given is that of the genome, base.gen, which this test never creates; the file that
    // becomes readable is its companion with ".gno" appended.
    EXPECT_EQ(resolved(call("host.invoke", json{{"command", "add_gno"}, {"args", json{{"path", temp.path("g/base.gen")}}}})),
              true);
    EXPECT_EQ(resolved(call("host.fs.readBytes", json{{"path", temp.path("g/base.gen.gno")}})), "bm90ZXM=");

    // The scripted window merely records the code, so the test carries on and the page still gets
    // its reply.
    EXPECT_EQ(resolved(call("host.process.exit", json{{"code", 3}})), nullptr);
    EXPECT_EQ(window.exitCodes, std::vector<int>{3});
}

}  // namespace
}  // namespace ovicraft::desktop
