#pragma once

#include <QDialog>

class QLabel;

namespace Tessaly {
class UrlOpener;
}

namespace Tessaly::Ui {

// FAbout: the product identity in fixed English words. The picture and the web
// address open the maker's home page.
class TFAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFAbout)

public:
    explicit TFAbout(UrlOpener &urlOpener, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UrlOpener &m_urlOpener;
    QLabel *m_picture;
    QLabel *m_description;
    QLabel *m_code;
    QLabel *m_version;
    QLabel *m_document;
    QLabel *m_address;
};

} // namespace Tessaly::Ui
