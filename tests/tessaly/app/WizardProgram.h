/*
 * Sets up a complete configurator in a folder given by the test and offers short ways to press its
 * buttons and read results. The constructor fills that folder first and builds the main window
 * last. The window gets a recording prompter, a URL opener that does nothing and a version check
 * fed by a scripted HTTP source.
 */
#pragma once

#include "RecordingPrompter.h"
#include "ScriptedHttpTextSource.h"
#include "tessaly/app/ConfiguratorForms.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/common/SettingsFile.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <memory>

class IgnoringUrlOpener final : public Tessaly::UrlOpener
{
public:
    void open(const QUrl &) override { }
};

// Copies one level only: subfolders are left out. QFile::copy does not overwrite, so a file
// already present in the target ends the copy with false, and files copied before it stay.
inline bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString &file : files) {
        if (!QFile::copy(from + u'/' + file, to + u'/' + file))
            return false;
    }
    return true;
}

// The program as main() puts it together, on a copy of the demo configuration and
// the shipped language files, started in the given language.
struct WizardProgram
{
    explicit WizardProgram(const QString &home, const QString &language = QStringLiteral("English"))
        : workspace(home)
        , versionCheck(http, QUrl(QStringLiteral("http://127.0.0.1:9")))
    {
        Tessaly::ProgramSettings settings;
        settings.projectname = QStringLiteral("Demo");
        settings.language = language;
        Tessaly::SettingsFile::write(home + QStringLiteral("/Tessaly.xml"), settings, nullptr);
        copyFolder(QStringLiteral(DEMO_CONFIGURATION), home + QStringLiteral("/PROJECTS/Demo"));
        copyFolder(QStringLiteral(LANGUAGE_FOLDER), home + QStringLiteral("/LANGUAGE"));
        window = std::make_unique<Tessaly::Ui::TFTessaloFirmWare>(workspace, prompter, urls, versionCheck);
        Tessaly::Ui::attachConfiguratorForms(*window, prompter);
    }

    // Blocks while a modal dialog opened by the button runs, so its answer must be arranged
    // beforehand.
    void click(const QString &button) const { window->findChild<QPushButton *>(button)->click(); }
    QString status() const { return window->findChild<QLabel *>(QStringLiteral("L_Status"))->text(); }
    QString project(const QString &file) const { return workspace.projectsFolder() + QStringLiteral("/Demo/") + file; }

    // Declaration order matters: versionCheck is built from http, and window, declared last, is
    // destroyed before the objects it was given.
    Tessaly::Workspace workspace;
    RecordingPrompter prompter;
    IgnoringUrlOpener urls;
    ScriptedHttpTextSource http;
    Tessaly::VersionCheck versionCheck;
    std::unique_ptr<Tessaly::Ui::TFTessaloFirmWare> window;
};
