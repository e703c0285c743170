#include "platform/qt/x11_connection.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace zorvan {

namespace {

// One connection being made, shared by the thread making it and the caller
// waiting for it.
struct PendingConnection {
    std::mutex mutex;
    std::condition_variable made;
    xcb_connection_t* connection = nullptr;
    bool abandoned = false;
};

// Set while a thread abandoned by its caller still waits for its connection.
std::atomic<bool> g_stillWaiting{false};

}  // namespace

xcb_connection_t* ConnectToX11By(std::chrono::steady_clock::time_point deadline) {
    if (g_stillWaiting) {
        return nullptr;
    }
    auto pending = std::make_shared<PendingConnection>();
    std::thread connecting([pending] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            xcb_disconnect(connection);
            g_stillWaiting = false;
            return;
        }
        pending->connection = connection;
        pending->made.notify_one();
    });
    std::unique_lock lock(pending->mutex);
    if (pending->made.wait_until(lock, deadline, [&] { return pending->connection != nullptr; })) {
        lock.unlock();
        connecting.join();
        return pending->connection;
    }
    pending->abandoned = true;
    g_stillWaiting = true;
    connecting.detach();
    return nullptr;
}

}  // namespace zorvan
