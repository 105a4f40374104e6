// The arithmetic of the constant rows and of the test grid's row 2, without a window or a
// link: each field type's clamps and rounding, every row's value text to the byte written
// and the byte read back to the text shown (sense resistor, units flag, customer-ID boxes),
// the raw layouts, the customer-ID labels and the names a file may keep a row under, and the AT_RATE entry and
// read-back.
#include "FieldTypeCases.h"
#include "eeprom/ConstantRows.h"
#include "eeprom/RowConversions.h"
#include "engineering/SbsCellEditor.h"

#include <QtTest>

namespace {

// Short names for the two views that every data table below uses. The engineering view has 13 rows
// and the native view has 10 (see rowsOfTheViews).
constexpr auto E = ConstantView::Engineering;
constexpr auto N = ConstantView::Native;

// Customer-ID boxes from a text of three characters for chkUseAsId(0..2), "x" checked.
CustomerIds ids(const char* boxes) { return {boxes[0] == 'x', boxes[1] == 'x', boxes[2] == 'x'}; }

// Builds the RowContext aggregate in the order sense resistor in mOhm, units flag, customer-ID
// boxes. The boxes text must have at least three characters, because ids reads boxes[0..2] without
// a length check.
RowContext context(float rs, bool units, const char* boxes) { return {rs, units, ids(boxes)}; }

} // namespace

// These registrations let ConstantView, RowEntry and AtRateEntry serve as QTest::addColumn types
// and be taken back out with QFETCH.
Q_DECLARE_METATYPE(ConstantView)
Q_DECLARE_METATYPE(RowEntry)
Q_DECLARE_METATYPE(AtRateEntry)

class TestRowConversions : public QObject {
    Q_OBJECT

private slots:
    // The cases come from the shared FieldTypeCases table. Each gives a field type, the byte held
    // before, the text entered, the byte expected and the text expected on read-back.
    void fieldByteFromText_data() { addFieldTypeCases(); }
    void fieldByteFromText()
    {
        QFETCH(int, type);
        QFETCH(int, before);
        QFETCH(QString, entry);
        QFETCH(int, stored);
        QFETCH(QString, readBack);
        // The leading :: picks the free function, because this test slot of the same name hides it
        // inside the class. The before byte is passed in because some field types keep the other
        // bits of the byte they share.
        const FieldByte b = ::fieldByteFromText(static_cast<FieldType>(type), entry, static_cast<uint8_t>(before));
        QCOMPARE(b.entry, FieldEntry::Ok);
        QCOMPARE(int(b.byte), stored);
        // Checks the round trip: the stored byte turned back into text must equal readBack, which
        // need not be the text that was entered.
        QCOMPARE(fieldTextFromByte(static_cast<FieldType>(type), b.byte), readBack);
    }

