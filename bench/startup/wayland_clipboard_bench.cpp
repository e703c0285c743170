// What auto paste costs the calculator on Wayland when the clipboard is
// hostile: for each kind of clipboard, the calculator runs natively on
// weston (nested on a private X server) and is activated 100
// times (or as often as the command line says) by a click into it, and
// between activations a small window of this program's is, by a click into
// that. This program owns the clipboard, offering the text under the MIME
// types the case names, and writes it into every pipe the calculator asks
// for.
//
// Weston pings a window it is clicked into (xdg_wm_base.ping), and Qt
// answers on the calculator's main thread; weston's protocol log tells when
// each ping went out and its answer came in. Clicks into the calculator
// follow its activation, one after the other's answer, so that the longest
// wait for an answer is how long its event loop was held. For each case the
// line gives: the first activation's time and the median of the others (from
// the click to the first answered ping after all clipboard transfers were
// over), the longest ping, the resident memory after the first and the last
// activation, and whether the calculator still runs.
//
//   zorvan_wayland_clipboard_bench [PART-OF-A-CASE-NAME [ACTIVATIONS]]

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clipboard_figures.h"
#include "private_display.h"
#include "x_connection.h"
#include "xdg-shell-client.h"

using namespace zorvan::bench;

namespace {

constexpr int ScreenWidth = 1024, ScreenHeight = 640;  // weston's, in the private display's top-left corner
constexpr std::uint32_t Background = 0x336699, OurColour = 0xff0000;
constexpr int OurSide = 100;

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct Offer {
    std::vector<std::string> types;
    std::shared_ptr<const std::string> bytes;
};

const std::vector<std::string> TextTypes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"};

Offer Text(std::string bytes, std::vector<std::string> types = TextTypes) {
    return {std::move(types), std::make_shared<const std::string>(std::move(bytes))};
}

using Case = ClipboardCase<Offer>;

constexpr int NameWidth = 46;  // the longest case name's

// Runs a program to its end.
void Run(const std::string& program, const std::vector<std::string>& arguments,
         const std::vector<std::string>& environment) {
    const pid_t pid = Spawn(program, arguments, environment, Output::Silenced);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed");
    }
}

// The pings in weston's protocol log ("[MS]  -> xdg_wm_base@N.ping(SERIAL)"
// and "[MS] xdg_wm_base@N.pong(SERIAL)", "#N" from libwayland 1.22 on), read
// as it grows.
class PingLog {
public:
    explicit PingLog(const std::string& path) : m_path(path) {}

    // The pings sent so far.
    std::uint64_t Sent() {
        Read();
        return m_sent;
    }
    // How long the ping after the `count`th took to be answered, once it was.
    std::optional<double> Answer(std::uint64_t count) {
        Read();
        const auto answer = m_answers.find(count);
        return answer == m_answers.end() ? std::nullopt : std::optional<double>(answer->second);
    }

private:
    // The line's time in milliseconds: "[MS]", or "[H:M:S]" as some
    // versions of libwayland write it.
    static bool Stamp(const std::string& line, double& at) {
        int hours = 0, minutes = 0;
        double seconds = 0;
        if (std::sscanf(line.c_str(), "[%d:%d:%lf]", &hours, &minutes, &seconds) == 3) {
            at = ((hours * 60 + minutes) * 60 + seconds) * 1000;
            return true;
        }
        return std::sscanf(line.c_str(), "[%lf]", &at) == 1;
    }

    void Read() {
        std::ifstream log(m_path);
        log.seekg(m_offset);
        std::string line;
        while (std::getline(log, line) && !log.eof()) {
            m_offset += static_cast<std::streamoff>(line.size() + 1);
            double at = 0;
            unsigned serial = 0;
            const char* call = std::strstr(line.c_str(), "xdg_wm_base");
            if (call == nullptr || !Stamp(line, at)) {
                continue;
            }
            call = std::strchr(call, '.');
            if (call != nullptr && std::sscanf(call, ".ping(%u)", &serial) == 1) {
                m_pings[serial] = {m_sent++, at};
            } else if (call != nullptr && std::sscanf(call, ".pong(%u)", &serial) == 1) {
                const auto ping = m_pings.find(serial);
                if (ping != m_pings.end()) {
                    m_answers[ping->second.first] = at - ping->second.second;
                    m_pings.erase(ping);
                }
            }
        }
    }

    std::string m_path;
    std::streamoff m_offset = 0;
    std::uint64_t m_sent = 0;
    std::map<unsigned, std::pair<std::uint64_t, double>> m_pings;  // by serial: its number, when
    std::map<std::uint64_t, double> m_answers;
};

