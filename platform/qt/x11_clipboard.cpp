#include "platform/qt/x11_clipboard.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "base/secret_buffer.h"
#include "base/secure_wipe.h"
#include "platform/out_of_memory.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/x11_connection.h"

namespace zorvan {

namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A property's value as it came, wiped before it is released: what the
// clipboard holds may be a pass phrase copied from a password manager.
struct WipedPropertyReply {
    void operator()(xcb_get_property_reply_t* reply) const {
        SecureWipe(xcb_get_property_value(reply), static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, WipedPropertyReply>;

// Adds a property's value, `length` bytes, to the text read so far.
void AppendValue(SecretBuffer& bytes, const xcb_get_property_reply_t& reply, std::size_t length) {
    if (!bytes.Append(static_cast<const char*>(xcb_get_property_value(&reply)), length)) {
        OutOfMemory();
    }
}

// How a target's bytes read. Compound text starts out in ISO 8859-1, and
// only escape sequences (ESC, and CSI for the direction) change that: a
// text without one is Latin-1, and one with any is refused rather than
// converted, which would take Xlib and the locale's tables for a text no
// challenge or pass phrase needs.
enum class Encoding { Utf8, Latin1, CompoundText };

// The targets under which owners offer text, in the order they are taken,
// and how their bytes read, as Qt reads them; Qt 6 reads no compound text,
// where older Qt read it through the locale.
struct TextTarget {
    const char* name;
    Encoding encoding;
};
constexpr std::array<TextTarget, 6> TextTargets{{
    {"UTF8_STRING", Encoding::Utf8},
    {"text/plain;charset=utf-8", Encoding::Utf8},
    {"STRING", Encoding::Latin1},
    {"TEXT", Encoding::Latin1},
    {"text/plain", Encoding::Utf8},
    {"COMPOUND_TEXT", Encoding::CompoundText},
}};

bool ChangesCharacterSet(std::string_view compoundText) {
    return compoundText.find_first_of("\x1b\x9b") != std::string_view::npos;
}

// The atoms a request names besides the text targets, in the order kept.
enum ProtocolAtom : std::size_t { Clipboard, Property, Incr, Targets, ProtocolAtoms };
constexpr std::array<const char*, ProtocolAtoms> ProtocolAtomNames{"CLIPBOARD", "ZORVAN_CLIPBOARD", "INCR", "TARGETS"};
constexpr std::size_t Atoms = ProtocolAtoms + TextTargets.size();

const char* AtomName(std::size_t atom) {
    return atom < ProtocolAtoms ? ProtocolAtomNames[atom] : TextTargets[atom - ProtocolAtoms].name;
}

// The most targets read from an owner's list: far more than any offers.
constexpr std::uint32_t LongestTargetList = 1024;

// Property lengths are asked for in 32-bit units: one more than the bytes
// allowed need, so that a longer value shows as longer.
std::uint32_t UnitsToAskFor(std::size_t bytes) { return static_cast<std::uint32_t>(bytes / 4 + 1); }

// One request for the clipboard's text: a connection, an unmapped window to
// receive the text on, and the time by which the owner must be done. Its
// window and whatever the owner put there go with the connection.
class ClipboardRequest {
public:
    ClipboardRequest(QClipboard::Mode selection, Clock::time_point deadline)
        : m_connection(ConnectToX11By(deadline)), m_primary(selection == QClipboard::Selection), m_deadline(deadline) {}
    ~ClipboardRequest() { xcb_disconnect(m_connection); }  // nothing for none
    ClipboardRequest(const ClipboardRequest&) = delete;
    ClipboardRequest& operator=(const ClipboardRequest&) = delete;

    bool Open();
    // The index in TextTargets of the first text target the owner offers,
    // or none.
    std::optional<std::size_t> OfferedTextTarget();
    // The owner's bytes under text target `target`, or false when the owner
    // refuses them, they pass `longestBytes`, or the owner is too slow.
    bool Receive(std::size_t target, std::size_t longestBytes, SecretBuffer& bytes);

private:
    // Every wait below ends at the deadline, however many events come: each
    // is taken off the connection as it comes, looked at once and freed, so
    // an owner flooding the window with property changes fills no queue.
    //
    // Waits until the connection has more to read; false at the deadline.
    bool AwaitInput();
    // Handles events until `ready` holds; false at the deadline first.
    bool HandleEventsUntil(const bool& ready);
    // The reply to request `sequence`, or null on an error or at the
    // deadline. A server that another client has grabbed answers nothing
    // until the grab ends: the wait is a poll on the connection, never
    // libxcb's own, which has no limit.
    void* AwaitReply(unsigned int sequence);
    void HandleQueuedEvents();
    // Notes the two events a request waits for: the owner's answer, and a
    // new value of the property, however often it changed meanwhile.
    void Note(const xcb_generic_event_t& event);
    // Asks the owner to put the selection under `target` on our window;
    // false when it refuses or does not answer in time.
    bool Convert(xcb_atom_t target);
    PropertyReply ReadProperty(std::uint32_t units, bool andDelete);
    bool ReceiveInPieces(std::size_t longestBytes, SecretBuffer& bytes);

    xcb_connection_t* m_connection;
    bool m_primary;
    xcb_atom_t m_selection = XCB_NONE;
    Clock::time_point m_deadline;
    xcb_window_t m_window = XCB_NONE;
    std::array<xcb_atom_t, Atoms> m_atoms{};  // by ProtocolAtom, then the text targets'
    xcb_atom_t m_awaitedTarget = XCB_NONE;
    bool m_answered = false;
    xcb_atom_t m_answer = XCB_NONE;  // the property the owner's answer names
    bool m_newValue = false;
};

bool ClipboardRequest::Open() {
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0) {
        return false;
    }
    // Every atom asked for at once, so that the server answers them together.
    std::array<xcb_intern_atom_cookie_t, Atoms> cookies{};
    for (std::size_t atom = 0; atom < Atoms; ++atom) {
        const char* name = AtomName(atom);
        cookies[atom] = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    }
    xcb_flush(m_connection);
    for (std::size_t atom = 0; atom < Atoms; ++atom) {
        const Reply<xcb_intern_atom_reply_t> reply(
            static_cast<xcb_intern_atom_reply_t*>(AwaitReply(cookies[atom].sequence)));
        if (!reply) {
            return false;
        }
        m_atoms[atom] = reply->atom;
    }
    m_selection = m_primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : m_atoms[Clipboard];
    // Property changes on the window carry a text that comes in pieces.
    m_window = xcb_generate_id(m_connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return true;
}

bool ClipboardRequest::AwaitInput() {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(m_connection) != 0) {
        return false;
    }
    pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
    return true;
}

bool ClipboardRequest::HandleEventsUntil(const bool& ready) {
    while (!ready) {
        if (Clock::now() >= m_deadline) {
            return false;
        }
        if (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            Note(*event);
        } else if (!AwaitInput()) {
            return false;
        }
    }
    return true;
}

void* ClipboardRequest::AwaitReply(unsigned int sequence) {
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(m_connection, sequence, &reply, &error) != 0) {
            std::free(error);
            return reply;
        }
        // What one read brought along with the reply, or instead of it.
        HandleQueuedEvents();
        if (!AwaitInput()) {
            return nullptr;
        }
    }
}

void ClipboardRequest::HandleQueuedEvents() {
    while (const Reply<xcb_generic_event_t> event{xcb_poll_for_queued_event(m_connection)}) {
        Note(*event);
    }
}

void ClipboardRequest::Note(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_SELECTION_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor == m_window && notify.target == m_awaitedTarget && !m_answered) {
            m_answered = true;
            m_answer = notify.property;
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == m_window && change.atom == m_atoms[Property] && change.state == XCB_PROPERTY_NEW_VALUE) {
            m_newValue = true;
        }
        break;
    }
    default:
        break;
    }
}

