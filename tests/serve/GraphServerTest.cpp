#include "serve/GraphServer.h"

#include "automation/Graph3DCtrl.h"
#include "platform/control/ControlSite.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <sstream>
#include <string>
#include <thread>

namespace vorn {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A server on a thread of its own, stopped and joined at the end of the test.
class RunningServer {
public:
    explicit RunningServer(const ServerOptions& options)
        : server_(control_, options), thread_([this] { server_.Run(errors_); }) {}
    ~RunningServer() {
        server_.Stop();
        thread_.join();
    }

    uint16_t Port() const {
        const std::string url = server_.Url();
        const size_t colon = url.rfind(':');
        return static_cast<uint16_t>(std::stoi(url.substr(colon + 1)));
    }
    std::string Token() const { return server_.Url().substr(server_.Url().find("token=") + 6); }

private:
    platform::HeadlessControlSite site_;
    CGraph3DCtrl control_{&site_};
    GraphServer server_;
    std::ostringstream errors_;
    std::thread thread_;
};

// A client socket whose reads give up after a while, so that a server that keeps it open fails
// the test instead of hanging it.
tcp::socket Connect(asio::io_context& io, uint16_t port) {
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    const timeval limit{20, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return socket;
}

ServerOptions ShortTimeouts() {
    ServerOptions options;
    options.requestTimeout = 200ms;
    options.sizeTimeout = 400ms;
    options.firstFrameSizeWait = 100ms;
    return options;
}

TEST(GraphServerTest, AClientThatSendsNoWholeRequestIsClosed) {
    const RunningServer server(ShortTimeouts());
    for (const std::string sent : {"", "GET /?token=", "GET / HTTP/1.1\r\nHost: x\r\n"}) {
        asio::io_context io;
        tcp::socket socket = Connect(io, server.Port());
        asio::write(socket, asio::buffer(sent));
        char byte = 0;
        beast::error_code error;
        socket.read_some(asio::buffer(&byte, 1), error);
        EXPECT_EQ(error, asio::error::eof) << "after sending \"" << sent << "\"";
    }
}

TEST(GraphServerTest, ASocketThatNeverTellsItsSizeGetsAFrameAndIsThenClosed) {
    const RunningServer server(ShortTimeouts());
    asio::io_context io;
    websocket::stream<tcp::socket> ws(Connect(io, server.Port()));
    ws.handshake("127.0.0.1", "/socket?token=" + server.Token());
    beast::flat_buffer buffer;
    beast::error_code error;
    std::string firstText;
    while (!error) {
        ws.read(buffer, error);
        if (!error && ws.got_text() && firstText.empty())
            firstText = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
    }
    // The first frame came at the size a page has that told none.
    EXPECT_NE(firstText.find(R"("width":640,"height":480)"), std::string::npos) << firstText;
    EXPECT_EQ(error, websocket::error::closed) << error.message();
    EXPECT_EQ(ws.reason().code, websocket::close_code::policy_error);
}

} // namespace
} // namespace vorn