// This program's Wayland side: a small window of one colour, and the
// clipboard's owner.
class Desk {
public:
    explicit Desk(const std::string& socket) : m_display(wl_display_connect(socket.c_str())) {
        if (m_display == nullptr) {
            throw std::runtime_error("cannot connect to weston's socket " + socket);
        }
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &RegistryListener, this);
        wl_display_roundtrip(m_display);
        wl_registry_destroy(registry);
        if (!m_compositor || !m_shm || !m_shell || !m_seat || !m_manager) {
            throw std::runtime_error("weston lacks a global this program needs");
        }
        xdg_wm_base_add_listener(m_shell, &ShellListener, this);
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &KeyboardListener, this);
        m_device = wl_data_device_manager_get_data_device(m_manager, m_seat);
        wl_data_device_add_listener(m_device, &DeviceListener, this);
        MakeWindow();
    }
    ~Desk() {
        for (std::thread& writer : m_writers) {
            writer.join();
        }
        wl_display_disconnect(m_display);
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Handles what weston sends within `wait`.
    void Pump(std::chrono::milliseconds wait) {
        while (wl_display_prepare_read(m_display) != 0) {
            wl_display_dispatch_pending(m_display);
        }
        wl_display_flush(m_display);
        pollfd connection{wl_display_get_fd(m_display), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(wait.count())) > 0) {
            wl_display_read_events(m_display);
        } else {
            wl_display_cancel_read(m_display);
        }
        if (wl_display_dispatch_pending(m_display) < 0) {
            throw std::runtime_error("weston closed the connection");
        }
    }

    bool Focused() const { return m_focused; }
    // The writes into the calculator's pipes that have not ended, and how
    // many it asked for since the count was last reset.
    int Transfers() const { return m_transfers; }
    int TakeRequests() { return std::exchange(m_requests, 0); }

    // The clipboard's new contents: a source set while the window has the
    // keyboard, with a serial newer than the last selection's.
    void Serve(const Offer& offer) {
        if (!m_focused) {
            throw std::runtime_error("the clipboard is set without the keyboard");
        }
        auto* source = MakeSource(offer);
        wl_data_device_set_selection(m_device, source, ++m_serial);
        wl_display_flush(m_display);
    }

