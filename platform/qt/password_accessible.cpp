#include "platform/qt/password_accessible.h"

#include <QAccessibleWidget>

#include <algorithm>

#include "platform/qt/password_edit.h"

namespace zorvan {

namespace {

class PasswordAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PasswordAccessible(PasswordEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? text(0, characterCount()) : QAccessibleWidget::text(kind);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && selectionCount() == 1) {
            Field()->SelectedCharacters(*startOffset, *endOffset);
        }
    }

    int selectionCount() const override {
        int start = 0;
        int end = 0;
        Field()->SelectedCharacters(start, end);
        return start != end ? 1 : 0;
    }

    void addSelection(int startOffset, int endOffset) override { Field()->SetSelection(startOffset, endOffset); }
    void removeSelection(int /*selectionIndex: there is one at most*/) override { setCursorPosition(cursorPosition()); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
        Field()->SetSelection(startOffset, endOffset);
    }

    int cursorPosition() const override { return Field()->CursorPosition(); }
    void setCursorPosition(int position) override { Field()->SetSelection(position, position); }

    QString text(int startOffset, int endOffset) const override {
        const int count = characterCount();
        const int start = std::clamp(startOffset, 0, count);
        const int end = std::clamp(endOffset < 0 ? count : endOffset, start, count);
        return QString(end - start, Field()->Mask());
    }

    int characterCount() const override { return Field()->CharacterCount(); }

    QRect characterRect(int offset) const override {
        const QRect mask = Field()->MaskRectangle(offset);
        return QRect(Field()->mapToGlobal(mask.topLeft()), mask.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        return Field()->CharacterAt(Field()->mapFromGlobal(point));
    }

    // The field scrolls itself to its cursor.
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

    // All characters look alike: one run without attributes.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    PasswordEdit* Field() const { return static_cast<PasswordEdit*>(widget()); }
};

QAccessibleInterface* PasswordAccessibleFor(const QString& /*className*/, QObject* object) {
    auto* field = qobject_cast<PasswordEdit*>(object);
    return field != nullptr ? new PasswordAccessible(field) : nullptr;
}

}  // namespace

void InstallPasswordAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PasswordAccessibleFor);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace zorvan
