#pragma once
// Serves one graph to web pages: an HTTP page and a WebSocket on one port, both behind a random
// token in the URL. Every connected page sees the same graph, each in frames rendered at its own
// size and pixel ratio, and every page gets the graph's events. The network runs on a thread of
// its own; the control is used on the thread that calls Run(), which applies the pages' input
// and renders the frames, so that all OpenGL work of a pass stays on one thread. Input that
// arrives while frames render is applied at once afterwards, with the pointer moves merged into
// the last one, so the view never lags behind. Used by `vorn3d serve` and Python's Graph.serve().
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace vorn {

class CGraph3DCtrl;
// What the network thread and the render thread share.
struct ServerState;

// Serialises the server's use of the control with the other users of the control (a script's
// thread): Run() holds it while it applies input and renders, and never while it waits.
class ControlLock {
public:
    virtual ~ControlLock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// An HTTP client must have sent its request head within this time.
constexpr std::chrono::milliseconds kRequestTimeout{10000};
// A page's first frame waits this long for the page to tell its size, then comes at 640 x 480.
constexpr std::chrono::milliseconds kFirstFrameSizeWait{500};
// A socket that has not told its size within this time is closed.
constexpr std::chrono::milliseconds kSizeTimeout{10000};
// A socket from which nothing came for this long, not even the answer to a ping, is closed.
constexpr std::chrono::milliseconds kIdleTimeout{30000};

struct ServerOptions {
    std::string address = "127.0.0.1";
    // 0: a free port.
    uint16_t port = 0;
    // Lets any page embed the graph's page in a frame (a notebook); it still needs the token.
    bool allowFraming = false;
    // Null when the control has no other user.
    ControlLock* lock = nullptr;
    std::chrono::milliseconds requestTimeout = kRequestTimeout;
    std::chrono::milliseconds firstFrameSizeWait = kFirstFrameSizeWait;
    std::chrono::milliseconds sizeTimeout = kSizeTimeout;
    std::chrono::milliseconds idleTimeout = kIdleTimeout;
};

class GraphServer {
public:
    // Listens on the options' address and port; throws std::invalid_argument for an address that
    // is none, std::runtime_error when it cannot listen. From
    // here to the destructor the server is the control's container (its site) and receives its
    // events; both are made and undone where the control may be used (under the lock).
    GraphServer(CGraph3DCtrl& control, const ServerOptions& options);
    ~GraphServer();
    GraphServer(const GraphServer&) = delete;
    GraphServer& operator=(const GraphServer&) = delete;

    // The page's address, with the token.
    std::string Url() const;
    // Serves until Stop(); render errors are written to `errors`.
    void Run(std::ostream& errors);
    // Ends Run() soon; from any thread, also before Run() and more than once.
    void Stop();
    // SIGINT and SIGTERM stop the server (the command line); call before Run().
    void StopOnSignals();
    // Gives the control back to the site it had and disconnects the pages from its events, so
    // that the control may go away before the server does. Call after Stop(), where the control
    // is not in use: under the lock, or from Run()'s own thread while it unlocks. The destructor
    // does it when it was not done.
    void ReleaseControl();

private:
    std::unique_ptr<ServerState> state_;
};

// 32 hexadecimal digits from the kernel's random source.
std::string NewAccessToken();

} // namespace vorn