private:
    wl_data_source* MakeSource(const Offer& offer) {
        wl_data_source* source = wl_data_device_manager_create_data_source(m_manager);
        m_offers[source] = offer;
        wl_data_source_add_listener(source, &SourceListener, this);
        for (const std::string& type : offer.types) {
            wl_data_source_offer(source, type.c_str());
        }
        return source;
    }

    void MakeWindow() {
        const std::size_t size = std::size_t{OurSide} * OurSide * 4;
        const int fd = memfd_create("zorvan-bench", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
            throw std::runtime_error("cannot make the window's buffer");
        }
        void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        std::fill_n(static_cast<std::uint32_t*>(pixels), size / 4, 0xff000000 | OurColour);
        munmap(pixels, size);
        wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, static_cast<std::int32_t>(size));
        m_buffer = wl_shm_pool_create_buffer(pool, 0, OurSide, OurSide, OurSide * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        m_surface = wl_compositor_create_surface(m_compositor);
        m_xdgSurface = xdg_wm_base_get_xdg_surface(m_shell, m_surface);
        xdg_surface_add_listener(m_xdgSurface, &XdgSurfaceListener, this);
        m_toplevel = xdg_surface_get_toplevel(m_xdgSurface);
        xdg_toplevel_set_title(m_toplevel, "other window");
        wl_surface_commit(m_surface);
        wl_display_roundtrip(m_display);
    }

    void Write(int fd, std::shared_ptr<const std::string> bytes) {
        ++m_requests;
        ++m_transfers;
        m_writers.emplace_back([this, fd, bytes] {
            for (std::size_t done = 0; done < bytes->size();) {
                const ssize_t written = write(fd, bytes->data() + done, bytes->size() - done);
                if (written <= 0) {
                    break;  // the calculator closed its end
                }
                done += static_cast<std::size_t>(written);
            }
            close(fd);
            --m_transfers;
        });
    }

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* desk = static_cast<Desk*>(data);
        auto bind = [&](const wl_interface* type, std::uint32_t most) {
            return wl_registry_bind(registry, name, type, std::min(version, most));
        };
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            desk->m_compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            desk->m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            desk->m_shell = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && desk->m_seat == nullptr) {
            desk->m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
            desk->m_manager = static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
        }
    }
    static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener RegistryListener{Global, GlobalRemoved};

    static void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
    static constexpr xdg_wm_base_listener ShellListener{Ping};

    static void Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
        auto* desk = static_cast<Desk*>(data);
        xdg_surface_ack_configure(surface, serial);
        wl_surface_attach(desk->m_surface, desk->m_buffer, 0, 0);
        wl_surface_damage(desk->m_surface, 0, 0, OurSide, OurSide);
        wl_surface_commit(desk->m_surface);
    }
    static constexpr xdg_surface_listener XdgSurfaceListener{Configure};

    static void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
    static void Enter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface*, wl_array*) {
        auto* desk = static_cast<Desk*>(data);
        desk->m_focused = true;
        desk->m_serial = std::max(desk->m_serial, serial);
    }
    static void Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        static_cast<Desk*>(data)->m_focused = false;
    }
    static void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    static void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t) {}
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
    static constexpr wl_keyboard_listener KeyboardListener{Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

    // Offers of our own selection come back to us while we hold the
    // keyboard; they are let go at once.
    static void DataOffer(void*, wl_data_device*, wl_data_offer* offer) { wl_data_offer_destroy(offer); }
    static void DragEnter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer*) {}
    static void DragLeave(void*, wl_data_device*) {}
    static void Motion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void Drop(void*, wl_data_device*) {}
    static void Selection(void*, wl_data_device*, wl_data_offer*) {}
    static constexpr wl_data_device_listener DeviceListener{DataOffer, DragEnter, DragLeave, Motion, Drop, Selection};

    static void Target(void*, wl_data_source*, const char*) {}
    static void Send(void* data, wl_data_source* source, const char*, std::int32_t fd) {
        auto* desk = static_cast<Desk*>(data);
        desk->Write(fd, desk->m_offers.at(source).bytes);
    }
    static void Cancelled(void* data, wl_data_source* source) {
        static_cast<Desk*>(data)->m_offers.erase(source);
        wl_data_source_destroy(source);
    }
    static void DropPerformed(void*, wl_data_source*) {}
    static void Finished(void*, wl_data_source*) {}
    static void Action(void*, wl_data_source*, std::uint32_t) {}
    static constexpr wl_data_source_listener SourceListener{Target, Send, Cancelled, DropPerformed, Finished, Action};

    wl_display* m_display;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    xdg_wm_base* m_shell = nullptr;
    wl_seat* m_seat = nullptr;
    wl_data_device_manager* m_manager = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_data_device* m_device = nullptr;
    wl_buffer* m_buffer = nullptr;
    wl_surface* m_surface = nullptr;
    xdg_surface* m_xdgSurface = nullptr;
    xdg_toplevel* m_toplevel = nullptr;
    bool m_focused = false;
    std::uint32_t m_serial = 0;
    std::map<wl_data_source*, Offer> m_offers;
    std::vector<std::thread> m_writers;
    std::atomic<int> m_transfers = 0;
    int m_requests = 0;
};

struct Box {
    int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const Box&) const = default;
};

// The X side: weston's picture of its desktop, and the pointer that clicks
// into it.
class Screen {
public:
    explicit Screen(const std::string& display) : m_display(display), m_x(display) {}

