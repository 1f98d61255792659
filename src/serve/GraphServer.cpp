#include "serve/GraphServer.h"

#include "automation/Graph3DCtrl.h"
#include "commands/RenderCommand.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/control/ControlSite.h"
#include "serve/PageHtml.h"
#include "serve/PageInput.h"
#include "serve/PngEncoder.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/random.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::string NewAccessToken() {
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        throw std::runtime_error("no random bytes for the access token");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0xF];
    }
    return token;
}

namespace {

// The size a frame has before the page tells its own.
constexpr platform::Size kDefaultFrameSize{640, 480};
// The largest request head a page may send.
constexpr uint32_t kMaxRequestHead = 8192;

// Compares in a time that does not depend on where the strings differ.
bool SameToken(std::string_view given, std::string_view token) {
    if (given.size() != token.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

// The path of a request target and the value of its `token` parameter, if any.
std::pair<std::string_view, std::string_view> SplitTarget(std::string_view target) {
    const size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    if (question == std::string_view::npos)
        return {path, {}};
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view parameter = query.substr(0, amp);
        if (parameter.starts_with("token="))
            return {path, parameter.substr(6)};
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return {path, {}};
}

// A container that records only whether the control asked to be redrawn.
class FrameSite : public platform::ControlSite {
public:
    void InvalidateControl(const platform::Rect*) override { invalidated = true; }
    bool AmbientUserMode() const override { return true; }
    uint32_t AmbientBackColor() const override { return 0x80000005; }
    void OnPropertyChanged(int32_t) override {}
    void OnEvent(int32_t, std::vector<platform::Variant>&) override {}
    void OnModified() override {}

    bool invalidated = true;
};

// What a frame carries: its description as a text message, then the PNG image.
struct Frame {
    std::string header;
    std::string png;
};

class SocketSession;

} // namespace

struct ServerState {
    CGraph3DCtrl& control;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::string token = NewAccessToken();
    std::string url;
    // Written by the network thread, read by the render thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PageInput> inputs;
    bool viewerJoined = false;
    bool stopping = false;
    // Network thread only.
    std::vector<std::weak_ptr<SocketSession>> sessions;

    explicit ServerState(CGraph3DCtrl& c) : control(c) {}

    void Push(std::optional<PageInput> input, bool joined) {
        {
            const std::lock_guard lock(mutex);
            if (input)
                inputs.push_back(*input);
            viewerJoined = viewerJoined || joined;
        }
        wake.notify_one();
    }
    void Broadcast(const std::shared_ptr<const Frame>& frame);
};

namespace {

// One page's socket: reads its input, writes the newest frame. A bad message closes it alone.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(tcp::socket socket, std::shared_ptr<ServerState> state)
        : socket_(std::move(socket)), state_(std::move(state)) {}

    void Accept(http::request<http::empty_body> request) {
        socket_.read_message_max(kMaxPageMessage);
        socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error)
                return;
            self->state_->sessions.push_back(self);
            self->state_->Push(std::nullopt, true);
            self->Read();
        });
    }

    // Sends the frame after the one being written; a frame still waiting is replaced, so a slow
    // page gets the newest image, not a backlog.
    void Send(std::shared_ptr<const Frame> frame) {
        waiting_ = std::move(frame);
        if (!writing_)
            WriteNext();
    }

private:
    void Read() {
        socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, size_t) {
            self->OnRead(error);
        });
    }

    void OnRead(beast::error_code error) {
        if (error)
            return;
        const std::string message = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        const std::optional<PageInput> input =
            socket_.got_text() ? ParsePageInput(message) : std::nullopt;
        if (!input) {
            socket_.async_close(websocket::close_code::policy_error,
                                [self = shared_from_this()](beast::error_code) {});
            return;
        }
        state_->Push(input, false);
        Read();
    }

    void WriteNext() {
        if (!waiting_)
            return;
        writing_ = std::exchange(waiting_, nullptr);
        socket_.text(true);
        socket_.async_write(asio::buffer(writing_->header),
                            [self = shared_from_this()](beast::error_code error, size_t) {
                                if (error)
                                    return;
                                self->socket_.binary(true);
                                self->socket_.async_write(asio::buffer(self->writing_->png),
                                                          [self](beast::error_code e, size_t) {
                                                              self->writing_ = nullptr;
                                                              if (!e)
                                                                  self->WriteNext();
                                                          });
                            });
    }

    websocket::stream<tcp::socket> socket_;
    std::shared_ptr<ServerState> state_;
    beast::flat_buffer buffer_;
    std::shared_ptr<const Frame> writing_;
    std::shared_ptr<const Frame> waiting_;
};

