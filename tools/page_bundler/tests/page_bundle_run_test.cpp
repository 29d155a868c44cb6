// The bundle run as the page runs it, by JavaScriptCore, the window's own script engine.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "page_bundler/page_bundler.hpp"
#include "page_bundler_fixture.hpp"

namespace ovicraft::tools {
namespace {

// Owns one engine context, whose globals last from one run() to the next, so a test can set up the
// page before the bundle and question it afterwards. Copying is deleted because a copy would
// release the same reference a second time.
class ScriptContext {
public:
    ScriptContext() : context_(jsc_context_new()) {}
    ~ScriptContext() { g_object_unref(context_); }
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // The value of the script as text, or "threw: MESSAGE".
    std::string run(const std::string& script) {
        JSCValue* value = jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size()));
        std::string text;
        if (JSCException* exception = jsc_context_get_exception(context_)) {
            text = std::string("threw: ") + jsc_exception_get_message(exception);
            // Without this the next run() would find the old exception and report it as its own.
            jsc_context_clear_exception(context_);
        } else {
            char* raw = jsc_value_to_string(value);
            text = raw;
            g_free(raw);
        }
        g_object_unref(value);
        return text;
    }

private:
    JSCContext* context_;
};

std::string fixtureBundle() { return bundlePage("main.js", readerOf(fixtureModules()), {"ovicraft.js", "js"}).script; }

TEST(PageBundleRun, RunsEachModuleOnceAfterItsImportsStrictlyAndInItsOwnScope) {
    ScriptContext page;
    // main.js imports b.js first, and b.js imports log.js and then a.js, so a.js runs before b.js
    // and main.js comes last. The count of 1 shows that b.js added to the shared Counter once.
    // Both a.js and b.js declare a top-level `secret`, which would clash in one scope.
    ASSERT_EQ(page.run(fixtureBundle()), "undefined");
    EXPECT_EQ(page.run("globalThis.result"),
              R"({"seen":["a","b","main"],"count":1,"numbers":[1,2],"thisAtTop":"undefined","strict":true})");
    // Nothing of the modules is left on the global object, and no table without WebDriver.
    EXPECT_EQ(page.run("[typeof secret, typeof note, typeof ovicraft$modules, typeof ovicraftModules].join()"),
              "undefined,undefined,undefined,undefined");
}

TEST(PageBundleRun, PublishesTheModulesFrozenOnlyUnderWebDriver) {
    ScriptContext page;
    // A bare engine context has no navigator, so the test makes one, and does so before the bundle
    // runs in the same context.
    page.run("globalThis.navigator = { webdriver: true };");
    ASSERT_EQ(page.run(fixtureBundle()), "undefined");
    EXPECT_EQ(page.run("Object.keys(ovicraftModules).sort().join()"), "a.js,b.js,log.js,main.js");
    EXPECT_EQ(page.run("ovicraftModules['log.js'].seen.join()"), "a,b,main");
    EXPECT_EQ(page.run("[Object.isFrozen(ovicraftModules), Object.isFrozen(ovicraftModules['a.js'])].join()"), "true,true");
    EXPECT_EQ(page.run("typeof ovicraftModules['a.js'].later"), "function");
}

}  // namespace
}  // namespace ovicraft::tools
