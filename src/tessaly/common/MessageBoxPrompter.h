#pragma once

#include "tessaly/common/Prompter.h"

#include <functional>

class QWidget;

namespace Tessaly::Ui {

// The desktop's prompter: a modal message box over the active window, titled by its
// kind.
class MessageBoxPrompter final : public Prompter
{
public:
    enum class Kind { Error, Confirm, Information, Warning };

    explicit MessageBoxPrompter(QWidget *parent = nullptr);

    // Where the titles come from from now on (the language in use); until then they
    // are English.
    void setTitles(std::function<QString(Kind)> titles) { m_titles = std::move(titles); }

    void error(const QString &text) override;
    void information(const QString &text) override;
    void warning(const QString &text) override;
    bool confirm(const QString &text) override;
    bool choose(const QString &text, const QString &first, const QString &second) override;

private:
    QWidget *parentWidget() const;
    QString title(Kind kind) const;

    QWidget *m_parent;
    std::function<QString(Kind)> m_titles;
};

} // namespace Tessaly::Ui
