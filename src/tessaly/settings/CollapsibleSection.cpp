/*
 * Builds a header button above a body with a grid and folds the section by hiding the body. The
 * header's checked state is the one record of whether the section is expanded: a click and a call
 * from code both run through setExpanded, which brings the arrow and the body in line with it.
 */
#include "tessaly/settings/CollapsibleSection.h"

#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaly::Ui {

CollapsibleSection::CollapsibleSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_grid(new QGridLayout(m_body))
{
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    connect(m_header, &QToolButton::toggled, this, &CollapsibleSection::setExpanded);

    // The section ends 12 pixels below its last visible control.
    m_grid->setContentsMargins(8, 4, 8, 12);
    m_grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

QString CollapsibleSection::title() const
{
    return m_header->text();
}

bool CollapsibleSection::isExpanded() const
{
    return m_header->isChecked();
}

void CollapsibleSection::setExpanded(bool expanded)
{
    // Called from code, this makes the button emit toggled, which re-enters the method once; the
    // nested call finds the state unchanged, emits nothing and so ends the recursion.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

} // namespace Tessaly::Ui
