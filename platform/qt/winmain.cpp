// The layer's main: what the framework does around InitInstance.

#include <QApplication>
#include <QDir>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/process_hardening.h"
#include "platform/cwinapp.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/unanswered_display_watch.h"
#include "platform/qt/window_system.h"

namespace {

// The desktop shows an executable by the icon of its resources with the
// lowest id; its windows show that icon too.
QIcon ApplicationIcon() {
    UINT lowest = UINT_MAX;
    for (const QString& name : QDir(QStringLiteral(":/icons")).entryList()) {
        bool isNumber = false;
        const UINT id = name.toUInt(&isNumber);
        if (isNumber && id < lowest) {
            lowest = id;
        }
    }
    return lowest == UINT_MAX ? QIcon() : zorvan::ToQIcon(AfxGetApp()->LoadIcon(lowest));
}

}  // namespace

int main(int argc, char* argv[]) {
    zorvan::HardenProcess();
    if (!zorvan::ChooseQtPlatformFromEnvironment()) {
        // Qt would end the run with an abort and a list of its plugins.
        std::fputs("zorvan: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset).\n", stderr);
        return 1;
    }
    // Zorvan reads no command line: Qt gets the program's name alone, so no
    // argument sets a window's caption, style or platform. Qt's environment
    // variables still act as Qt documents them.
    char fallbackName[] = "zorvan";
    char* qtArguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgumentCount = 1;
    // A display named that no longer answers, as after an ssh or sudo
    // session, would end in Qt's abort too.
    std::optional<zorvan::UnansweredDisplayWatch> watch(std::in_place);
    QApplication application(qtArgumentCount, qtArguments);
    watch.reset();
    QApplication::setWindowIcon(ApplicationIcon());

    // The application runs its window inside InitInstance and returns FALSE
    // when it closes: the run is over either way.
    AfxGetApp()->InitInstance();
    // Qt 6.4's Wayland connection can hang while Qt takes it down (its two
    // event threads wait on each other), leaving a process without a window.
    // Everything the run keeps is on disk by now, and a Wayland compositor
    // hands no clipboard on at exit: the run ends here, without the teardown
    // (the application object still goes, and wipes what it holds).
    if (zorvan::RunsOnWayland()) {
        std::exit(0);
    }
    return 0;
}
