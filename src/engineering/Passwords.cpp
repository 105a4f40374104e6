// The password scrambling, the login rule, the storable-password check and the "Security"
// settings keys.
#include "engineering/Passwords.h"

#include "app/AppState.h"
#include "app/Settings.h"

namespace {

const QString kSecurity = QStringLiteral("Security");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

QString ScramblePassword(const QString& text)
{
    QString out = text;
    // Each UTF-16 unit is XOR-ed on its own; the key fits in the low byte, so every unit keeps its
    // high byte.
    for (QChar& c : out)
        c = QChar(char16_t(c.unicode() ^ kScrambleKey));
    return out;
}

QString ScramblePassword2(const QString& text) { return ScramblePassword(text); }

LoginOutcome checkLogin(const QString& typed, const QString& stored)
{
    // The unscrambled stored value is checked before the master password, so a typed text equal to
    // both counts as an operator login.
    if (ScramblePassword2(stored) == typed)
        return LoginOutcome::Operator;
    if (typed == kMasterPassword)
        return LoginOutcome::Master;
    return LoginOutcome::Refused;
}

bool readsBackUnchanged(const QString& scrambled)
{
    // An empty scrambled text passes every check here; newPasswordAccepted turns down the empty
    // password itself.
    if (scrambled.size() > kMaxStoredPasswordLength)
        return false;
    for (QChar c : scrambled) {
        if (c.unicode() > 0xFF || c == u'\0' || c == u'\r' || c == u'\n' || c == u';')
            return false;
    }
    if (!scrambled.isEmpty() && (isBlank(scrambled.front()) || isBlank(scrambled.back())))
        return false;
    // Only a text of two or more characters counts as wrapped, so a lone double quote is accepted.
    if (scrambled.size() >= 2 && scrambled.front() == u'"' && scrambled.back() == u'"')
        return false;
    return true;
}

bool newPasswordAccepted(const QString& password, const QString& confirmation)
{
    return !password.isEmpty() && password == confirmation && readsBackUnchanged(ScramblePassword(password));
}

QString storedPassword()
{
    return ReadIni(kSecurity, QStringLiteral("PW"), ScramblePassword(kInitialPassword), sIniFile);
}

void storePassword(const QString& password)
{
    WriteProfileString(kSecurity, QStringLiteral("PW"), ScramblePassword(password), sIniFile);
}

void storeUserId(const QString& userId) { WriteProfileString(kSecurity, QStringLiteral("UID"), userId, sIniFile); }
