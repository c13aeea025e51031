/*
 * Turns keys, clicks and Enter into requests to search, and shows how each search went. F3, Enter
 * and the two arrow buttons all end in find, which records the direction and emits findRequested;
 * whoever searches answers with showOutcome, which reads that direction to word the note. Nothing
 * is searched here, so without a receiver for the signal the bar does nothing visible beyond
 * showing itself. setTexts has to run before the first outcome, since the notes come from the
 * string table it stores.
 */
#include "tessaly/common/FindBar.h"

#include "tessaly/i18n/StringTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// The bar's texts in the string table.
constexpr int LabelEntry = 1785;
constexpr int PreviousEntry = 1786;
constexpr int NextEntry = 1787;
constexpr int CloseEntry = 1788;
constexpr int PreviousTipEntry = 1789;
constexpr int NextTipEntry = 1790;
constexpr int CloseTipEntry = 1791;
constexpr int NotFoundEntry = 1792;
constexpr int WrappedToTopEntry = 1793;
constexpr int WrappedToBottomEntry = 1794;
constexpr int TextTipEntry = 1795;

QToolButton *makeButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // Clicking one leaves the keyboard in the text, where F3 and Enter go on.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_text(new QLineEdit(this))
    , m_previous(makeButton(QStringLiteral("Btn_FindPrevious"), this))
    , m_next(makeButton(QStringLiteral("Btn_FindNext"), this))
    , m_note(new QLabel(this))
    , m_close(makeButton(QStringLiteral("Btn_FindClose"), this))
{
    setObjectName(QStringLiteral("P_Find"));
    m_text->setObjectName(QStringLiteral("E_Find"));
    m_note->setObjectName(QStringLiteral("L_Find_Note"));
    // The label's mnemonic, if its text has one, moves the focus to the edit.
    m_label->setBuddy(m_text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_label);
    // The text and the note have the same stretch, so they share the spare width equally.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_note, 1);
    layout->addWidget(m_close);

    connect(m_text, &QLineEdit::returnPressed, this, [this] { find(false); });
    // textEdited fires only for the user's typing, so a note about the old text goes as soon as
    // the text changes, while clear() in reset does not trigger it.
    connect(m_text, &QLineEdit::textEdited, m_note, &QLabel::clear);
    connect(m_previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { find(false); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::closeBar);
    // Hidden explicitly, so that showing the parent does not show the bar too.
    hide();
}

// The new body takes the place of content under the same parent, and its layout makes both content
// and bar its children. The caller still has to put the body into the dialog.
QWidget *FindBar::stackUnder(QWidget *content, FindBar *bar)
{
    auto *body = new QWidget(content->parentWidget());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 1);
    layout->addWidget(bar);
    return body;
}

void FindBar::setTexts(const StringTable &strings)
{
    // Only the address is kept for later notes, so the table must outlive its use here. A note
    // already on display keeps its old wording until the next outcome.
    m_strings = &strings;
    m_label->setText(strings.text(LabelEntry));
    m_previous->setText(strings.text(PreviousEntry));
    m_next->setText(strings.text(NextEntry));
    m_close->setText(strings.text(CloseEntry));
    m_previous->setToolTip(strings.text(PreviousTipEntry));
    m_next->setToolTip(strings.text(NextTipEntry));
    m_close->setToolTip(strings.text(CloseTipEntry));
    m_text->setToolTip(strings.text(TextTipEntry));
}

QString FindBar::text() const
{
    return m_text->text();
}

QString FindBar::note() const
{
    return m_note->text();
}

void FindBar::open()
{
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::closeBar()
{
    // Closing a closed bar emits nothing, so reset can be called at any time without moving the
    // keyboard. isHidden, unlike !isVisible, is also right while the dialog itself is not shown.
    if (isHidden())
        return;
    m_note->clear();
    hide();
    Q_EMIT barClosed();
}

void FindBar::reset()
{
    closeBar();
    m_text->clear();
}

bool FindBar::takeKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        open();
        return true;
    }
    // The platform's own keys for find next and previous differ, so F3 and Shift+F3 are compared
    // as well. The comparison includes modifiers: Ctrl+F3 is not taken as F3.
    const bool previous = event->matches(QKeySequence::FindPrevious)
        || event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F3);
    if (previous || event->matches(QKeySequence::FindNext) || event->keyCombination() == QKeyCombination(Qt::Key_F3)) {
        // With nothing to find yet, F3 asks for the text first.
        if (m_text->text().isEmpty())
            open();
        else
            find(previous);
        return true;
    }
    // With the bar closed, Escape is left to the caller, so that it can still close the dialog.
    if (event->matches(QKeySequence::Cancel) && isVisible()) {
        closeBar();
        return true;
    }
    return false;
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Enter in the text has found already (returnPressed); it must not reach the
    // dialog's default button. The other keys of the bar act wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || takeKey(event)) {
        event->accept();
        return;
    }
    // The base class ignores a key it has no use for, which lets it travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

void FindBar::find(bool backwards)
{
    // F3 after closing searches for the remembered text; the bar comes back for its note, but
    // unlike open this does not take the focus.
    if (isHidden())
        show();
    // Set before the signal, because a directly connected receiver may call showOutcome before the
    // emit returns.
    m_backwards = backwards;
    if (!m_text->text().isEmpty())
        Q_EMIT findRequested(m_text->text(), backwards);
}

void FindBar::showOutcome(Outcome outcome)
{
    if (!m_strings)
        return;
    switch (outcome) {
    case Outcome::Found:
        m_note->clear();
        return;
    case Outcome::Wrapped:
        // A forward search that passes the end goes on from the top, a backward one that passes
        // the start from the bottom.
        m_note->setText(m_strings->text(m_backwards ? WrappedToBottomEntry : WrappedToTopEntry));
        return;
    case Outcome::NotFound:
        m_note->setText(m_strings->text(NotFoundEntry));
        return;
    }
}

} // namespace Tessaly::Ui
