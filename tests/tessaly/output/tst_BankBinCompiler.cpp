/*
 * Compiles small project folders with BankBinCompiler and checks the bytes of the image it
 * returns. The tests look at three things: the settings block, the numbering of mapped bytes in
 * the emergency word list, and how emergency values are read as numbers. The image is read by
 * offset: a 32-byte header comes first, its table offsets are little-endian, and the settings keep
 * their multi-byte values big-endian. Messages collect in a CompileDiagnostics that the test
 * passes in, a new one for each compile.
 */
#include "OutputTestFolder.h"
#include "tessaly/output/BankBinCompiler.h"

#include <QtEndian>

using Tessaly::BankBinCompiler;
using Tessaly::CompileDiagnostic;
using Tessaly::CompileDiagnostics;

class tst_BankBinCompiler final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A slot whose name ends in _data fills the table for the slot it is named after, which then
    // runs once per row.
    void settingsField_data();
    void settingsField();
    void byteIdentifiers_data();
    void byteIdentifiers();
    void emergencyValueThatIsNoNumberStops_data();
    void emergencyValueThatIsNoNumberStops();
    void emergencyValuesAreReadUntrimmed();

private:
    static QByteArray compile(const OutputTestFolder &folder, CompileDiagnostics &diagnostics);
};

// A stopped compile and an empty image look the same here, since both come back as an empty array.
// A test that has to tell them apart calls Compile_Bank_Bin() itself.
QByteArray tst_BankBinCompiler::compile(const OutputTestFolder &folder, CompileDiagnostics &diagnostics)
{
    const Tessaly::ProjectFileSet files = folder.files();
    return BankBinCompiler(files, diagnostics).Compile_Bank_Bin().value_or(QByteArray());
}

