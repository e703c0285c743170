#include "platform/clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>

#include "platform/wayland_clipboard.h"
#include "platform/window_system.h"
#include "platform/x11_clipboard.h"

namespace {

// How long another program may take to hand the clipboard's text over. An
// owner answers within milliseconds; the bound keeps a stuck one from
// holding the window past the second after which a desktop calls it hung.
constexpr std::chrono::milliseconds kOwnerPatience{500};

}  // namespace

// Another program's text on X is read natively: through Qt, a clipboard of
// a hundred megabytes would come whole, and be converted whole on every
// activation, before its length could refuse it; and Qt's X connection
// would carry a pasted pass phrase, where nothing wipes it. The text the
// calculator put there itself, and every other platform's, is Qt's. On
// Wayland its bytes come first, and too many are refused unconverted;
// elsewhere the text is asked for at once, since asking first whether there
// is any would list the formats on offer once more, and with them every
// image format Qt reads.
std::optional<QString> ClipboardTextUpTo(qsizetype longest) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard())
        return ReadX11ClipboardText(longest, kOwnerPatience);
    if (RunsOnWayland())
        return ReadWaylandClipboardText(longest);
    const QMimeData* data = clipboard->mimeData();
    QString text = data ? data->text() : QString();
    if (text.isNull() || text.size() > longest)
        return std::nullopt;
    return text;
}
