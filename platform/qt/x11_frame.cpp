#include "platform/qt/x11_frame.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>

namespace zorvan {

namespace {

// Qt's own connection, so that these requests keep their order among Qt's.
xcb_connection_t* QtConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

void MoveX11Frame(QWidget& window, QPoint pixels) {
    xcb_connection_t* connection = QtConnection();
    if (connection == nullptr) {
        return;
    }
    const std::uint32_t position[] = {static_cast<std::uint32_t>(pixels.x()), static_cast<std::uint32_t>(pixels.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(connection);
}

}  // namespace zorvan
