#include "platform/qt/display_answers.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zorvan {

namespace {

bool Connects(int family, const sockaddr* address, socklen_t length) {
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool connected = connect(socket, address, length) == 0;
    close(socket);
    return connected;
}

// An abstract socket's name is not a path: it starts after a NUL, and ends
// where the length given ends; a path ends with its NUL. Either way the name
// takes one byte more than the path.
bool LocalSocketAnswers(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t start = abstract ? 1 : 0;
    if (start + path.size() + 1 > sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + start, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool TcpServerAnswers(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0) {
        return false;
    }
    bool answers = false;
    for (const addrinfo* address = addresses; address != nullptr && !answers; address = address->ai_next) {
        answers = Connects(address->ai_family, address->ai_addr, address->ai_addrlen);
    }
    freeaddrinfo(addresses);
    return answers;
}

}  // namespace

bool X11ServerAnswers(const char* display) {
    char* parsedHost = nullptr;
    int number = 0;
    if (xcb_parse_display(display, &parsedHost, &number, nullptr) == 0) {
        return false;
    }
    const std::string host = parsedHost;
    std::free(parsedHost);
    if (!host.empty() && host != "unix") {
        return TcpServerAnswers(host, 6000 + number);
    }
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    return LocalSocketAnswers(path, true) || LocalSocketAnswers(path, false);
}

bool WaylandCompositorAnswers(const char* display, const char* runtimeDirectory) {
    if (display[0] == '/') {
        return LocalSocketAnswers(display, false);
    }
    if (runtimeDirectory == nullptr || runtimeDirectory[0] == '\0') {
        return false;
    }
    return LocalSocketAnswers(std::string(runtimeDirectory) + "/" + display, false);
}

}  // namespace zorvan
