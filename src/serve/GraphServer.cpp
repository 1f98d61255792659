#include "serve/GraphServer.h"

#include "automation/Graph3DCtrl.h"
#include "control/ControlRendering.h"
#include "core/Ref.h"
#include "graph/VornGraph3DFrame.h"
#include "platform/automation/DispatchObject.h"
#include "platform/control/ControlSite.h"
#include "platform/gl/GlContext.h"
#include "serve/EventMessage.h"
#include "serve/InputMerger.h"
#include "serve/JpegEncoder.h"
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
#include <deque>
#include <map>
#include <mutex>
#include <optional>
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
using Clock = std::chrono::steady_clock;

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

// The size a page's frames have when the page has not told its own in time.
constexpr platform::Size kDefaultFrameSize{640, 480};
// The largest request head a page may send.
constexpr uint32_t kMaxRequestHead = 8192;
// Events waiting for a slow page beyond this many are dropped, the oldest first: the page
// shows the last ones.
constexpr size_t kMaxWaitingEvents = 64;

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

// What a page's frames are drawn at: the control's size in the page's pixels, and the device
// pixels to one of those.
struct FrameGeometry {
    platform::Size size;
    double pixelRatio = 1;
    friend bool operator==(const FrameGeometry&, const FrameGeometry&) = default;
};

// What a frame carries: its description as a text message, then the image.
struct Frame {
    std::string header;
    std::string image;
};

class SocketSession;

// What the network thread hands to the render thread, in the order it happened.
struct Arrival {
    enum class Kind { kJoin, kLeave, kInput };
    Kind kind = Kind::kInput;
    uint64_t viewer = 0;
    std::weak_ptr<SocketSession> session;
    PageInput input;
};

} // namespace

struct ServerState {
    ServerState(CGraph3DCtrl& c, const ServerOptions& o) : control(c), options(o) {}

    CGraph3DCtrl& control;
    const ServerOptions options;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::optional<asio::signal_set> signals;
    const std::string token = NewAccessToken();
    std::string url;
    platform::ControlSite* previousSite = nullptr;
    std::unique_ptr<platform::ControlSite> site;
    uint32_t eventCookie = 0;
    bool controlReleased = false;

    // Shared by the threads, under the mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Arrival> arrivals;
    // The control asked to be redrawn (its own change, or a script's).
    bool invalidated = true;
    bool stopping = false;

    // Network thread only.
    std::vector<std::weak_ptr<SocketSession>> sessions;
    uint64_t lastViewer = 0;

    void Push(Arrival arrival) {
        {
            const std::lock_guard lock(mutex);
            arrivals.push_back(std::move(arrival));
        }
        wake.notify_one();
    }
    void NoteInvalidated() {
        {
            const std::lock_guard lock(mutex);
            invalidated = true;
        }
        wake.notify_one();
    }
    bool TakeInvalidated() {
        const std::lock_guard lock(mutex);
        return std::exchange(invalidated, false);
    }
    void Stop() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        io.stop();
    }
    // From any thread.
    void SendEvent(std::string message);
    void SendFrame(const std::weak_ptr<SocketSession>& session, std::shared_ptr<const Frame> frame);
};

namespace {

// The control's container while it is served: its requests to be redrawn wake the render loop.
class ServerSite : public platform::ControlSite {
public:
    explicit ServerSite(ServerState& state) : state_(state) {}
    void InvalidateControl(const platform::Rect*) override { state_.NoteInvalidated(); }
    bool AmbientUserMode() const override { return true; }
    uint32_t AmbientBackColor() const override { return 0x80000005; }
    void OnPropertyChanged(int32_t) override {}
    void OnEvent(int32_t, std::vector<platform::Variant>&) override {}
    void OnModified() override {}

private:
    ServerState& state_;
};

// An event sink connected to the control: the graph's own events go to every page.
class EventRelay : public platform::DispatchObject {
public:
    explicit EventRelay(ServerState& state) : state_(state) {}
    void AddRef() override { ++references_; }
    void Release() override {
        if (--references_ == 0)
            delete this;
    }
    platform::Variant Invoke(platform::DispatchId id, uint16_t,
                             std::vector<platform::Variant>& arguments) override {
        if (std::optional<std::string> message = EventMessage(id, arguments))
            state_.SendEvent(std::move(*message));
        return {};
    }

private:
    ServerState& state_;
    int32_t references_ = 1;
};

// One page's socket: reads its input, writes its events and its newest frame. A bad message
// closes it alone. Lives on the network thread.
class SocketSession : public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(tcp::socket socket, ServerState& state)
        : socket_(std::move(socket)), state_(state), sizeTimer_(state.io) {}

