/*
 * Opens real modal message boxes through MessageBoxPrompter and checks their title, text, icon and
 * buttons. A prompter call does not return until its box is closed, so each test first queues a
 * zero timer and then makes the call. The timer fires in the event loop of the box, finds it as
 * the active modal widget, copies what it shows into local variables and closes it. Only then does
 * the call return, and the test compares the copies and the answer.
 */
#include "tessaly/common/MessageBoxPrompter.h"

#include <QAbstractButton>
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
    void titlesFollowTheLanguage();
    void choiceShowsItsTwoAnswers_data();
    void choiceShowsItsTwoAnswers();
};

void tst_MessageBoxPrompter::eachKindHasItsTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");

    QTest::newRow("error") << u"error"_s << u"Error"_s << int(QMessageBox::Critical);
    QTest::newRow("information") << u"information"_s << u"Information"_s << int(QMessageBox::Information);
    QTest::newRow("warning") << u"warning"_s << u"Warning"_s << int(QMessageBox::Warning);
    // The tag is only a label for the log; the kind that selects the call is "confirm", which the
    // test reaches through its last branch.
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
    // No icon has the value -1, so the comparison fails if the timer never filled it in.
    int shownIcon = -1;
    // Has to be queued before the prompter is called, because nothing after that call runs while
    // the box is open. Capturing by reference works since the locals live until the box is closed.
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownIcon = int(box->icon());
        // Closes the box without an answer. For a confirmation that must count as a no, which the
        // last branch below checks.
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

void tst_MessageBoxPrompter::titlesFollowTheLanguage()
{
    QString shownTitle;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        box->reject();
    });
    MessageBoxPrompter prompter;
    // The titles come from a function that is given the kind. Every other kind gets "?", so a
    // warning passed on as a wrong kind would show up in the title.
    prompter.setTitles([](MessageBoxPrompter::Kind kind) {
        return kind == MessageBoxPrompter::Kind::Warning ? u"Warnung"_s : u"?"_s;
    });
    prompter.warning(u"Text"_s);
    QCOMPARE(shownTitle, u"Warnung"_s);
}

void tst_MessageBoxPrompter::choiceShowsItsTwoAnswers_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("first");
    QTest::newRow("first answer") << u"Discard"_s << true;
    QTest::newRow("second answer") << u"Keep editing"_s << false;
    // Neither Enter nor Escape takes the first answer.
    QTest::newRow("Enter") << u"Enter"_s << false;
    QTest::newRow("Escape") << u"Escape"_s << false;
}

void tst_MessageBoxPrompter::choiceShowsItsTwoAnswers()
{
    QFETCH(QString, press);
    QFETCH(bool, first);
    QStringList captions;
    QString shownTitle;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownTitle = box->windowTitle();
        QAbstractButton *pressed = nullptr;
        // Buttons are found by caption, not by position. "Enter" and "Escape" match no caption, so
        // for these rows pressed stays null and a key is sent instead.
        for (QAbstractButton *button : box->buttons()) {
            captions.append(button->text());
            if (button->text() == press)
                pressed = button;
        }
        if (pressed)
            pressed->click();
        else
            QTest::keyClick(box, press == u"Enter" ? Qt::Key_Return : Qt::Key_Escape);
    });
    MessageBoxPrompter prompter;
    // The result is true for the first answer only, so Enter and Escape have to end like "Keep
    // editing".
    QCOMPARE(prompter.choose(u"Discard the changes?"_s, u"Discard"_s, u"Keep editing"_s), first);
    // The order of the buttons depends on the platform's dialog layout, so the captions are sorted
    // before the comparison.
    captions.sort();
    QCOMPARE(captions, QStringList({u"Discard"_s, u"Keep editing"_s}));
    // A choice has no title of its own; it carries the one of a confirmation.
    QCOMPARE(shownTitle, u"Confirm"_s);
}

// Message boxes are widgets and need a QApplication, which the GUI-less main would not create.
QTEST_MAIN(tst_MessageBoxPrompter)
#include "tst_MessageBoxPrompter.moc"
