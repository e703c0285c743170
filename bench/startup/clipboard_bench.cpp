// What auto paste costs the calculator when the clipboard is hostile: for
// each kind of clipboard, the calculator on a private X server with openbox
// is activated 100 times (or as often as the command line says) by the
// window manager, and between activations another window is; each time it
// reads the clipboard, which this program owns, serving the text under the
// kinds (targets) the case names, large texts in pieces (the INCR protocol)
// as any owner serves them.
//
// All the while the calculator is pinged (_NET_WM_PING) as a window manager
// pings a window it suspects of hanging, one ping after the other's answer;
// the longest wait for an answer is how long its event loop was held. For
// each case the line gives: the first activation's time and the median of
// the others (from the request to activate to the first answered ping after
// the window manager made it active and all clipboard transfers were over),
// the longest ping, the resident memory after the first and the last
// activation, and whether the calculator still runs.
//
//   zorvan_clipboard_bench [PART-OF-A-CASE-NAME [ACTIVATIONS]]

#include <sys/wait.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "private_display.h"
#include "x_connection.h"

namespace {

constexpr const char* kChallenge = "otp-md5 499 ke1234";
constexpr std::size_t kPiece = 256 * 1024;  // the most one property change carries here

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// One offer of the clipboard: the text under each target named.
struct Offer {
    std::vector<std::string> targets;
    std::string bytes;
};

const std::vector<std::string> kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "TEXT",
                                               "STRING"};

struct Case {
    const char* name;
    // The offer for the clipboard's change `index`, and how many times the
    // clipboard changes before each activation.
    std::function<Offer(int index)> offer;
    int changesPerActivation;
};

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The X side: owns the clipboard, activates windows through the window
// manager, pings the calculator.
class Desk {
public:
    explicit Desk(const std::string& display) : m_x(display) {
        m_clipboard = m_x.Atom("CLIPBOARD");
        m_targets = m_x.Atom("TARGETS");
        m_incr = m_x.Atom("INCR");
        m_activeWindow = m_x.Atom("_NET_ACTIVE_WINDOW");
        m_clientList = m_x.Atom("_NET_CLIENT_LIST");
        const std::uint32_t rootEvents =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_x.Get(), m_x.Root(), XCB_CW_EVENT_MASK, &rootEvents);
        // The owner of the clipboard, and a window of ours to activate
        // between the calculator's activations.
        m_owner = xcb_generate_id(m_x.Get());
        const std::uint32_t ownerEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_x.Get(), XCB_COPY_FROM_PARENT, m_owner, m_x.Root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &ownerEvents);
        m_other = xcb_generate_id(m_x.Get());
        xcb_create_window(m_x.Get(), XCB_COPY_FROM_PARENT, m_other, m_x.Root(), 400, 300, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(m_x.Get(), m_other);
        xcb_flush(m_x.Get());
    }

    // The calculator's window, once the window manager manages it.
    xcb_window_t WaitForWindowOf(pid_t pid) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            Pump(std::chrono::milliseconds(20));
            for (const xcb_window_t window : Clients()) {
                if (window != m_other && m_x.IsWindowOf(window, pid))
                    return window;
            }
        }
        throw std::runtime_error("the calculator's window did not come");
    }

    // The clipboard's new contents, taken anew at a real time stamp.
    void Serve(const Offer& offer) {
        m_offer = offer;
        m_offerTargets.clear();
        for (const std::string& target : offer.targets)
            m_offerTargets.push_back(m_x.Atom(target.c_str()));
        xcb_change_property(m_x.Get(), XCB_PROP_MODE_APPEND, m_owner, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(m_x.Get());
        m_stampWanted = true;
        while (m_stampWanted)
            Pump(std::chrono::milliseconds(100));
    }

    // Activates `window` through the window manager, as a task bar does.
    void Activate(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_activeWindow;
        message.data.data32[0] = 2;  // from a pager: obeyed always
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_x.Get(), 0, m_x.Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_x.Get());
    }

    xcb_window_t Other() const { return m_other; }

    // Activates the calculator and waits until the window manager has made
    // it active, no clipboard transfer is going on, and a ping sent after
    // that is answered. The time from the request to that answer.
    double ActivateAndSettle(xcb_window_t window, std::chrono::seconds limit) {
        m_pingTarget = window;
        const auto start = Clock::now();
        Activate(window);
        const auto deadline = start + limit;
        // Two quiet rounds in a row: the second shows that the first was not
        // answered before the activation's work had begun.
        bool settled = false;
        auto settledAt = start;
        for (;;) {
            m_requestsSince = 0;
            PingAndWait(deadline);
            const bool quiet = ActiveWindow() == window && m_transfers.empty() && m_requestsSince == 0;
            if (quiet && settled)
                return Milliseconds(settledAt - start).count();
            settled = quiet;
            settledAt = Clock::now();
        }
    }

    // Makes our own window active, so that the calculator is not.
    void Deactivate(xcb_window_t calculator) {
        Activate(m_other);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (ActiveWindow() == calculator || ActiveWindow() != m_other) {
            if (Clock::now() > deadline)
                throw std::runtime_error("the other window did not become active");
            Pump(std::chrono::milliseconds(10));
        }
    }

    double LongestPing() const { return m_longestPing; }

