/*
 * Holds one XCB connection from constructor to destructor, with the root window and the three
 * atoms that the ping and process checks use. Atom and IsWindowOf wait for the server's reply, and
 * NextEvent waits up to a deadline. SendPing only queues its message, so the caller has to flush.
 */
#include "x_connection.h"

#include <poll.h>

#include <cstring>
#include <stdexcept>

namespace zorvan::bench {

XConnection::XConnection(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(m_connection)) {
        // A failed xcb_connect still returns an object to free, and the destructor won't run once
        // the constructor throws.
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot connect to the X server " + display);
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_wmProtocols = Atom("WM_PROTOCOLS");
    m_ping = Atom("_NET_WM_PING");
    m_pid = Atom("_NET_WM_PID");
}

XConnection::~XConnection() { xcb_disconnect(m_connection); }

xcb_atom_t XConnection::Atom(const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr));
    if (!reply) {
        throw std::runtime_error(std::string("cannot intern the atom ") + name);
    }
    return reply->atom;
}

Reply<xcb_generic_event_t> XConnection::NextEvent(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            return Reply<xcb_generic_event_t>(event);
        }
        // No event can mean an empty queue or a broken connection; this tells them apart.
        if (xcb_connection_has_error(m_connection)) {
            throw std::runtime_error("the X server closed the connection");
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Whole milliseconds, rounded down: 0.9 ms left is 0 and ends the wait, where polling for
        // 0 ms would spin.
        if (left.count() <= 0) {
            return nullptr;
        }
        pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

bool XConnection::IsWindowOf(xcb_window_t window, pid_t pid) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A missing property has length 0, and a window already gone gives no reply; both mean false.
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == static_cast<std::uint32_t>(pid);
}

void XConnection::SendPing(xcb_window_t window, std::uint32_t stamp) {
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = m_wmProtocols;
    ping.data.data32[0] = m_ping;
    ping.data.data32[1] = stamp;
    ping.data.data32[2] = window;
    // With an empty event mask, the server delivers to the client that created the window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
}

// Doesn't compare the window; Watch checks data32[2], which SendPing filled with it.
bool XConnection::IsPingAnswer(const xcb_client_message_event_t& message) const {
    return message.type == m_wmProtocols && message.data.data32[0] == m_ping;
}

}  // namespace zorvan::bench
