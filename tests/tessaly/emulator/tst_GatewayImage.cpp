/*
 * Compiles the fixture's project to gateway images and checks that they decode to the expected
 * settings, for device type 0 (bank.bin) and type 1 (the ESP32 banks). The decoding tests read the
 * image the fixture already holds. The refusal tests compile the project folder again, spoil
 * either the bytes or the folder, and expect GatewayImage::decode to fail with a telling reason.
 * Fixtures and compiled images are locals of each run, so a byte changed for one row does not
 * reach the next.
 */
#include "EmulatorFixture.h"
#include "tessaly/output/ImageLayout.h"

#include <QTest>

using namespace Tessaly;

class tst_GatewayImage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesBothDeviceTypes_data();
    void decodesBothDeviceTypes();
    void keepsWhatOnlyOneImageCarries();
    void refusesDamagedImages_data();
    void refusesDamagedImages();
    void refusesImageWithoutSettings();
};

void tst_GatewayImage::decodesBothDeviceTypes_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("bank.bin") << 0;
    QTest::newRow("ESP32 banks") << 1;
}

// What both images carry decodes to the same gateway.
void tst_GatewayImage::decodesBothDeviceTypes()
{
    QFETCH(int, deviceType);
    const EmulatorFixture fixture(deviceType);
    // A failed check returns from the test here and prints the fixture's messages, which keeps the
    // next line from dereferencing an image that is not there.
    QVERIFY2(fixture.image, qPrintable(fixture.messages.join(u'\n')));
    const GatewayImage &image = *fixture.image;
    QCOMPARE(image.deviceType, deviceType);
    QCOMPARE(image.nodeId, quint8(1));
    QCOMPARE(image.canBitRate, 250000u);
    QCOMPARE(image.sdoTimeoutTenthsMs, 200u);
    QCOMPARE(image.slaveAddress, quint8(1));
    QVERIFY(image.networkStart);
    QCOMPARE(image.startDelayMs, 0u);
    QVERIFY(image.startOnModbus);
    QCOMPARE(image.startRegister, quint16(20));
    QVERIFY(image.nodeGuarding);
    QCOMPARE(image.guardRegister1, quint16(12));
    QCOMPARE(image.guardRegister2, quint16(13));
    QVERIFY(image.syncProducer);
    QCOMPARE(image.syncPeriodMs, 50u);
    QCOMPARE(image.baudRate, 115200u);

    // The size is compared before the rows are read because at() must not be called with an index
    // out of range; the lists below follow the same order.
    QCOMPARE(image.sdoRows.size(), 3);
    const GatewayImage::SdoRow &position = image.sdoRows.at(0);
    QCOMPARE(position.registerNumber, quint16(100));
    // High and low byte are compared separately so that a swapped pair shows: this row has 4 and
    // 3, the receive mapping below has 3 and 4.
    QCOMPARE(position.highByte, quint8(4));
    QCOMPARE(position.lowByte, quint8(3));
    QVERIFY(!position.readWrite);
    QCOMPARE(position.node, quint8(5));
    QCOMPARE(position.index, quint16(0x6064));
    QCOMPARE(position.size, quint8(4));
    QVERIFY(image.sdoRows.at(1).readWrite);

    QCOMPARE(image.receivePdos.size(), 1);
    // 0x185 is 0x180 + 5, CANopen's default identifier for the first transmit PDO of node 5, which
    // the gateway receives.
    QCOMPARE(image.receivePdos.at(0).cobId, quint16(0x185));
    QCOMPARE(image.receivePdos.at(0).size, quint8(8));
    QCOMPARE(image.receiveMapping.size(), 2);
    QCOMPARE(image.receiveMapping.at(1).registerNumber, quint16(301));
    QCOMPARE(image.receiveMapping.at(1).highByte, quint8(3));
    QCOMPARE(image.receiveMapping.at(1).lowByte, quint8(4));
    QCOMPARE(image.receiveMapping.at(1).frame, 0);

    QCOMPARE(image.transmitPdos.size(), 2);
    // 0x206 is 0x200 + 6, the default identifier of the first receive PDO of node 6.
    QCOMPARE(image.transmitPdos.at(1).cobId, quint16(0x206));
    QCOMPARE(image.transmitPdos.at(1).size, quint8(2));

    QCOMPARE(image.emergencies.size(), 1);
    QCOMPARE(image.emergencies.at(0).node, quint8(5));
    QCOMPARE(image.emergencies.at(0).errorCode, quint16(0x2310));
    QCOMPARE(image.emergencyMapping.size(), 2);
    QCOMPARE(image.emergencyMapping.at(1).registerNumber, quint16(501));
    QCOMPARE(image.emergencyMapping.at(1).highByte, quint8(0));
    QCOMPARE(image.emergencyMapping.at(1).lowByte, quint8(5));

    QCOMPARE(image.guards.size(), 1);
    QCOMPARE(image.guards.at(0).node, quint8(5));
    QCOMPARE(image.guards.at(0).guardTimeMs, quint16(50));
    QCOMPARE(image.guards.at(0).lifeTimeFactor, quint8(4));
}

