#pragma once

#include "tessaly/common/UrlOpener.h"

#include <QList>
#include <QUrl>

// Notes the addresses the code under test hands to the browser.
class RecordingUrlOpener final : public Tessaly::UrlOpener
{
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};