    void fieldEntriesRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("refusal");
        // Type 2 is the hex byte. It refuses a character that is not a hex digit, and it refuses
        // three digits, because 0x1FF does not fit in a byte.
        QTest::newRow("hex 1G") << 2 << "1G" << int(FieldEntry::BadHex);
        QTest::newRow("hex 1FF") << 2 << "1FF" << int(FieldEntry::BadHex);
        // 1e400 is past the range of a double, so types 1 (unsigned) and 6 (bits 1..0) report
        // Overflow instead of clamping to the ends of their range.
        QTest::newRow("unsigned 1e400") << 1 << "1e400" << int(FieldEntry::Overflow);
        QTest::newRow("bits 1..0 -1e400") << 6 << "-1e400" << int(FieldEntry::Overflow);
    }
    void fieldEntriesRefused()
    {
        QFETCH(int, type);
        QFETCH(QString, entry);
        QFETCH(int, refusal);
        // The before byte is 0 here, since only the kind of refusal is compared.
        QCOMPARE(int(::fieldByteFromText(static_cast<FieldType>(type), entry, 0).entry), refusal);
    }

    // A row's value text to the byte written, with the context of the row.
    void rowByteFromText_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<float>("rs");
        QTest::addColumn<bool>("units");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("current");
        QTest::addColumn<RowEntry>("entry");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("byte");
        // The current column is the byte already at the row's address. Rows that share a byte keep
        // its other bits, so the expected byte mixes the new field with current.
        const auto ok = RowEntry::Ok;
        const auto noRs = RowEntry::InvalidSenseResistor;
        // The test expects 1000 mAh at 20 mOhm to write 26, and rowTextFromByte expects 26 to read
        // back as 998. The round trip does not return the entered value.
        QTest::newRow("LMD 1000 mAh at 20 mOhm") << E << 1 << 20.0f << true << "---"
                                                 << "1000" << 0 << ok << 0x76 << 26;
        // A sense resistor of 0 (and of -1 below) refuses the entry as InvalidSenseResistor, but
        // the row's address is still reported.
        QTest::newRow("LMD at 0 mOhm") << E << 1 << 0.0f << true << "---"
                                       << "1000" << 0 << noRs << 0x76 << 0;
        QTest::newRow("EDVF 3000") << E << 2 << 20.0f << true << "---"
                                   << "3000" << 0 << ok << 0x77 << 119;
        // Values below the range write 0, and EDV1's 4100 above it writes 255. Read-back shows
        // byte 0 as 2048 and byte 255 as 4088, which are the ends of the range.
        QTest::newRow("EDVF 2000 clamps") << E << 2 << 20.0f << true << "---"
                                          << "2000" << 0 << ok << 0x77 << 0;
        QTest::newRow("EDV1 4100 clamps") << E << 3 << 20.0f << true << "---"
                                          << "4100" << 0 << ok << 0x78 << 255;
        QTest::newRow("standby 3 mA") << E << 4 << 20.0f << true << "---"
                                      << "3" << 0 << ok << 0x79 << 10;
        QTest::newRow("standby at -1 mOhm") << E << 4 << -1.0f << true << "---"
                                            << "3" << 0 << noRs << 0x79 << 0;
        // Filter and self discharge both live in 0x7A. Filter 30 sets the high nibble to 5 and
        // keeps the low nibble A of the current byte 0x0A, which gives 0x5A.
        QTest::newRow("filter 30 uV, low nibble kept") << E << 5 << 20.0f << true << "---"
                                                       << "30" << 0x0A << ok << 0x7A << 0x5A;
        QTest::newRow("self discharge 1") << E << 6 << 20.0f << true << "---"
                                          << "1" << 0x50 << ok << 0x7A << 0x52;
        // Self discharge owns the low nibble of 0x7A. An entry of 0 writes nibble F, giving 0x5F,
        // while 1 writes nibble 2, and both keep high nibble 5.
        QTest::newRow("self discharge 0 writes 255") << E << 6 << 20.0f << true << "---"
                                                     << "0" << 0x50 << ok << 0x7A << 0x5F;
        QTest::newRow("taper 100 mA") << E << 7 << 20.0f << true << "---"
                                      << "100" << 0 << ok << 0x7B << 10;
        QTest::newRow("pack configuration") << E << 8 << 20.0f << true << "---"
                                            << "61" << 0 << ok << 0x7C << 0x61;
        // A hex row refuses three digits with RowEntry::BadHex.
        QTest::newRow("pack configuration 1FF") << E << 8 << 20.0f << true << "---"
                                                << "1FF" << 0 << RowEntry::BadHex << 0x7C << 0;
        QTest::newRow("max load is hex") << E << 9 << 20.0f << true << "---"
                                         << "a0" << 0 << ok << 0x7D << 0xA0;
        // Rate gain uses the upper six bits of 0x7E. 25 clamps to 63, so 0x3F << 2 | 0x01 gives
        // 0xFD, and the current bits 1..0 (01) are kept. The units flag does not change this
        // conversion.
        QTest::newRow("rate gain 25 clamps") << E << 10 << 20.0f << true << "---"
                                             << "25" << 0x01 << ok << 0x7E << 0xFD;
        QTest::newRow("rate gain without units") << E << 10 << 20.0f << false << "---"
                                                 << "25" << 0x01 << ok << 0x7E << 0xFD;
        // With box 2 checked, row 10 becomes customer ID #2 and takes the whole byte as hex. The
        // current 0x01 is then overwritten.
        QTest::newRow("customer ID #2") << E << 10 << 20.0f << true << "-x-"
                                        << "c3" << 0x01 << ok << 0x7E << 0xC3;
        // Rate threshold uses bits 1..0 of 0x7E. The test expects 2.9 to become 2, not 3, and bits
        // 7..2 of 0xA0 are kept, giving 0xA2.
        QTest::newRow("rate threshold 2.9") << E << 11 << 20.0f << true << "---"
                                            << "2.9" << 0xA0 << ok << 0x7E << 0xA2;
        // Temperature gain 1 writes A into the high nibble of 0x7F and keeps the low nibble 3,
        // giving 0xA3.
        QTest::newRow("temperature gain 1") << E << 12 << 20.0f << true << "---"
                                            << "1" << 0x03 << ok << 0x7F << 0xA3;
        QTest::newRow("customer ID #1") << E << 12 << 20.0f << true << "x--"
                                        << "3c" << 0x03 << ok << 0x7F << 0x3C;
        // Row 13 is the idle half when customer ID #1 is in use, yet the conversion still writes
        // its low nibble, here 3 into 0xA0.
        QTest::newRow("temperature offset") << E << 13 << 20.0f << true << "x--"
                                            << "3" << 0xA0 << ok << 0x7F << 0xA3;
        // With the units flag off, the number is written as it stands: 27 gives byte 27, without
        // the sense resistor scaling.
        QTest::newRow("LMD raw without units") << E << 1 << 20.0f << false << "---"
                                               << "27" << 0 << ok << 0x76 << 27;
        // A value past a double is refused as Overflow instead of being clamped.
        QTest::newRow("EDVF 1e400") << E << 2 << 20.0f << true << "---"
                                    << "1e400" << 0 << RowEntry::Overflow << 0x77 << 0;
        QTest::newRow("native LMD raw") << N << 1 << 20.0f << false << "---"
                                        << "26" << 0 << ok << 0x76 << 26;
        // Even the native row 5 is refused at 0 mOhm, although its byte is entered as hex.
        QTest::newRow("native filter byte at 0 mOhm") << N << 5 << 0.0f << false << "---"
                                                      << "5b" << 0 << noRs << 0x7A << 0;
        QTest::newRow("native max load unsigned") << N << 8 << 20.0f << false << "---"
                                                  << "200" << 0 << ok << 0x7D << 200;
        // Native row 8 is unsigned (200 writes 200) until box 3 makes it customer ID #3, and then
        // it reads ff as hex.
        QTest::newRow("native customer ID #3") << N << 8 << 20.0f << false << "--x"
                                               << "ff" << 0 << ok << 0x7D << 0xFF;
    }
    void rowByteFromText()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(float, rs);
        QFETCH(bool, units);
        QFETCH(QString, boxes);
        QFETCH(QString, value);
        QFETCH(int, current);
        QFETCH(RowEntry, entry);
        QFETCH(int, address);
        QFETCH(int, byte);
        // constantRow returns null for a row outside the view. QVERIFY stops the test before the
        // dereference.
        const ConstantRow* r = constantRow(view, row);
        QVERIFY(r);
        // qPrintable's temporary lives until the end of this full expression, and ids reads the
        // three characters during the call.
        const RowByte b
            = ::rowByteFromText(*r, value, context(rs, units, qPrintable(boxes)), static_cast<uint8_t>(current));
        QCOMPARE(b.entry, entry);
        QCOMPARE(int(b.field.address), address);
        // The byte is compared only for accepted entries. Refused rows carry 0 in the byte column,
        // but their address is still checked above.
        if (entry == RowEntry::Ok)
            QCOMPARE(int(b.byte), byte);
    }

    // The byte read back to the text a row shows.
    void rowTextFromByte_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("units");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("shown");
        // 26 reads back as 998, not the 1000 that wrote it, because the byte holds a rounded
        // value.
        QTest::newRow("LMD 26 at 20 mOhm") << E << 1 << true << "---" << 26 << "998";
        QTest::newRow("EDVF 119") << E << 2 << true << "---" << 119 << "3000";
        QTest::newRow("EDVF 0") << E << 2 << true << "---" << 0 << "2048";
        QTest::newRow("EDV1 255") << E << 3 << true << "---" << 255 << "4088";
        QTest::newRow("standby 10") << E << 4 << true << "---" << 10 << "3.0";
        QTest::newRow("filter nibble 5") << E << 5 << true << "---" << 0x5A << "30.0";
        QTest::newRow("self discharge 2") << E << 6 << true << "---" << 0x52 << "1.17";
        QTest::newRow("self discharge 15") << E << 6 << true << "---" << 0x5F << "0.16";
        // Self discharge nibble 0 shows 100, nibble 2 shows 1.17 and nibble F shows 0.16. Nibble 0
        // is read as its own case rather than by the same scale.
        QTest::newRow("self discharge 0 shows 100") << E << 6 << true << "---" << 0x50 << "100";
        QTest::newRow("taper 10") << E << 7 << true << "---" << 10 << "96.0";
        QTest::newRow("pack configuration") << E << 8 << true << "---" << 0x61 << "61";
        // 0xFD has 63 in its upper six bits, which shows as 24.6 and not the 25 that was entered.
        QTest::newRow("rate gain 63") << E << 10 << true << "---" << 0xFD << "24.6";
        QTest::newRow("customer ID #2") << E << 10 << true << "-x-" << 0xC3 << "C3";
        // The rate threshold is the idle half while ID #2 is in use, yet it still shows bits 1..0
        // of 0xC3, which are 3.
        QTest::newRow("rate threshold") << E << 11 << true << "-x-" << 0xC3 << "3";
        // With units off, high nibble A of 0xA0 shows as 1.0. Entering 1 (with units) wrote nibble
        // A, as shown above.
        QTest::newRow("temperature gain 10") << E << 12 << false << "---" << 0xA0 << "1.0";
        QTest::newRow("customer ID #1") << E << 12 << true << "x--" << 0xA0 << "A0";
        QTest::newRow("LMD raw without units") << E << 1 << false << "---" << 26 << "26";
        QTest::newRow("native max load") << N << 8 << false << "---" << 0xFF << "255";
        QTest::newRow("native customer ID #3") << N << 8 << false << "--x" << 0xFF << "FF";
        QTest::newRow("native filter byte") << N << 5 << false << "---" << 0x5B << "5B";
    }
    void rowTextFromByte()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(bool, units);
        QFETCH(QString, boxes);
        QFETCH(int, byte);
        QFETCH(QString, shown);
        const ConstantRow* r = constantRow(view, row);
        QVERIFY(r);
        // The sense resistor is fixed at 20 mOhm for every read-back case.
        QCOMPARE(::rowTextFromByte(*r, static_cast<uint8_t>(byte), context(20.0f, units, qPrintable(boxes))), shown);
    }

    // A value too large for the conversion leaves the text as it was, marked.
    void overflowKeepsTheText()
    {
        // 1e306 at 20 mOhm is past what the conversion can handle. The text comes back unchanged,
        // with overflow set so the caller can mark it.
        const FieldText t = rowTextToField(*constantRow(E, 1), QStringLiteral("1e306"), context(20.0f, true, "---"));
        QVERIFY(t.overflow);
        QCOMPARE(t.text, QStringLiteral("1e306"));
    }

    void rowsOfTheViews()
    {
        // Rows are numbered from 1. The engineering view has 13 and the native view has 10, so 0,
        // 14, -1 and native 11 give null.
        QCOMPARE(constantRows(E).size(), size_t(13));
        QCOMPARE(constantRows(N).size(), size_t(10));
        for (int row : {0, 14, -1})
            QVERIFY(!constantRow(E, row));
        QVERIFY(!constantRow(N, 11));
        // Every row lies on one of the ten EEPROM bytes.
        for (ConstantView view : {E, N}) {
            // All twelve pairs (view, row) lie in 0x76..0x7F, which are the ten EEPROM bytes of
            // the constants.
            for (const ConstantRow& r : constantRows(view))
                QVERIFY(r.address >= 0x76 && r.address <= 0x7F);
        }
    }

    void rawLayouts_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("type");
        // Type numbers, as the refusal cases above show: 1 is unsigned, 2 is the hex byte and 6 is
        // bits 1..0. Engineering row 5 (filter) is type 3, row 10 (gain) is type 5 and row 13 is
        // type 4.
        QTest::newRow("10: row 5") << E << 5 << "---" << 0x7A << 3;
        QTest::newRow("10: row 8") << E << 8 << "---" << 0x7C << 2;
        QTest::newRow("10: row 9 unsigned") << E << 9 << "---" << 0x7D << 1;
        // In the raw layout, row 9 is unsigned unless box 3 makes it customer ID #3, and then it
        // is a hex byte.
        QTest::newRow("10: row 9 customer ID") << E << 9 << "--x" << 0x7D << 2;
        QTest::newRow("10: row 10") << E << 10 << "---" << 0x7E << 5;
        QTest::newRow("10: row 10 customer ID") << E << 10 << "-x-" << 0x7E << 2;
        // The idle half of a customer ID keeps its own field type, bits 1..0 here, although the ID
        // claims the whole byte.
        QTest::newRow("10: row 11 keeps its type") << E << 11 << "-x-" << 0x7E << 6;
        QTest::newRow("10: row 12 customer ID") << E << 12 << "x--" << 0x7F << 2;
        QTest::newRow("10: row 13 keeps its type") << E << 13 << "x--" << 0x7F << 4;
        QTest::newRow("20: row 5") << N << 5 << "---" << 0x7A << 2;
        QTest::newRow("20: row 8") << N << 8 << "---" << 0x7D << 1;
        QTest::newRow("20: row 8 customer ID") << N << 8 << "--x" << 0x7D << 2;
    }
    void rawLayouts()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, boxes);
        QFETCH(int, address);
        QFETCH(int, type);
        // Native row 8 lies on 0x7D while engineering row 8 lies on 0x7C, because the two views
        // number the same bytes differently.
        const RowField f = rawLayoutField(*constantRow(view, row), ids(qPrintable(boxes)));
        QCOMPARE(int(f.address), address);
        QCOMPARE(int(f.type), type);
    }

    // The engineering view's row 9 is a hex byte under either label.
    void engineeringMaxLoadIsHexEitherWay()
    {
        // rowField gives the hex byte for engineering row 9 even without box 3, where
        // rawLayoutField gives type 1 (unsigned).
        for (const char* boxes : {"---", "--x"})
            QCOMPARE(rowField(*constantRow(E, 9), ids(boxes)).type, kHexByte);
    }

    void customerIdLabels_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("blanked");
        // Each case pairs the name and unit the grid shows with whether the row is blanked as the
        // idle half of a customer ID.
        QTest::newRow("9 plain") << E << 9 << "---"
                                 << "Initial Max Load"
                                 << "mA" << false;
        QTest::newRow("9 ID") << E << 9 << "--x"
                              << "Customer ID #3"
                              << "hex" << false;
        QTest::newRow("10 plain") << E << 10 << "---"
                                  << "Dsg Rate Comp Gain"
                                  << "%/C-rate" << false;
        QTest::newRow("10 ID") << E << 10 << "-x-"
                               << "Customer ID #2"
                               << "hex" << false;
        // Only box 2 decides row 11. With x-x the threshold keeps its label, and with -x- it is
        // blanked, with an empty name and unit.
        QTest::newRow("11 plain") << E << 11 << "x-x"
                                  << "Dsg Rate Comp Thresh"
                                  << "mAh Code (0~3)" << false;
        QTest::newRow("11 idle half") << E << 11 << "-x-"
                                      << ""
                                      << "" << true;
        QTest::newRow("12 plain") << E << 12 << "-xx"
                                  << "Temperature Comp Gain" << QString::fromUtf8("%LMD/°C") << false;
        QTest::newRow("12 ID") << E << 12 << "x--"
                               << "Customer ID #1"
                               << "hex" << false;
        QTest::newRow("13 plain") << E << 13 << "---"
                                  << "Temperature Comp Offset" << QString::fromUtf8("°C") << false;
        // Row 13 is blanked when box 1 makes row 12 customer ID #1, because both share 0x7F.
        QTest::newRow("13 idle half") << E << 13 << "x--"
                                      << ""
                                      << "" << true;
        QTest::newRow("native 8 plain") << N << 8 << "---"
                                        << "Initial Max Load"
                                        << "390.4uV/Rs" << false;
        QTest::newRow("native 8 ID") << N << 8 << "--x"
                                     << "Customer ID #3"
                                     << "hex" << false;
        QTest::newRow("native 9 ID") << N << 9 << "-x-"
                                     << "Customer ID #2"
                                     << "hex" << false;
        QTest::newRow("native 10 plain") << N << 10 << "---"
                                         << "Temperature Comp"
                                         << "hex" << false;
    }
    void customerIdLabels()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, boxes);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(bool, blanked);
        const ConstantRow& r = *constantRow(view, row);
        const RowLabel label = customerIdLabel(r, ids(qPrintable(boxes)));
        QCOMPARE(label.name, name);
        QCOMPARE(label.unit, unit);
        QCOMPARE(label.blanked, blanked);
        // idleHalfOfCustomerId must agree with the blanked flag of the label for every case.
        QCOMPARE(idleHalfOfCustomerId(r, ids(qPrintable(boxes))), blanked);
    }

    // The verify's judgement of a byte read back: the row's field bits against the bits its
    // value writes, whatever the other bits of the byte and however the value is written.
    void rowFieldHolds_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<float>("rs");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("holds");
        // EDVF 3000 writes 0x77, which is 119, so a byte of 0x77 holds it. 3000.0 matches too, and
        // 3200 does not.
        QTest::newRow("EDVF 3000 in &H77") << E << 2 << "3000" << 20.0f << "---" << 0x77 << true;
        QTest::newRow("EDVF 3000.0") << E << 2 << "3000.0" << 20.0f << "---" << 0x77 << true;
        QTest::newRow("EDVF 3200 in &H77") << E << 2 << "3200" << 20.0f << "---" << 0x77 << false;
        QTest::newRow("LMD 1000 rounds to &H1A") << E << 1 << "1000" << 20.0f << "---" << 0x1A << true;
        // Only the filter's high nibble is compared. 60 writes nibble A, so 0xAF holds and 0xB2
        // does not.
        QTest::newRow("filter: high nibble only") << E << 5 << "60" << 20.0f << "---" << 0xAF << true;
        QTest::newRow("filter: high nibble differs") << E << 5 << "60" << 20.0f << "---" << 0xB2 << false;
        // Only bits 1..0 are compared: 2 against 0xFE, whose bits 1..0 are 10, holds.
        QTest::newRow("threshold: bits 1..0 only") << E << 11 << "2" << 20.0f << "---" << 0xFE << true;
        QTest::newRow("native hex in lower case") << N << 5 << "a2" << 20.0f << "---" << 0xA2 << true;
        QTest::newRow("customer ID #2, whole byte") << E << 10 << "5C" << 20.0f << "-x-" << 0x5C << true;
        QTest::newRow("customer ID #2, low bits differ") << E << 10 << "5C" << 20.0f << "-x-" << 0x5D << false;
        // The idle half of customer ID #2 holds whatever the byte, even with an empty value.
        QTest::newRow("idle half of customer ID #2") << E << 11 << "" << 20.0f << "-x-" << 0x5F << true;
        // A value that is refused (out of range, bad hex, no sense resistor) is never written, so
        // no byte holds it.
        QTest::newRow("out of range: never written") << E << 2 << "1e999" << 20.0f << "---" << 0x77 << false;
        QTest::newRow("bad hex") << N << 7 << "4G" << 20.0f << "---" << 0x40 << false;
        QTest::newRow("no sense resistor") << E << 1 << "1000" << 0.0f << "---" << 0x1A << false;
    }
    void rowFieldHolds()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, value);
        QFETCH(float, rs);
        QFETCH(QString, boxes);
        QFETCH(int, byte);
        QFETCH(bool, holds);
        // The units flag follows the view: on for the engineering view and off for the native
        // view.
        QCOMPARE(
            ::rowFieldHolds(*constantRow(view, row), value, context(rs, view == E, qPrintable(boxes)), uint8_t(byte)),
            holds);
    }

    // Whether a cell's text is a value of its row: what every bulk operation asks before a
    // byte is made of it.
    void rowHoldsValue_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holds");
        QTest::newRow("number") << E << 2 << "---" << "3000" << true;
        // Blanks around a number are ignored, and a sign and an exponent are accepted.
        QTest::newRow("number with blanks around") << E << 2 << "---" << " 3000.5 " << true;
        QTest::newRow("signed, exponent") << E << 1 << "---" << "-1e3" << true;
        QTest::newRow("empty") << E << 2 << "---" << "" << false;
        QTest::newRow("blanks only") << E << 2 << "---" << "   " << false;
        // The decimal point must be a dot: 3,5 and trailing letters are no values.
        QTest::newRow("decimal comma") << E << 4 << "---" << "3,5" << false;
        QTest::newRow("trailing letters") << E << 7 << "---" << "12abc" << false;
        // Native row 8 is decimal until box 3 makes it customer ID #3, and then C9 is a hex value.
        // Engineering row 9 is hex either way, as rowField shows.
        QTest::newRow("hex in a decimal row (native 8)") << N << 8 << "---" << "C9" << false;
        QTest::newRow("native 8 as customer ID #3 is hex") << N << 8 << "--x" << "C9" << true;
        QTest::newRow("engineering 9 is hex either way") << E << 9 << "---" << "C9" << true;
        // A hex value is one or two hex digits with optional blanks around, and takes no sign.
        QTest::newRow("hex, one digit") << N << 5 << "---" << "a" << true;
        QTest::newRow("hex with blanks around") << N << 7 << "---" << " 0A " << true;
        QTest::newRow("hex, three digits") << N << 7 << "---" << "1FF" << false;
        QTest::newRow("hex, not a digit") << N << 7 << "---" << "1G" << false;
        QTest::newRow("hex, empty") << E << 8 << "---" << "" << false;
        QTest::newRow("hex, sign") << N << 9 << "---" << "-1" << false;
        QTest::newRow("customer ID #2 hex") << E << 10 << "-x-" << "5C" << true;
        QTest::newRow("gain as number, not hex") << E << 10 << "---" << "5C" << false;
        // The idle half is not judged, so its empty text counts as a value. Without the ID in use,
        // row 11 needs a number.
        QTest::newRow("idle half is not judged") << E << 11 << "-x-" << "" << true;
        QTest::newRow("threshold is a number row") << E << 11 << "---" << "" << false;
        // A value is a number its row's conversion turns into a byte; clamped numbers are.
        QTest::newRow("past a double (native)") << N << 2 << "---" << "1e400" << false;
        // A number counts only if its row's conversion yields a byte. Results past a double,
        // whether entered or after scaling by Rs, or dividing to infinity, are refused.
        QTest::newRow("past a double (engineering)") << E << 2 << "---" << "-1e400" << false;
        QTest::newRow("past a double once scaled by Rs") << E << 1 << "---" << "1e308" << false;
        QTest::newRow("self discharge near 0 divides to infinity") << E << 6 << "---" << "1e-320" << false;
        // Numbers that clamp or round still give a byte, so they count as values.
        QTest::newRow("clamped high") << N << 2 << "---" << "300" << true;
        QTest::newRow("clamped low") << N << 2 << "---" << "-5" << true;
        QTest::newRow("rounded") << N << 2 << "---" << "12.5" << true;
        QTest::newRow("large but convertible") << E << 1 << "---" << "1e300" << true;
    }
    void rowHoldsValue()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, boxes);
        QFETCH(QString, text);
        QFETCH(bool, holds);
        // The sense resistor is fixed at 20 mOhm, and units follow the view as in rowFieldHolds.
        QCOMPARE(::rowHoldsValue(*constantRow(view, row), text, context(20.0f, view == E, qPrintable(boxes))), holds);
    }

    // A text that holds a value always gives a byte (none is refused as bad hex), and the
    // byte is the value's, blanks or not.
    void aValueGivesItsByte_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        // Blanks that rowHoldsValue accepts must not make rowByteFromText refuse as bad hex. Both
        // texts must give the byte of the trimmed value.
        QTest::newRow("hex with blanks") << N << 7 << " 0A " << 0x0A;
        QTest::newRow("number with blanks") << N << 2 << " 119 " << 119;
    }
    void aValueGivesItsByte()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, byte);
        const ConstantRow& r = *constantRow(view, row);
        QVERIFY(::rowHoldsValue(r, text, context(20.0f, view == E, "---")));
        const RowByte b = ::rowByteFromText(r, text, context(20.0f, view == E, "---"), 0);
        QCOMPARE(b.entry, RowEntry::Ok);
        QCOMPARE(int(b.byte), byte);
    }

    // The rows a message names: named rows only, each text that is not a value shown.
    void rowsWithoutValue_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("description");
        // Rows 1, 11, 9 and 7 get these four texts in turn. The empty second text falls on the
        // idle half, row 11, which is never named.
        QTest::newRow("all given") << QStringList {"998", "", "C9", "3"} << "";
        QTest::newRow("one missing") << QStringList {"998", "", "", "3"} << "\"Initial Max Load\" has no value (it takes one or two hex digits)";
        // Only three texts are given, so values.value(3) returns an empty string and row 7 (Taper
        // Current) has no value.
        QTest::newRow("blank and short") << QStringList {" ", "", "C9"}
                                         << "\"Initial LMD\" has no value (it takes a number); \"Taper Current\" has no value (it takes a number)";
        // Grid order: row 7 comes before row 9. Each row says what it takes.
        QTest::newRow("texts that are no values")
            << QStringList {"12abc", "", "1G", "3,5"}
            << "\"Initial LMD\" (\"12abc\") is not a number; \"Taper Current\" (\"3,5\") is not a number; "
               "\"Initial Max Load\" (\"1G\") is not one or two hex digits";
        // 1e308 on row 1 passes past a double once scaled by Rs, so it is named as too large for
        // its byte.
        QTest::newRow("a number no byte holds") << QStringList {"1e308", "", "C9", "3"}
                                                << "\"Initial LMD\" (\"1e308\") is a number too large for its byte";
    }
    void rowsWithoutValue()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, description);
        // Rows 1, 11, 9, 7 of the engineering view under the names they show with customer
        // ID #2 in use: the second row, the idle half, has no name and needs no value.
        const QStringList names {"Initial LMD", "", "Initial Max Load", "Taper Current"};
        // Both lists are indexed by row - 1 over all 13 engineering rows. Rows never assigned keep
        // an empty name and text.
        QList<QString> shown(13);
        QList<QString> texts(13);
        const int rows[] = {1, 11, 9, 7};
        for (int i = 0; i < 4; ++i) {
            shown[rows[i] - 1] = names[i];
            texts[rows[i] - 1] = values.value(i);
        }
        // The other rows hold values.
        for (int r : {2, 3, 4, 5, 6, 8, 10, 12, 13}) {
            shown[r - 1] = QStringLiteral("row %1").arg(r);
            // Rows 8 and 10 take hex with box 2 checked (row 10 becomes customer ID #2), so they
            // get 0A. The others get 1, a number each of those rows takes.
            texts[r - 1] = r == 8 || r == 10 ? QStringLiteral("0A") : QStringLiteral("1");
        }
        // Messages list rows in grid order, 1, 7 then 9, whatever order the texts were set in.
        // Each message says what the row takes.
        QCOMPARE(describeRowsWithoutValue(::rowsWithoutValue(E, shown, texts, context(20.0f, true, "-x-"))), description);
    }

    void namesOfRows_data()
    {
        QTest::addColumn<ConstantView>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("9 plain: built and relabelled")
            << E << 9 << "xx-" << QStringList {"Customer ID#3", "Initial Max Load"};
        QTest::newRow("9 ID") << E << 9 << "--x" << QStringList {"Customer ID #3"};
        QTest::newRow("native 8 plain") << N << 8 << "---" << QStringList {"Customer ID#3", "Initial Max Load"};
        QTest::newRow("10 plain: one name") << E << 10 << "---" << QStringList {"Dsg Rate Comp Gain"};
        // The idle half has no names, and row 1 ignores the boxes.
        QTest::newRow("11 idle half") << E << 11 << "-x-" << QStringList();
        QTest::newRow("no box") << E << 1 << "xxx" << QStringList {"Initial LMD"};
    }
    void namesOfRows()
    {
        QFETCH(ConstantView, view);
        QFETCH(int, row);
        QFETCH(QString, boxes);
        QFETCH(QStringList, names);
        QCOMPARE(namesOfRow(*constantRow(view, row), ids(qPrintable(boxes))), names);
    }

    void atRateEntry_data()
    {
        QTest::addColumn<bool>("units");
        QTest::addColumn<float>("rs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<AtRateEntry>("entry");
        QTest::addColumn<int>("word");
        // 100 at 20 mOhm rounds to the word 656, which reads back as 100.04.
        QTest::newRow("100 at 20 mOhm rounds to 656") << true << 20.0f << "100" << AtRateEntry::Ok << 656;
        QTest::newRow("letters after the number") << true << 20.0f << "100mA" << AtRateEntry::NotAWord << 0;
        QTest::newRow("letters") << true << 20.0f << "abc" << AtRateEntry::NotAWord << 0;
        // Letters are refused as NotAWord before the sense resistor is checked, so 0 mOhm reports
        // InvalidSenseResistor only for a number.
        QTest::newRow("letters without a sense resistor") << true << 0.0f << "abc" << AtRateEntry::NotAWord << 0;
        QTest::newRow("no sense resistor") << true << 0.0f << "100" << AtRateEntry::InvalidSenseResistor << 0;
        // 10000 at 20 mOhm scales past 16 bits and is refused as NotAWord.
        QTest::newRow("past a word") << true << 20.0f << "10000" << AtRateEntry::NotAWord << 0;
        // A raw entry needs no sense resistor. It accepts 0..65535 and refuses 65536, -1 and
        // trailing letters.
        QTest::newRow("raw 65535") << false << 0.0f << "65535" << AtRateEntry::Ok << 65535;
        QTest::newRow("raw 65536") << false << 20.0f << "65536" << AtRateEntry::NotAWord << 0;
        QTest::newRow("raw -1") << false << 20.0f << "-1" << AtRateEntry::NotAWord << 0;
        QTest::newRow("raw with letters") << false << 20.0f << "12abc" << AtRateEntry::NotAWord << 0;
    }
    void atRateEntry()
    {
        QFETCH(bool, units);
        QFETCH(float, rs);
        QFETCH(QString, text);
        QFETCH(AtRateEntry, entry);
        QFETCH(int, word);
        const AtRateWord w = atRateWordFromText(text, units, rs);
        QCOMPARE(w.entry, entry);
        if (entry == AtRateEntry::Ok)
            QCOMPARE((w.high & 0xFF) * 256 + (w.low & 0xFF), word);
    }

    void atRateReadBack_data()
    {
        QTest::addColumn<bool>("units");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("shown");
        QTest::newRow("656 at 20 mOhm") << true << 656 << "100.04";
        QTest::newRow("0 at 20 mOhm") << true << 0 << "0.00";
        QTest::newRow("raw 32767") << false << 32767 << "32767";
        // Raw read-back shows the word as signed 16-bit: 0xFFFF is -1 and 0x8000 is -32768,
        // although raw entry refuses negatives.
        QTest::newRow("raw FFFF") << false << 0xFFFF << "-1";
        QTest::newRow("raw 8000") << false << 0x8000 << "-32768";
    }
    void atRateReadBack()
    {
        QFETCH(bool, units);
        QFETCH(int, word);
        QFETCH(QString, shown);
        // The sense resistor is fixed at 20 mOhm. The raw cases ignore it.
        QCOMPARE(atRateTextFromWord(static_cast<uint32_t>(word), units, 20.0f), shown);
    }
};

// QTEST_APPLESS_MAIN creates no QApplication, so these tests run without a window.
QTEST_APPLESS_MAIN(TestRowConversions)
#include "tst_rowconversions.moc"