    // Where the pixels of `colour` lie, or (for none) those of neither our
    // colour nor the background's: the calculator's window. The pointer is
    // parked in the bottom-right corner, which is left out.
    Box Find(std::optional<std::uint32_t> colour) {
        Park();
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_x.Get(),
            xcb_get_image(m_x.Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, m_x.Root(), 0, 0, ScreenWidth, ScreenHeight, ~0u),
            nullptr));
        Box box;
        if (!image) {
            return box;
        }
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        for (int y = 0; y < ScreenHeight - 32; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const std::uint32_t pixel = pixels[y * ScreenWidth + x] & 0xffffff;
                if (colour ? pixel == *colour : pixel != Background && pixel != OurColour) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    // Weston's X backend moves its pointer by how far the X pointer moved:
    // the pointer is pushed into the top-left corner first.
    void ClickAt(int x, int y) {
        Run("xdotool",
            {"mousemove", "0", "0", "sleep", "0.05", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
            {"PATH=/usr/bin:/bin", "DISPLAY=" + m_display});
    }
    // A click where the pointer is, for the ping that follows it.
    pid_t StartClick() {
        return Spawn("xdotool", {"click", "1"}, {"PATH=/usr/bin:/bin", "DISPLAY=" + m_display}, Output::Silenced);
    }

private:
    void Park() {
        Run("xdotool",
            {"mousemove", "0", "0", "sleep", "0.05", "mousemove", std::to_string(ScreenWidth - 1),
             std::to_string(ScreenHeight - 1), "sleep", "0.1"},
            {"PATH=/usr/bin:/bin", "DISPLAY=" + m_display});
    }

    std::string m_display;
    XConnection m_x;
};

class Bench {
public:
    Bench(Desk& desk, Screen& screen, PingLog& pings) : m_desk(desk), m_screen(screen), m_pings(pings) {}

    // Finds the two windows, and where a click activates each.
    void Locate() {
        Box calculator, again;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        do {
            if (Clock::now() > deadline) {
                throw std::runtime_error("the calculator's window did not show");
            }
            m_desk.Pump(std::chrono::milliseconds(200));
            calculator = again;
            again = m_screen.Find(std::nullopt);
        } while (again.Empty() || !(again == calculator));
        // The "Challenge" label, which does nothing when clicked.
        m_calculatorX = calculator.left + 20;
        m_calculatorY = calculator.top + 50;
        const Box ours = m_screen.Find(OurColour);
        for (int y = ours.top; y <= ours.bottom && m_ourX < 0; y += 10) {
            for (int x = ours.left; x <= ours.right && m_ourX < 0; x += 10) {
                if (!calculator.Contains(x, y)) {
                    m_ourX = x, m_ourY = y;
                }
            }
        }
        if (m_ourX < 0) {
            throw std::runtime_error("the calculator hides this program's window");
        }
    }

    void Deactivate() {
        m_screen.ClickAt(m_ourX, m_ourY);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!m_desk.Focused()) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("this program's window did not take the keyboard");
            }
            m_desk.Pump(std::chrono::milliseconds(10));
        }
    }

    // Clicks into the calculator, and goes on clicking, each click after the
    // ping of the last was answered, until two rounds in a row saw no
    // transfer going on nor asked for. The time from the end of the first
    // click to the answer of the first of those two rounds.
    double ActivateAndSettle(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        std::uint64_t ping = ClickForPing([&] { m_screen.ClickAt(m_calculatorX, m_calculatorY); }, deadline);
        const auto start = Clock::now();
        m_desk.TakeRequests();
        bool settled = false;
        auto settledAt = start;
        for (;;) {
            WaitForAnswer(ping, deadline);
            const bool quiet = m_desk.Transfers() == 0 && m_desk.TakeRequests() == 0 && !m_desk.Focused();
            if (quiet && settled) {
                return Milliseconds(settledAt - start).count();
            }
            settled = quiet;
            settledAt = Clock::now();
            ping = ClickForPing(
                [&] {
                    const pid_t click = m_screen.StartClick();
                    while (waitpid(click, nullptr, WNOHANG) == 0) {
                        m_desk.Pump(std::chrono::milliseconds(2));
                    }
                },
                deadline);
        }
    }

    double LongestPing() const { return m_longestPing; }

private:
    // Clicks until weston pings for a click (a click into weston's window
    // can be lost on a busy machine), and gives the ping's number.
    std::uint64_t ClickForPing(const std::function<void()>& click, Clock::time_point deadline) {
        for (;;) {
            const std::uint64_t ping = m_pings.Sent();
            click();
            const auto wait = std::min(deadline, Clock::now() + std::chrono::seconds(3));
            while (m_pings.Sent() == ping && Clock::now() < wait) {
                m_desk.Pump(std::chrono::milliseconds(5));
            }
            if (m_pings.Sent() > ping) {
                return ping;
            }
            if (Clock::now() >= deadline) {
                throw std::runtime_error("no click was followed by a ping");
            }
        }
    }

    void WaitForAnswer(std::uint64_t ping, Clock::time_point deadline) {
        std::optional<double> answer;
        WaitUntil([&] { return (answer = m_pings.Answer(ping)).has_value(); }, deadline);
        m_longestPing = std::max(m_longestPing, *answer);
    }

    void WaitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
        while (!done()) {
            if (Clock::now() > deadline) {
                throw std::runtime_error("a ping went unanswered");
            }
            m_desk.Pump(std::chrono::milliseconds(5));
        }
    }

    Desk& m_desk;
    Screen& m_screen;
    PingLog& m_pings;
    int m_calculatorX = -1, m_calculatorY = -1, m_ourX = -1, m_ourY = -1;
    double m_longestPing = 0;
};

