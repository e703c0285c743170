#include "platform/x11_read_buffer.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// The block is 4096 bytes; a square of the root window this large, at any
// depth of 16 bits or more, comes as a longer reply.
constexpr std::uint16_t kSide = 64;

// libxcb reads into the block what the socket holds at that moment, and the
// rest of a long reply straight into the reply's own memory: a reply the
// server has not written whole yet (a busy machine) overwrites only the part
// that had come. Several replies asked for at once keep the socket full, so
// that the reads between them fill the block.
constexpr std::size_t kReplies = 4;

}  // namespace

void OverwriteX11ReadBuffer() {
    // Qt's offscreen platform offers the interface too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    std::array<xcb_get_image_cookie_t, kReplies> images{};
    for (xcb_get_image_cookie_t& image : images)
        image = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, kSide, kSide, ~0u);
    for (const xcb_get_image_cookie_t image : images)
        std::free(xcb_get_image_reply(connection, image, nullptr));
}
