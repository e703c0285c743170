#include "window_watch.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// An event the X server sends on a client's behalf has the top bit set.
std::uint8_t EventType(const xcb_generic_event_t* event) { return event->response_type & 0x7f; }

Stamp StampNow(clockid_t cpuClock) {
    timespec cpu{};
    clock_gettime(cpuClock, &cpu);
    return {std::chrono::steady_clock::now(), std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec)};
}

}  // namespace

WindowWatch::WindowWatch(const std::string& display, std::string clipboardText)
    : m_connection(xcb_connect(display.c_str(), nullptr)), m_clipboardText(std::move(clipboardText)) {
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("cannot connect to the X server " + display);
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_clipboard = Atom("CLIPBOARD");
    m_targets = Atom("TARGETS");
    m_utf8String = Atom("UTF8_STRING");
    m_text = Atom("TEXT");
    m_textPlainUtf8 = Atom("text/plain;charset=utf-8");
    m_textPlain = Atom("text/plain");
    m_wmProtocols = Atom("WM_PROTOCOLS");
    m_ping = Atom("_NET_WM_PING");
    m_pid = Atom("_NET_WM_PID");
    TakeClipboard();
    // New top-level windows; and the pings' answers, which Qt sends to the
    // root for its structure events.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(m_connection);
}

WindowWatch::~WindowWatch() { xcb_disconnect(m_connection); }

xcb_atom_t WindowWatch::Atom(const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr));
    if (!reply)
        throw std::runtime_error(std::string("cannot intern the atom ") + name);
    return reply->atom;
}

// The selection is taken at the time of a property change of the owner's own
// window, as the protocol asks for a real timestamp.
void WindowWatch::TakeClipboard() {
    m_owner = xcb_generate_id(m_connection);
    const std::uint32_t ownerEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_owner, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &ownerEvents);
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_owner, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(m_connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const Reply<xcb_generic_event_t> event(NextEvent(deadline));
        if (EventType(event.get()) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        xcb_set_selection_owner(m_connection, m_owner, m_clipboard, change->time);
        break;
    }
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr));
    if (!owner || owner->owner != m_owner)
        throw std::runtime_error("cannot take the clipboard");
}

xcb_generic_event_t* WindowWatch::NextEvent(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            return event;
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("the X server closed the connection");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("timed out");
        pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

bool WindowWatch::IsWindowOf(xcb_window_t window, pid_t pid) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4 &&
           *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == static_cast<std::uint32_t>(pid);
}

bool WindowWatch::AnswerSelectionRequest(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = request.property == XCB_NONE ? request.target : request.property;
    bool handedText = false;
    if (request.selection != m_clipboard) {
        answer.property = XCB_NONE;
    } else if (request.target == m_targets) {
        const xcb_atom_t targets[] = {m_targets, m_utf8String, m_textPlainUtf8, m_textPlain, m_text, XCB_ATOM_STRING};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, answer.property, XCB_ATOM_ATOM, 32,
                            std::size(targets), targets);
    } else if (request.target == m_utf8String || request.target == m_textPlainUtf8 || request.target == m_textPlain ||
               request.target == m_text || request.target == XCB_ATOM_STRING) {
        const xcb_atom_t type = request.target == m_text ? m_utf8String : request.target;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, answer.property, type, 8,
                            static_cast<std::uint32_t>(m_clipboardText.size()), m_clipboardText.data());
        handedText = true;
    } else {
        answer.property = XCB_NONE;
    }
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
    return handedText;
}

void WindowWatch::SendPing(xcb_window_t window) {
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = m_wmProtocols;
    ping.data.data32[0] = m_ping;
    ping.data.data32[1] = XCB_CURRENT_TIME;
    ping.data.data32[2] = window;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
}

StartStamps WindowWatch::Watch(pid_t pid, clockid_t cpuClock, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    StartStamps stamps{};
    xcb_window_t mapped = XCB_NONE;
    bool handedText = false;
    bool pinged = false;
    for (;;) {
        xcb_flush(m_connection);
        const Reply<xcb_generic_event_t> event(NextEvent(deadline));
        const Stamp now = StampNow(cpuClock);
        switch (EventType(event.get())) {
        case XCB_CREATE_NOTIFY: {
            // Each new top-level window is watched for its mapping; one mapped
            // before the watch began counts as mapped now.
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent != m_root || mapped != XCB_NONE)
                break;
            const std::uint32_t windowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, created->window, XCB_CW_EVENT_MASK, &windowEvents);
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, created->window), nullptr));
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && IsWindowOf(created->window, pid)) {
                mapped = created->window;
                stamps.mapped = now;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (mapped == XCB_NONE && map->event == map->window && IsWindowOf(map->window, pid)) {
                mapped = map->window;
                stamps.mapped = now;
            }
            break;
        }
        case XCB_SELECTION_REQUEST:
            if (AnswerSelectionRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get())))
                handedText = true;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (pinged && message->type == m_wmProtocols && message->data.data32[0] == m_ping &&
                message->data.data32[2] == mapped) {
                stamps.activated = now;
                return stamps;
            }
            break;
        }
        default:
            break;
        }
        // The program handles events in order: it answers the ping once it
        // has done with the text, and has left the activation.
        if (mapped != XCB_NONE && handedText && !pinged) {
            SendPing(mapped);
            pinged = true;
        }
    }
}
