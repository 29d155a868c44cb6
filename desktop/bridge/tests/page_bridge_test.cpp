/*
 * Covers the protocol between page and bridge: which messages are turned away and with what text,
 * which session may act, and which events are pushed back. A message goes through the fixture's
 * send, which runs the loop and tasks until the reply and its consequences are in; events gather
 * in the fixture's list, where the tests count and compare them. A hello must come first, since it
 * opens the session that later messages carry and starts the flow of state and log events.
 */
#include "desktop/bridge/tests/page_bridge_fixture.hpp"

namespace ovicraft::desktop {
namespace {

using namespace bridge_test;

TEST_F(PageBridgeTest, MalformedMessagesAreRejectedWithTheirTextAndChangeNothing) {
    hello();
    const auto session = bridge.session();
    // Builds a message with a valid session, so that a case fails for the fault it is about and
    // not as a stale session. The cases are sent raw because some of them are not even objects,
    // which the fixture's call could not express.
    const auto message = [&](std::string command, json args) {
        return json{{"session", session}, {"command", std::move(command)}, {"args", std::move(args)}};
    };
    const auto dispatchOf = [&](json action) { return message("app.dispatch", json{{"action", std::move(action)}}); };
    const auto glyphAction = [&](bool male, json glyph) {
        return dispatchOf(json{{"type", "SetGlyphAction"}, {"male", male}, {"glyph", std::move(glyph)}});
    };
    // A bitmap glyph without its "image" key, which the cases add through "with" to try a wrong
    // type or an id that no loaded picture has.
    const json picture{{"kind", "bitmap"}, {"filename", "egg.c16"}, {"manual", true}};
    // Each pair holds a message and the exact text of its rejection, whose prefix leads to the
    // faulty part: the command, then the action type, then the nested object, as in "app.dispatch
    // SetBreedSlotAction slot". Strings holding a NUL are built with an explicit length, since a
    // plain literal would end there: "/etc", the NUL and "/passwd" make 12. Numbers are tried just
    // outside their range, such as 2147483648, one above the largest 32-bit integer, and genus 4
    // where 3 is the highest.
    const std::vector<std::pair<json, std::string>> cases{
        {json::array({"host.os.platform"}), "a bridge message must be an object"},
        {json("host.os.platform"), "a bridge message must be an object"},
        {json{{"session", session}}, "a bridge message's \"command\" must be a string"},
        {json{{"session", session}, {"command", 7}}, "a bridge message's \"command\" must be a string"},
        {json{{"session", session}, {"command", "host.os.platform"}, {"args", json::array()}},
         "host.os.platform: the message's \"args\" must be an object"},
        {message("host.fs.remove", json::object()), "command host.fs.remove not found"},
        {message("host.fs.readBytes", json::object()), "host.fs.readBytes: the argument \"path\" must be a string"},
        {message("host.fs.readBytes", json{{"path", 3}}), "host.fs.readBytes: the argument \"path\" must be a string"},
        {message("host.fs.readBytes", json{{"path", std::string("/etc\0/passwd", 12)}}),
         "host.fs.readBytes: the argument \"path\" must be a path without NUL bytes"},
        {message("host.fs.writeBytes", json{{"path", temp.path("config/x")}, {"data", "not base64!"}}),
         "host.fs.writeBytes: the argument \"data\" must be Base64 of at most 268435456 bytes"},
        {message("host.fs.exists", json{{"path", temp.path("config")}, {"relativeToConfig", "yes"}}),
         "host.fs.exists: the argument \"relativeToConfig\" must be a boolean"},
        {message("host.window.setTitle", json{{"title", json::array()}}),
         "host.window.setTitle: the argument \"title\" must be a string"},
        {message("host.process.exit", json{{"code", 1.5}}),
         "host.process.exit: the argument \"code\" must be an integer from -2147483648 to 2147483647"},
        {message("host.dialog.open", json{{"filters", "c16"}}), "host.dialog.open: the argument \"filters\" must be an array"},
        {message("host.dialog.open", json{{"filters", json::array({json{{"name", "Sprites"}}})}}),
         "host.dialog.open filters: the argument \"extensions\" must be an array of strings"},
        {message("host.invoke", json{{"command", 1}}), "host.invoke: the argument \"command\" must be a string"},
        {message("host.invoke", json{{"command", "rm_rf"}, {"args", json::object()}}), "command rm_rf not found"},
        {message("app.dispatch", json::object()), "app.dispatch: the argument \"action\" must be an object"},
        {dispatchOf(json{{"name", "x"}}), "app.dispatch: the action's \"type\" must be a string"},
        {dispatchOf(json{{"type", "DeleteEverythingAction"}}),
         "app.dispatch: the page may not dispatch the action type \"DeleteEverythingAction\""},
        {dispatchOf(json{{"type", "CompileEggCompletedAction"}, {"outputFile", "/tmp/x.agents"}}),
         "app.dispatch: the page may not dispatch the action type \"CompileEggCompletedAction\""},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"glyph", nullptr}}),
         "app.dispatch SetGlyphAction: the argument \"male\" must be a boolean"},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"male", 1}, {"glyph", nullptr}}),
         "app.dispatch SetGlyphAction: the argument \"male\" must be a boolean"},
        {dispatchOf(json{{"type", "SetGlyphAction"}, {"male", true}}),
         "app.dispatch SetGlyphAction: the argument \"glyph\" must be an object or null"},
        {glyphAction(true, "a04a.c16"),
         "app.dispatch SetGlyphAction: the argument \"glyph\" must be an object"},
        {glyphAction(true, json{{"kind", "gif"}}),
         "app.dispatch SetGlyphAction glyph: the argument \"kind\" must be \"sprite\" or \"bitmap\""},
        {glyphAction(true, with(spriteGlyph("/b/a04a.c16", 9), "filename", 1)),
         "app.dispatch SetGlyphAction glyph: the argument \"filename\" must be a string"},
        {glyphAction(true, without(spriteGlyph("/b/a04a.c16", 9), "manual")),
         "app.dispatch SetGlyphAction glyph: the argument \"manual\" must be a boolean"},
        {glyphAction(true, spriteGlyph(std::string("/b\0.c16", 7), 9)),
         "app.dispatch SetGlyphAction glyph: the argument \"path\" must be a path without NUL bytes"},
        {glyphAction(false, with(spriteGlyph("/b/a04a.c16", 1), "frame", 2147483648LL)),
         "app.dispatch SetGlyphAction glyph: the argument \"frame\" must be an integer from -2147483648 to 2147483647"},
        {glyphAction(false, with(spriteGlyph("/b/a04a.c16", 1), "frame", 9.5)),
         "app.dispatch SetGlyphAction glyph: the argument \"frame\" must be an integer from -2147483648 to 2147483647"},
        {glyphAction(false, with(picture, "image", 1)),
         "app.dispatch SetGlyphAction glyph: the argument \"image\" must be a string"},
        {glyphAction(false, with(picture, "image", "picture-1")),
         "app.dispatch SetGlyphAction: the glyph's picture is no longer loaded"},
        {message("app.glyph.render", json::object()), "app.glyph.render: the argument \"glyph\" must be an object"},
        {message("app.glyph.render", json{{"glyph", with(picture, "image", "x")}}),
         "app.glyph.render: the glyph's picture is no longer loaded"},
        {message("app.glyph.pickPicture", json{{"male", true}, {"path", "/p/egg.png"}}),
         "app.glyph.pickPicture: the argument \"filename\" must be a string"},
        {message("app.glyph.pickPicture", json{{"path", "/p/egg.png"}, {"filename", "egg.c16"}}),
         "app.glyph.pickPicture: the argument \"male\" must be a boolean"},
        {message("app.settings.get", json{{"key", "x"}}), "app.settings.get: unknown setting \"x\""},
        {message("app.settings.get", json::object()), "app.settings.get: the argument \"key\" must be a string"},
        // Reserved: nothing but the page's four folders is the page's to touch.
        {message("app.settings.set", json{{"key", "last_att_root"}, {"value", "/a"}}),
         "app.settings.set: unknown setting \"last_att_root\""},
        {message("app.settings.set", json{{"key", "last_project_root"}, {"value", false}}),
         "app.settings.set: the argument \"value\" must be a string"},
        {message("app.project.setRoot", json{{"path", nullptr}}),
         "app.project.setRoot: the argument \"path\" must be a string"},
        {dispatchOf(json{{"type", "SetNameAction"}}),
         "app.dispatch SetNameAction: the argument \"name\" must be a string"},
        {dispatchOf(json{{"type", "SetProjectRootAction"}}),
         "app.dispatch SetProjectRootAction: the argument \"path\" must be a string or null"},
        {dispatchOf(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 4}, {"breed", "a"}}}}),
         "app.dispatch SetBreedSlotAction slot: the argument \"genus\" must be an integer from 0 to 3"},
        {dispatchOf(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 0}, {"breed", "ab"}}}}),
         "app.dispatch SetBreedSlotAction slot: the argument \"breed\" must be one letter"},
        {dispatchOf(json{{"type", "SetGenomeAction"}, {"gender", 3}, {"genomeFile", nullptr}}),
         "app.dispatch SetGenomeAction: the argument \"gender\" must be an integer from 0 to 2"},
        {dispatchOf(json{{"type", "SetGenomeAction"}, {"gender", 0}, {"genomeFile", json{{"filename", "x"}}}}),
         "app.dispatch SetGenomeAction genomeFile: the argument \"filepath\" must be a string"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", "now"}}),
         "app.dispatch RequestCompileAction: the argument \"time\" must be a number"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", 1}, {"asSlot", "0b"}}),
         "app.dispatch RequestCompileAction: the argument \"asSlot\" must be an object"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", 1},
                         {"asSlot", json{{"genus", 4}, {"breed", "b"}}}}),
         "app.dispatch RequestCompileAction asSlot: the argument \"genus\" must be an integer from 0 to 3"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", 1},
                         {"asSlot", json{{"genus", 0}, {"breed", "?"}}}}),
         "app.dispatch RequestCompileAction asSlot: the argument \"breed\" must be one letter"},
        {dispatchOf(json{{"type", "RequestCompileAction"}, {"outputFile", "/tmp/x.agents"}, {"time", 1},
                         {"asSlot", json{{"genus", 0}}}}),
         "app.dispatch RequestCompileAction asSlot: the argument \"breed\" must be a string"},
    };
    // Counted after the hello, which has already pushed the first state, so any growth from here
    // on comes from a rejected message.
    const auto eventsBefore = events.size();
    // Kept to compare identity afterwards: the rejected project root messages must leave the same
    // file system object in place.
    const auto fileSystem = projectFiles->vfs();
    for (const auto& [bad, text] : cases) {
        EXPECT_EQ(rejected(send(bad)), text) << bad.dump();
    }
    // An unchanged count means that no rejected action altered the state, as a change would have
    // been pushed as an event.
    EXPECT_EQ(events.size(), eventsBefore);
    EXPECT_TRUE(window.titles.empty());
    EXPECT_TRUE(window.exitCodes.empty());
    EXPECT_TRUE(dialogs.opened.empty());
    // The host still has the title it started with, so the malformed setTitle did not reach it.
    EXPECT_EQ(temp.host.title(), "Ovicraft");
    // The write to this path failed on its data, not its path, so the arguments must be checked
    // before the file is created. The config file below is absent for a like reason: a refused
    // setting must not be saved.
    EXPECT_FALSE(std::filesystem::exists(temp.path("config/x")));
    EXPECT_FALSE(std::filesystem::exists(temp.path("config/ovicraft.config.json")));
    EXPECT_EQ(projectFiles->vfs(), fileSystem);
}

