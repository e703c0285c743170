#include "platform/qt/unanswered_display_watch.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qt/window_system.h"

namespace zorvan {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

std::mutex g_mutex;
std::vector<HeldMessage> g_held;
QtMessageHandler g_qtHandler = nullptr;

// Under g_mutex.
void ReleaseHeld() {
    for (const HeldMessage& message : g_held) {
        g_qtHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.c_str()), message.text);
    }
    g_held.clear();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(g_mutex);
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.category != nullptr ? context.category : "", text});
        return;
    }
    const std::string line = UnansweredDisplaysLine(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                                                    std::getenv("DISPLAY"), std::getenv("XDG_RUNTIME_DIR"));
    if (!line.empty()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::_Exit(1);
    }
    ReleaseHeld();
    g_qtHandler(type, context, text);
}

}  // namespace

UnansweredDisplayWatch::UnansweredDisplayWatch() { g_qtHandler = qInstallMessageHandler(Hold); }

UnansweredDisplayWatch::~UnansweredDisplayWatch() {
    qInstallMessageHandler(g_qtHandler);
    const std::lock_guard lock(g_mutex);
    ReleaseHeld();
}

}  // namespace zorvan
