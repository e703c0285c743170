#include "platform/qt/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>

#include "platform/qt/qt_clipboard.h"
#include "platform/qt/x11_clipboard.h"

namespace zorvan {

namespace {

// How long another program may take to hand the clipboard's text over. An
// owner answers within milliseconds; the bound keeps a stuck one from
// holding the window past the second after which a desktop calls it hung.
constexpr std::chrono::milliseconds OwnerPatience{500};

}  // namespace

// Another program's text on X is read natively: through Qt, a clipboard of
// a hundred megabytes would come whole, and be converted whole on every
// activation, before its length could refuse it; and Qt's X connection
// would carry a pasted pass phrase, where nothing wipes it. The text the
// calculator put there itself is Qt's, and so is every text on Wayland,
// where Qt still reads the owner's pipe whole: a data device of this
// program's own could not read instead, since weston and wlroots hand the
// data only to the offer they made last, which for this program is always
// Qt's.
std::optional<QString> ClipboardTextUpTo(QClipboard::Mode selection, qsizetype longest) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool ours = selection == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !ours) {
        return ReadX11ClipboardText(selection, longest, OwnerPatience);
    }
    return ReadQtClipboardText(selection, longest);
}

}  // namespace zorvan
