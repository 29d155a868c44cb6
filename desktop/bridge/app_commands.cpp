// The page's application commands ("app.*"): actions, settings, the project folder, glyphs.
#include "desktop/bridge/page_bridge.hpp"

#include "desktop/bridge/page_action.hpp"
#include "desktop/bridge/page_glyph.hpp"
#include "desktop/bridge/page_settings.hpp"
#include "glyphs/load_bitmap_glyph.hpp"
#include "state/project_read_file.hpp"

namespace ovicraft::desktop {

using nlohmann::json;

const PageBridge::CommandTable& PageBridge::appCommands() {
    static const CommandTable table{
        {"app.dispatch", &PageBridge::dispatchAction},
        {"app.settings.get", &PageBridge::getSetting},
        {"app.settings.set", &PageBridge::setSetting},
        {"app.project.setRoot", &PageBridge::setProjectRoot},
        {"app.glyph.render", &PageBridge::renderGlyph},
        {"app.glyph.pickPicture", &PageBridge::pickPicture},
    };
    return table;
}

GlyphSources PageBridge::glyphSources() {
    return GlyphSources{state_.get(), state::projectReadFile(services_.projectFiles), images_};
}

void PageBridge::dispatchAction(const MessageFields& args, const PageReply& reply) {
    auto action = pageActionFromJson(args.object("action"), glyphSources());
    dispatch_(std::move(action));
    reply.resolve(nullptr);
}

void PageBridge::getSetting(const MessageFields& args, const PageReply& reply) {
    const auto setting = pageSetting(args.string("key"), args.command());
    onWorker(args.command(), reply, [&settings = services_.settings, get = setting.get] {
        const auto value = (settings.*get)();
        return value ? json(*value) : json(nullptr);
    });
}

void PageBridge::setSetting(const MessageFields& args, const PageReply& reply) {
    const auto setting = pageSetting(args.string("key"), args.command());
    onWorker(args.command(), reply, [&settings = services_.settings, set = setting.set, value = args.path("value")] {
        return json((settings.*set)(value));
    });
}

void PageBridge::setProjectRoot(const MessageFields& args, const PageReply& reply) {
    services_.projectFiles->setProjectRoot(args.path("path"));
    reply.resolve(nullptr);
}

void PageBridge::renderGlyph(const MessageFields& args, const PageReply& reply) {
    // The state's own object, when it is that glyph: the preview and the compile share its caches.
    auto glyph = stateGlyphOr(state_.get(), glyphFromJson(args.object("glyph"), args.command(), glyphSources()));
    onWorker(args.command(), reply, [glyph = std::move(glyph)] { return glyphPreviewJson(glyph); });
}

void PageBridge::pickPicture(const MessageFields& args, const PageReply& reply) {
    const auto male = args.boolean("male");
    auto path = args.path("path");
    auto filename = args.string("filename");
    std::weak_ptr<bool> alive = alive_;
    services_.tasks.start([this, alive, male, path = std::move(path), filename = std::move(filename), reply,
                           readFile = state::projectReadFile(services_.projectFiles), session = session_,
                           command = args.command(), &loop = services_.loop]() mutable {
        std::optional<glyphs::BitmapGlyph> glyph;
        try {
            // A picture that cannot be read or decoded is logged there, and the glyph stays.
            glyph = glyphs::loadBitmapGlyph(path, std::move(filename), readFile);
        } catch (...) {
            return loop.post([reply, text = failureText(command)] { reply.reject(text); });
        }
        if (!glyph) return loop.post([reply] { reply.resolve(nullptr); });
        // `this` is used only on the loop, and only while the bridge lives.
        loop.post([this, alive, male, reply, session, glyph = std::move(*glyph)] {
            if (alive.expired()) return;
            // A page loaded since the pick began may not have its glyph changed by it.
            if (session != session_) return reply.reject("stale page session");
            dispatch_(state::SetGlyphAction{male, glyph});
            reply.resolve(glyphToJson(glyph, images_));
        });
    });
}

}  // namespace ovicraft::desktop
