/*
 * Shows the about dialog and checks its fixed texts, its size, the way its button closes it and
 * the address its two clickable labels open. The dialog gets a RecordingUrlOpener, so a click
 * leaves its address in a list that the test can compare. The opener is declared before the dialog
 * in each test and so outlives it.
 */
#include "tessaly/options/TFAbout.h"

#include "RecordingUrlOpener.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_TFAbout final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheProductIdentity();
    void pictureAndAddressOpenTheHomePage_data();
    void pictureAndAddressOpenTheHomePage();
};

void tst_TFAbout::showsTheProductIdentity()
{
    RecordingUrlOpener urls;
    Ui::TFAbout about(urls);
    about.show();
    QCOMPARE(about.size(), QSize(406, 148));
    QCOMPARE(about.windowTitle(), u"About..."_s);
    // Finds a label by its object name, which must exist because the result is used at once.
    const auto text = [&about](const char *name) { return about.findChild<QLabel *>(QLatin1String(name))->text(); };
    QCOMPARE(text("Label1"), u"Software Tessaly "_s);
    QCOMPARE(text("Label2"), u"CANopen / Modbus Slave - Converter"_s);
    QCOMPARE(text("Label6"), u"Software Code : "_s);
    QCOMPARE(text("Label9"), u"SW40917"_s);
    QCOMPARE(text("Label3"), u"Version :"_s);
    QCOMPARE(text("Label10"), u"2.001"_s);
    QCOMPARE(text("Label8"), u"Document Code :"_s);
    QCOMPARE(text("Label12"), u"MN40917"_s);
    QCOMPARE(text("Label4"), u"www.norvane.com"_s);

    about.findChild<QPushButton *>(u"Btn_OK"_s)->click();
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void tst_TFAbout::pictureAndAddressOpenTheHomePage_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("picture") << u"Image1"_s;
    QTest::newRow("web address") << u"Label4"_s;
}

void tst_TFAbout::pictureAndAddressOpenTheHomePage()
{
    QFETCH(QString, control);
    RecordingUrlOpener urls;
    Ui::TFAbout about(urls);
    about.show();
    // QLabel has no click() of its own, so a mouse event is sent to the middle of the label.
    QTest::mouseClick(about.findChild<QLabel *>(control), Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the address just once.
    QCOMPARE(urls.opened, QList<QUrl>({QUrl(u"https://www.norvane.com/HOME/default.asp?frompg=SW40917"_s)}));
}

QTEST_MAIN(tst_TFAbout)
#include "tst_TFAbout.moc"
