#include "serve/GraphServer.h"

#include "automation/Graph3DCtrl.h"
#include "platform/control/ControlSite.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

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

// How long a client waits for the server to end its socket: a server that keeps it open fails
// the test instead of hanging it.
constexpr auto kClientPatience = 20s;

tcp::socket Connect(asio::io_context& io, uint16_t port) {
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    return socket;
}

// How a socket's reading ended: the error of the first read that failed, or timed_out when the
// server kept it open. The first text message read is kept.
class ReadUntilEnd {
public:
    ReadUntilEnd(asio::io_context& io, websocket::stream<tcp::socket>& ws) : ws_(ws) {
        ReadNext();
        io.restart();
        io.run_for(kClientPatience);
    }
    beast::error_code error = asio::error::timed_out;
    std::string firstText;

private:
    void ReadNext() {
        ws_.async_read(buffer_, [this](beast::error_code e, size_t) {
            if (e) {
                error = e;
                return;
            }
            if (ws_.got_text() && firstText.empty())
                firstText = beast::buffers_to_string(buffer_.data());
            buffer_.consume(buffer_.size());
            ReadNext();
        });
    }

    websocket::stream<tcp::socket>& ws_;
    beast::flat_buffer buffer_;
};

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
        beast::error_code error = asio::error::timed_out;
        socket.async_read_some(asio::buffer(&byte, 1),
                               [&error](beast::error_code e, size_t) { error = e; });
        io.run_for(kClientPatience);
        EXPECT_EQ(error, asio::error::eof) << "after sending \"" << sent << "\"";
    }
}

TEST(GraphServerTest, ASocketThatNeverTellsItsSizeGetsAFrameAndIsThenClosed) {
    // The fallback frame must be drawn and sent before the socket is closed: the first frame
    // of a process makes its GL context, which on a loaded machine took longer than the 300 ms
    // that the short timeouts left, and the socket was closed with its frame unsent.
    ServerOptions options = ShortTimeouts();
    options.sizeTimeout = 3s;
    const RunningServer server(options);
    asio::io_context io;
    websocket::stream<tcp::socket> ws(Connect(io, server.Port()));
    ws.handshake("127.0.0.1", "/socket?token=" + server.Token());
    const ReadUntilEnd read(io, ws);
    // The first frame came at the size a page has that told none.
    EXPECT_NE(read.firstText.find(R"("width":640,"height":480)"), std::string::npos)
        << read.firstText;
    EXPECT_EQ(read.error, websocket::error::closed) << read.error.message();
    EXPECT_EQ(ws.reason().code, websocket::close_code::policy_error);
}

// The page's browser answers the server's pings by itself; a client that stopped reading (gone
// away, or hung) answers none.
TEST(GraphServerTest, ASocketThatAnswersNoPingIsClosed) {
    ServerOptions options = ShortTimeouts();
    options.idleTimeout = 300ms;
    const RunningServer server(options);
    asio::io_context io;
    websocket::stream<tcp::socket> ws(Connect(io, server.Port()));
    ws.handshake("127.0.0.1", "/socket?token=" + server.Token());
    ws.write(asio::buffer(std::string("size 8 8")));
    std::this_thread::sleep_for(1s);
    const ReadUntilEnd read(io, ws);
    EXPECT_EQ(read.error, asio::error::eof) << read.error.message();
}

} // namespace
} // namespace vorn
