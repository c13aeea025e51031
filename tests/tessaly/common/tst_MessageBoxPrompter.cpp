#include "tessaly/common/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Tessaly::Ui::MessageBoxPrompter;

class tst_MessageBoxPrompter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindHasItsTitle_data();
    void eachKindHasItsTitle();
};

void tst_MessageBoxPrompter::eachKindHasItsTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");

    QTest::newRow("error") << u"error"_s << u"Error"_s << int(QMessageBox::Critical);
    QTest::newRow("information") << u"information"_s << u"Information"_s << int(QMessageBox::Information);
    QTest::newRow("warning") << u"warning"_s << u"Warning"_s << int(QMessageBox::Warning);
    QTest::newRow("confirmation") << u"confirm"_s << u"Confirm"_s << int(QMessageBox::Question);
}

void tst_MessageBoxPrompter::eachKindHasItsTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    // Whatever the application calls itself, a box's title is its kind.
    QApplication::setApplicationDisplayName(u"Tessaly"_s);

    QString shownTitle;
    QString shownText;
    int shownIcon = -1;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownIcon = int(box->icon());
        box->reject();
    });
    MessageBoxPrompter prompter;
    const QString text = u"Some text"_s;
    if (kind == u"error")
        prompter.error(text);
    else if (kind == u"information")
        prompter.information(text);
    else if (kind == u"warning")
        prompter.warning(text);
    else
        QVERIFY(!prompter.confirm(text));

    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, text);
    QCOMPARE(shownIcon, icon);
}

QTEST_MAIN(tst_MessageBoxPrompter)
#include "tst_MessageBoxPrompter.moc"