private:
    std::vector<xcb_window_t> Clients() {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_x.Get(), xcb_get_property(m_x.Get(), 0, m_x.Root(), m_clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!reply)
            return {};
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
    }

    xcb_window_t ActiveWindow() {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_x.Get(), xcb_get_property(m_x.Get(), 0, m_x.Root(), m_activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
        return reply && xcb_get_property_value_length(reply.get()) == 4
                   ? *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()))
                   : XCB_NONE;
    }

    void PingAndWait(Clock::time_point deadline) {
        m_x.SendPing(m_pingTarget, ++m_pingStamp);
        xcb_flush(m_x.Get());
        const auto sent = Clock::now();
        const std::uint64_t answered = m_pingsAnswered;
        while (m_pingsAnswered == answered) {
            if (Clock::now() > deadline)
                throw std::runtime_error("a ping went unanswered");
            Pump(std::chrono::milliseconds(100));
        }
        m_longestPing = std::max(m_longestPing, Milliseconds(Clock::now() - sent).count());
    }

    // Handles the events that come within `wait`.
    void Pump(std::chrono::milliseconds wait) {
        xcb_flush(m_x.Get());
        auto until = Clock::now() + wait;
        while (const Reply<xcb_generic_event_t> event = m_x.NextEvent(until)) {
            Handle(*event);
            until = Clock::now();  // after the first, only those already here
        }
        xcb_flush(m_x.Get());
    }

    void Handle(const xcb_generic_event_t& event) {
        switch (EventType(&event)) {
        case XCB_PROPERTY_NOTIFY: {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (change.window == m_owner && m_stampWanted) {
                xcb_set_selection_owner(m_x.Get(), m_owner, m_clipboard, change.time);
                m_transfers.clear();
                m_stampWanted = false;
            } else if (change.state == XCB_PROPERTY_DELETE) {
                ContinueTransfer(change.window, change.atom);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            std::erase_if(m_transfers, [&](const Transfer& t) { return t.requestor == destroyed.window; });
            break;
        }
        case XCB_SELECTION_REQUEST:
            ++m_requestsSince;
            Answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (m_x.IsPingAnswer(message) && message.data.data32[1] == m_pingStamp)
                ++m_pingsAnswered;
            break;
        }
        default:
            break;
        }
    }

    void Answer(const xcb_selection_request_event_t& request) {
        xcb_selection_notify_event_t answer = SelectionNotify(request);
        const bool offered =
            std::find(m_offerTargets.begin(), m_offerTargets.end(), request.target) != m_offerTargets.end();
        if (request.selection != m_clipboard) {
            answer.property = XCB_NONE;
        } else if (request.target == m_targets) {
            std::vector<xcb_atom_t> targets = m_offerTargets;
            targets.push_back(m_targets);
            xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, request.requestor, answer.property, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(targets.size()), targets.data());
        } else if (offered && m_offer.bytes.size() <= kPiece) {
            xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, request.requestor, answer.property, request.target, 8,
                                static_cast<std::uint32_t>(m_offer.bytes.size()), m_offer.bytes.data());
        } else if (offered) {
            // In pieces: the size first, then a piece each time the
            // requestor has deleted the last, then an empty piece. A
            // requestor that refuses the size goes away without deleting it.
            const std::uint32_t size = static_cast<std::uint32_t>(m_offer.bytes.size());
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_x.Get(), request.requestor, XCB_CW_EVENT_MASK, &events);
            xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, request.requestor, answer.property, m_incr, 32, 1,
                                &size);
            m_transfers.push_back({request.requestor, answer.property, request.target, 0, false});
        } else {
            answer.property = XCB_NONE;
        }
        xcb_send_event(m_x.Get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&answer));
    }

    void ContinueTransfer(xcb_window_t window, xcb_atom_t property) {
        const auto transfer = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
            return t.requestor == window && t.property == property;
        });
        if (transfer == m_transfers.end())
            return;
        if (transfer->done) {
            m_transfers.erase(transfer);
            return;
        }
        const std::size_t length = std::min(kPiece, m_offer.bytes.size() - transfer->offset);
        xcb_change_property(m_x.Get(), XCB_PROP_MODE_REPLACE, window, property, transfer->type, 8,
                            static_cast<std::uint32_t>(length), m_offer.bytes.data() + transfer->offset);
        transfer->offset += length;
        transfer->done = length == 0;
        if (transfer->done)
            m_transfers.erase(transfer);
    }

    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::size_t offset;
        bool done;
    };

    XConnection m_x;
    xcb_window_t m_owner = XCB_NONE, m_other = XCB_NONE, m_pingTarget = XCB_NONE;
    xcb_atom_t m_clipboard, m_targets, m_incr, m_activeWindow, m_clientList;
    Offer m_offer;
    std::vector<xcb_atom_t> m_offerTargets;
    std::vector<Transfer> m_transfers;
    bool m_stampWanted = false;
    std::uint32_t m_pingStamp = 0;
    std::uint64_t m_pingsAnswered = 0;
    int m_requestsSince = 0;
    double m_longestPing = 0;
};

