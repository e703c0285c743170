#include "platform/qt/password_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/out_of_memory.h"
#include "platform/qt/clipboard_text.h"
#include "platform/qt/line_edit_panel.h"
#include "platform/qt/password_accessible.h"
#include "platform/qt/qt_text.h"

namespace zorvan {

namespace {

// A byte that continues a character of UTF-8 text; each other byte starts one.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How long text that is set or comes in is: up to its first line break, as
// a single-line field keeps of a text pasted with its line end.
std::size_t FirstLineLength(const char* text) { return std::strcspn(text, "\r\n"); }

enum class Edit { None, Move, Select, Delete, DeleteSelection, SelectAll, Paste, Ignore, Type };

struct KeyAction {
    Edit edit = Edit::None;
    CursorStep step = CursorStep::End;  // for Move, Select and Delete
};

// What a key does in the field. The field shows no words, so a step or a
// deletion by a word goes to the end of the text it points to, as Qt's own
// password fields do. Copying does nothing, cutting deletes the selection
// without copying it, and there is no undo record to keep the pass phrase
// in. Other keys (Enter, Escape, Tab, Alt
// with a letter) go on to the window.
KeyAction ActionFor(const QKeyEvent& key) {
    using Key = QKeySequence::StandardKey;
    using Step = CursorStep;
    struct Entry {
        Key key;
        Edit edit;
        Step step;
    };
    static constexpr Entry Table[] = {
        {Key::MoveToPreviousChar, Edit::Move, Step::PreviousCharacter},
        {Key::MoveToNextChar, Edit::Move, Step::NextCharacter},
        {Key::MoveToStartOfLine, Edit::Move, Step::Start},
        {Key::MoveToEndOfLine, Edit::Move, Step::End},
        {Key::MoveToStartOfDocument, Edit::Move, Step::Start},
        {Key::MoveToEndOfDocument, Edit::Move, Step::End},
        {Key::MoveToPreviousWord, Edit::Move, Step::Start},
        {Key::MoveToNextWord, Edit::Move, Step::End},
        {Key::SelectPreviousChar, Edit::Select, Step::PreviousCharacter},
        {Key::SelectNextChar, Edit::Select, Step::NextCharacter},
        {Key::SelectStartOfLine, Edit::Select, Step::Start},
        {Key::SelectEndOfLine, Edit::Select, Step::End},
        {Key::SelectStartOfDocument, Edit::Select, Step::Start},
        {Key::SelectEndOfDocument, Edit::Select, Step::End},
        {Key::SelectPreviousWord, Edit::Select, Step::Start},
        {Key::SelectNextWord, Edit::Select, Step::End},
        {Key::Delete, Edit::Delete, Step::NextCharacter},
        {Key::DeleteStartOfWord, Edit::Delete, Step::Start},
        {Key::DeleteEndOfWord, Edit::Delete, Step::End},
        {Key::SelectAll, Edit::SelectAll, Step::End},
        {Key::Paste, Edit::Paste, Step::End},
        {Key::Copy, Edit::Ignore, Step::End},
        {Key::Cut, Edit::DeleteSelection, Step::End},
        {Key::Undo, Edit::Ignore, Step::End},
        {Key::Redo, Edit::Ignore, Step::End},
    };
    for (const Entry& entry : Table) {
        if (key.matches(entry.key)) {
            return {entry.edit, entry.step};
        }
    }
    if (key.key() == Qt::Key_Backspace && !(key.modifiers() & ~Qt::ShiftModifier)) {
        return {Edit::Delete, Step::PreviousCharacter};
    }
    const QString text = key.text();
    const bool printable = !text.isEmpty() && (text.front().isPrint() || text.front().isHighSurrogate());
    if (printable && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return {Edit::Type};
    }
    return {};
}

}  // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QWidget(parent) {
    InstallPasswordAccessibility();
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
}

void PasswordEdit::SetText(const char* text) {
    const int removed = CharacterCount();
    m_text.Clear();
    if (!m_text.Append(text, FirstLineLength(text))) {
        OutOfMemory();
    }
    m_cursor = m_anchor = m_text.Size();
    Announce(0, removed, CharacterCount());
    Changed();
}

