#pragma once

#include "tessaly/common/FindBarTexts.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace Tessaly::Ui {

// The find bar under a grid or the mapping lists: the text to find, the buttons for
// the previous and the next match, a note of how the last search went, and a button
// that closes the bar. Ctrl+F opens it, F3 and Shift+F3 find the next and the previous
// match, Enter in the text the next, and Escape closes it. Its dialog passes every key
// it does not use itself through takeKey, so that these work wherever the focus is,
// and does the searching when the bar asks for it.
class FindBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindBar)

public:
    enum class Outcome {
        Found,
        Wrapped, // found after going round past the end (or the start)
        NotFound,
    };

    explicit FindBar(QWidget *parent = nullptr);

    // A dialog's body: its content with the bar under it.
    static QWidget *stackUnder(QWidget *content, FindBar *bar);

    void setTexts(const FindBarTexts &texts);
    QString text() const;
    QLineEdit *textField() const { return m_text; }

    // Ctrl+F, F3, Shift+F3, and Escape while the bar is open: true when the key was
    // one of them and the bar acted on it.
    bool takeKey(const QKeyEvent *event);
    // Shows the bar with its text selected for typing over.
    void open();
    // Hides the bar and empties its note; the text stays for the next F3.
    void closeBar();
    // Closes the bar and forgets its text: each showing of a dialog starts afresh.
    void reset();

    // The note for the dialog's last search.
    void showOutcome(Outcome outcome);
    QString note() const;

Q_SIGNALS:
    void findRequested(const QString &text, bool backwards);
    // The bar was closed: the keyboard belongs to the dialog's grid or lists again.
    void barClosed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void find(bool backwards);

    FindBarTexts m_texts;
    // The direction of the last search, which says where a search that went round
    // went on from.
    bool m_backwards = false;
    QLabel *m_label;
    QLineEdit *m_text;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_note;
    QToolButton *m_close;
};

} // namespace Tessaly::Ui
