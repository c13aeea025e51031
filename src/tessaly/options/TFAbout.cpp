/*
 * Builds a fixed-size dialog from labels at absolute positions and fills in the identity values
 * when it is shown. No layout is involved, so makeLabel and setLabelText size each label to its
 * text themselves. The picture and the address are ordinary labels made clickable by an event
 * filter, which passes the home page to the UrlOpener. That opener is held by reference and must
 * outlive the dialog.
 */
#include "tessaly/options/TFAbout.h"

#include "tessaly/common/MakerSite.h"
#include "tessaly/common/ProductIdentity.h"
#include "tessaly/common/UrlOpener.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

namespace Tessaly::Ui {

namespace {

constexpr int ClientWidth = 406;
constexpr int ClientHeight = 148;
constexpr int PictureSize = 81;
constexpr int TextLeft = 104;
constexpr int ValueLeft = 216;
constexpr QStringView DocumentCode = u"MN40917";

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

void setLabelText(QLabel *label, QStringView text)
{
    label->setText(text.toString());
    label->adjustSize();
}

} // namespace

TFAbout::TFAbout(UrlOpener &urlOpener, QWidget *parent)
    : QDialog(parent)
    , m_urlOpener(urlOpener)
    , m_picture(makeLabel(this, QStringLiteral("Image1"), QString(), 8, 8))
    , m_description(makeLabel(this, QStringLiteral("Label2"), QString(), TextLeft, 28))
    , m_code(makeLabel(this, QStringLiteral("Label9"), QString(), ValueLeft, 52))
    , m_version(makeLabel(this, QStringLiteral("Label10"), QString(), ValueLeft, 70))
    , m_document(makeLabel(this, QStringLiteral("Label12"), QString(), ValueLeft, 88))
    , m_address(makeLabel(this, QStringLiteral("Label4"), MakerSite::DisplayedAddress, 8, 118))
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));

    QLabel *product = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Software Tessaly "), TextLeft, 8);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    // makeLabel measured the text in the normal font, so the label is sized again for the bold
    // one.
    product->adjustSize();
    makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Software Code : "), TextLeft, 52);
    makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Version :"), TextLeft, 70);
    makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Document Code :"), TextLeft, 88);

    m_picture->setFixedSize(PictureSize, PictureSize);
    // The icon may supply a smaller pixmap than asked for; the fixed size above keeps the
    // clickable area at 81 x 81 regardless.
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(PictureSize, PictureSize));
    m_address->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    // QLabel has no clicked signal, so eventFilter watches for mouse releases on both labels.
    for (QLabel *link : {m_picture, m_address}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    // The button ends 8 pixels from the right and bottom edges: 406 - 96 + 88 = 398 and 148 - 36 +
    // 28 = 140.
    ok->setGeometry(ClientWidth - 96, ClientHeight - 36, 88, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(ClientWidth, ClientHeight);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; the texts are already in place then.
    if (event->spontaneous())
        return;
    setLabelText(m_description, ProductIdentity::SoftwareDescription);
    setLabelText(m_code, ProductIdentity::SoftwareCode);
    setLabelText(m_version, ProductIdentity::SoftwareVersion);
    setLabelText(m_document, DocumentCode);
    setFixedSize(ClientWidth, ClientHeight);
}

// Label4Click, also for the picture.
bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, because only a mouse event may be treated as a
    // QMouseEvent.
    if ((watched == m_picture || watched == m_address) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_urlOpener.open(MakerSite::homePage());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Tessaly::Ui