bool ClipboardRequest::Convert(xcb_atom_t target) {
    m_awaitedTarget = target;
    m_answered = false;
    xcb_convert_selection(m_connection, m_window, m_selection, target, m_atoms[Property], XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    return HandleEventsUntil(m_answered) && m_answer == m_atoms[Property];
}

// With `andDelete` the property is deleted once it came whole, which tells
// an owner sending pieces that the next may come.
PropertyReply ClipboardRequest::ReadProperty(std::uint32_t units, bool andDelete) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(m_connection, andDelete ? 1 : 0, m_window,
                                                              m_atoms[Property], XCB_GET_PROPERTY_TYPE_ANY, 0, units);
    xcb_flush(m_connection);
    return PropertyReply(static_cast<xcb_get_property_reply_t*>(AwaitReply(cookie.sequence)));
}

std::optional<std::size_t> ClipboardRequest::OfferedTextTarget() {
    const xcb_atom_t targets = m_atoms[Targets];
    if (!Convert(targets)) {
        return std::nullopt;
    }
    // A list of atoms, typed ATOM as the protocol has it, or TARGETS as some
    // owners type it.
    const PropertyReply list = ReadProperty(LongestTargetList, false);
    if (!list || (list->type != XCB_ATOM_ATOM && list->type != targets) || list->format != 32) {
        return std::nullopt;
    }
    const auto* offered = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
    const auto* offeredEnd = offered + xcb_get_property_value_length(list.get()) / 4;
    for (std::size_t target = 0; target < TextTargets.size(); ++target) {
        if (std::find(offered, offeredEnd, m_atoms[ProtocolAtoms + target]) != offeredEnd) {
            return target;
        }
    }
    return std::nullopt;
}

