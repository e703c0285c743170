// What auto paste costs the calculator when the clipboard is hostile: for
// each kind of clipboard, the calculator on a private X server with openbox
// is activated 100 times (or as often as the command line says) by the
// window manager, and between activations another window is, for long
// enough that Qt deactivates the calculator; each time it reads the
// clipboard, which this program owns, serving the text under the kinds
// (targets) the case names, large texts in pieces (the INCR protocol) as
// any owner serves them, or as a hostile or stuck one does: one floods the
// calculator's window with changes to the property it reads, from eight
// connections, for up to 5 s an activation.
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

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "clipboard_figures.h"
#include "private_display.h"
#include "tests/support/x_clipboard_owner.h"
#include "x_connection.h"

using namespace zorvan::bench;
using zorvan::testing::ClipboardOffer;
using zorvan::testing::XClipboardOwner;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds QtFocusOutDelay{450};
using Milliseconds = std::chrono::duration<double, std::milli>;

const std::vector<std::string> TextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "TEXT",
                                              "STRING"};

using Case = ClipboardCase<ClipboardOffer>;

constexpr int NameWidth = 40;  // the longest case name's

// The X side: owns the clipboard, activates windows through the window
// manager, pings the calculator.
class Desk {
public:
    explicit Desk(const std::string& display) : m_x(display), m_owner(m_x.Get(), display) {
        m_activeWindow = m_x.Atom("_NET_ACTIVE_WINDOW");
        m_clientList = m_x.Atom("_NET_CLIENT_LIST");
        const std::uint32_t rootEvents =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_x.Get(), m_x.Root(), XCB_CW_EVENT_MASK, &rootEvents);
        // A window of ours to activate between the calculator's activations.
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
                if (window != m_other && m_x.IsWindowOf(window, pid)) {
                    return window;
                }
            }
        }
        throw std::runtime_error("the calculator's window did not come");
    }

    // The clipboard's new contents, taken anew at a real time stamp.
    void Serve(const ClipboardOffer& offer) {
        m_owner.Serve(offer);
        while (m_owner.Taking()) {
            Pump(std::chrono::milliseconds(100));
        }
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
            const int requestsBefore = m_owner.Requests();
            PingAndWait(deadline);
            const bool quiet =
                ActiveWindow() == window && !m_owner.Transferring() && m_owner.Requests() == requestsBefore;
            if (quiet && settled) {
                return Milliseconds(settledAt - start).count();
            }
            settled = quiet;
            settledAt = Clock::now();
        }
    }

    // Makes our own window active, so that the calculator is not.
    void Deactivate(xcb_window_t calculator) {
        Activate(m_other);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (ActiveWindow() == calculator || ActiveWindow() != m_other) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("the other window did not become active");
            }
            Pump(std::chrono::milliseconds(10));
        }
        // Qt takes the loss of the focus for a deactivation only once no
        // focus has come back for 400 ms; an activation sooner than that
        // would not be one for the calculator, which would read nothing.
        const auto deactivated = Clock::now() + QtFocusOutDelay;
        while (Clock::now() < deactivated) {
            Pump(std::chrono::milliseconds(10));
        }
    }

    double LongestPing() const { return m_longestPing; }

private:
    std::vector<xcb_window_t> Clients() {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_x.Get(), xcb_get_property(m_x.Get(), 0, m_x.Root(), m_clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!reply) {
            return {};
        }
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
            if (Clock::now() > deadline) {
                throw std::runtime_error("a ping went unanswered");
            }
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
        if (m_owner.Handle(event) || EventType(&event) != XCB_CLIENT_MESSAGE) {
            return;
        }
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (m_x.IsPingAnswer(message) && message.data.data32[1] == m_pingStamp) {
            ++m_pingsAnswered;
        }
    }

    XConnection m_x;
    XClipboardOwner m_owner;
    xcb_window_t m_other = XCB_NONE, m_pingTarget = XCB_NONE;
    xcb_atom_t m_activeWindow, m_clientList;
    std::uint32_t m_pingStamp = 0;
    std::uint64_t m_pingsAnswered = 0;
    double m_longestPing = 0;
};

Measured Measure(const Case& c, int activations, const std::string& calculator,
                 const std::vector<std::string>& environment, const std::string& display) {
    Desk desk(display);
    desk.Serve({TextTargets, "nothing yet"});
    const pid_t pid = Spawn(calculator, {}, environment, Output::Silenced);
    Measured measured;
    try {
        const xcb_window_t window = desk.WaitForWindowOf(pid);
        MeasureActivations<ClipboardOffer>(
            c, activations, pid,
            {[&] { desk.Deactivate(window); }, [&](const ClipboardOffer& offer) { desk.Serve(offer); },
             [&] { return desk.ActivateAndSettle(window, std::chrono::seconds(120)); }},
            measured);
        measured.longestPing = desk.LongestPing();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", c.name, error.what());
    }
    measured.runs = Runs(pid);
    End(pid);
    return measured;
}

ClipboardOffer Text(std::string bytes, std::vector<std::string> targets = TextTargets) {
    return {std::move(targets), std::move(bytes)};
}

}  // namespace

int main(int argc, char** argv) try {
    const BenchArguments arguments = ReadArguments(argc, argv);
    PrivateDisplay display;
    const std::vector<std::string> environment = display.ProgramEnvironment({"DISPLAY=" + display.Name()});
    const std::string invalid = InvalidUtf8Challenge();
    const Case cases[] = {
        {"a challenge", [](int) { return Text(Challenge); }, 1},
        {"100 MB of text", [](int) { return Text(std::string(100'000'000, 'x')); }, 1},
        {"100 MB in pieces announced as 10 bytes",
         [](int) {
             ClipboardOffer offer = Text(std::string(100'000'000, 'x'));
             offer.announcedSize = 10;
             return offer;
         },
         1},
        {"an owner that never answers",
         [](int) {
             ClipboardOffer offer = Text(Challenge);
             offer.silent = true;
             return offer;
         },
         1},
        {"a flood of changes to a text in pieces",
         [](int) {
             ClipboardOffer offer = Text("ff");
             offer.piece = 1;
             offer.announcedSize = 1;
             offer.floodConnections = 8;
             return offer;
         },
         1},
        {"a challenge in 8 MiB of spaces", [](int) { return Text(ChallengeInSpaces()); }, 1},
        {"invalid UTF-8 as text/plain", [&](int) { return Text(invalid, {"text/plain"}); }, 1},
        {"invalid UTF-8 as UTF8_STRING", [&](int) { return Text(invalid, {"UTF8_STRING"}); }, 1},
        {"invalid UTF-8 as STRING", [&](int) { return Text(invalid, {"STRING"}); }, 1},
        {"NULs and control characters", [](int) { return Text(ChallengeWithControls()); }, 1},
        {"300 changes, 3 before each activation",
         [&](int change) {
             switch (change % 3) {
             case 0:
                 return Text(Challenge);
             case 1:
                 return Text(std::string(1 << 20, 'y'));
             default:
                 return Text(invalid, {"UTF8_STRING"});
             }
         },
         3},
    };
    std::printf("Auto paste under hostile clipboards: %d activations each, on a private X server with openbox\n",
                arguments.activations);
    PrintCases<ClipboardOffer>(cases, arguments.only, NameWidth, [&](const Case& c) {
        return Measure(c, arguments.activations, ZORVAN_CALCULATOR, environment, display.Name());
    });
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "zorvan_clipboard_bench: %s\n", error.what());
    return 1;
}