TEST_F(PageBridgeTest, OnlyTheLivePageSessionMayAct) {
    // Before any hello no session is open, so even a harmless query is refused.
    EXPECT_EQ(rejected(send(json{{"command", "host.os.platform"}})), "stale page session");
    hello();
    const auto first = bridge.session();
    EXPECT_EQ(resolved(call("host.os.platform")), "linux");
    // The session must match in full: one extra character makes it stale. A session of the wrong
    // type gets the same answer and not a separate message about its type.
    EXPECT_EQ(rejected(send(json{{"session", first + "0"}, {"command", "host.os.platform"}})), "stale page session");
    EXPECT_EQ(rejected(send(json{{"session", 1}, {"command", "host.os.platform"}})), "stale page session");

    // A page loaded again says hello again: the page from before may no longer act.
    hello();
    // The fixture's call reads the session anew each time, so the old one has to be kept in
    // "first" to speak as the earlier page.
    EXPECT_NE(bridge.session(), first);
    EXPECT_EQ(rejected(send(json{{"session", first}, {"command", "app.dispatch"},
                                 {"args", json{{"action", json{{"type", "SetNameAction"}, {"name", "Old"}}}}}})),
              "stale page session");
    // The rejection text alone would not prove that nothing happened. The name in the latest state
    // is still null, so the action did not reach the store.
    EXPECT_EQ(eventsNamed("state").back()["name"], nullptr);
}

