#pragma once

#include "tessaly/options/LanguagePages.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace Tessaly {
class Prompter;
class StringTable;
class UrlOpener;
class VersionCheck;
struct ProgramSettings;
} // namespace Tessaly

namespace Tessaly::Ui {

class TitlePanel;

// FSoftOptions: the user-interface language, the use of the internet with the
// version check, and the two table options. Every showing starts from the program
// settings; OK writes them back, Cancel drops the changes. A language chosen here
// shows at once in every window, but becomes the setting only with OK; Cancel
// brings back the language the dialog opened with.
class TFSoftOptions final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFSoftOptions)

public:
    // changeLanguage re-applies the texts of every window after the string table was
    // reloaded (the main window's Change_Language).
    TFSoftOptions(StringTable &strings, Prompter &prompter, ProgramSettings &settings, const QString &languageFolder,
                  UrlOpener &urlOpener, VersionCheck &versionCheck, std::function<void()> changeLanguage,
                  QWidget *parent = nullptr);

    void Set_Lang();

    const QString &Language_In_Use() const { return m_languageInUse; }
    const LanguagePages &languages() const { return m_pages; }

public Q_SLOTS:
    // Cancel, Escape and the close box: the settings stay, and so does the language
    // the dialog opened with.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LanguageSlot
    {
        QLabel *flag = nullptr;
        QLabel *name = nullptr;
    };

    QWidget *makeLanguagePage();
    QWidget *makeConnectionPage();
    QWidget *makeSettingsPage();

    void Update_Lang_Page(int Num_Page);
    void showFlag(QLabel *flag, const QString &language) const;
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

    StringTable &m_strings;
    Prompter &m_prompter;
    ProgramSettings &m_settings;
    const QString m_languageFolder;
    UrlOpener &m_urlOpener;
    VersionCheck &m_versionCheck;
    std::function<void()> m_changeLanguage;

    LanguagePages m_pages;
    QString m_languageInUse;
    // Tells the answer of a manual check from one asked before the dialog was shown again.
    int m_showing = 0;

    TitlePanel *m_title;
    QTabWidget *m_tabs;
    QLabel *m_selectedLanguage = nullptr;
    std::array<LanguageSlot, LanguagePages::SlotsPerPage> m_slots;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QCheckBox *m_enableInternet = nullptr;
    QCheckBox *m_checkUpdate = nullptr;
    QPushButton *m_checkNow = nullptr;
    QLabel *m_checkResult = nullptr;
    QCheckBox *m_jumpField = nullptr;
    QCheckBox *m_autoSize = nullptr;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
