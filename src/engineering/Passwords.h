// The operator password: its scrambled form in the settings file, the built-in master
// password, the login rule, the check that a new password can be stored, and the "Security"
// keys "PW" and "UID".
#pragma once

#include <QString>

// Built-in password that always logs in and lifts the restriction; compared exactly.
inline const QString kMasterPassword = QStringLiteral("tqzw");
// Operator password of a settings file that holds none yet.
inline const QString kInitialPassword = QStringLiteral("0");
// Every character code is XOR-ed with this one-byte key.
constexpr char16_t kScrambleKey = 93;
// ReadIni hands back at most this many characters of a value.
constexpr qsizetype kMaxStoredPasswordLength = 59;

// The scrambled text: each character code XOR the key, same length; scrambling twice gives
// the text back. A character outside Latin-1 keeps its high bits and so stays outside it.
QString ScramblePassword(const QString& text);
// The same scrambling, for the login check.
QString ScramblePassword2(const QString& text);

enum class LoginOutcome { Operator, Master, Refused };

// How a typed password logs in against the stored (scrambled) one: the operator password
// first, then the master password.
LoginOutcome checkLogin(const QString& typed, const QString& stored);

// Whether a scrambled password reads back unchanged from the settings file (and from a
// Windows copy of the program sharing it): Latin-1 only, no NUL, CR or LF, no ";" (the
// reader ends a value there), no blank or tab at either end (the reader trims them), not
// wrapped in double quotes (the reader drops them), at most kMaxStoredPasswordLength long.
bool readsBackUnchanged(const QString& scrambled);

// Whether the two entries of a new password are accepted: not empty, equal, and storable.
bool newPasswordAccepted(const QString& password, const QString& confirmation);

// The stored "PW" value; a missing or empty key gives the initial password's scrambled
// form, which is then written to the file.
QString storedPassword();
// Writes the scrambled password to "PW". A failed write is not reported.
void storePassword(const QString& password);
// Writes the user ID as typed to "UID". A failed write is not reported.
void storeUserId(const QString& userId);