    void Accept(http::request<http::empty_body> request) {
        socket_.read_message_max(kMaxPageMessage);
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = state_.options.requestTimeout;
        timeouts.idle_timeout = state_.options.idleTimeout;
        timeouts.keep_alive_pings = true;
        socket_.set_option(timeouts);
        socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (!error)
                self->Join();
        });
    }

    // Events are sent in order before the next frame; a frame still waiting is replaced, so a
    // slow page gets the newest image, not a backlog.
    void SendFrame(std::shared_ptr<const Frame> frame) {
        waitingFrame_ = std::move(frame);
        WriteNext();
    }
    void SendEvent(std::shared_ptr<const std::string> message) {
        if (waitingEvents_.size() == kMaxWaitingEvents)
            waitingEvents_.pop_front();
        waitingEvents_.push_back(std::move(message));
        WriteNext();
    }

private:
    void Join() {
        viewer_ = ++state_.lastViewer;
        state_.sessions.push_back(weak_from_this());
        state_.Push({Arrival::Kind::kJoin, viewer_, weak_from_this(), {}});
        // A socket that never tells its size is not a page.
        sizeTimer_.expires_after(state_.options.sizeTimeout);
        sizeTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error && !self->sized_ && !self->left_)
                self->Close();
        });
        Read();
    }

    void Read() {
        socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, size_t) {
            self->OnRead(error);
        });
    }

    void OnRead(beast::error_code error) {
        if (error) {
            Leave();
            return;
        }
        const std::string message = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        const std::optional<PageInput> input =
            socket_.got_text() ? ParsePageInput(message) : std::nullopt;
        if (!input) {
            Close();
            return;
        }
        if (input->kind == PageInput::Kind::kSize && !std::exchange(sized_, true))
            sizeTimer_.cancel();
        state_.Push({Arrival::Kind::kInput, viewer_, {}, *input});
        Read();
    }

    void Close() {
        Leave();
        socket_.async_close(websocket::close_code::policy_error,
                            [self = shared_from_this()](beast::error_code) {});
    }

    void Leave() {
        if (std::exchange(left_, true))
            return;
        sizeTimer_.cancel();
        state_.Push({Arrival::Kind::kLeave, viewer_, {}, {}});
    }

    void WriteNext() {
        if (writing_ || left_)
            return;
        if (!waitingEvents_.empty()) {
            std::shared_ptr<const std::string> event = std::move(waitingEvents_.front());
            waitingEvents_.pop_front();
            WriteText(event, [](SocketSession& self) { self.FinishWrite(); });
            return;
        }
        if (!waitingFrame_)
            return;
        std::shared_ptr<const Frame> frame = std::exchange(waitingFrame_, nullptr);
        auto header = std::shared_ptr<const std::string>(frame, &frame->header);
        WriteText(header, [frame](SocketSession& self) {
            self.socket_.binary(true);
            self.socket_.async_write(
                asio::buffer(frame->image),
                [self = self.shared_from_this(), frame](beast::error_code error, size_t) {
                    if (!error)
                        self->FinishWrite();
                });
        });
    }

    template <class Then> void WriteText(std::shared_ptr<const std::string> text, Then then) {
        writing_ = true;
        socket_.text(true);
        socket_.async_write(asio::buffer(*text), [self = shared_from_this(), text,
                                                  then](beast::error_code error, size_t) {
            if (!error)
                then(*self);
        });
    }

    void FinishWrite() {
        writing_ = false;
        WriteNext();
    }

    websocket::stream<tcp::socket> socket_;
    ServerState& state_;
    beast::flat_buffer buffer_;
    asio::steady_timer sizeTimer_;
    uint64_t viewer_ = 0;
    bool sized_ = false;
    bool left_ = false;
    bool writing_ = false;
    std::deque<std::shared_ptr<const std::string>> waitingEvents_;
    std::shared_ptr<const Frame> waitingFrame_;
};

// One HTTP request: the page, or the upgrade to the socket; anything else is refused. A client
// that has not sent its request head in time is closed.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, ServerState& state)
        : stream_(std::move(socket)), state_(state) {
        parser_.header_limit(kMaxRequestHead);
        parser_.body_limit(0);
    }

    void Start() {
        stream_.expires_after(state_.options.requestTimeout);
        http::async_read(stream_, buffer_, parser_,
                         [self = shared_from_this()](beast::error_code error, size_t) {
                             if (!error)
                                 self->Answer(self->parser_.release());
                         });
    }