CString PasswordEdit::Text() const { return CString(m_text.Text()); }

void PasswordEdit::SetSelection(int start, int end) {
    const int count = CharacterCount();
    m_anchor = PositionOfCharacter(std::clamp(start, 0, count));
    m_cursor = PositionOfCharacter(end < 0 ? count : std::clamp(end, 0, count));
    Changed();
}

void PasswordEdit::Paste(QClipboard::Mode mode) {
    if (const std::optional<QString> text = ClipboardTextUpTo(mode, LongestClipboardText)) {
        Insert(*text);
    }
}

void PasswordEdit::DeleteSelection() {
    if (m_cursor != m_anchor) {
        Replace(nullptr, 0);
    }
}

QMenu* PasswordEdit::CreateContextMenu() {
    auto* menu = new QMenu(this);
    // A line edit's items: its names, its words in the user's language, its
    // icons and its shortcuts where the style shows them.
    const auto add = [menu](const char* name, const char* text, QKeySequence::StandardKey key, bool enabled) {
        QString label = QCoreApplication::translate("QLineEdit", text);
        if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
            label += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        }
        QAction* action = menu->addAction(QIcon::fromTheme(QLatin1String(name)), label);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        return action;
    };
    const bool selected = m_cursor != m_anchor;
    add("edit-cut", "Cu&t", QKeySequence::Cut, false);
    add("edit-copy", "&Copy", QKeySequence::Copy, false);
    // Offered whatever the clipboard holds: to look would be to read it.
    connect(add("edit-paste", "&Paste", QKeySequence::Paste, true), &QAction::triggered, this,
            [this] { Paste(QClipboard::Clipboard); });
    connect(add("edit-delete", "Delete", QKeySequence::UnknownKey, selected), &QAction::triggered, this,
            [this] { DeleteSelection(); });
    menu->addSeparator();
    const bool allSelected = std::min(m_cursor, m_anchor) == 0 && std::max(m_cursor, m_anchor) == m_text.Size();
    connect(add("select-all", "Select All", QKeySequence::SelectAll, !m_text.Empty() && !allSelected),
            &QAction::triggered, this, [this] { SetSelection(0, -1); });
    return menu;
}

void PasswordEdit::SetFrame(bool frame) {
    m_frame = frame;
    update();
}

QChar PasswordEdit::Mask() const {
    const QStyleOptionFrame panel = LineEditPanel(*this, m_frame);
    return QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &panel, this));
}

int PasswordEdit::CharacterCount() const { return CharactersBefore(m_text.Size()); }

int PasswordEdit::CursorPosition() const { return CharactersBefore(m_cursor); }

void PasswordEdit::SelectedCharacters(int& start, int& end) const {
    start = CharactersBefore(std::min(m_anchor, m_cursor));
    end = CharactersBefore(std::max(m_anchor, m_cursor));
}

QRect PasswordEdit::TextBand() const {
    const QRect area = TextArea();
    const int height = QFontMetrics(font()).height();
    return QRect(area.x(), area.y() + (area.height() - height + 1) / 2, area.width(), height);
}

QRect PasswordEdit::MaskRectangle(int character) const {
    const QRect band = TextBand();
    const qreal left = band.x() - m_scroll + MaskX(character);
    return QRectF(left, band.y(), MaskX(character + 1) - MaskX(character), band.height()).toAlignedRect();
}

QRect PasswordEdit::CursorRectangle() const {
    const QRect band = TextBand();
    const int left = static_cast<int>(std::floor(band.x() - m_scroll + MaskX(CursorPosition())));
    return QRect(left, band.y(), style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this), band.height());
}

int PasswordEdit::CharacterAt(QPoint point) const {
    const qreal width = MaskX(1);
    const qreal masks = (point.x() - TextArea().x() + m_scroll) / (width > 0 ? width : 1);
    return std::clamp(static_cast<int>(std::lround(masks)), 0, CharacterCount());
}