bool ClipboardRequest::Receive(std::size_t target, std::size_t longestBytes, SecretBuffer& bytes) {
    if (!Convert(m_atoms[ProtocolAtoms + target])) {
        return false;
    }
    const PropertyReply whole = ReadProperty(UnitsToAskFor(longestBytes), false);
    if (!whole) {
        return false;
    }
    if (whole->type == m_atoms[Incr]) {
        // The owner announces a text in pieces with a lower bound of its
        // size, and sends the first once the announcement is deleted: a text
        // announced too long is refused before any piece comes.
        const bool announcedFits =
            xcb_get_property_value_length(whole.get()) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(whole.get())) <= longestBytes;
        if (!announcedFits) {
            return false;
        }
        xcb_delete_property(m_connection, m_window, m_atoms[Property]);
        xcb_flush(m_connection);
        return ReceiveInPieces(longestBytes, bytes);
    }
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(whole.get()));
    if (whole->format != 8 || whole->bytes_after != 0 || length > longestBytes) {
        return false;
    }
    AppendValue(bytes, *whole, length);
    return true;
}

// Each piece comes as a new value of the property; an empty one ends the
// text. A change noted while the last piece was read may have been that
// piece's own, and the property then is gone: the next is waited for.
bool ClipboardRequest::ReceiveInPieces(std::size_t longestBytes, SecretBuffer& bytes) {
    m_newValue = false;
    while (HandleEventsUntil(m_newValue)) {
        m_newValue = false;
        const PropertyReply piece = ReadProperty(UnitsToAskFor(longestBytes - bytes.Size()), true);
        if (piece && piece->type == XCB_ATOM_NONE) {
            continue;
        }
        if (!piece || piece->format != 8 || piece->bytes_after != 0) {
            return false;
        }
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
        if (length == 0) {
            return true;
        }
        if (bytes.Size() + length > longestBytes) {
            return false;
        }
        AppendValue(bytes, *piece, length);
    }
    return false;
}

}  // namespace

std::optional<QString> ReadX11ClipboardText(QClipboard::Mode selection, qsizetype longest,
                                            std::chrono::milliseconds patience) {
    ClipboardRequest request(selection, Clock::now() + patience);
    const std::optional<std::size_t> target = request.Open() ? request.OfferedTextTarget() : std::nullopt;
    SecretBuffer bytes;
    if (!target || !request.Receive(*target, LongestUtf8Bytes(longest), bytes)) {
        return std::nullopt;
    }
    // Programs that send a C string send its NUL too, which Qt drops.
    std::string_view text8(bytes.Text(), bytes.Size());
    if (text8.ends_with('\0')) {
        text8.remove_suffix(1);
    }
    const Encoding encoding = TextTargets[*target].encoding;
    if (encoding == Encoding::CompoundText && ChangesCharacterSet(text8)) {
        return std::nullopt;
    }
    const auto size = static_cast<qsizetype>(text8.size());
    QString text =
        encoding == Encoding::Utf8 ? QString::fromUtf8(text8.data(), size) : QString::fromLatin1(text8.data(), size);
    if (text.size() > longest) {
        return std::nullopt;
    }
    return text;
}

}  // namespace zorvan
