#include "tessaly/project/ConfigurationDialog.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/common/WindowPlacement.h"
#include "tessaly/i18n/StringTable.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Tessaly::Ui {

ConfigurationDialog::ConfigurationDialog(const StringTable &strings, const Texts &texts, QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_texts(texts)
    , m_title(new TitlePanel(this))
    , m_label(new QLabel(this))
{
    m_label->setObjectName(QStringLiteral("Label1"));

    m_buttons = new DialogButtonPanel(this);
    m_ok = m_buttons->ok();
    m_cancel = m_buttons->cancel();
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bodyPanel = new QWidget(this);
    m_body = new QVBoxLayout(bodyPanel);
    m_body->setContentsMargins(16, 8, 16, 8);
    m_body->setSpacing(4);
    m_body->addWidget(m_label);

    stackDialog(this, m_title, bodyPanel, m_buttons);
}

QPushButton *ConfigurationDialog::addLeftButton(const QString &name)
{
    return m_buttons->addLeftButton(name);
}

void ConfigurationDialog::setField(QWidget *field, FieldGrowth growth)
{
    m_field = field;
    // A growing field gets the stretch factor; otherwise an empty stretch below takes the spare
    // height and keeps the field right under the label.
    if (growth == FieldGrowth::WithWindow) {
        m_body->addWidget(field, 1);
    } else {
        m_body->addWidget(field);
        m_body->addStretch();
    }
    // Tab goes from the field to OK, then Cancel.
    setTabOrder(field, m_ok);
    // Tab order needs widgets of one window, so it is set after the layout has taken the field in.
    setTabOrder(m_ok, m_cancel);
}

void ConfigurationDialog::Set_Lang()
{
    setWindowTitle(m_strings.text(m_texts.caption));
    m_title->setDescription(m_strings.text(m_texts.description));
    m_label->setText(m_strings.text(m_texts.label));
    if (m_field)
        m_field->setToolTip(m_strings.text(m_texts.fieldHint));
    m_ok->setText(m_strings.text(m_texts.ok));
    m_ok->setToolTip(m_strings.text(m_texts.okHint));
    m_cancel->setText(m_strings.text(m_texts.cancel));
    m_cancel->setToolTip(m_strings.text(m_texts.cancelHint));
}

void ConfigurationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window; skipping them leaves the dialog where the user moved it.
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace Tessaly::Ui