struct Measured {
    double first = 0, median = 0, longestPing = 0;
    long firstKilobytes = 0, lastKilobytes = 0;
    bool runs = false;
};

Measured Measure(const Case& c, int activations, const std::string& calculator,
                 const std::vector<std::string>& environment, const std::string& display) {
    Desk desk(display);
    desk.Serve({kTextTargets, "nothing yet"});
    const pid_t pid = Spawn(calculator, {}, environment, Output::Silenced);
    Measured measured;
    try {
        const xcb_window_t window = desk.WaitForWindowOf(pid);
        std::vector<double> times;
        for (int index = 0; index < activations; ++index) {
            desk.Deactivate(window);
            for (int change = 0; change < c.changesPerActivation; ++change)
                desk.Serve(c.offer(index * c.changesPerActivation + change));
            times.push_back(desk.ActivateAndSettle(window, std::chrono::seconds(120)));
            if (index == 0)
                measured.firstKilobytes = ResidentKilobytes(pid);
        }
        measured.lastKilobytes = ResidentKilobytes(pid);
        measured.first = times.front();
        measured.median = Median(std::vector<double>(times.begin() + 1, times.end()));
        measured.longestPing = desk.LongestPing();
        measured.runs = waitpid(pid, nullptr, WNOHANG) == 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", c.name, error.what());
        measured.runs = waitpid(pid, nullptr, WNOHANG) == 0;
    }
    End(pid);
    return measured;
}

Offer Text(std::string bytes, std::vector<std::string> targets = kTextTargets) {
    return {std::move(targets), std::move(bytes)};
}

}  // namespace

int main(int argc, char** argv) try {
    // Optional: a part of the cases' names, and the number of activations.
    const std::string only = argc > 1 ? argv[1] : "";
    const int activations = argc > 2 ? std::max(2, std::atoi(argv[2])) : 100;
    PrivateDisplay display;
    const std::string& home = display.Home();
    const std::vector<std::string> environment{"PATH=/usr/bin:/bin",
                                               "LANG=C.UTF-8",
                                               "DISPLAY=" + display.Name(),
                                               "HOME=" + home,
                                               "XDG_CONFIG_HOME=" + home + "/config",
                                               "XDG_RUNTIME_DIR=" + home,
                                               "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus"};
    const std::string invalid =
        std::string("\xff\xfe otp-md5 499 ke1234 \xc0\x80 \xed\xa0\x80 ") + "\xf8\x88\x80\x80\x80";
    const std::string spaces(4 << 20, ' ');
    const std::string controls = std::string("otp-md5\0 499\x01\x1b[2J\x7f ke1234\r\n\t\b", 29);
    const Case cases[] = {
        {"a challenge", [](int) { return Text(kChallenge); }, 1},
        {"100 MB of text", [](int) { return Text(std::string(100'000'000, 'x')); }, 1},
        {"a challenge in 8 MiB of spaces", [&](int) { return Text(spaces + kChallenge + spaces); }, 1},
        {"invalid UTF-8 as text/plain", [&](int) { return Text(invalid, {"text/plain"}); }, 1},
        {"invalid UTF-8 as UTF8_STRING", [&](int) { return Text(invalid, {"UTF8_STRING"}); }, 1},
        {"invalid UTF-8 as STRING", [&](int) { return Text(invalid, {"STRING"}); }, 1},
        {"NULs and control characters", [&](int) { return Text(controls); }, 1},
        {"300 changes, 3 before each activation",
         [&](int change) {
             switch (change % 3) {
             case 0:
                 return Text(kChallenge);
             case 1:
                 return Text(std::string(1 << 20, 'y'));
             default:
                 return Text(invalid, {"UTF8_STRING"});
             }
         },
         3},
    };
    std::printf("Auto paste under hostile clipboards: %d activations each, on a private X server with openbox\n",
                activations);
    const std::string rule(118, '-');
    std::printf("%s\n%-40s %12s %12s %12s %12s %12s %6s\n%s\n", rule.c_str(), "Clipboard", "First", "Median",
                "Longest ping", "RSS 1st", "RSS last", "Runs", rule.c_str());
    for (const Case& c : cases) {
        if (!only.empty() && std::string(c.name).find(only) == std::string::npos)
            continue;
        const Measured m = Measure(c, activations, ZORVAN_CALCULATOR, environment, display.Name());
        std::printf("%-40s %9.1f ms %9.1f ms %9.1f ms %9.1f MB %9.1f MB %6s\n", c.name, m.first, m.median,
                    m.longestPing, static_cast<double>(m.firstKilobytes) / 1024,
                    static_cast<double>(m.lastKilobytes) / 1024, m.runs ? "yes" : "NO");
        std::fflush(stdout);
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "zorvan_clipboard_bench: %s\n", error.what());
    return 1;
}
