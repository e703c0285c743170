#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zorvan::testing {

// What a clipboard owner serves: the text under each target named, and how
// it hands a large text over.
struct ClipboardOffer {
    std::vector<std::string> targets;
    std::string bytes;
    // The selection served: the clipboard, or PRIMARY for what is selected.
    std::string selection = "CLIPBOARD";
    // A text longer than this goes in pieces of this size (the INCR
    // protocol), as owners send what one property change cannot carry.
    std::size_t piece = 256 * 1024;
    // The size announced for a text in pieces: a lower bound that an owner
    // may state too low. The text's own size unless set.
    std::uint32_t announcedSize = 0;
    // An owner that takes requests and never answers them.
    bool silent = false;
    // An owner that, once the announcement of a text in pieces is deleted,
    // rewrites the requestor's property with one byte from this many X
    // connections of its own, as fast as the server takes it, in place of
    // sending pieces; until the requestor goes away, for 5 s at most.
    int floodConnections = 0;
    // An owner that grabs the server as it hands a text over, so that the
    // requestor's reading of it waits until the owner's connection closes.
    bool grabsServer = false;
};

// Rewrites one window's property from connections of its own, each on a
// thread, until destroyed or `limit` has passed.
class PropertyFlood {
public:
    PropertyFlood(const std::string& display, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  int connections, std::chrono::milliseconds limit);
    ~PropertyFlood();
    PropertyFlood(const PropertyFlood&) = delete;
    PropertyFlood& operator=(const PropertyFlood&) = delete;

    xcb_window_t Window() const { return m_window; }

private:
    void Rewrite(const std::string& display, xcb_atom_t property, xcb_atom_t type,
                 std::chrono::steady_clock::time_point end) const;

    xcb_window_t m_window;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The owner side of the X clipboard, on a connection the caller pumps: it
// takes the clipboard for a window of its own, answers requests for the
// offer's targets and TARGETS, and sends large texts in pieces as each
// requestor deletes the last. A requestor that goes away ends its transfer.
class XClipboardOwner {
public:
    // `display` names the server the connection is on, for the connections
    // a flood opens; DISPLAY's when empty.
    explicit XClipboardOwner(xcb_connection_t* connection, std::string display = {});
    XClipboardOwner(const XClipboardOwner&) = delete;
    XClipboardOwner& operator=(const XClipboardOwner&) = delete;

    // Serves `offer` from the next change of the owner window's property on
    // (Handle takes the offer's selection then, at a real time stamp).
    // Taking() is true until then.
    void Serve(ClipboardOffer offer);
    bool Taking() const { return m_taking; }

    // Handles one event of the connection; false when it was none of the
    // owner's.
    bool Handle(const xcb_generic_event_t& event);

    bool Transferring() const { return !m_transfers.empty(); }
    int Requests() const { return m_requests; }
    int PiecesSent() const { return m_piecesSent; }
    // Texts handed over whole, in one property or in pieces to the last.
    int TextsServed() const { return m_textsServed; }

private:
    xcb_atom_t Atom(const char* name);
    void Answer(const xcb_selection_request_event_t& request);
    void Continue(xcb_window_t requestor, xcb_atom_t property);

    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::size_t offset;
    };

    xcb_connection_t* m_connection;
    std::string m_display;
    xcb_window_t m_window;
    xcb_atom_t m_selection = XCB_NONE, m_targets, m_incr;
    ClipboardOffer m_offer;
    std::vector<xcb_atom_t> m_offerTargets;
    std::vector<Transfer> m_transfers;
    std::unique_ptr<PropertyFlood> m_flood;
    bool m_taking = false;
    int m_requests = 0;
    int m_piecesSent = 0;
    int m_textsServed = 0;
};

}  // namespace zorvan::testing