TEST_F(PageBridgeTest, HelloPushesTheStateAndEachDispatchedChangePushesOneMore) {
    // The fixture's dispatch returns the rejection's text, or an empty string when the action was
    // accepted, which is what the later calls compare with.
    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "Early"}}), "stale page session");
    EXPECT_TRUE(events.empty());

    hello();
    ASSERT_EQ(eventsNamed("state").size(), 1u);
    // The state pushed by the hello is a full picture of an untouched store. Values not yet set
    // arrive as null and not as absent keys or zeros, and "missing" already lists something.
    const auto initial = eventsNamed("state").front();
    EXPECT_EQ(initial["name"], nullptr);
    EXPECT_EQ(initial["genomeGenus"], 0);
    EXPECT_EQ(initial["compiling"], false);
    EXPECT_EQ(initial["spriteFileCount"], nullptr);
    EXPECT_EQ(initial["availableSlots"], json::array());
    EXPECT_TRUE(initial["missing"].is_array() && !initial["missing"].empty());

    EXPECT_EQ(dispatch(json{{"type", "SetNameAction"}, {"name", "Spotted Norn"}}), "");
    ASSERT_EQ(eventsNamed("state").size(), 2u);
    EXPECT_EQ(eventsNamed("state").back()["name"], "Spotted Norn");

    EXPECT_EQ(dispatch(json{{"type", "SetBreedSlotAction"}, {"slot", json{{"genus", 1}, {"breed", "q"}}}}), "");
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeAction"},
                            {"gender", 0},
                            {"genomeFile", json{{"filename", ""}, {"filepath", "resource:genomes/cfe.gen"}}}}),
              "");
    // The genus is sent as 2.0 on purpose: a number with a fraction part of zero passes as an
    // integer and comes back as 2, whereas 1.5 and 9.5 are rejected in the test of malformed
    // messages.
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeGenus"}, {"genus", 2.0}}), "");
    const auto last = eventsNamed("state").back();
    // The breed slot keeps genus 1 although the genome's genus is now 2, so the two are held
    // apart.
    EXPECT_EQ(last["breedSlot"], (json{{"genus", 1}, {"breed", "q"}}));
    EXPECT_EQ(last["genomeGenus"], 2);
    // The path comes back as sent. The filename was sent empty, and the one filled in joins the
    // lower-cased name, with a dot for its space, to the "cfe.gen" that ends this path.
    EXPECT_EQ(last["defaultGenomeFile"]["filepath"], "resource:genomes/cfe.gen");
    // The name the program made up for the genome, marked as automatic.
    EXPECT_EQ(last["defaultGenomeFile"]["filename"], ":ettin.spotted.norn.cfe.gen");
    // One from the hello and one for each of the four accepted actions: name, slot, genome and
    // genus.
    EXPECT_EQ(eventsNamed("state").size(), 5u);

    // A change that changes nothing is not pushed.
    EXPECT_EQ(dispatch(json{{"type", "SetGenomeGenus"}, {"genus", 2}}), "");
    EXPECT_EQ(eventsNamed("state").size(), 5u);
}

