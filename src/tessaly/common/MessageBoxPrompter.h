#pragma once

#include "tessaly/common/Prompter.h"

class QWidget;

namespace Tessaly::Ui {

// The desktop's prompter: a modal message box over the active window.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr);

    void error(const QString &text) override;
    void information(const QString &text) override;
    void warning(const QString &text) override;
    bool confirm(const QString &text) override;

private:
    QWidget *parentWidget() const;

    QWidget *m_parent;
};

} // namespace Tessaly::Ui
