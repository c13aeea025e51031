#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers the next modal dialog from inside its event loop; one still open
// afterwards is cancelled, so a failing check cannot hang the test.
inline void answerModal(std::function<void(QDialog *)> answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