// Weston, in the private X server's top-left corner, with a plain desktop of one
// colour and no panel, logging its protocol to `log`.
pid_t StartWeston(const std::string& display, const std::string& home, const std::string& socket,
                  const std::string& log) {
    const std::string config = home + "/weston.ini";
    char background[16];
    std::snprintf(background, sizeof background, "0xff%06x", Background);
    std::ofstream(config) << "[core]\nidle-time=0\n\n[shell]\nbackground-color=" << background
                          << "\npanel-position=none\nlocking=false\nanimation=none\nclose-animation=none\n"
                             "startup-animation=none\nfocus-animation=none\n";
    const pid_t weston = Spawn(
        "/bin/sh",
        {"-c",
         "exec weston --backend=x11-backend.so --fullscreen --width=\"$4\" --height=\"$5\" --socket=\"$1\" "
         "--config=\"$2\" 2>\"$3\" >/dev/null",
         "weston", socket, config, log, std::to_string(ScreenWidth), std::to_string(ScreenHeight)},
        {"PATH=/usr/bin:/bin", "DISPLAY=" + display, "HOME=" + home, "XDG_RUNTIME_DIR=" + home, "WAYLAND_DEBUG=server"},
        Output::Shown);
    for (int tries = 0; access((home + "/" + socket).c_str(), F_OK) != 0; ++tries) {
        if (tries == 100) {
            throw std::runtime_error("weston did not open its socket within 10 s (is the weston package installed?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return weston;
}

Measured Measure(const Case& c, int activations, const PrivateDisplay& display) {
    static int started = 0;
    const std::string socket = "zorvan-bench-" + std::to_string(++started);
    const std::string log = display.Home() + "/weston.log";
    const pid_t weston = StartWeston(display.Name(), display.Home(), socket, log);
    Measured measured;
    pid_t calculator = -1;
    try {
        Desk desk(socket);
        Screen screen(display.Name());
        PingLog pings(log);
        Bench bench(desk, screen, pings);
        calculator = Spawn(ZORVAN_CALCULATOR, {},
                           display.ProgramEnvironment({"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + socket}),
                           Output::Silenced);
        bench.Locate();
        MeasureActivations<Offer>(c, activations, calculator,
                                  {[&] { bench.Deactivate(); }, [&](const Offer& offer) { desk.Serve(offer); },
                                   [&] { return bench.ActivateAndSettle(std::chrono::seconds(120)); }},
                                  measured);
        measured.longestPing = bench.LongestPing();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", c.name, error.what());
    }
    measured.runs = calculator > 0 && Runs(calculator);
    if (calculator > 0) {
        End(calculator);
    }
    End(weston);
    unlink(log.c_str());
    return measured;
}

}  // namespace

int main(int argc, char** argv) try {
    const BenchArguments arguments = ReadArguments(argc, argv);
    signal(SIGPIPE, SIG_IGN);  // a calculator that refuses a text closes its pipe
    PrivateDisplay display;
    // Where this program, as every Wayland client, finds weston's socket.
    setenv("XDG_RUNTIME_DIR", display.Home().c_str(), 1);
    const std::string invalid = InvalidUtf8Challenge();
    const Case cases[] = {
        {"a challenge", [](int) { return Text(Challenge); }, 1},
        {"100 MB of text", [](int) { return Text(std::string(100'000'000, 'x')); }, 1},
        {"a challenge in 8 MiB of spaces", [](int) { return Text(ChallengeInSpaces()); }, 1},
        {"invalid UTF-8 as text/plain;charset=utf-8", [&](int) { return Text(invalid, {"text/plain;charset=utf-8"}); },
         1},
        {"invalid UTF-8 as UTF8_STRING", [&](int) { return Text(invalid, {"UTF8_STRING"}); }, 1},
        {"invalid UTF-8 as text/plain", [&](int) { return Text(invalid, {"text/plain"}); }, 1},
        {"NULs and control characters", [](int) { return Text(ChallengeWithControls()); }, 1},
        {"300 changes, 3 before each activation",
         [&](int change) {
             switch (change % 3) {
             case 0:
                 return Text(Challenge);
             case 1:
                 return Text(std::string(1 << 20, 'y'));
             default:
                 return Text(invalid, {"text/plain;charset=utf-8"});
             }
         },
         3},
    };
    std::printf("Auto paste under hostile clipboards: %d activations each, natively on weston\n",
                arguments.activations);
    PrintCases<Offer>(cases, arguments.only, NameWidth,
                      [&](const Case& c) { return Measure(c, arguments.activations, display); });
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "zorvan_wayland_clipboard_bench: %s\n", error.what());
    return 1;
}
