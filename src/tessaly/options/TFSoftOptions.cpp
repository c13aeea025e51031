/*
 * Runs the options dialog with its language, connection and settings tabs. The constructor builds
 * the pages once, Set_Lang puts the texts on them, and showEvent reloads the controls from
 * ProgramSettings. A confirmed language click changes the texts at once, through the string table
 * and the changeLanguage callback, but is remembered only in m_languageInUse. Btn_OKClick then
 * writes that language and the check boxes to the settings, while reject loads the language of the
 * settings again. The objects passed by reference are not owned and must outlive the dialog.
 */
#include "tessaly/options/TFSoftOptions.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/MakerSite.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/options/VersionCheck.h"

#include <QBitmap>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

namespace Tessaly::Ui {

namespace {

constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;
constexpr int FlagSize = 48;
// A flag file larger than this is no 48 x 48 picture and is not read.
constexpr qint64 MaximumFlagBytes = 1 << 20;
// The tops are 54 pixels apart, which leaves 6 pixels between flags 48 pixels high.
constexpr int SlotTops[] = {40, 94, 148};
constexpr int LeftColumn = 16;
constexpr int RightColumn = 256;
constexpr int NameOffset = 56;
// "The language file %1 cannot be read: %2"
constexpr int UnreadableLanguageEntry = 1635;

QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &name, int left, int top)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    box->move(left, top);
    return box;
}

void setCheckBoxText(QCheckBox *box, const QString &text)
{
    box->setText(text);
    box->adjustSize();
}

// The picture of a flag with the colour of its bottom left pixel made transparent,
// or a null pixmap when the file is missing or is no picture.
QPixmap loadFlag(const QString &path)
{
    const QFileInfo file(path);
    // The size is checked before the image decoder touches the file; exactly 1048576 bytes still
    // passes.
    if (!file.isFile() || file.size() > MaximumFlagBytes)
        return {};
    QImage image;
    if (!image.load(path) || image.isNull())
        return {};
    QPixmap flag = QPixmap::fromImage(image);
    // The image is not null here, so height() - 1 is a valid row: a picture 48 pixels high is
    // sampled at (0, 47). Pixels of exactly that colour become transparent wherever they are,
    // inside the flag as well as around it.
    flag.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
    return flag;
}

} // namespace

