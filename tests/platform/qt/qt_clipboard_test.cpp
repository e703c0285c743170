// The clipboard's text, read through Qt's clipboard object (here on the
// offscreen platform, where it holds what the test puts there): each
// text is what QMimeData::text() makes of the same bytes, and a text longer
// than asked for is refused, by its bytes or by its characters.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "platform/qt/qt_clipboard.h"

namespace zorvan {

namespace {

// The clipboard holding `bytes` under each type named.
void Offer(const QStringList& types, const QByteArray& bytes) {
    auto* data = new QMimeData;
    for (const QString& type : types) {
        data->setData(type, bytes);
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

class QtClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void TakesWhatTextWouldMake_data() {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("longest");
        const QStringList both{"text/plain;charset=utf-8", "text/plain"};
        const QByteArray invalid("\xff\xfe otp-md5 499 ke1234 \xc0\x80 \xed\xa0\x80 \xf8\x88\x80\x80\x80");
        QTest::newRow("a challenge") << both << QByteArray("otp-md5 499 ke1234") << 18;
        QTest::newRow("invalid UTF-8 as UTF-8") << QStringList{"text/plain;charset=utf-8"} << invalid << 64;
        QTest::newRow("invalid UTF-8 as text/plain") << QStringList{"text/plain"} << invalid << 64;
        QTest::newRow("NULs and controls")
            << both << QByteArray("otp-md5\0 499\x01\x1b[2J\x7f ke1234\r\n\t\b", 29) << 64;
        QTest::newRow("three bytes a character, at the bound")
            << both << QByteArray("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac") << 4;
    }
    void TakesWhatTextWouldMake() {
        QFETCH(QStringList, types);
        QFETCH(QByteArray, bytes);
        QFETCH(int, longest);
        Offer(types, bytes);
        const std::optional<QString> text = ReadQtClipboardText(QClipboard::Clipboard, longest);
        QVERIFY(text.has_value());
        QCOMPARE(*text, QGuiApplication::clipboard()->mimeData()->text());
    }

    void RefusesWhatIsTooLong_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one character more") << QByteArray(5, 'x');
        QTest::newRow("one byte more than 3 a character")
            << QByteArray("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac ");
        QTest::newRow("megabytes") << QByteArray(8 << 20, ' ');
    }
    void RefusesWhatIsTooLong() {
        QFETCH(QByteArray, bytes);
        Offer({"text/plain;charset=utf-8", "text/plain"}, bytes);
        QVERIFY(!ReadQtClipboardText(QClipboard::Clipboard, 4).has_value());
    }

    void HoldsNoTextWithoutATextType() {
        Offer({"image/png", "UTF8_STRING"}, "otp-md5 499 ke1234");
        QVERIFY(!ReadQtClipboardText(QClipboard::Clipboard, 65536).has_value());
    }
};

}  // namespace zorvan

QTEST_MAIN(zorvan::QtClipboardTest)
#include "qt_clipboard_test.moc"