void tst_GatewayImage::keepsWhatOnlyOneImageCarries()
{
    const EmulatorFixture packed(0);
    QVERIFY(packed.image);
    // The packed image gives a transmit PDO its first register and has no mapping rows, and its
    // receive timeout decodes to 0.
    QCOMPARE(packed.image->transmitPdos.at(0).startRegister, quint16(200));
    QVERIFY(packed.image->transmitMapping.isEmpty());
    QCOMPARE(packed.image->receivePdos.at(0).timeoutMs, 0u);

    const EmulatorFixture esp32(1);
    QVERIFY(esp32.image);
    // The same project's ESP32 image does carry the timeout, the transmit triggers and the mapping
    // rows that decoded to nothing above.
    QCOMPARE(esp32.image->receivePdos.at(0).timeoutMs, 300u);
    QVERIFY(esp32.image->transmitPdos.at(0).onChange);
    QCOMPARE(esp32.image->transmitPdos.at(1).timerMs, 100u);
    QCOMPARE(esp32.image->transmitMapping.size(), 3);
    QVERIFY(esp32.image->transmitMapping.at(1).sendOnWrite);
    QCOMPARE(esp32.image->transmitMapping.at(2).frame, 1);
}

void tst_GatewayImage::refusesDamagedImages_data()
{
    QTest::addColumn<int>("deviceType");
    // For offset and newSize, -1 means that this kind of damage is not done, so each row spoils
    // the image in one way only.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("error");
    // bank.bin: the header's first offset, a section cut short, a count that does not match.
    QTest::newRow("header") << 0 << 0 << -1 << "the header is not valid";
    QTest::newRow("cut short") << 0 << -1 << 10 << "the header is not valid";
    QTest::newRow("ESP32 checksum") << 1 << 0x09C << -1 << "checksum is wrong";
    QTest::newRow("ESP32 size") << 1 << -1 << 100 << "must be 2048 bytes";
}

void tst_GatewayImage::refusesDamagedImages()
{
    QFETCH(int, deviceType);
    QFETCH(int, offset);
    QFETCH(int, newSize);
    QFETCH(QString, error);
    const EmulatorFixture fixture(deviceType);
    RecordingPrompter prompter;
    NarrowedValues narrowed;
    std::optional<DeviceImages> images
        = OutputBuilder(prompter).compileImages(ProjectFileSet::loadAll(fixture.folder.configuration()), narrowed);
    QVERIFY(images);
    // A reference into the compiled images, not a copy: decode() below must see the damage.
    QByteArray &bytes = deviceType == 0 ? images->bankBin : images->bank1;
    // Adding 1 changes the byte whatever it held, as 0xFF wraps to 0x00.
    if (offset >= 0)
        bytes[offset] = char(bytes.at(offset) + 1);
    if (newSize >= 0)
        bytes.resize(newSize);
    QString reason;
    QVERIFY(!GatewayImage::decode(*images, &reason));
    QVERIFY2(reason.contains(error), qPrintable(reason));
}

// Without ParGen.xml the packed image has no settings section to run from.
void tst_GatewayImage::refusesImageWithoutSettings()
{
    const EmulatorFixture fixture(0);
    // The file has to go before loadAll() reads the folder; the fixture itself was built while it
    // was still there.
    QVERIFY(QFile::remove(fixture.folder.path(QStringLiteral("ParGen.xml"))));
    RecordingPrompter prompter;
    NarrowedValues narrowed;
    const std::optional<DeviceImages> images
        = OutputBuilder(prompter).compileImages(ProjectFileSet::loadAll(fixture.folder.configuration()), narrowed);
    // Compiling still succeeds without the file, so the refusal is decode()'s to make.
    QVERIFY(images);
    QString reason;
    QVERIFY(!GatewayImage::decode(*images, &reason));
    QVERIFY2(reason.contains(u"no communication settings"), qPrintable(reason));
}

QTEST_GUILESS_MAIN(tst_GatewayImage)
#include "tst_GatewayImage.moc"
