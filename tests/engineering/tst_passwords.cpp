// The password scrambling, the login rule, and which new passwords are taken: exactly those
// whose scrambled form reads back unchanged through the real settings file.
#include "app/AppState.h"
#include "app/Settings.h"
#include "engineering/Passwords.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering the enum lets it serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(LoginOutcome)

class TestPasswords : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;

private slots:
    // There is no init, so the settings file persists between tests; each test writes or removes
    // what it depends on.
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
    }

    // Each row gives a text and its scrambled form; the expected forms come from the scrambling
    // functions' own results.
    void scramble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("initial password") << "0"
                                          << "m";
        QTest::newRow("master password") << "tqzw"
                                         << "),'*";
        // Case is kept letter by letter, so "A" and "b" scramble differently from "a" and "B".
        QTest::newRow("letters keep their case") << "Ab" << QStringLiteral("\x1C?");
        QTest::newRow("Latin-1") << QStringLiteral("\u00E9") << QStringLiteral("\u00B4");
        // The expected text is built with an explicit length of 3, because a literal ending in NUL
        // would otherwise be cut there.
        QTest::newRow("to control codes") << "PW]" << QString::fromLatin1("\r\n\0", 3);
    }
    void scramble()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrambled);
        // Both scrambling functions must agree, and scrambling the scrambled form must give the
        // text back, so the scramble is its own inverse.
        QCOMPARE(ScramblePassword(text), scrambled);
        QCOMPARE(ScramblePassword2(text), scrambled);
        QCOMPARE(ScramblePassword(scrambled), text);
    }

    void login_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<LoginOutcome>("outcome");
        // Typed text is matched exactly, with no case folding and no trimming, as the capitals and
        // trailing-blank rows show.
        QTest::newRow("initial password") << "0"
                                          << "m" << LoginOutcome::Operator;
        QTest::newRow("master password") << "tqzw"
                                         << "m" << LoginOutcome::Master;
        QTest::newRow("master in capitals") << "TQZW"
                                            << "m" << LoginOutcome::Refused;
        QTest::newRow("master and a blank") << "tqzw "
                                            << "m" << LoginOutcome::Refused;
        QTest::newRow("empty") << ""
                               << "m" << LoginOutcome::Refused;
        const QString abc = ScramblePassword(QStringLiteral("Abc"));
        // The stored form is computed when the data is built, so these rows follow whatever
        // ScramblePassword produces.
        QTest::newRow("new password") << "Abc" << abc << LoginOutcome::Operator;
        QTest::newRow("new password, other case") << "abc" << abc << LoginOutcome::Refused;
        // The initial password works only while the stored form is still the initial one.
        QTest::newRow("initial after a new one") << "0" << abc << LoginOutcome::Refused;
        // The master password is accepted whatever is stored.
        QTest::newRow("master after a new one") << "tqzw" << abc << LoginOutcome::Master;
        // The stored password is looked at first.
        QTest::newRow("master stored as operator")
            << "tqzw" << ScramblePassword(kMasterPassword) << LoginOutcome::Operator;
    }
    void login()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(LoginOutcome, outcome);
        QCOMPARE(checkLogin(typed, stored), outcome);
    }

    void newPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("accepted");
        // The confirmation must equal the password exactly, case included, and an empty pair is
        // refused.
        QTest::newRow("one character") << "a"
                                       << "a" << true;
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("mismatch") << "abc"
                                  << "abd" << false;
        QTest::newRow("case differs") << "abc"
                                      << "Abc" << false;
        // The length limit lies between 59 characters, accepted, and 60, refused.
        QTest::newRow("59 characters") << QString(59, u'a') << QString(59, u'a') << true;
        QTest::newRow("60 characters") << QString(60, u'a') << QString(60, u'a') << false;
        QTest::newRow("outside Latin-1") << QStringLiteral("a\u20AC") << QStringLiteral("a\u20AC") << false;
        // The literal is split because a \x escape takes every hex digit that follows, and "a"
        // would otherwise join the 0x7F.
        QTest::newRow("scrambles to quotes around") << QStringLiteral("\x7F"
                                                                      "a\x7F")
                                                    << QStringLiteral("\x7F"
                                                                      "a\x7F")
                                                    << false;
    }
    void newPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, accepted);
        QCOMPARE(newPasswordAccepted(password, confirmation), accepted);
    }

    // Every printable character, alone and between other letters, plus the long, quoted and
    // non-Latin-1 cases: a password is taken exactly when its scrambled form comes back
    // unchanged through the settings file's writer and ReadIni. NUL is refused even though
    // this reader keeps it, because the Windows profile functions sharing the file end the
    // text there.
    void storedPasswordsReadBack()
    {
        QStringList passwords;
        QString refusedAlone;
        QString refusedInside;
        // Each Latin-1 character from blank to 0xFF is tried alone and between two letters; 0x7F
        // to 0x9F are left out here.
        for (char16_t c = 0x20; c <= 0xFF; ++c) {
            if (c >= 0x7F && c < 0xA0)
                continue;
            passwords << QString(QChar(c)) << QStringLiteral("a") + QChar(c) + QStringLiteral("a");
        }
        // Added to the list are the two length cases, a password with 0x7F at both ends and at
        // only one end, and two characters outside Latin-1.
        passwords << QString(59, u'x') << QString(60, u'x')
                  << QStringLiteral("\x7F"
                                    "a\x7F")
                  << QStringLiteral("\x7F"
                                    "a")
                  << QStringLiteral("\u20AC") << QStringLiteral("a\u0152");
        for (const QString& password : std::as_const(passwords)) {
            const QString scrambled = ScramblePassword(password);
            // PW is overwritten on each pass, so every read-back sees only the current password.
            QVERIFY(WriteProfileString(QStringLiteral("Security"), QStringLiteral("PW"), scrambled, sIniFile));
            const QString readBack
                = ReadIni(QStringLiteral("Security"), QStringLiteral("PW"), QStringLiteral("m"), sIniFile);
            const bool keeps = readBack == scrambled && !scrambled.contains(QChar(u'\0'));
            const bool accepted = newPasswordAccepted(password, password);
            // On failure the first character's code is printed as four hex digits.
            QVERIFY2(accepted == keeps,
                qPrintable(QStringLiteral("password U+%1...: accepted %2, reads back %3")
                               .arg(password.front().unicode(), 4, 16, QLatin1Char('0'))
                               .arg(accepted)
                               .arg(keeps)));
            // Only single Latin-1 characters are collected, so the euro row, also one character
            // long, is left out of the list.
            if (!accepted && password.size() == 1 && password.front().unicode() <= 0xFF)
                refusedAlone += password;
            // The middle character of each refused letter-character-letter password is collected.
            if (!accepted && password.size() == 3 && password.front() == u'a' && password.back() == u'a')
                refusedInside += password[1];
        }
        // CR, LF, NUL, ";", then a blank and a tab that would be trimmed at either end.
        QCOMPARE(refusedAlone, QStringLiteral("PTW]f}"));
        // Between two letters only four characters are refused, since trimming affects only the
        // ends.
        QCOMPARE(refusedInside, QStringLiteral("PW]f"));
    }

    // A settings file without "PW" gives the initial password's stored form and keeps it.
    void initialStoredPassword()
    {
        // With the file gone there is no PW key to read.
        QFile::remove(iniFilePath());
        // Asking for the stored password with no key gives the initial form, and the next line
        // shows that this form is written back to the file.
        QCOMPARE(storedPassword(), QStringLiteral("m"));
        QCOMPARE(ReadIni(QStringLiteral("Security"), QStringLiteral("PW"), QString(), sIniFile), QStringLiteral("m"));
        // storePassword scrambles the text before it is stored.
        storePassword(QStringLiteral("Abc"));
        QCOMPARE(storedPassword(), ScramblePassword(QStringLiteral("Abc")));
    }
};

// QTEST_MAIN runs every private slot in order, starting with initTestCase.
QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
