/*
 * Drives the dialog with simulated keys and clicks on a temporary workspace and checks the folder,
 * the messages and the dialog's state afterwards. The image chooser is replaced by a lambda that
 * answers from m_images and counts its calls, while the recovery behind it is the real one. init()
 * builds a new workspace and dialog before each test function and data row. A test therefore sets
 * m_images first and then calls clickFromImage(), whose events are handled before it returns, so
 * results can be checked at once.
 */
#include "RecordingPrompter.h"
#include "support/TestFiles.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/recovery/ImageRecovery.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Tessaly;
using Tessaly::Ui::TFNew_Project;

// "From a device image…" of the new-configuration dialog: the typed name becomes a
// folder recovered from the chosen images, or nothing is created.
class tst_NewProjectFromImage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsItsButton();
    void recoversIntoTheNamedFolder_data();
    void recoversIntoTheNamedFolder();
    void damagedImageCreatesNothing();
    void refusedNameAsksForNoImage();
    void cancelledChoiceCreatesNothing();

private:
    // Finds both widgets by object name, so renaming either one in the dialog gives a null pointer
    // here.
    void clickFromImage(const QString &name)
    {
        QTest::keyClicks(m_dialog->findChild<QLineEdit *>(u"E_New_Proj"_s), name);
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(u"Btn_From_Image"_s), Qt::LeftButton);
    }
    static QString golden(const QString &folder, const QString &file)
    {
        return QStringLiteral(GOLDEN_FOLDERS) + u'/' + folder + u"/expected/"_s + file;
    }

    // Members are destroyed in reverse order, so the dialog, declared last, goes before the
    // objects passed to its constructor.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Workspace> m_workspace;
    StringTable m_strings;
    RecordingPrompter m_prompter;
    QStringList m_images; // what the chooser answers
    int m_choices = 0;
    // Caption of the latest chooser call; init() does not clear it.
    QString m_caption;
    std::unique_ptr<TFNew_Project> m_dialog;
};

void tst_NewProjectFromImage::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_workspace = std::make_unique<Workspace>(m_home->path());
    m_workspace->createFolders();
    // An existing project for the name clash in refusedNameAsksForNoImage().
    QVERIFY(QDir(m_workspace->projectsFolder()).mkdir(u"Old"_s));
    m_strings.buildDefaultTable();
    m_prompter.clear();
    m_choices = 0;
    // The lambda reads m_images when the button is clicked, so a test can still set the answer
    // after init().
    m_dialog = std::make_unique<TFNew_Project>(
        m_strings, m_prompter, *m_workspace, nullptr,
        [this](QWidget *, const QString &caption, const QString &) {
            ++m_choices;
            m_caption = caption;
            return m_images;
        },
        &ImageRecovery::intoNewFolder);
    // Without show(), the isVisible() checks in the tests would fail.
    m_dialog->show();
}

void tst_NewProjectFromImage::cleanup()
{
    m_dialog.reset();
    m_workspace.reset();
    m_home.reset();
}

void tst_NewProjectFromImage::showsItsButton()
{
    const auto *button = m_dialog->findChild<QPushButton *>(u"Btn_From_Image"_s);
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), u"From a device image..."_s);
    QCOMPARE(button->toolTip(), m_strings.text(2001));
}

void tst_NewProjectFromImage::recoversIntoTheNamedFolder_data()
{
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("expectedParGen");
    // The second column is the device type expected in ParGen.xml: 0 for the single bank.bin, 1
    // for the pair of ESP32 banks.
    QTest::newRow("bank.bin") << QStringList {golden(u"device0_full"_s, u"bank.bin"_s)} << u"0"_s;
    QTest::newRow("ESP32 banks") << QStringList {golden(u"device1_full"_s, u"bank1_ESP32.bin"_s),
                                                 golden(u"device1_full"_s, u"bank2_ESP32.bin"_s)}
                                 << u"1"_s;
}

void tst_NewProjectFromImage::recoversIntoTheNamedFolder()
{
    QFETCH(QStringList, images);
    QFETCH(QString, expectedParGen);
    m_images = images;
    clickFromImage(u"Line 7"_s);

    QCOMPARE(m_caption, m_strings.text(2002));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->projectName(), u"Line 7"_s);
    QVERIFY(m_dialog->isRecovered());
    const QDir folder(m_workspace->projectsFolder() + u"/Line 7"_s);
    // The project files alone are counted; bin is a folder, which QDir::Files leaves out.
    QCOMPARE(folder.entryList(QDir::Files).size(), 9);
    QVERIFY(QFileInfo(folder.filePath(u"bin"_s)).isDir());
    const QByteArray deviceType = "<Par_Gen><Select_Device_Type>" + expectedParGen.toUtf8() + "</Select_Device_Type>";
    QVERIFY(readFile(folder.filePath(u"ParGen.xml"_s)).startsWith(deviceType));

    // One message, the notes under the string table's sentence.
    QCOMPARE(m_prompter.messages().size(), 1);
    const RecordingPrompter::Message &message = m_prompter.messages().first();
    QCOMPARE(message.kind, RecordingPrompter::Kind::Information);
    QVERIFY(message.text.startsWith(m_strings.text(2006) + u"\nnote: "_s));
    QVERIFY2(message.text.contains(u"mnemonics are not in the image"_s), qPrintable(message.text));
}

void tst_NewProjectFromImage::damagedImageCreatesNothing()
{
    const QString damaged = m_home->filePath(u"bank.bin"_s);
    // The first 20 bytes end inside the header, and the message below must repeat that size.
    QVERIFY(writeFile(damaged, readFile(golden(u"device0_full"_s, u"bank.bin"_s)).left(20)));
    m_images = {damaged};
    clickFromImage(u"Line 7"_s);

    // After a failure the dialog stays open, and the valid name must not have left a folder
    // behind.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, RecordingPrompter::Kind::Error);
    QCOMPARE(m_prompter.messages().first().text,
             u"The device image cannot be made into a configuration: bank.bin: the header is not valid: it does not "
             u"give 8 sections in order inside the file's 20 bytes"_s);
    QVERIFY(!QFileInfo::exists(m_workspace->projectsFolder() + u"/Line 7"_s));
}

void tst_NewProjectFromImage::refusedNameAsksForNoImage()
{
    m_images = {golden(u"device0_full"_s, u"bank.bin"_s)};
    // The name differs from the existing Old in case alone and is still refused, before the
    // chooser is asked: a good image is ready, yet m_choices stays 0.
    clickFromImage(u"old"_s);
    QCOMPARE(m_choices, 0);
    QCOMPARE(m_prompter.texts(), QStringList {m_strings.text(106)});
    QVERIFY(QDir(m_workspace->projectsFolder() + u"/Old"_s).isEmpty());
}

void tst_NewProjectFromImage::cancelledChoiceCreatesNothing()
{
    // An empty list is the chooser's answer when the user cancels.
    m_images.clear();
    clickFromImage(u"Line 7"_s);
    // One call proves that the click reached the chooser; without this check, a dead button would
    // pass the remaining checks too.
    QCOMPARE(m_choices, 1);
    QCOMPARE(m_prompter.texts(), QStringList());
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!QFileInfo::exists(m_workspace->projectsFolder() + u"/Line 7"_s));
}

QTEST_MAIN(tst_NewProjectFromImage)
#include "tst_NewProjectFromImage.moc"
