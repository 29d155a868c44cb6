#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/native_commands.hpp"

namespace ovicraft::desktop {

// The answer to one page message: a JSON result (the page's promise resolves with it) or a
// rejection text (the promise rejects with an Error of exactly that text).
using BridgeReply = host::CommandAnswer;
using ReplyFunction = std::function<void(BridgeReply)>;

// The reply of one message, shared by whoever may answer it: the first answer goes to the
// page, later ones are dropped, so a failure after an answer cannot answer twice. Rejection
// texts are made valid UTF-8 (a path in them may not be). UI loop only.
class PageReply {
public:
    explicit PageReply(ReplyFunction reply) : state_(std::make_shared<State>(State{std::move(reply), false})) {}

    void resolve(nlohmann::json result) const;
    void reject(const std::string& text) const;
    void answer(BridgeReply reply) const;
    bool answered() const { return state_->answered; }

private:
    struct State {
        ReplyFunction reply;
        bool answered;
    };
    std::shared_ptr<State> state_;
};

// The rejection text of the failure being handled (call it inside a catch): the project's own
// message, never a library's, which names only the command that failed.
std::string failureText(const std::string& command);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string validUtf8(const std::string& text);

}  // namespace ovicraft::desktop
