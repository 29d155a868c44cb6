/*
 * Funnels results and rejections into one answer step that lets the first through and cleans a
 * rejection's text before the stored callback gets it.
 */
#include "desktop/bridge/page_reply.hpp"

#include "errors/exception.hpp"

namespace ovicraft::desktop {

std::string failureText(const std::string& command) {
    try {
        throw;
    } catch (const Exception& failure) {
        return failure.what();
    } catch (...) {
        return command + " failed";
    }
}

std::string validUtf8(const std::string& text) {
    using nlohmann::json;
    // A dump that replaces bad bytes, then a parse that strips the quotes and escapes again.
    return json::parse(json(text).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

void PageReply::answer(BridgeReply reply) const {
    if (state_->answered) return;
    // Set before the callback runs, so an answer made from within it is dropped too.
    state_->answered = true;
    if (auto* rejected = std::get_if<host::CommandRejected>(&reply)) rejected->text = validUtf8(rejected->text);
    state_->reply(std::move(reply));
}

void PageReply::resolve(nlohmann::json result) const { answer(BridgeReply(std::move(result))); }

void PageReply::reject(const std::string& text) const { answer(host::CommandRejected{text}); }

}  // namespace ovicraft::desktop