void tst_BankBinCompiler::settingsField_data()
{
    // element is a key of the default settings list and replacement the text put in its place,
    // where an empty one removes the element. offset counts from the start of the settings block,
    // not of the image. A row changes one element, so the others keep their defaults.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("conversionErrors");

    const QString operational = QStringLiteral("operational_at_start");
    const QString networkStart = QStringLiteral("network_start");
    const QString startOnModbus = QStringLiteral("network_start_modbus");
    const QString address = QStringLiteral("network_start_modbus address");
    const QString sync = QStringLiteral("sync_producer");
    const QString guard = QStringLiteral("send_frame_nodeguard");

    // Expected bytes are given with their length, as a zero byte would otherwise end the literal.
    // The flags do not read alike: operational_at_start accepts TRUE, while network_start_modbus
    // takes only the lower-case form.
    QTest::newRow("flag true in capitals")
        << operational << QStringLiteral("<operational_at_start start=\"TRUE\"/>") << 9 << QByteArray("\x01", 1) << 0;
    QTest::newRow("flag yes is not true")
        << operational << QStringLiteral("<operational_at_start start=\"yes\"/>") << 9 << QByteArray("\x00", 1) << 0;
    QTest::newRow("flag element missing") << networkStart << QString() << 10 << QByteArray("\x00", 1) << 0;
    QTest::newRow("network start True") << networkStart << QStringLiteral("<network_start start=\"True\"/>") << 10
                                        << QByteArray("\x01", 1) << 0;
    QTest::newRow("start on Modbus needs exact true")
        << startOnModbus << QStringLiteral("<network_start_modbus start=\"TRUE\"/>") << 11 << QByteArray("\x00", 1)
        << 0;
    QTest::newRow("start on Modbus true") << startOnModbus << QStringLiteral("<network_start_modbus start=\"true\"/>")
                                          << 11 << QByteArray("\x01", 1) << 0;
    QTest::newRow("node guarding enable tRuE")
        << guard
        << QStringLiteral("<send_frame_nodeguard enable=\"tRuE\" add_word_1=\"12\" "
                          "add_word_2=\"13\"/>")
        << 15 << QByteArray("\x01", 1) << 0;
    // The stored byte is the reverse of the setting: 1 becomes 0 and 0 becomes 1. Text that is no
    // number also gives 1, but leaves a note.
    QTest::newRow("M_ser 1 (RS485) stores 0")
        << QStringLiteral("M_ser") << QStringLiteral("<M_ser>1</M_ser>") << 7 << QByteArray("\x00", 1) << 0;
    QTest::newRow("M_ser 0 (RS232) stores 1")
        << QStringLiteral("M_ser") << QStringLiteral("<M_ser>0</M_ser>") << 7 << QByteArray("\x01", 1) << 0;
    QTest::newRow("M_ser not a number stores 1")
        << QStringLiteral("M_ser") << QStringLiteral("<M_ser>RS485</M_ser>") << 7 << QByteArray("\x01", 1) << 1;
    QTest::newRow("M_baud code") << QStringLiteral("M_baud") << QStringLiteral("<M_baud>3</M_baud>") << 5
                                 << QByteArray("\x03", 1) << 0;
    QTest::newRow("M_parity code") << QStringLiteral("M_parity") << QStringLiteral("<M_parity>2</M_parity>") << 6
                                   << QByteArray("\x02", 1) << 0;
    // 125 is 0x7D, so the two bytes are 00 7D with the high byte first.
    QTest::newRow("CAN_Baud big-endian") << QStringLiteral("CAN_Baud") << QStringLiteral("<CAN_Baud>125</CAN_Baud>")
                                         << 1 << QByteArray("\x00\x7D", 2) << 0;
    // A missing element and unreadable text both end in a value with all bits set, but only the
    // text counts as a conversion error. A one-byte field such as CAN_id keeps just FF of it.
    QTest::newRow("missing element reads empty")
        << QStringLiteral("CAN_Baud") << QString() << 1 << QByteArray("\xFF\xFF", 2) << 0;
    QTest::newRow("byte field keeps the low byte of a failure")
        << QStringLiteral("CAN_id") << QStringLiteral("<CAN_id>one</CAN_id>") << 0 << QByteArray("\xFF", 1) << 1;
    // The 0x prefix reads as hexadecimal, so the register is stored as 12 34. Without the element
    // the register is 0, while an element with an empty address gives FF FF.
    QTest::newRow("start register from the second element")
        << address << QStringLiteral("<network_start_modbus address=\"0x1234\"/>") << 12 << QByteArray("\x12\x34", 2)
        << 0;
    QTest::newRow("start register element missing") << address << QString() << 12 << QByteArray("\x00\x00", 2) << 0;
    QTest::newRow("start register empty")
        << address << QStringLiteral("<network_start_modbus address=\"\"/>") << 12 << QByteArray("\xFF\xFF", 2) << 0;
    QTest::newRow("delay element missing")
        << QStringLiteral("delay_network_start") << QString() << 14 << QByteArray("\x00", 1) << 0;
    // The blanks around 4096 are dropped here, whereas a trailing blank stops an emergency value.
    // 4096 is 0x1000 and the second word is 13, so the four bytes are 10 00 00 0D.
    QTest::newRow("node guarding register trimmed")
        << guard << QStringLiteral("<send_frame_nodeguard enable=\"false\" add_word_1=\" 4096 \" add_word_2=\"13\"/>")
        << 16 << QByteArray("\x10\x00\x00\x0D", 4) << 0;
    QTest::newRow("node guarding element missing")
        << guard << QString() << 15 << QByteArray("\x00\x00\x00\x00\x00", 5) << 0;
    QTest::newRow("protocol missing") << QStringLiteral("Ser_Prot") << QString() << 20 << QByteArray("\x00", 1) << 0;
    // An unreadable or missing sync time falls back to 1000, which is 03 E8, and writes no note.
    // The enable flag beside it is still read.
    QTest::newRow("sync time not a number")
        << sync << QStringLiteral("<sync_producer enable_sync=\"TRUE\" sync_time=\"abc\"/>") << 35
        << QByteArray("\x01\x00\x00\x03\xE8", 5) << 0;
    QTest::newRow("sync producer missing") << sync << QString() << 35 << QByteArray("\x00\x00\x00\x03\xE8", 5) << 0;
    // 4200000 is 0x401640. With the flag byte in front, the field fills offsets 35 to 39, the last
    // five of the 40 settings bytes.
    QTest::newRow("sync time four bytes big-endian")
        << sync << QStringLiteral("<sync_producer enable_sync=\"false\" sync_time=\"4200000\"/>") << 35
        << QByteArray("\x00\x00\x40\x16\x40", 5) << 0;
}

void tst_BankBinCompiler::settingsField()
{
    QFETCH(QString, element);
    QFETCH(QString, replacement);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    QFETCH(int, conversionErrors);

    OutputTestFolder folder;
    folder.writeParGen({{element, replacement}});
    CompileDiagnostics diagnostics;
    const QByteArray image = compile(folder, diagnostics);

    // Without tables the settings follow the header directly.
    QCOMPARE(image.size(), 72);
    // 72 bytes are the header of 32 and the settings of 40, so offset 35 lies at byte 67 of the
    // image. The hex form makes a mismatch readable in the test output.
    QCOMPARE(image.mid(32 + offset, expected.size()).toHex(' '), expected.toHex(' '));
    // Counts the notes about numbers alone; notes with another cause do not affect the result.
    QCOMPARE(diagnostics.count(CompileDiagnostic::Severity::Note, CompileDiagnostic::Cause::NotANumber),
             conversionErrors);
}