bool PasswordEdit::event(QEvent* event) {
    // A key the field takes is no shortcut of the window's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ActionFor(*key).edit != Edit::None) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PasswordEdit::keyPressEvent(QKeyEvent* event) {
    const KeyAction action = ActionFor(*event);
    switch (action.edit) {
    case Edit::None:
        QWidget::keyPressEvent(event);
        return;
    case Edit::Move:
    case Edit::Select:
        Move(action.step, action.edit == Edit::Select);
        break;
    case Edit::Delete:
        Delete(action.step);
        break;
    case Edit::DeleteSelection:
        DeleteSelection();
        break;
    case Edit::SelectAll:
        SetSelection(0, -1);
        break;
    case Edit::Paste:
        Paste(QClipboard::Clipboard);
        break;
    case Edit::Ignore:
        break;
    case Edit::Type:
        Insert(event->text());
        break;
    }
    event->accept();
}

// The field tells input methods of no text around the cursor, so that
// none holds the pass phrase: a commit stands over the selection.
void PasswordEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        Insert(event->commitString());
    }
    event->accept();
}

QVariant PasswordEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return CursorRectangle();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// The middle button pastes the primary selection where it is pressed, as
// on X desktops, through the same bounded read as the clipboard's.
void PasswordEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool pastes = event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection();
    if (event->button() != Qt::LeftButton && !pastes) {
        return QWidget::mousePressEvent(event);
    }
    if (m_tripleClick.isActive() && event->button() == Qt::LeftButton &&
        (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        m_tripleClick.stop();
        return SetSelection(0, -1);
    }
    MoveTo(PositionOfCharacter(CharacterAt(point)), !pastes && event->modifiers() & Qt::ShiftModifier);
    if (pastes) {
        Paste(QClipboard::Selection);
    }
}

void PasswordEdit::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        MoveTo(PositionOfCharacter(CharacterAt(event->position().toPoint())), true);
    }
}

void PasswordEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    SetSelection(0, -1);
    m_doubleClickPoint = event->position().toPoint();
    m_tripleClick.start(QApplication::doubleClickInterval(), this);
}

void PasswordEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Coming in by the keyboard selects the whole text, to type over, as a
// line edit does.
void PasswordEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        SetSelection(0, -1);
    }
    RestartBlinking();
    QWidget::focusInEvent(event);
}

void PasswordEdit::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        m_anchor = m_cursor;
    }
    m_blink.stop();
    update();
    QWidget::focusOutEvent(event);
}

void PasswordEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_tripleClick.timerId()) {
        return m_tripleClick.stop();
    }
    if (event->timerId() != m_blink.timerId()) {
        return QWidget::timerEvent(event);
    }
    m_cursorShown = !m_cursorShown;
    update(CursorRectangle());
}

// The style's panel, with the masks, the selection and the cursor on it as
// a line edit draws its text.
void PasswordEdit::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QStyleOptionFrame panel = LineEditPanel(*this, m_frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(TextArea());
    const int count = CharacterCount();
    const QRect whole = TextBand();
    const qreal baseline = whole.y() + QFontMetricsF(font()).ascent();
    const qreal left = TextArea().x() - m_scroll;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(left, baseline), QString(count, Mask()));
    int start = 0;
    int end = 0;
    SelectedCharacters(start, end);
    if (start != end && hasFocus()) {
        const QRectF selected(left + MaskX(start), whole.y(), MaskX(end) - MaskX(start), whole.height());
        painter.fillRect(selected, palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QPointF(selected.x(), baseline), QString(end - start, Mask()));
    }
    if (hasFocus() && m_cursorShown) {
        painter.fillRect(CursorRectangle(), palette().color(QPalette::Text));
    }
}

void PasswordEdit::Move(Step step, bool select) {
    // An arrow key without Shift puts the cursor at the side of the
    // selection it points to.
    if (!select && m_cursor != m_anchor && (step == Step::PreviousCharacter || step == Step::NextCharacter)) {
        return MoveTo(step == Step::PreviousCharacter ? std::min(m_cursor, m_anchor) : std::max(m_cursor, m_anchor),
                      false);
    }
    MoveTo(StepFrom(m_cursor, step), select);
}