// One HTTP request: the page, or the upgrade to the socket; anything else is refused.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<ServerState> state)
        : socket_(std::move(socket)), state_(std::move(state)) {
        parser_.header_limit(kMaxRequestHead);
        parser_.body_limit(0);
    }

    void Start() {
        http::async_read(socket_, buffer_, parser_,
                         [self = shared_from_this()](beast::error_code error, size_t) {
                             if (!error)
                                 self->Answer(self->parser_.release());
                         });
    }

private:
    void Answer(http::request<http::empty_body> request) {
        const auto [path, given] =
            SplitTarget(std::string_view(request.target().data(), request.target().size()));
        const bool allowed = SameToken(given, state_->token);
        if (path == "/socket" && allowed && websocket::is_upgrade(request)) {
            std::make_shared<SocketSession>(std::move(socket_), state_)->Accept(std::move(request));
            return;
        }
        if (request.method() != http::verb::get)
            Reply(http::status::method_not_allowed, "text/plain", "only GET\n");
        else if (path != "/" && path != "/socket")
            Reply(http::status::not_found, "text/plain", "not found\n");
        else if (!allowed)
            Reply(http::status::forbidden, "text/plain", "a valid token is needed\n");
        else if (path == "/")
            Reply(http::status::ok, "text/html; charset=utf-8", std::string(kPageHtml));
        else
            Reply(http::status::bad_request, "text/plain", "a WebSocket upgrade is needed\n");
    }

    void Reply(http::status status, const char* type, std::string body) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, type);
        response->set(http::field::cache_control, "no-store");
        // The page runs nothing from elsewhere and may be framed by no other site.
        response->set("Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "img-src blob:; connect-src 'self'; frame-ancestors 'none'");
        response->keep_alive(false);
        response->body() = std::move(body);
        response->prepare_payload();
        http::async_write(socket_, *response,
                          [self = shared_from_this(), response](beast::error_code, size_t) {
                              beast::error_code ignored;
                              self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    tcp::socket socket_;
    std::shared_ptr<ServerState> state_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
};

void AcceptNext(const std::shared_ptr<ServerState>& state) {
    state->acceptor.async_accept([state](beast::error_code error, tcp::socket socket) {
        if (error)
            return;
        // A frame goes out as a short header and then its image: with Nagle's algorithm the
        // image would wait for the header's acknowledgement, which the page delays (40 ms).
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpSession>(std::move(socket), state)->Start();
        AcceptNext(state);
    });
}

// Applies the pages' input in order. Runs of moves and of wheel turns between other input are
// merged, as they arrived while a frame rendered: the control sees the last position, and the
// wheel's sum while it stays within the 16 bits the control reads.
class InputApplier {
public:
    explicit InputApplier(CGraph3DCtrl& control) : control_(control) {}

    void Apply(const PageInput& input) {
        using Kind = PageInput::Kind;
        switch (input.kind) {
        case Kind::kMove:
            FlushWheel();
            move_ = input;
            return;
        case Kind::kWheel:
            FlushMove();
            if (wheel_ && wheel_->keyState == input.keyState &&
                std::abs(wheel_->rotation + input.rotation) <= INT16_MAX &&
                !(input.keyState & platform::kKeyStateShift)) {
                wheel_->rotation += input.rotation;
                wheel_->point = input.point;
                return;
            }
            FlushWheel();
            wheel_ = input;
            return;
        default:
            Flush();
            ApplyAtOnce(input);
        }
    }

    void Flush() {
        FlushMove();
        FlushWheel();
    }

    std::optional<platform::Size> TakeSize() { return std::exchange(size_, std::nullopt); }

private:
    void FlushMove() {
        if (const std::optional<PageInput> move = std::exchange(move_, std::nullopt))
            control_.OnMouseMove(move->keyState, move->point);
    }
    void FlushWheel() {
        if (const std::optional<PageInput> wheel = std::exchange(wheel_, std::nullopt))
            control_.OnMouseWheel(wheel->rotation, wheel->keyState, wheel->point);
    }

    void ApplyAtOnce(const PageInput& input) {
        using Kind = PageInput::Kind;
        switch (input.kind) {
        case Kind::kDown:
            control_.OnMouseDown(input.button, input.keyState, input.point);
            break;
        case Kind::kUp:
            control_.OnMouseUp(input.button, input.keyState, input.point);
            break;
        case Kind::kDoubleClick:
            control_.OnMouseDoubleClick(input.button, input.keyState, input.point);
            break;
        case Kind::kKeyDown:
            if (input.keyCode)
                control_.OnKeyDown(*input.keyCode, input.keyState);
            if (input.character)
                control_.OnCharacter(input.character, input.keyState);
            break;
        case Kind::kKeyUp:
            if (input.keyCode)
                control_.OnKeyUp(*input.keyCode, input.keyState);
            break;
        case Kind::kSize:
            size_ = input.size;
            break;
        case Kind::kMove:
        case Kind::kWheel:
            break;
        }
    }

    CGraph3DCtrl& control_;
    std::optional<PageInput> move_;
    std::optional<PageInput> wheel_;
    std::optional<platform::Size> size_;
};

std::string FrameHeader(CGraph3DCtrl& control, platform::Size size, uint64_t number) {
    std::ostringstream header;
    header.imbue(std::locale::classic());
    header.precision(17);
    const CVornGraph3DFrame& graph = *control.GetGraphFrame();
    header << "{\"frame\":" << number << ",\"width\":" << size.cx << ",\"height\":" << size.cy
           << ",\"viewLatitude\":" << graph.GetViewLatitude()
           << ",\"viewLongitude\":" << graph.GetViewLongitude()
           << ",\"viewDistance\":" << graph.GetViewDistance() << "}";
    return header.str();
}

} // namespace

void ServerState::Broadcast(const std::shared_ptr<const Frame>& frame) {
    std::erase_if(sessions, [](const std::weak_ptr<SocketSession>& s) { return s.expired(); });
    for (const std::weak_ptr<SocketSession>& weak : sessions)
        if (const std::shared_ptr<SocketSession> session = weak.lock())
            session->Send(frame);
}

GraphServer::GraphServer(CGraph3DCtrl& control, const std::string& address, uint16_t port)
    : state_(std::make_shared<ServerState>(control)) {
    beast::error_code error;
    const asio::ip::address ip = asio::ip::make_address(address, error);
    if (error)
        throw std::runtime_error("not an IP address: " + address);
    const tcp::endpoint endpoint(ip, port);
    state_->acceptor.open(endpoint.protocol(), error);
    if (!error)
        state_->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        state_->acceptor.bind(endpoint, error);
    if (!error)
        state_->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("cannot listen on " + address + " port " + std::to_string(port) +
                                 ": " + error.message());
    const std::string host = ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
    state_->url = "http://" + host + ":" +
                  std::to_string(state_->acceptor.local_endpoint().port()) +
                  "/?token=" + state_->token;
}

GraphServer::~GraphServer() = default;

std::string GraphServer::Url() const {
    return state_->url;
}

void GraphServer::Run(std::ostream& errors) {
    ServerState& state = *state_;
    FrameSite site;
    platform::ControlSite* previousSite = state.control.GetSite();
    state.control.SetSite(&site);

    asio::signal_set signals(state.io, SIGINT, SIGTERM);
    signals.async_wait([&state](beast::error_code, int) {
        {
            const std::lock_guard lock(state.mutex);
            state.stopping = true;
        }
        state.wake.notify_one();
        state.io.stop();
    });
    AcceptNext(state_);
    std::thread network([&state] { state.io.run(); });

    InputApplier applier(state.control);
    platform::Size size = kDefaultFrameSize;
    uint64_t frameNumber = 0;
    bool reportedFailure = false;
    for (;;) {
        std::deque<PageInput> inputs;
        bool joined = false;
        {
            std::unique_lock lock(state.mutex);
            state.wake.wait(lock, [&] {
                return state.stopping || state.viewerJoined || !state.inputs.empty();
            });
            if (state.stopping)
                break;
            inputs.swap(state.inputs);
            joined = std::exchange(state.viewerJoined, false);
        }
        for (const PageInput& input : inputs)
            applier.Apply(input);
        applier.Flush();
        const std::optional<platform::Size> resized = applier.TakeSize();
        if (resized && *resized != size) {
            size = *resized;
            site.invalidated = true;
        }
        if (!site.invalidated && !joined)
            continue;
        std::ostringstream renderErrors;
        const std::optional<platform::Bitmap> image =
            RenderGraphImage(state.control, size, renderErrors);
        // Drawing resizes the control, which asks for a redraw that this frame already is.
        site.invalidated = false;
        if (!image) {
            if (!std::exchange(reportedFailure, true))
                errors << renderErrors.str() << std::flush;
            continue;
        }
        auto frame = std::make_shared<Frame>(
            Frame{FrameHeader(state.control, size, ++frameNumber), EncodePng(*image)});
        asio::post(state.io, [state = state_, frame] { state->Broadcast(frame); });
    }
    network.join();
    state.control.SetSite(previousSite);
}

} // namespace vorn
