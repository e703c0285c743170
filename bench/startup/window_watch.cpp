#include "window_watch.h"

#include <stdexcept>

namespace {

Stamp StampNow(clockid_t cpuClock) {
    timespec cpu{};
    clock_gettime(cpuClock, &cpu);
    return {std::chrono::steady_clock::now(), std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec)};
}

}  // namespace

WindowWatch::WindowWatch(const std::string& display, std::string clipboardText)
    : m_x(display), m_clipboardText(std::move(clipboardText)) {
    m_clipboard = m_x.Atom("CLIPBOARD");
    m_targets = m_x.Atom("TARGETS");
    m_utf8String = m_x.Atom("UTF8_STRING");
    m_text = m_x.Atom("TEXT");
    m_textPlainUtf8 = m_x.Atom("text/plain;charset=utf-8");
    m_textPlain = m_x.Atom("text/plain");
    TakeClipboard();
    // New top-level windows; and the pings' answers, which Qt sends to the
    // root for its structure events.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x.Get(), m_x.Root(), XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(m_x.Get());
}

// The selection is taken at the time of a property change of the owner's own
// window, as the protocol asks for a real timestamp.
void WindowWatch::TakeClipboard() {
    m_owner = xcb_generate_id(m_x.Get());
    const std::uint32_t ownerEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_x.Get(), XCB_COPY_FROM_PARENT, m_owner, m_x.Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &ownerEvents);
    xcb_change_property(m_x.Get(), XCB_PROP_MODE_APPEND, m_owner, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(m_x.Get());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const Reply<xcb_generic_event_t> event = m_x.NextEvent(deadline);
        if (!event)
            throw std::runtime_error("timed out");
        if (EventType(event.get()) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        xcb_set_selection_owner(m_x.Get(), m_owner, m_clipboard, change->time);
        break;
    }
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_x.Get(), xcb_get_selection_owner(m_x.Get(), m_clipboard), nullptr));
    if (!owner || owner->owner != m_owner)
        throw std::runtime_error("cannot take the clipboard");
}

bool WindowWatch::AnswerSelectionRequest(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t answer = SelectionNotify(request);
    bool handedText = false;
    if (request.selection != m_clipboard) {
        answer.property = XCB_NONE;
    } else if (request.target == m_targets) {
        const xcb_atom_t targets[] = {m_targets, m_utf8String, m_textPlainUtf8, m_textPlain, m_text, XCB_ATOM_STRING};
        xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, request.requestor, answer.property, XCB_ATOM_ATOM, 32,
                            std::size(targets), targets);
    } else if (request.target == m_utf8String || request.target == m_textPlainUtf8 || request.target == m_textPlain ||
               request.target == m_text || request.target == XCB_ATOM_STRING) {
        const xcb_atom_t type = request.target == m_text ? m_utf8String : request.target;
        xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, request.requestor, answer.property, type, 8,
                            static_cast<std::uint32_t>(m_clipboardText.size()), m_clipboardText.data());
        handedText = true;
    } else {
        answer.property = XCB_NONE;
    }
    xcb_send_event(m_x.Get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
    return handedText;
}

StartStamps WindowWatch::Watch(pid_t pid, clockid_t cpuClock, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    StartStamps stamps{};
    xcb_window_t mapped = XCB_NONE;
    bool handedText = false;
    bool pinged = false;
    for (;;) {
        xcb_flush(m_x.Get());
        const Reply<xcb_generic_event_t> event = m_x.NextEvent(deadline);
        if (!event)
            throw std::runtime_error("timed out");
        const Stamp now = StampNow(cpuClock);
        switch (EventType(event.get())) {
        case XCB_CREATE_NOTIFY: {
            // Each new top-level window is watched for its mapping; one mapped
            // before the watch began counts as mapped now.
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent != m_x.Root() || mapped != XCB_NONE)
                break;
            const std::uint32_t windowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x.Get(), created->window, XCB_CW_EVENT_MASK, &windowEvents);
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                m_x.Get(), xcb_get_window_attributes(m_x.Get(), created->window), nullptr));
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && m_x.IsWindowOf(created->window, pid)) {
                mapped = created->window;
                stamps.mapped = now;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (mapped == XCB_NONE && map->event == map->window && m_x.IsWindowOf(map->window, pid)) {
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
            if (pinged && m_x.IsPingAnswer(*message) && message->data.data32[2] == mapped) {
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
            m_x.SendPing(mapped, XCB_CURRENT_TIME);
            pinged = true;
        }
    }
}