TEST_F(PageBridgeTest, LogLinesReachThePageFromAnyThreadOnceItSaidHello) {
    // Logged while no page is connected, so it must stay with the capture and not be kept back for
    // the page: the list compared after the hello does not contain it.
    log::Log::w("%DEBUG%before the page");
    loop.runUntilIdle();
    EXPECT_TRUE(eventsNamed("log").empty());
    EXPECT_EQ(capture.messages("warning"), std::vector<std::string>{"%DEBUG%before the page"});

    hello();
    // Logs from a second thread, and the join makes sure this line is in before the error below,
    // which gives the two events a fixed order. The percent sign in the text must come through as
    // it is, and the debug level shows up as the "%DEBUG%" in front.
    std::thread worker([] { log::Log::iWith(log::LOG_DEBUG, "Inlining 100%", {.color = log::LoggerColor::GREEN}); });
    worker.join();
    log::Log::e("Failed to compile egg");
    // Gives the loop its turn before the events are read, so that lines handed over from the
    // worker have reached the page.
    loop.runUntilIdle();
    EXPECT_EQ(eventsNamed("log"),
              (std::vector<json>{
                  json{{"type", "info"}, {"text", "%DEBUG%Inlining 100%"}, {"color", "GREEN"}, {"replace", false}},
                  json{{"type", "error"}, {"text", "Failed to compile egg"}, {"color", nullptr}, {"replace", false}}}));
    // Still just the warning from before the hello: from then on lines go to the page in place of
    // the sink that the capture records.
    EXPECT_EQ(capture.entries().size(), 1u);
}

