#include "window_watch.h"

#include <stdexcept>

namespace zorvan::bench {

namespace {

Stamp StampNow(clockid_t cpuClock) {
    timespec cpu{};
    clock_gettime(cpuClock, &cpu);
    return {std::chrono::steady_clock::now(), std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec)};
}

}  // namespace

WindowWatch::WindowWatch(const std::string& display, std::string clipboardText) : m_x(display), m_owner(m_x.Get()) {
    TakeClipboard(std::move(clipboardText));
    // New top-level windows; and the pings' answers, which Qt sends to the
    // root for its structure events.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x.Get(), m_x.Root(), XCB_CW_EVENT_MASK, &rootEvents);
    xcb_flush(m_x.Get());
}

void WindowWatch::TakeClipboard(std::string text) {
    m_owner.Serve({{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "TEXT", "STRING"}, std::move(text)});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_owner.Taking()) {
        const Reply<xcb_generic_event_t> event = m_x.NextEvent(deadline);
        if (!event) {
            throw std::runtime_error("timed out taking the clipboard");
        }
        m_owner.Handle(*event);
    }
}

StartStamps WindowWatch::Watch(pid_t pid, clockid_t cpuClock, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    StartStamps stamps{};
    xcb_window_t mapped = XCB_NONE;
    bool pinged = false;
    const int servedBefore = m_owner.TextsServed();  // to the programs watched before
    for (;;) {
        xcb_flush(m_x.Get());
        const Reply<xcb_generic_event_t> event = m_x.NextEvent(deadline);
        if (!event) {
            throw std::runtime_error("timed out");
        }
        const Stamp now = StampNow(cpuClock);
        m_owner.Handle(*event);
        switch (EventType(event.get())) {
        case XCB_CREATE_NOTIFY: {
            // Each new top-level window is watched for its mapping; one mapped
            // before the watch began counts as mapped now.
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent != m_x.Root() || mapped != XCB_NONE) {
                break;
            }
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
        if (mapped != XCB_NONE && m_owner.TextsServed() > servedBefore && !pinged) {
            m_x.SendPing(mapped, XCB_CURRENT_TIME);
            pinged = true;
        }
    }
}

}  // namespace zorvan::bench
