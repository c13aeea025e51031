/*
 * Builds a row of four line edits and filters their key presses, so that a typed dot moves the
 * focus instead of entering text. Bytes are not checked or limited here: address joins whatever
 * the edits hold. Chained addresses are reached through m_next, which is not owned.
 */
#include "tessaly/common/IpAddressEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace Tessaly::Ui {

IpAddressEdit::IpAddressEdit(const QString &prefix, int byteWidth, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < ByteCount; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(prefix + QString::number(i + 1));
        edit->setFixedWidth(byteWidth);
        edit->installEventFilter(this);
        layout->addWidget(edit);
        m_bytes[std::size_t(i)] = edit;
    }
    layout->addStretch(1);
}

QString IpAddressEdit::address() const
{
    // Empty edits still count: with only 10 in the first one, the result is "10...".
    QStringList texts;
    for (const QLineEdit *edit : m_bytes)
        texts.append(edit->text());
    return texts.join(u'.');
}

bool IpAddressEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Comparing the text rather than the key code also catches the keypad's key where it types a
    // dot.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == u".") {
        const auto at = std::find(m_bytes.begin(), m_bytes.end(), watched);
        if (at != m_bytes.end()) {
            moveOn(int(at - m_bytes.begin()));
            // The key is consumed even when moveOn finds nowhere to go.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IpAddressEdit::moveOn(int fromByte)
{
    // The next byte gets its text selected, as on Tab, so that an address can be
    // typed straight through.
    QLineEdit *next
        = fromByte + 1 < ByteCount ? m_bytes[std::size_t(fromByte + 1)] : (m_next ? m_next->byte(0) : nullptr);
    // A hidden or disabled target is not skipped for a later one; the focus stays.
    if (next && next->isVisible() && next->isEnabled())
        next->setFocus(Qt::TabFocusReason);
}

} // namespace Tessaly::Ui
