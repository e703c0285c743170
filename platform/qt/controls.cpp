#include "platform/qt/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include <algorithm>
#include <limits>

#include "platform/qt/line_edit.h"
#include "platform/qt/password_edit.h"
#include "platform/qt/qt_text.h"

namespace zorvan {

namespace {

// What a single-line edit field holds, however the text comes in (typed,
// pasted, dropped or set): nothing from the first line break on, as a
// Windows edit field takes only the first line of a pasted text, so a
// challenge copied from a terminal with its line end pastes without it;
// nothing from the first NUL on, where the 8-bit text the field stands for
// ends; and with ES_LOWERCASE every letter in lower case.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(bool lowerCase, QObject* parent) : QValidator(parent), m_lowerCase(lowerCase) {}

    State validate(QString& input, int& position) const override {
        // Read through const access: the text is shared with the field, and
        // a non-const index would copy it on every keystroke.
        const QString& text = input;
        for (qsizetype index = 0; index < text.size(); ++index) {
            if (text[index] == u'\r' || text[index] == u'\n' || text[index] == u'\0') {
                input.truncate(index);
                position = std::min(position, static_cast<int>(index));
                break;
            }
        }
        if (m_lowerCase) {
            input = input.toLower();
        }
        return Acceptable;
    }

private:
    bool m_lowerCase;
};

// An automatic check box has two states for the user; the third,
// indeterminate one is shown only when the program sets it, and the next
// click leaves it for good.
class AutoCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        const bool wasChecked = checkState() == Qt::Checked;
        setTristate(false);
        setChecked(!wasChecked);
    }
};

// An automatic radio button with a tab stop of its own, as the template
// gives: when one of Qt's exclusive buttons takes the focus, Qt takes the
// tab stop from the others of its group, which share the one stop.
class AutoRadioButton : public QRadioButton {
public:
    AutoRadioButton(const QString& text, QWidget* parent, Qt::FocusPolicy policy)
        : QRadioButton(text, parent), m_templatePolicy(policy) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QRadioButton::focusInEvent(event);
        // C++'s own cast: the class has no meta-object of its own, so Qt's
        // cast would take any radio button for one of these.
        for (QObject* sibling : parentWidget()->children()) {
            if (auto* button = dynamic_cast<AutoRadioButton*>(sibling)) {
                button->setFocusPolicy(button->m_templatePolicy);
            }
        }
    }

private:
    Qt::FocusPolicy m_templatePolicy;
};

Qt::FocusPolicy FocusPolicyOf(const DialogItemTemplate& item) {
    return item.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus;
}

// The password field takes what is typed as it is typed: no template gives
// it ES_READONLY or ES_LOWERCASE.
QWidget* CreatePasswordEdit(const DialogItemTemplate& item, QWidget* parent) {
    auto* field = new PasswordEdit(parent);
    field->SetFrame(item.style & WS_BORDER);
    field->setFocusPolicy(FocusPolicyOf(item));
    return field;
}

QWidget* CreateEdit(const DialogItemTemplate& item, QWidget* parent) {
    if (item.style & ES_PASSWORD) {
        return CreatePasswordEdit(item, parent);
    }
    auto* edit = new LineEdit(parent);
    edit->setFrame(item.style & WS_BORDER);
    edit->setReadOnly(item.style & ES_READONLY);
    edit->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own, not Qt's 32767
    edit->setValidator(new SingleLineValidator(item.style & ES_LOWERCASE, edit));
    edit->setFocusPolicy(FocusPolicyOf(item));
    return edit;
}

QWidget* CreateButton(const DialogItemTemplate& item, QWidget* parent, const std::function<void()>& onClicked) {
    const QString text = ToQString(item.text);
    const Qt::FocusPolicy focusPolicy = FocusPolicyOf(item);
    QAbstractButton* button = nullptr;
    switch (item.style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return new QGroupBox(text, parent);
    case BS_AUTOCHECKBOX:
        button = new AutoCheckBox(text, parent);
        break;
    case BS_AUTORADIOBUTTON:
        button = new AutoRadioButton(text, parent, focusPolicy);
        break;
    default: {
        auto* pushButton = new QPushButton(text, parent);
        pushButton->setAutoDefault(true);  // the focused push button takes Enter, as on Windows
        pushButton->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = pushButton;
    }
    }
    button->setFocusPolicy(focusPolicy);
    QObject::connect(button, &QAbstractButton::clicked, parent, onClicked);
    return button;
}

bool GrowsToItsText(const DialogItemTemplate& item) {
    const DWORD type = item.style & BS_TYPEMASK;
    return item.controlClass == ControlClass::Static ||
           (item.controlClass == ControlClass::Button && (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON));
}

}  // namespace

QWidget* CreateControl(const DialogItemTemplate& item, const DialogUnits& units, QWidget* parent, QPoint origin,
                       const std::function<void()>& onClicked) {
    QWidget* control = nullptr;
    switch (item.controlClass) {
    case ControlClass::Edit:
        control = CreateEdit(item, parent);
        break;
    case ControlClass::Button:
        control = CreateButton(item, parent, onClicked);
        break;
    case ControlClass::Static:
        control = new QLabel(ToQString(item.text), parent);
        break;
    }
    QRect geometry = units.ToPixels(item.x, item.y, item.cx, item.cy).translated(-origin);
    // A desktop font wider than the template's would clip a label or a check
    // box's text: such a control grows to its text, inside its parent.
    if (GrowsToItsText(item)) {
        const int wanted = std::min(control->sizeHint().width(), parent->width() - geometry.x());
        geometry.setWidth(std::max(geometry.width(), wanted));
    }
    control->setGeometry(geometry);
    control->setVisible(item.style & WS_VISIBLE);
    return control;
}

}  // namespace zorvan