void PasswordEdit::MoveTo(std::size_t position, bool select) {
    m_cursor = position;
    if (!select) {
        m_anchor = position;
    }
    Changed();
}

// The selection, or without one the text from the cursor to where `step`
// leads.
void PasswordEdit::Delete(Step step) {
    if (m_cursor == m_anchor) {
        m_anchor = StepFrom(m_cursor, step);
    }
    Replace(nullptr, 0);
}

void PasswordEdit::Insert(const QString& text) {
    const CString bytes = FromQString(text);
    const std::size_t length = FirstLineLength(bytes);
    if (length > 0) {
        Replace(bytes, length);
    }
}

void PasswordEdit::Replace(const char* bytes, std::size_t size) {
    const std::size_t start = std::min(m_cursor, m_anchor);
    const std::size_t end = std::max(m_cursor, m_anchor);
    const int position = CharactersBefore(start);
    const int removed = CharactersBefore(end) - position;
    m_text.Erase(start, end - start);
    if (!m_text.Insert(start, bytes, size)) {
        OutOfMemory();
    }
    m_cursor = m_anchor = start + size;
    Announce(position, removed, CharactersBefore(m_cursor) - position);
    Changed();
}

std::size_t PasswordEdit::StepFrom(std::size_t position, Step step) const {
    const char* text = m_text.Text();
    switch (step) {
    case Step::PreviousCharacter:
        while (position > 0 && ContinuesCharacter(text[--position])) {
        }
        return position;
    case Step::NextCharacter:
        while (position < m_text.Size() && ContinuesCharacter(text[++position])) {
        }
        return position;
    case Step::Start:
        return 0;
    case Step::End:
        return m_text.Size();
    }
    return position;
}

int PasswordEdit::CharactersBefore(std::size_t position) const {
    const char* text = m_text.Text();
    return static_cast<int>(std::count_if(text, text + position, [](char byte) { return !ContinuesCharacter(byte); }));
}

std::size_t PasswordEdit::PositionOfCharacter(int character) const {
    std::size_t position = 0;
    for (int step = 0; step < character; ++step) {
        position = StepFrom(position, Step::NextCharacter);
    }
    return position;
}

QRect PasswordEdit::TextArea() const {
    const QStyleOptionFrame panel = LineEditPanel(*this, m_frame);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.adjusted(LineEditSideMargin, 0, -LineEditSideMargin, 0);
}

// No mask is measured before there is one: the font's first shaping of the
// mask character is the costliest thing an empty field would otherwise do
// when it is first painted.
qreal PasswordEdit::MaskX(int characters) const {
    return characters == 0 ? 0 : QFontMetricsF(font()).horizontalAdvance(QString(characters, Mask()));
}

// The screen reader hears how many characters went and came, as masks.
void PasswordEdit::Announce(int position, int removed, int inserted) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (removed > 0) {
        QAccessibleTextRemoveEvent event(this, position, QString(removed, Mask()));
        QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
        QAccessibleTextInsertEvent event(this, position, QString(inserted, Mask()));
        QAccessible::updateAccessibility(&event);
    }
}

// After each change of the text or the cursor: the cursor in view and
// shown, and the screen reader told where it is.
void PasswordEdit::Changed() {
    const qreal width = TextArea().width() - 1;
    const qreal cursor = MaskX(CursorPosition());
    const qreal all = MaskX(CharacterCount());
    if (cursor - m_scroll > width) {
        m_scroll = cursor - width;
    } else if (cursor < m_scroll) {
        m_scroll = cursor;
    }
    m_scroll = std::clamp(m_scroll, qreal(0), std::max(qreal(0), all - width));
    RestartBlinking();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, CursorPosition());
        QAccessible::updateAccessibility(&event);
    }
}

void PasswordEdit::RestartBlinking() {
    m_cursorShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime > 0) {
        m_blink.start(flashTime / 2, this);
    } else {
        m_blink.stop();
    }
    update();
}

}  // namespace zorvan