void tst_BankBinCompiler::byteIdentifiers_data()
{
    // Each record is a list of Dati_Byte values, records separated by "|"; each word
    // expects "high/low" byte identifiers, "-" for an unmapped byte.
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("expected");

    // 18 is 0x12: byte 1 in the high half and byte 2 in the low half. The low half is numbered
    // first, so byte 2 gets identifier 0 and byte 1 gets 1. The second word, 2, names only byte 2
    // and reuses 0.
    QTest::newRow("two words share their low byte") << "18,2"
                                                    << "1/0,-/0";
    QTest::newRow("low part numbered before high part") << "33"
                                                        << "1/0";
    // 85 is 0x55, byte 5 twice, and a byte is numbered once within a record.
    QTest::newRow("one byte in both halves") << "85"
                                             << "0/0";
    QTest::newRow("nothing mapped") << "0"
                                    << "-/-";
    // All three records name byte 1, the last one in the high half, and each gets a new
    // identifier. Reuse ends with the record, but the counter does not start again.
    QTest::newRow("the counter runs on across records") << "1|1|16"
                                                        << "-/0|-/1|2/-";
    QTest::newRow("a record without words uses no identifier") << "|18"
                                                               << "|1/0";
    // 240 is 0xF0 and 15 is 0x0F, so both words name byte 15, once in each half, and share
    // identifier 0.
    QTest::newRow("byte numbers the editor does not offer") << "240,15"
                                                            << "0/-,-/0";
}

void tst_BankBinCompiler::byteIdentifiers()
{
    QFETCH(QString, records);
    QFETCH(QString, expected);

    QString definitions;
    QString words;
    // Empty parts are kept here, because the empty text before the separator in "|18" is a record
    // of its own. Inside a record they are skipped, so that record gets no words.
    const QStringList recordList = records.split(u'|');
    for (const QString &record : recordList) {
        // Both files get one row per record, so that a definition and its words stand at the same
        // position.
        definitions += QStringLiteral("<row ID_EMCY=\"1\" EMCY_Error_Code=\"0\" Error_Register=\"0\" Mnemonic=\"\"/>");
        words += QStringLiteral("<EMCY_ROW>");
        for (const QString &dataByte : record.split(u',', Qt::SkipEmptyParts))
            words += QStringLiteral("<Dati Dati_Word=\"100\" Dati_Byte=\"%1\"/>").arg(dataByte);
        words += QStringLiteral("</EMCY_ROW>");
    }
    OutputTestFolder folder;
    folder.write(QStringLiteral("emcydef.xml"), u"<EMCY>" + definitions + u"</EMCY>");
    folder.write(QStringLiteral("emcyword.xml"), u"<EMCY_Word>" + words + u"</EMCY_Word>");

    CompileDiagnostics diagnostics;
    const QByteArray image = compile(folder, diagnostics);
    // ParGen.xml is not written in this test, and the compile must still yield an image.
    QVERIFY(!image.isEmpty());
    // Header bytes 8 to 11 hold the offset of the word list, and bytes 12 to 15 the offset at
    // which it has to end.
    const auto word32 = [&image](int offset) { return qFromLittleEndian<quint32>(image.constData() + offset); };
    const auto word16 = [&image](int offset) { return qFromLittleEndian<quint16>(image.constData() + offset); };
    const auto identifier
        = [](quint16 value) { return value == 0xFFFF ? QStringLiteral("-") : QString::number(value); };

    // Rebuild the expectation's shape from the word list, record by record.
    int at = int(word32(8));
    QStringList actualRecords;
    for (const QString &record : recordList) {
        QStringList actualWords;
        for (qsizetype k = 0; k < record.split(u',', Qt::SkipEmptyParts).size(); ++k) {
            // An entry takes six bytes: the identifier of the high byte stands at 2 and that of
            // the low byte at 4, with 0xFFFF for an unmapped byte.
            actualWords.append(identifier(word16(at + 2)) + u'/' + identifier(word16(at + 4)));
            at += 6;
        }
        actualRecords.append(actualWords.join(u','));
    }
    // The walk must end exactly at the next offset. Two words move it by 12 bytes, and an entry
    // too many or too few would show here even if the identifiers were right.
    QCOMPARE(at, int(word32(12)));
    QCOMPARE(actualRecords.join(u'|'), expected);
}