private:
    void Answer(http::request<http::empty_body> request) {
        const auto [path, given] =
            SplitTarget(std::string_view(request.target().data(), request.target().size()));
        const bool allowed = SameToken(given, state_.token);
        if (path == "/socket" && allowed && websocket::is_upgrade(request)) {
            stream_.expires_never();
            std::make_shared<SocketSession>(stream_.release_socket(), state_)
                ->Accept(std::move(request));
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
        // The page runs nothing from elsewhere; only a notebook's server frames it.
        response->set("Content-Security-Policy",
                      std::string("default-src 'none'; script-src 'unsafe-inline'; "
                                  "style-src 'unsafe-inline'; img-src blob:; connect-src 'self'; "
                                  "frame-ancestors ") +
                          (state_.options.allowFraming ? "*" : "'none'"));
        response->keep_alive(false);
        response->body() = std::move(body);
        response->prepare_payload();
        stream_.expires_after(state_.options.requestTimeout);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code, size_t) {
                              beast::error_code ignored;
                              self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    beast::tcp_stream stream_;
    ServerState& state_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
};

void AcceptNext(ServerState& state) {
    state.acceptor.async_accept([&state](beast::error_code error, tcp::socket socket) {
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

std::string FrameHeader(const CGraph3DCtrl& control, const platform::Bitmap& image,
                        const FrameGeometry& geometry, uint64_t number, bool jpeg) {
    const CVornGraph3DFrame& graph = *control.GetGraphFrame();
    return R"({"type":"frame","frame":)" + std::to_string(number) + R"(,"width":)" +
           std::to_string(image.Width()) + R"(,"height":)" + std::to_string(image.Height()) +
           R"(,"pixelRatio":)" + JsonNumber(geometry.pixelRatio) + R"(,"encoding":")" +
           (jpeg ? "jpeg" : "png") + R"(","viewLatitude":)" + JsonNumber(graph.GetViewLatitude()) +
           R"(,"viewLongitude":)" + JsonNumber(graph.GetViewLongitude()) + R"(,"viewDistance":)" +
           JsonNumber(graph.GetViewDistance()) + "}";
}

// The render thread's side: the pages it draws for, the input it applies, the frames it makes.
class RenderLoop {
public:
    RenderLoop(ServerState& state, std::ostream& errors)
        : state_(state), control_(state.control), merger_(state.control), errors_(errors) {}

    void Run() {
        for (;;) {
            std::deque<Arrival> arrivals;
            if (!Wait(arrivals))
                return;
            std::unique_lock<ControlLock> lock;
            if (state_.options.lock)
                lock = std::unique_lock<ControlLock>(*state_.options.lock);
            for (Arrival& arrival : arrivals)
                Take(arrival);
            merger_.Flush();
            GiveFallbackSizes();
            RenderFrames();
            // Another thread draws the control in turn (a script's): it binds the contexts.
            if (state_.options.lock)
                platform::ReleaseThreadGlContext();
        }
    }

private:
    struct Viewer {
        std::weak_ptr<SocketSession> session;
        Clock::time_point joined;
        std::optional<FrameGeometry> geometry;
        bool needsFrame = true;
        bool lastFrameJpeg = false;
    };

    // Waits for something to do; false when the server stops.
    bool Wait(std::deque<Arrival>& arrivals) {
        std::unique_lock lock(state_.mutex);
        const auto ready = [this] {
            return state_.stopping || !state_.arrivals.empty() || state_.invalidated;
        };
        if (const std::optional<Clock::time_point> due = NextFallback())
            state_.wake.wait_until(lock, *due, ready);
        else
            state_.wake.wait(lock, ready);
        if (state_.stopping)
            return false;
        arrivals.swap(state_.arrivals);
        return true;
    }

    std::optional<Clock::time_point> NextFallback() const {
        std::optional<Clock::time_point> due;
        for (const auto& [id, viewer] : viewers_)
            if (!viewer.geometry) {
                const Clock::time_point at = viewer.joined + state_.options.firstFrameSizeWait;
                due = due ? std::min(*due, at) : at;
            }
        return due;
    }

    void Take(Arrival& arrival) {
        switch (arrival.kind) {
        case Arrival::Kind::kJoin:
            viewers_[arrival.viewer] =
                Viewer{std::move(arrival.session), Clock::now(), std::nullopt};
            return;
        case Arrival::Kind::kLeave:
            EndDragOf(arrival.viewer);
            viewers_.erase(arrival.viewer);
            return;
        case Arrival::Kind::kInput:
            break;
        }
        const auto found = viewers_.find(arrival.viewer);
        if (found == viewers_.end())
            return;
        Viewer& viewer = found->second;
        if (arrival.input.kind == PageInput::Kind::kSize) {
            const FrameGeometry geometry{arrival.input.size, arrival.input.pixelRatio};
            viewer.needsFrame = viewer.needsFrame || viewer.geometry != geometry;
            viewer.geometry = geometry;
            return;
        }
        // Another page's input ends a run of merged moves or turns.
        if (arrival.viewer != lastSource_) {
            merger_.Flush();
            lastSource_ = arrival.viewer;
        }
        if (ReadsLayout(arrival.input)) {
            activeViewer_ = arrival.viewer;
            LayOutFor(viewer);
            lastPoint_ = arrival.input.point;
        }
        merger_.Apply(arrival.input);
    }

    // Whether the control reads the input's position against its layout: presses and
    // releases, drags, and every move where moves pick (track modes 0 and 1). The wheel, the
    // keys and the pointer passing over a page in track mode 20 do not, so that they draw no
    // frame to lay the control out for their page.
    bool ReadsLayout(const PageInput& input) const {
        using Kind = PageInput::Kind;
        switch (input.kind) {
        case Kind::kDown:
        case Kind::kUp:
        case Kind::kDoubleClick:
            return true;
        case Kind::kMove:
            return (input.keyState & platform::kKeyStateButtons) ||
                   control_.GetGraphFrame()->GetTrackMode() !=
                       CVornGraphFrameBase::kTrackZoomPanRotate;
        default:
            return false;
        }
    }

    // A page that goes while its button drags the view would leave the drag on for every other
    // page: the button goes up where that page's pointer was last.
    void EndDragOf(uint64_t viewer) {
        if (viewer != activeViewer_)
            return;
        merger_.Flush();
        if (Dragging())
            control_.OnMouseUp(platform::MouseButton::kLeft, 0, lastPoint_);
    }

    // The control takes a page's input in the layout of that page's frames: positions, the plot
    // area and picking all depend on it. A frame at the page's size lays it out exactly.
    void LayOutFor(const Viewer& viewer) {
        if (!viewer.geometry ||
            (laidOut_ == viewer.geometry && control_.GetControlSize() == laidOut_->size))
            return;
        merger_.Flush();
        Render(*viewer.geometry);
    }

    void GiveFallbackSizes() {
        const Clock::time_point now = Clock::now();
        for (auto& [id, viewer] : viewers_)
            if (!viewer.geometry && now >= viewer.joined + state_.options.firstFrameSizeWait)
                viewer.geometry = FrameGeometry{kDefaultFrameSize, 1};
    }

    // A frame for every page that needs one, drawn once for each size; the size of the page
    // that gave the last input last, so that the control stays laid out for it.
    void RenderFrames() {
        const bool dragging = Dragging();
        const bool invalidated = state_.TakeInvalidated();
        std::vector<FrameGeometry> geometries;
        for (auto& [id, viewer] : viewers_) {
            if (!viewer.geometry)
                continue;
            // The last frame of a drag is sent again without the loss of JPEG.
            viewer.needsFrame =
                viewer.needsFrame || invalidated || (viewer.lastFrameJpeg && !dragging);
            if (viewer.needsFrame && std::find(geometries.begin(), geometries.end(),
                                               *viewer.geometry) == geometries.end())
                geometries.push_back(*viewer.geometry);
        }
        const auto active = viewers_.find(activeViewer_);
        if (active != viewers_.end() && active->second.geometry)
            std::stable_partition(geometries.begin(), geometries.end(),
                                  [&](const FrameGeometry& geometry) {
                                      return geometry != *active->second.geometry;
                                  });
        for (const FrameGeometry& geometry : geometries)
            Render(geometry);
        // Drawing resizes the control, which asks for a redraw that these frames already are.
        state_.TakeInvalidated();
    }

    bool Dragging() const { return control_.GetGraphFrame()->GetView().IsDragging(); }

    // Draws a frame at `geometry` and sends it to every page at that size.
    void Render(const FrameGeometry& geometry) {
        const platform::Bitmap image =
            RenderControlImage(control_, geometry.size, 1, geometry.pixelRatio);
        laidOut_ = geometry;
        const Plot3DView& view = control_.GetGraphFrame()->GetView();
        if (view.ContextFailed()) {
            if (!std::exchange(reportedFailure_, true))
                errors_ << "error: the 3D scene could not be rendered ("
                        << view.ContextFailureText() << ")\n"
                        << std::flush;
            return;
        }
        const bool jpeg = Dragging();
        auto frame = std::make_shared<const Frame>(
            Frame{FrameHeader(control_, image, geometry, ++frameNumber_, jpeg),
                  jpeg ? EncodeJpeg(image) : EncodePng(image)});
        for (auto& [id, viewer] : viewers_)
            if (viewer.geometry == geometry) {
                viewer.needsFrame = false;
                viewer.lastFrameJpeg = jpeg;
                state_.SendFrame(viewer.session, frame);
            }
    }

    ServerState& state_;
    CGraph3DCtrl& control_;
    InputMerger merger_;
    std::ostream& errors_;
    std::map<uint64_t, Viewer> viewers_;
    // The page whose input the control took last in its layout, and the page of the last input.
    uint64_t activeViewer_ = 0;
    uint64_t lastSource_ = 0;
    platform::Point lastPoint_;
    std::optional<FrameGeometry> laidOut_;
    uint64_t frameNumber_ = 0;
    bool reportedFailure_ = false;
};

} // namespace

void ServerState::SendEvent(std::string message) {
    asio::post(io, [this, text = std::make_shared<const std::string>(std::move(message))] {
        std::erase_if(sessions, [](const std::weak_ptr<SocketSession>& s) { return s.expired(); });
        for (const std::weak_ptr<SocketSession>& weak : sessions)
            if (const std::shared_ptr<SocketSession> session = weak.lock())
                session->SendEvent(text);
    });
}

void ServerState::SendFrame(const std::weak_ptr<SocketSession>& session,
                            std::shared_ptr<const Frame> frame) {
    asio::post(io, [session, frame = std::move(frame)] {
        if (const std::shared_ptr<SocketSession> live = session.lock())
            live->SendFrame(frame);
    });
}

GraphServer::GraphServer(CGraph3DCtrl& control, const ServerOptions& options)
    : state_(std::make_unique<ServerState>(control, options)) {
    ServerState& state = *state_;
    beast::error_code error;
    const asio::ip::address ip = asio::ip::make_address(options.address, error);
    if (error)
        throw std::invalid_argument("not an IP address: " + options.address);
    const tcp::endpoint endpoint(ip, options.port);
    state.acceptor.open(endpoint.protocol(), error);
    if (!error)
        state.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        state.acceptor.bind(endpoint, error);
    if (!error)
        state.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("cannot listen on " + options.address + " port " +
                                 std::to_string(options.port) + ": " + error.message());
    const std::string host = ip.is_v6() ? "[" + ip.to_string() + "]" : ip.to_string();
    state.url = "http://" + host + ":" + std::to_string(state.acceptor.local_endpoint().port()) +
                "/?token=" + state.token;
    state.site = std::make_unique<ServerSite>(state);
    state.previousSite = control.GetSite();
    control.SetSite(state.site.get());
    const Ref<EventRelay> relay = MakeRef<EventRelay>(state);
    state.eventCookie = control.Advise(*relay);
}

GraphServer::~GraphServer() {
    ReleaseControl();
}

void GraphServer::ReleaseControl() {
    if (std::exchange(state_->controlReleased, true))
        return;
    state_->control.Unadvise(state_->eventCookie);
    state_->control.SetSite(state_->previousSite);
}

std::string GraphServer::Url() const {
    return state_->url;
}

void GraphServer::StopOnSignals() {
    ServerState& state = *state_;
    state.signals.emplace(state.io, SIGINT, SIGTERM);
    state.signals->async_wait([&state](beast::error_code error, int) {
        if (!error)
            state.Stop();
    });
}

void GraphServer::Stop() {
    state_->Stop();
}

void GraphServer::Run(std::ostream& errors) {
    ServerState& state = *state_;
    AcceptNext(state);
    std::thread network([&state] { state.io.run(); });
    RenderLoop(state, errors).Run();
    state.io.stop();
    network.join();
}

} // namespace vorn