TFSoftOptions::TFSoftOptions(StringTable &strings, Prompter &prompter, ProgramSettings &settings,
                             const QString &languageFolder, UrlOpener &urlOpener, VersionCheck &versionCheck,
                             std::function<void()> changeLanguage, QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_settings(settings)
    , m_languageFolder(languageFolder)
    , m_urlOpener(urlOpener)
    , m_versionCheck(versionCheck)
    , m_changeLanguage(std::move(changeLanguage))
    , m_title(new TitlePanel(this))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FSoftOptions"));
    m_tabs->setObjectName(QStringLiteral("PC_Options"));
    // The order of the tabs matters: Set_Lang titles them by index, and showEvent returns to index
    // 0, the languages.
    m_tabs->addTab(makeLanguagePage(), QString());
    m_tabs->addTab(makeConnectionPage(), QString());
    m_tabs->addTab(makeSettingsPage(), QString());

    auto *buttons = new DialogButtonPanel(this);
    m_ok = buttons->ok();
    m_cancel = buttons->cancel();
    stackDialog(this, m_title, m_tabs, buttons);

    connect(m_ok, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(ClientWidth, ClientHeight);
    // This has to come after the pages and buttons are made, because Set_Lang writes to widgets
    // that they create.
    Set_Lang();
}

QWidget *TFSoftOptions::makeLanguagePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Language"));
    m_selectedLanguage = makeLabel(page, QStringLiteral("L_Sel_Lang"), LeftColumn, 12);

    for (int k = 0; k < LanguagePages::SlotsPerPage; ++k) {
        const int left = k < 3 ? LeftColumn : RightColumn;
        // Slots run down the left column first, then the right: k = 4 gives the right column and
        // SlotTops[1], so its flag is at (256, 94).
        const int top = SlotTops[k % 3];
        const QString number = QString::number(k + 1);
        LanguageSlot &slot = m_slots[std::size_t(k)];
        slot.flag = makeLabel(page, u"I_L" + number, left, top);
        slot.flag->setFixedSize(FlagSize, FlagSize);
        slot.flag->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The name starts 8 pixels above the middle of its flag, so for a flag at 94 it is at 94 +
        // 24 - 8 = 110.
        slot.name = makeLabel(page, u"L_L" + number, left + NameOffset, top + FlagSize / 2 - 8);
        for (QLabel *clickable : {slot.flag, slot.name}) {
            clickable->setCursor(Qt::PointingHandCursor);
            clickable->installEventFilter(this);
        }
    }

    m_pageLabel = makeLabel(page, QStringLiteral("L_Page_Lang"), LeftColumn, 212);
    m_previous = makeButton(page, QStringLiteral("Btn_Prev"), QRect(RightColumn, 206, 110, 26));
    m_next = makeButton(page, QStringLiteral("Btn_Next"), QRect(RightColumn + 118, 206, 110, 26));
    // The paging buttons move by one page of six languages.
    connect(m_previous, &QPushButton::clicked, this, [this] {
        // LanguagePages stops at the first and last page by itself, so the handlers need no range
        // check and simply redraw whatever page results.
        m_pages.previousPage();
        Update_Lang_Page(m_pages.Show_Page());
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_pages.nextPage();
        Update_Lang_Page(m_pages.Show_Page());
    });
    return page;
}

