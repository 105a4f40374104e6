// The cases of the seven field types as one table, for the tests that run them through the
// pure conversion and over the link: the type, the byte before (a bit field keeps its other
// bits), the entry, the byte stored and the text read back.
#pragma once

#include <QtTest>

inline void addFieldTypeCases()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("signed -1") << 0 << 0 << "-1" << 0xFF << "-1";
    QTest::newRow("signed 200 clamps") << 0 << 0 << "200" << 127 << "127";
    QTest::newRow("signed -200 clamps") << 0 << 0 << "-200" << 0x80 << "-128";
    QTest::newRow("signed -0.5 floors") << 0 << 0 << "-0.5" << 0xFF << "-1";
    QTest::newRow("unsigned 300 clamps") << 1 << 0 << "300" << 255 << "255";
    QTest::newRow("unsigned -5 clamps") << 1 << 9 << "-5" << 0 << "0";
    QTest::newRow("unsigned 12.5 to even") << 1 << 0 << "12.5" << 12 << "12";
    QTest::newRow("unsigned 13.5 to even") << 1 << 0 << "13.5" << 14 << "14";
    QTest::newRow("unsigned no number") << 1 << 9 << "abc" << 0 << "0";
    QTest::newRow("hex a5") << 2 << 0 << "a5" << 0xA5 << "A5";
    QTest::newRow("hex empty is 0") << 2 << 9 << "" << 0 << "00";
    QTest::newRow("high nibble clamps, low kept") << 3 << 0x5A << "20" << 0xFA << "15";
    QTest::newRow("low nibble, high kept") << 4 << 0x5A << "3" << 0x53 << "3";
    QTest::newRow("bits 7..2, low bits kept") << 5 << 0x03 << "63.6" << 0xFF << "63";
    QTest::newRow("bits 1..0 truncate") << 6 << 0xA0 << "2.9" << 0xA2 << "2";
    QTest::newRow("bits 1..0 clamp") << 6 << 0x00 << "7" << 0x03 << "3";
}
