#include "platform/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "platform/qt_text.h"

namespace {

// ES_LOWERCASE: every text put into the field, typed or set, in lower case.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        input = input.toLower();
        return Acceptable;
    }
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

QWidget* CreateEdit(const DialogItemTemplate& item, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(item.style & WS_BORDER);
    if (item.style & ES_PASSWORD) {
        // Masked, and Qt gives a password field's text to no clipboard,
        // selection or drag.
        edit->setEchoMode(QLineEdit::Password);
        edit->setDragEnabled(false);
    }
    edit->setReadOnly(item.style & ES_READONLY);
    if (item.style & ES_LOWERCASE)
        edit->setValidator(new LowerCaseValidator(edit));
    edit->setFocusPolicy(item.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    return edit;
}

QWidget* CreateButton(const DialogItemTemplate& item, QWidget* parent, const std::function<void()>& onClicked) {
    const QString text = ToQString(item.text);
    QAbstractButton* button = nullptr;
    switch (item.style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(text, parent);
        box->lower();  // drawn behind the controls it frames
        return box;
    }
    case BS_AUTOCHECKBOX:
        button = new AutoCheckBox(text, parent);
        break;
    case BS_AUTORADIOBUTTON:
        button = new QRadioButton(text, parent);
        break;
    default: {
        auto* pushButton = new QPushButton(text, parent);
        pushButton->setAutoDefault(true);  // the focused push button takes Enter, as on Windows
        pushButton->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = pushButton;
    }
    }
    button->setFocusPolicy(item.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
    QObject::connect(button, &QAbstractButton::clicked, parent, onClicked);
    return button;
}

}  // namespace

QWidget* CreateControl(const DialogItemTemplate& item, const DialogUnits& units, QWidget* parent,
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
    control->setGeometry(units.ToPixels(item.x, item.y, item.cx, item.cy));
    control->setVisible(item.style & WS_VISIBLE);
    return control;
}
