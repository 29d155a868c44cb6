/*
 * Carries messages between the page and the core. An incoming message is checked, matched to a
 * member function by its command name and run, and what that function throws becomes a rejection.
 * In the other direction store updates and compile events go out as events, but only once hello
 * has set a session id; until then they are dropped, and just the latest state is kept for the
 * first push.
 */
#include "desktop/bridge/page_bridge.hpp"

#include <iomanip>
#include <random>
#include <sstream>

#include "desktop/bridge/state_json.hpp"

namespace ovicraft::desktop {

namespace {

using nlohmann::json;

constexpr std::string_view HELLO = "bridge.hello";

std::string newSessionId() {
    std::random_device random;
    std::ostringstream id;
    // setw applies to one insertion only, so it is set again for each draw. The padding keeps
    // leading zeros: 0x2a is written as 0000002a.
    for (int i = 0; i < 4; ++i) id << std::hex << std::setw(8) << std::setfill('0') << random();
    return id.str();
}

}  // namespace

const PageBridge::Command* PageBridge::commandNamed(std::string_view name) {
    static const Command hello = &PageBridge::hello;
    if (name == HELLO) return &hello;
    for (const auto* table : {&hostServices(), &appCommands()}) {
        if (const auto found = table->find(name); found != table->end()) return &found->second;
    }
    return nullptr;
}

PageBridge::PageBridge(BridgeServices services, EventSink sink)
    : services_(services), sink_(std::move(sink)), logSink_(services.loop) {
    unsubscribe_ = services_.store.subscribe([this](const state::StatePtr& state, const state::Dispatch& dispatch) {
        state_ = state;
        dispatch_ = dispatch;
        pushState();
    });
    removeCompileListener_ = services_.store.compilerListeners().addListener(
        [this](const state::CompileEggAction& action) { emit("compile", compileEventToJson(action)); });
}

PageBridge::~PageBridge() {
    *alive_ = false;
    // The dialog was given a callback that captures this bridge, so it must let go of it before
    // the bridge is gone.
    if (services_.verification != nullptr) services_.verification->connect(nullptr);
    removeCompileListener_();
    unsubscribe_();
}

void PageBridge::emit(std::string_view name, const json& data) {
    if (session_.empty()) return;
    sink_(eventText(name, data));
}

void PageBridge::pushState() {
    if (state_) emit("state", stateToJson(*state_, services_.store.eggCompiler().isCompiling(), images_));
}

void PageBridge::handle(const json& message, ReplyFunction replyFunction) {
    const PageReply reply(std::move(replyFunction));
    if (!message.is_object()) return reply.reject("a bridge message must be an object");
    const auto commandField = message.find("command");
    if (commandField == message.end() || !commandField->is_string()) {
        return reply.reject("a bridge message's \"command\" must be a string");
    }
    const auto& name = commandField->get_ref<const std::string&>();
    const auto* command = commandNamed(name);
    if (command == nullptr) return reply.reject("command " + name + " not found");

    // hello is exempt because it is what creates the session. An empty session_ is tested by
    // itself, or a message with an empty "session" would match before the first hello.
    if (name != HELLO) {
        const auto session = message.find("session");
        if (session_.empty() || session == message.end() || !session->is_string() || *session != session_) {
            return reply.reject("stale page session");
        }
    }
    static const json NO_ARGUMENTS = json::object();
    const auto argsField = message.find("args");
    const json& args = argsField == message.end() ? NO_ARGUMENTS : *argsField;
    if (!args.is_object()) return reply.reject(name + ": the message's \"args\" must be an object");

    try {
        (this->*(*command))(MessageFields(args, name), reply);
    } catch (...) {
        reply.reject(failureText(name));
    }
}

void PageBridge::onWorker(const std::string& command, const PageReply& reply, std::function<json()> work) {
    // Captures the loop and copies instead of this, so the task can finish after the bridge has
    // ended. Exceptions become an answer on the worker, and the reply is called only in the posted
    // step.
    services_.tasks.start([&loop = services_.loop, command, reply, work = std::move(work)] {
        BridgeReply answer;
        try {
            answer = work();
        } catch (...) {
            answer = host::CommandRejected{failureText(command)};
        }
        loop.post([reply, answer = std::move(answer)] { reply.answer(answer); });
    });
}

void PageBridge::hello(const MessageFields&, const PageReply& reply) {
    // Set first, since emit() drops events while the id is empty. A later hello replaces the id,
    // and messages that still carry the old one are rejected.
    session_ = newSessionId();
    const auto emitEvent = [this](std::string_view name, const json& data) { emit(name, data); };
    if (services_.verification != nullptr) services_.verification->connect(emitEvent);
    logSink_.connect(emitEvent);
    reply.resolve(json{{"session", session_}});
    pushState();
}

}  // namespace ovicraft::desktop