void tst_BankBinCompiler::emergencyValueThatIsNoNumberStops_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("file");

    // Each row joins one broken value with an otherwise valid counterpart, so that value alone
    // causes the stop.
    const QString goodDefinition
        = QStringLiteral("<row ID_EMCY=\"5\" EMCY_Error_Code=\"0x1000\" Error_Register=\"1\"/>");
    const QString goodWord = QStringLiteral("<Dati Dati_Word=\"300\" Dati_Byte=\"18\"/>");
    QTest::newRow("ID_EMCY") << QStringLiteral("<row ID_EMCY=\"five\" EMCY_Error_Code=\"0\" Error_Register=\"0\"/>")
                             << goodWord << QStringLiteral("'five' is not a valid integer value")
                             << QStringLiteral("emcydef.xml");
    // A prefix without digits behind it is refused.
    QTest::newRow("EMCY_Error_Code") << QStringLiteral(
        "<row ID_EMCY=\"5\" EMCY_Error_Code=\"0x\" Error_Register=\"0\"/>")
                                     << goodWord << QStringLiteral("'0x' is not a valid integer value")
                                     << QStringLiteral("emcydef.xml");
    // An absent attribute reads as empty text, which is refused like other text that is no number.
    QTest::newRow("Error_Register missing")
        << QStringLiteral("<row ID_EMCY=\"5\" EMCY_Error_Code=\"0\"/>") << goodWord
        << QStringLiteral("'' is not a valid integer value") << QStringLiteral("emcydef.xml");
    QTest::newRow("Dati_Byte") << goodDefinition << QStringLiteral("<Dati Dati_Word=\"300\" Dati_Byte=\"1 2\"/>")
                               << QStringLiteral("'1 2' is not a valid integer value")
                               << QStringLiteral("emcyword.xml");
    QTest::newRow("Dati_Word trailing blank")
        << goodDefinition << QStringLiteral("<Dati Dati_Word=\"300 \" Dati_Byte=\"18\"/>")
        << QStringLiteral("'300 ' is not a valid integer value") << QStringLiteral("emcyword.xml");
}

void tst_BankBinCompiler::emergencyValueThatIsNoNumberStops()
{
    QFETCH(QString, definition);
    QFETCH(QString, word);
    QFETCH(QString, error);
    QFETCH(QString, file);

    OutputTestFolder folder;
    // A conversion message before the emergency step is still shown.
    folder.write(QStringLiteral("sdo.xml"), QStringLiteral("<sdo><row conf=\"x\"/></sdo>"));
    folder.write(QStringLiteral("emcydef.xml"), u"<EMCY>" + definition + u"</EMCY>");
    folder.write(QStringLiteral("emcyword.xml"), u"<EMCY_Word><EMCY_ROW>" + word + u"</EMCY_ROW></EMCY_Word>");
    folder.writeParGen();

    CompileDiagnostics diagnostics;
    const Tessaly::ProjectFileSet files = folder.files();
    QCOMPARE(BankBinCompiler(files, diagnostics).Compile_Bank_Bin(), std::nullopt);
    // Nothing after the stop runs: no "not found" note of the later steps.
    QCOMPARE(diagnostics.all().size(), 2);
    // Messages stand in the order they arose, and rows count from 1.
    const CompileDiagnostic &conversion = diagnostics.all().first();
    QCOMPARE(conversion.severity, CompileDiagnostic::Severity::Note);
    QCOMPARE(conversion.cause, CompileDiagnostic::Cause::NotANumber);
    QCOMPARE(conversion.file, QStringLiteral("sdo.xml"));
    QCOMPARE(conversion.row, 1);
    QCOMPARE(conversion.value, QStringLiteral("x"));
    QCOMPARE(conversion.text, QStringLiteral("Error in conversion string"));
    const CompileDiagnostic &stop = diagnostics.all().last();
    // Both messages share the cause NotANumber. The severity separates the note, after which the
    // compile goes on, from the error that ends it.
    QCOMPARE(stop.severity, CompileDiagnostic::Severity::Error);
    QCOMPARE(stop.cause, CompileDiagnostic::Cause::NotANumber);
    QCOMPARE(stop.file, file);
    QCOMPARE(stop.row, 1);
    QCOMPARE(stop.text, error);
}

void tst_BankBinCompiler::emergencyValuesAreReadUntrimmed()
{
    OutputTestFolder folder;
    // A leading blank, a $ prefix for hexadecimal and a minus sign are all accepted in emergency
    // values.
    folder.write(QStringLiteral("emcydef.xml"),
                 QStringLiteral("<EMCY><row ID_EMCY=\" 5\" EMCY_Error_Code=\"$FFFF\" Error_Register=\"-1\"/></EMCY>"));
    folder.write(QStringLiteral("emcyword.xml"), QStringLiteral("<EMCY_Word><EMCY_ROW/></EMCY_Word>"));
    CompileDiagnostics diagnostics;
    const QByteArray image = compile(folder, diagnostics);
    // No table stands before the emergency definitions, so they begin right after the header. 05
    // is the ID, ff ff the error code, and the next ff the low byte of -1.
    QCOMPARE(image.mid(32, 5).toHex(' '), QByteArray("05 ff ff ff 00"));
}

QTEST_GUILESS_MAIN(tst_BankBinCompiler)
#include "tst_BankBinCompiler.moc"
