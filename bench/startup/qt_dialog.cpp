// The yardstick for the calculator's start-up: the plainest Qt 6 program of
// the same shape, three labels, three line edits and three buttons, laid out
// by Qt, that pastes the clipboard into its first field on its first
// activation, as the calculator does with auto paste on.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class QtDialog : public QDialog {
public:
    QtDialog() {
        auto* grid = new QGridLayout(this);
        const char* labels[] = {"Challenge", "Password", "Response"};
        for (int row = 0; row < 3; ++row) {
            grid->addWidget(new QLabel(QString::fromLatin1(labels[row]), this), row, 0);
            m_fields[row] = new QLineEdit(this);
            grid->addWidget(m_fields[row], row, 1);
        }
        m_fields[1]->setEchoMode(QLineEdit::Password);
        m_fields[2]->setReadOnly(true);
        auto* buttons = new QHBoxLayout;
        for (const char* text : {"&Compute", "&Options", "E&xit"}) {
            buttons->addWidget(new QPushButton(QString::fromLatin1(text), this));
        }
        grid->addLayout(buttons, 3, 0, 1, 2);
        setWindowTitle(QStringLiteral("Qt dialog"));
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_pasted) {
            m_pasted = true;
            m_fields[0]->setFocus();
            m_fields[0]->selectAll();
            m_fields[0]->paste();
        }
        QDialog::changeEvent(event);
    }

private:
    QLineEdit* m_fields[3] = {};
    bool m_pasted = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QtDialog dialog;
    return dialog.exec();
}
