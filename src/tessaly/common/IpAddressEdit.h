#pragma once

#include <QWidget>

#include <array>

class QLineEdit;

namespace Tessaly::Ui {

// Four edits for the bytes of an IP address, named <prefix>1 .. <prefix>4. The "."
// key is never typed into them: it moves the focus to the next byte, from the
// fourth to the first byte of the next address of a chain when there is one and it
// can take the focus, else it is dropped. Any other key is typed as usual.
class IpAddressEdit final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IpAddressEdit)

public:
    IpAddressEdit(const QString &prefix, int byteWidth, QWidget *parent = nullptr);

    QLineEdit *byte(int index) const { return m_bytes[std::size_t(index)]; }
    static constexpr int ByteCount = 4;

    // Where "." in the fourth byte goes on.
    void setNextAddress(IpAddressEdit *next) { m_next = next; }

    // The four texts joined with ".", exactly as typed.
    QString address() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveOn(int fromByte);

    std::array<QLineEdit *, ByteCount> m_bytes {};
    IpAddressEdit *m_next = nullptr;
};

} // namespace Tessaly::Ui
