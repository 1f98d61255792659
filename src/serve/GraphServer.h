#pragma once
// Serves one graph to web pages: an HTTP page and a WebSocket on one port, both behind a random
// token in the URL. The network runs on a thread of its own; the control lives on the thread
// that calls Run(), which applies the pages' input and renders the frames, so that all OpenGL
// work stays on one thread. Input that arrives while a frame renders is applied at once
// afterwards, with the pointer moves merged into the last one, so the view never lags behind.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace vorn {

class CGraph3DCtrl;
// What the network thread and the render thread share.
struct ServerState;

class GraphServer {
public:
    // Listens on address:port (0: a free port); throws std::runtime_error when it cannot.
    GraphServer(CGraph3DCtrl& control, const std::string& address, uint16_t port);
    ~GraphServer();
    GraphServer(const GraphServer&) = delete;
    GraphServer& operator=(const GraphServer&) = delete;

    // The page's address, with the token.
    std::string Url() const;
    // Serves until SIGINT or SIGTERM; render errors are written to `errors`.
    void Run(std::ostream& errors);

private:
    std::shared_ptr<ServerState> state_;
};

// 32 hexadecimal digits from the kernel's random source.
std::string NewAccessToken();

} // namespace vorn