TEST_F(PageBridgeTest, FileNamesStayDataInAsciiEventsEvenWhenTheyAreNotUtf8) {
    // Combines markup, both kinds of quote and the byte 0xFF, which cannot occur in UTF-8, in a
    // name that Linux accepts for a folder.
    const std::string hostile = "<img src=x onerror=alert(1)>\xff\"'";
    std::filesystem::create_directories(temp.path(hostile));
    // Grants the folder straight on the host's scope, which spares the test a dialog round before
    // it sets the project root.
    temp.host.scope().allowDirectory(temp.path(hostile), true);
    hello();
    EXPECT_EQ(dispatch(json{{"type", "SetProjectRootAction"}, {"path", temp.path(hostile)}}), "");
    ovicraft::testing::runUntilIdle(loop, tasks);
    log::Log::i("Scanning " + hostile);
    loop.runUntilIdle();

    // Looks at the raw texts and not the parsed events, because parsing turns escapes back into
    // characters and would hide whether the text itself was plain ASCII.
    for (const auto& text : eventTexts) EXPECT_TRUE(isAscii(text)) << text;
    // The single bad byte becomes U+FFFD, written here as its three UTF-8 bytes EF BF BD.
    // Everything around it stays as it was: the markup is neither stripped nor escaped as HTML, so
    // it is the page's part to show it as text.
    const std::string shown = temp.path("<img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
    EXPECT_EQ(eventsNamed("state").back()["projectFolder"], shown);
    EXPECT_EQ(eventsNamed("log").back()["text"], "Scanning <img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
    // A rejection naming such a path is valid text as well.
    EXPECT_EQ(rejected(call("host.fs.readBytes", json{{"path", "/nowhere/" + hostile}})),
              "path not allowed on the configured scope: /nowhere/<img src=x onerror=alert(1)>\xEF\xBF\xBD\"'");
}

}  // namespace
}  // namespace ovicraft::desktop