QWidget *TFSoftOptions::makeConnectionPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Con_Options"));
    m_enableInternet = makeCheckBox(page, QStringLiteral("CB_En_Con"), LeftColumn, 16);
    m_checkUpdate = makeCheckBox(page, QStringLiteral("CB_Update"), LeftColumn, 44);
    m_checkNow = makeButton(page, QStringLiteral("Btn_Check_Update"), QRect(LeftColumn, 80, 220, 28));
    m_checkResult = makeLabel(page, QStringLiteral("LL_Check_Update"), LeftColumn, 124);
    // makeLabel chose plain text, in which a link would show as bare markup; text set on this
    // label from here on is read as HTML.
    m_checkResult->setTextFormat(Qt::RichText);
    m_checkResult->setTextInteractionFlags(Qt::LinksAccessibleByMouse);

    // toggled also fires when code changes a box, so the dependent controls follow the values that
    // showEvent loads, not only the user's clicks.
    connect(m_enableInternet, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    connect(m_checkUpdate, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    connect(m_checkNow, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    // The link of a newer version opens its download page in the browser.
    connect(m_checkResult, &QLabel::linkActivated, this, [this](const QString &link) { m_urlOpener.open(QUrl(link)); });
    return page;
}

QWidget *TFSoftOptions::makeSettingsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TS_Soft_Settings"));
    m_jumpField = makeCheckBox(page, QStringLiteral("CB_Soft_Set_Jump_Table"), LeftColumn, 16);
    m_autoSize = makeCheckBox(page, QStringLiteral("CB_DoubleClick_Auto_Size"), LeftColumn, 44);
    connect(m_jumpField, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    connect(m_autoSize, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    return page;
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(m_strings.text(300));
    m_title->setDescription(m_strings.text(301));
    m_tabs->setTabText(0, m_strings.text(302));
    m_tabs->setTabText(1, m_strings.text(303));
    m_tabs->setTabText(2, m_strings.text(319));
    setLabelText(m_selectedLanguage, m_strings.text(304));
    // These numbers are provisional; Update_Lang_Page replaces them with the real page and page
    // count.
    setLabelText(m_pageLabel, m_strings.text(305) + u'1' + m_strings.text(306) + u'1');
    m_previous->setText(m_strings.text(307));
    m_next->setText(m_strings.text(308));
    setCheckBoxText(m_enableInternet, m_strings.text(309));
    setCheckBoxText(m_checkUpdate, m_strings.text(310));
    m_checkNow->setText(m_strings.text(311));
    setCheckBoxText(m_jumpField, m_strings.text(320));
    setCheckBoxText(m_autoSize, m_strings.text(321));
    m_ok->setText(m_strings.text(312));
    m_cancel->setText(m_strings.text(313));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing: reloading the settings then would throw away
    // choices not yet confirmed with OK.
    if (event->spontaneous())
        return;
    // Each showing gets its own number, by which Btn_Check_UpdateClick recognises an answer that
    // belongs to an earlier one.
    ++m_showing;
    m_languageInUse = m_settings.language;
    m_pages.Create_Lang_List(m_languageFolder);
    Update_Lang_Page(m_pages.Show_Page());
    // The toggled signals alone are not enough: setChecked emits nothing when a box already has
    // the value, and a check left pending in an earlier showing may have left m_checkNow disabled.
    Update_CheckBox();
    m_checkResult->hide();
    unsetCursor();
    m_tabs->setCurrentIndex(0);
    m_enableInternet->setChecked(m_settings.enable_internet);
    m_checkUpdate->setChecked(m_settings.enable_update);
    m_jumpField->setChecked(m_settings.enable_jump_field_tables);
    m_autoSize->setChecked(m_settings.Double_Click_Auto_Size);
}

// Redraws the language tab for one page, counted from 1. It only displays: the current page itself
// is moved by m_pages, and the callers pass Show_Page() so that both agree.
void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    setLabelText(m_selectedLanguage, m_strings.text(304) + m_languageInUse);
    const int pages = m_pages.pageCount();
    setLabelText(m_pageLabel,
                 m_strings.text(305) + QString::number(Num_Page) + m_strings.text(306) + QString::number(pages));
    // With three pages, page 1 offers only the next button, page 2 both and page 3 only the
    // previous one.
    m_previous->setVisible(Num_Page != 1);
    m_next->setVisible(Num_Page != pages);

    const QStringList names = m_pages.namesOnPage(Num_Page);
    for (int k = 0; k < LanguagePages::SlotsPerPage; ++k) {
        const LanguageSlot &slot = m_slots[std::size_t(k)];
        // The last page may be partly filled: 13 languages leave one name on page 3, so slots 1 to
        // 5 are hidden there.
        const bool used = k < names.size();
        slot.name->setVisible(used);
        // The flag is shown before showFlag runs, which hides it again when no picture loads.
        // Without this, a flag hidden for one language would stay hidden for the next in the same
        // slot.
        slot.flag->setVisible(used);
        if (!used)
            continue;
        setLabelText(slot.name, names.at(k));
        showFlag(slot.flag, names.at(k));
    }
}

// The language's own flag, else the default flag, else no picture: the name alone
// still chooses the language.
void TFSoftOptions::showFlag(QLabel *flag, const QString &language) const
{
    // loadFlag answers a missing or unusable file with a null pixmap, so the loop simply goes on
    // to the next candidate.
    for (const QString &candidate : LanguagePages::flagCandidates(m_languageFolder, language)) {
        const QPixmap picture = loadFlag(candidate);
        if (!picture.isNull()) {
            flag->setPixmap(picture);
            return;
        }
    }
    flag->clear();
    flag->hide();
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    // The type test must stay first, since only then is the cast to QMouseEvent valid. The index
    // found is a position on the page shown, which LangClick turns into a language name.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < LanguagePages::SlotsPerPage; ++k) {
            const LanguageSlot &slot = m_slots[std::size_t(k)];
            if (watched == slot.flag || watched == slot.name) {
                LangClick(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int slot)
{
    const QString name = m_pages.nameInSlot(slot);
    if (name.isEmpty())
        return;
    if (!m_prompter.confirm(m_strings.text(316) + m_languageInUse + m_strings.text(317) + name + m_strings.text(318)))
        return;
    // The setting itself changes only with OK: the table is loaded for a copy of it.
    QString language = name;
    const QString unreadable = m_strings.loadLanguage(m_languageFolder, language);
    if (!unreadable.isEmpty()) {
        // The table fell back to English: the language in use comes back, then the
        // message says why the chosen one could not be taken.
        QString inUse = m_languageInUse;
        // The callback has not run at this point, so the texts on screen are still those of the
        // language in use and only the table needs restoring. It is restored before the message,
        // whose own text comes from that table.
        m_strings.loadLanguage(m_languageFolder, inUse);
        const QString path = QDir::toNativeSeparators(m_languageFolder + u'/' + name + u".lng");
        m_prompter.error(fillPlaces(m_strings.text(UnreadableLanguageEntry), {path, unreadable}));
        return;
    }
    // The name is stored and the table loaded before the callback runs, so anything it refreshes
    // from the table gets the new language.
    m_languageInUse = name;
    m_changeLanguage();
    // Set_Lang left the page label at "1 / 1"; it names the page shown again.
    Update_Lang_Page(m_pages.Show_Page());
}

void TFSoftOptions::Update_CheckBox()
{
    // This line must come first, as the next one reads the enabled state set here. With internet
    // access off and the update box ticked, the box keeps its tick but is disabled, and so is the
    // button.
    m_checkUpdate->setEnabled(m_enableInternet->isChecked());
    m_checkNow->setEnabled(m_checkUpdate->isEnabled() && m_checkUpdate->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // Busy until the service answers or the request gives up; the window repaints meanwhile.
    m_checkResult->hide();
    m_checkNow->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The number is captured by value. If a check starts in showing 3 and the dialog is closed and
    // opened again, m_showing is 4 and the late answer is dropped; isVisible() covers a dialog
    // that was closed and not reopened.
    const int showing = m_showing;
    m_versionCheck.Check_Version(this, [this, showing](const VersionCheckResult &result) {
        if (showing != m_showing || !isVisible())
            return;
        unsetCursor();
        // The boxes may have changed while the request ran, so the button's state is worked out
        // afresh instead of simply being enabled.
        Update_CheckBox();
        if (result.newer) {
            m_checkResult->setText(MakerSite::downloadLink(m_strings.text(314)));
        } else {
            // The label reads HTML, so the sentence is escaped; a "<" or "&" in a translation
            // would otherwise be taken as markup.
            m_checkResult->setText(m_strings.text(315).toHtmlEscaped());
        }
        m_checkResult->adjustSize();
        m_checkResult->show();
    });
}

// QDialog also calls this for the Escape key and for closing the window, so those undo a language
// change just as the Cancel button does.
void TFSoftOptions::reject()
{
    // Cancel keeps the language setting, so the texts go back to it too.
    if (m_languageInUse != m_settings.language) {
        m_languageInUse = m_settings.language;
        // A copy is passed, so the call cannot alter m_languageInUse or the setting.
        QString language = m_languageInUse;
        m_strings.loadLanguage(m_languageFolder, language);
        m_changeLanguage();
    }
    QDialog::reject();
}

void TFSoftOptions::Btn_OKClick()
{
    // The settings are complete before accept(), so code reacting to the dialog's acceptance
    // already finds the new values. Only the ProgramSettings object changes here; no file is
    // written in this method.
    m_settings.language = m_languageInUse;
    // CB_Update counts even while it is disabled.
    m_settings.enable_internet = m_enableInternet->isChecked();
    m_settings.enable_update = m_checkUpdate->isChecked();
    m_settings.enable_jump_field_tables = m_jumpField->isChecked();
    m_settings.Double_Click_Auto_Size = m_autoSize->isChecked();
    accept();
}

} // namespace Tessaly::Ui
