#include "tests/support/x_clipboard_owner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace zorvan::testing {

namespace {

std::uint8_t EventType(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

constexpr std::chrono::seconds LongestFlood{5};

}  // namespace

PropertyFlood::PropertyFlood(const std::string& display, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                             int connections, std::chrono::milliseconds limit)
    : m_window(window) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (int connection = 0; connection < connections; ++connection) {
        m_threads.emplace_back([this, display, property, type, end] { Rewrite(display, property, type, end); });
    }
}

PropertyFlood::~PropertyFlood() {
    m_stop = true;
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void PropertyFlood::Rewrite(const std::string& display, xcb_atom_t property, xcb_atom_t type,
                            std::chrono::steady_clock::time_point end) const {
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    for (unsigned int writes = 1; !m_stop && xcb_connection_has_error(connection) == 0; ++writes) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, property, type, 8, 1, "f");
        if (writes % 64 != 0) {
            continue;
        }
        // Errors come back once the window is gone; none is kept.
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::free(event);
        }
        if (std::chrono::steady_clock::now() > end) {
            break;
        }
    }
    xcb_disconnect(connection);
}

XClipboardOwner::XClipboardOwner(xcb_connection_t* connection, std::string display)
    : m_connection(connection), m_display(std::move(display)), m_window(xcb_generate_id(connection)) {
    m_targets = Atom("TARGETS");
    m_incr = Atom("INCR");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
}

xcb_atom_t XClipboardOwner::Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) {
        throw std::runtime_error(std::string("cannot intern the atom ") + name);
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void XClipboardOwner::Serve(ClipboardOffer offer) {
    m_offer = std::move(offer);
    m_selection = Atom(m_offer.selection.c_str());
    m_offerTargets.clear();
    for (const std::string& target : m_offer.targets) {
        m_offerTargets.push_back(Atom(target.c_str()));
    }
    // An empty append changes nothing but brings a time stamp.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(m_connection);
    m_taking = true;
}

bool XClipboardOwner::Handle(const xcb_generic_event_t& event) {
    switch (EventType(event)) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == m_window && m_taking) {
            xcb_set_selection_owner(m_connection, m_window, m_selection, change.time);
            m_transfers.clear();
            m_flood.reset();
            m_taking = false;
        } else if (change.state == XCB_PROPERTY_DELETE) {
            Continue(change.window, change.atom);
        } else {
            return false;
        }
        break;
    }
    case XCB_SELECTION_REQUEST:
        ++m_requests;
        if (!m_offer.silent) {
            Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        }
        break;
    case XCB_DESTROY_NOTIFY: {
        const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        std::erase_if(m_transfers, [&](const Transfer& transfer) { return transfer.requestor == gone; });
        if (m_flood && m_flood->Window() == gone) {
            m_flood.reset();
        }
        break;
    }
    default:
        return false;
    }
    xcb_flush(m_connection);
    return true;
}

void XClipboardOwner::Answer(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = request.property == XCB_NONE ? request.target : request.property;
    const bool offered =
        std::find(m_offerTargets.begin(), m_offerTargets.end(), request.target) != m_offerTargets.end();
    if (request.selection != m_selection) {
        answer.property = XCB_NONE;
    } else if (request.target == m_targets) {
        std::vector<xcb_atom_t> targets = m_offerTargets;
        targets.push_back(m_targets);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, answer.property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(targets.size()), targets.data());
    } else if (offered && m_offer.bytes.size() <= m_offer.piece) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, answer.property, request.target, 8,
                            static_cast<std::uint32_t>(m_offer.bytes.size()), m_offer.bytes.data());
        if (m_offer.grabsServer) {
            xcb_grab_server(m_connection);
        }
        ++m_textsServed;
    } else if (offered) {
        // The size first; a piece each time the requestor has deleted the
        // last; then an empty piece. Watching the requestor tells when it
        // gives up by going away.
        const std::uint32_t size =
            m_offer.announcedSize != 0 ? m_offer.announcedSize : static_cast<std::uint32_t>(m_offer.bytes.size());
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, answer.property, m_incr, 32, 1,
                            &size);
        m_transfers.push_back({request.requestor, answer.property, request.target, 0});
    } else {
        answer.property = XCB_NONE;
    }
    xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&answer));
}

void XClipboardOwner::Continue(xcb_window_t requestor, xcb_atom_t property) {
    const auto transfer = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    if (transfer == m_transfers.end()) {
        return;
    }
    if (m_offer.floodConnections > 0) {
        if (!m_flood) {
            m_flood = std::make_unique<PropertyFlood>(m_display, requestor, property, transfer->type,
                                                      m_offer.floodConnections, LongestFlood);
        }
        return;
    }
    const std::size_t length = std::min(m_offer.piece, m_offer.bytes.size() - transfer->offset);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, transfer->type, 8,
                        static_cast<std::uint32_t>(length), m_offer.bytes.data() + transfer->offset);
    ++m_piecesSent;
    transfer->offset += length;
    if (length == 0) {
        m_transfers.erase(transfer);
        ++m_textsServed;
    }
}

}  // namespace zorvan::testing
