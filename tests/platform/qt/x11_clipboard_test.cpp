// Reading another program's X clipboard within bounds, against an owner of
// the test's own on a private X server: every text target, texts in pieces,
// and owners that send too much, lie about it, or never answer.

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/qt/x11_clipboard.h"
#include "tests/support/x_clipboard_owner.h"

namespace zorvan {

using testing::ClipboardOffer;
using testing::XClipboardOwner;

namespace {

using namespace std::chrono_literals;

constexpr qsizetype Longest = 1000;  // UTF-16 units; 3000 bytes of UTF-8 at most

// An owner serving one offer on a thread and connection of its own, from
// construction, once it holds the clipboard, until destruction.
class OwnerThread {
public:
    explicit OwnerThread(ClipboardOffer offer) : m_thread([this, offer] { Run(offer); }) {
        if (m_serving.get_future().wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the owner did not take the clipboard";
        }
    }
    ~OwnerThread() { Stop(); }
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    int Requests() const { return m_requests; }
    int PiecesSent() const { return m_piecesSent; }

private:
    void Run(const ClipboardOffer& offer) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        {
            XClipboardOwner owner(connection);
            owner.Serve(offer);
            bool serving = false;
            while (!m_stop && xcb_connection_has_error(connection) == 0) {
                pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
                poll(&fd, 1, 10);
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                    owner.Handle(*event);
                    std::free(event);
                }
                if (!serving && !owner.Taking()) {
                    serving = true;
                    m_serving.set_value();
                }
                m_requests = owner.Requests();
                m_piecesSent = owner.PiecesSent();
            }
        }
        xcb_disconnect(connection);
    }

    std::promise<void> m_serving;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0}, m_piecesSent{0};
    std::thread m_thread;
};

std::optional<QString> Read(QClipboard::Mode selection = QClipboard::Clipboard) {
    return ReadX11ClipboardText(selection, Longest, 500ms);
}

