#include <QTest>
class tst_TFBoot final : public QObject { Q_OBJECT };
QTEST_MAIN(tst_TFBoot)
#include "tst_TFBoot.moc"
