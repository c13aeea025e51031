#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The golden files name the test workspace's folders $PROGRAM and $PROJECT, so that
// they hold on every platform; blanks and quotes in the folder names show that
// paths reach the updaters unchanged.
struct GoldenFolders
{
    QString program = QStringLiteral("/opt/Tessaly \"2\" home");
    QString project = program + QStringLiteral("/PROJECTS/Gate way");

    enum class Form { Plain, XmlText };

    QByteArray expected(const QString &file, Form form = Form::Plain) const
    {
        QFile golden(QStringLiteral(UPDATE_DATA "/") + file);
        if (!golden.open(QIODevice::ReadOnly))
            return "cannot read golden file " + file.toUtf8();
        QString text = QString::fromUtf8(golden.readAll());
        const auto folder = [form](const QString &path) {
            const QString native = QDir::toNativeSeparators(path);
            return form == Form::XmlText ? native.toHtmlEscaped() : native;
        };
        text.replace(QStringLiteral("$PROGRAM"), folder(program));
        text.replace(QStringLiteral("$PROJECT"), folder(project));
        return text.toUtf8();
    }
};