TEST(X11Clipboard, ReadsEachTextTargetAsItsOwnerMeansIt) {
    const struct {
        const char* name;
        std::vector<std::string> targets;
        std::string bytes;
        QString text;
    } cases[] = {
        {"UTF-8 first", {"UTF8_STRING", "STRING"}, "otp-md5 499 k\xc3\xa9", QString::fromUtf8("otp-md5 499 k\xc3\xa9")},
        {"MIME UTF-8", {"text/plain;charset=utf-8"}, "k\xc3\xa9", QString::fromUtf8("k\xc3\xa9")},
        {"Latin-1", {"STRING"}, "k\xe9", QString::fromUtf8("k\xc3\xa9")},
        {"plain MIME text", {"text/plain"}, "k\xc3\xa9", QString::fromUtf8("k\xc3\xa9")},
        {"invalid UTF-8", {"UTF8_STRING"}, "a\xff", QString::fromUtf8("a\xef\xbf\xbd")},
        {"TEXT, as Latin-1", {"TEXT"}, "k\xe9", QString::fromUtf8("k\xc3\xa9")},
        {"COMPOUND_TEXT in its first character set, Latin-1",
         {"COMPOUND_TEXT"},
         "k\xe9",
         QString::fromUtf8("k\xc3\xa9")},
        {"NULs kept", {"UTF8_STRING"}, std::string("a\0b", 3), QString::fromUtf8("a\0b", 3)},
        {"but for one at the end, as a C string ends", {"TEXT"}, std::string("k\0", 2), QStringLiteral("k")},
        {"exactly the longest", {"UTF8_STRING"}, std::string(Longest, 'x'), QString(Longest, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerThread owner({c.targets, c.bytes});
        EXPECT_EQ(Read(), c.text);
    }
}

TEST(X11Clipboard, ReadsTheSelectionAskedFor) {
    ClipboardOffer offer{{"UTF8_STRING"}, "selected"};
    offer.selection = "PRIMARY";
    OwnerThread owner(offer);
    EXPECT_EQ(Read(QClipboard::Selection), QStringLiteral("selected"));
    EXPECT_EQ(Read(QClipboard::Clipboard), std::nullopt);
}

TEST(X11Clipboard, TakesATextInPieces) {
    ClipboardOffer offer{{"UTF8_STRING"}, std::string(900, 'p')};
    offer.piece = 100;
    OwnerThread owner(offer);
    EXPECT_EQ(Read(), QString(900, u'p'));
    owner.Stop();
    EXPECT_EQ(owner.PiecesSent(), 10);  // 9 pieces and the empty one
}

TEST(X11Clipboard, RefusesWhatItCannotUse) {
    const struct {
        const char* name;
        std::vector<std::string> targets;
        std::string bytes;
    } cases[] = {
        {"no text target", {"image/png"}, "png"},
        {"COMPOUND_TEXT that changes its character set", {"COMPOUND_TEXT"}, "k\x1b-A\xe9"},
        {"one unit too long", {"UTF8_STRING"}, std::string(Longest + 1, 'x')},
        // A thousand characters of three bytes each fit; one byte more does not.
        {"longer in bytes than any fitting text", {"UTF8_STRING"}, std::string(3001, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnerThread owner({c.targets, c.bytes});
        EXPECT_EQ(Read(), std::nullopt);
    }
    EXPECT_EQ(Read(), std::nullopt) << "no owner at all";
}

// A text announced too long is refused before any piece is asked for; one
// announced short comes only as far as the bound.
TEST(X11Clipboard, StopsATextInPiecesAtTheBound) {
    ClipboardOffer announcedLong{{"UTF8_STRING"}, std::string(1 << 20, 'y')};
    announcedLong.piece = 4096;
    OwnerThread honest(announcedLong);
    EXPECT_EQ(Read(), std::nullopt);
    honest.Stop();
    EXPECT_EQ(honest.PiecesSent(), 0);

    ClipboardOffer understated = announcedLong;
    understated.piece = 1024;
    understated.announcedSize = 10;
    OwnerThread liar(understated);
    EXPECT_EQ(Read(), std::nullopt);
    liar.Stop();
    EXPECT_LE(liar.PiecesSent(), 4);  // 3,000 bytes fit; the fourth piece passes them
}

TEST(X11Clipboard, GivesUpOnAnOwnerThatNeverAnswers) {
    ClipboardOffer offer{{"UTF8_STRING"}, "otp-md5 499 ke1234"};
    offer.silent = true;
    OwnerThread owner(offer);
    EXPECT_EQ(Read(), std::nullopt);
    owner.Stop();
    EXPECT_EQ(owner.Requests(), 1);  // TARGETS, unanswered
}

// A server grabbed by another client answers no one else until the grab
// ends: neither a new connection nor a request on one made before.
TEST(X11Clipboard, GivesUpOnAGrabbedServer) {
    const auto readGivesUpInTime = [] {
        auto read = std::async(std::launch::async, [] { return Read(); });
        const bool inTime = read.wait_for(1500ms) == std::future_status::ready;
        return std::pair{inTime, std::move(read)};
    };
    const ClipboardOffer text{{"UTF8_STRING"}, "otp-md5 499 ke1234"};
    {
        SCOPED_TRACE("grabbed before the read");
        OwnerThread owner(text);
        xcb_connection_t* grabber = xcb_connect(nullptr, nullptr);
        xcb_grab_server(grabber);
        std::free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));
        auto [inTime, read] = readGivesUpInTime();
        xcb_disconnect(grabber);
        EXPECT_TRUE(inTime);
        EXPECT_EQ(read.get(), std::nullopt);
        // Once the grab is over, a read goes through again.
        const auto until = std::chrono::steady_clock::now() + 5s;
        std::optional<QString> again;
        while (!again && std::chrono::steady_clock::now() < until) {
            again = Read();
        }
        EXPECT_EQ(again, QStringLiteral("otp-md5 499 ke1234"));
    }
    {
        SCOPED_TRACE("grabbed by the owner as it hands the text over");
        ClipboardOffer grabbing = text;
        grabbing.grabsServer = true;
        OwnerThread owner(grabbing);
        auto [inTime, read] = readGivesUpInTime();
        owner.Stop();  // its connection closes, and the grab with it
        EXPECT_TRUE(inTime);
        EXPECT_EQ(read.get(), std::nullopt);
    }
}

// The most memory this process has had resident since the last call, in
// KiB; the kernel starts counting anew at each.
long PeakResidentKilobytesSinceLast() {
    long peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            peak = std::stol(line.substr(6));
        }
    }
    std::ofstream("/proc/self/clear_refs") << "5";
    return peak;
}

// The owner announces one byte in pieces, then rewrites the property from
// eight connections as fast as the server takes it: a stream of changes that
// never runs dry, each a new value, each asking to be read. The read ends at
// its deadline all the same, and keeps none of the events it is sent.
TEST(X11Clipboard, EndsAFloodOfChangesAtTheDeadline) {
    ClipboardOffer offer{{"UTF8_STRING"}, "ff"};
    offer.piece = 1;
    offer.announcedSize = 1;
    offer.floodConnections = 8;
    OwnerThread owner(offer);
    PeakResidentKilobytesSinceLast();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadX11ClipboardText(QClipboard::Clipboard, 65536, 500ms), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory not checked: AddressSanitizer keeps freed blocks in quarantine";
#else
    EXPECT_LT(PeakResidentKilobytesSinceLast(), 32 * 1024) << "KiB at the peak";
#endif
}

}  // namespace

}  // namespace zorvan
