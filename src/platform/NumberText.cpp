// Number grammar, rounding and display formats shared by every parser and formatter.
// Every conversion here goes through <charconv>, which ignores the process locale: a
// user's decimal comma must never reach the settings file, the grids or the board.
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Scans one number starting at `pos`; returns the index just past it, or `pos` when no
// number starts there. Blanks before the sign are the caller's business.
qsizetype scanNumber(const QString& s, qsizetype pos)
{
    qsizetype i = pos;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && isDigit(s[j])) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0)
            i = j;
        digits += frac;
    }
    if (digits == 0)
        return pos;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && isDigit(s[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

qsizetype skipBlanks(const QString& s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

// The value's decimal digits (15 significant) and the power of ten of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros unless the value is 0
    int exponent = 0;   // value = 0.d1d2d3... * 10^(exponent+1)
};

Decimal toDecimal15(double value)
{
    Decimal d;
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, written.ptr);
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.erase(0, 1);
    }
    const auto e = s.find('e');
    const char* expBegin = s.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin; // from_chars takes a minus sign only
    std::from_chars(expBegin, s.data() + s.size(), d.exponent);
    for (char c : s.substr(0, e))
        if (c != '.')
            d.digits.push_back(c);
    return d;
}

// Rounds the decimal to `decimals` places, halves away from zero, and writes it out.
QString roundDecimal(const Decimal& d, int decimals)
{
    // Lay the digits out as integer part and fraction with enough room.
    std::string intPart;
    std::string frac;
    const int firstPower = d.exponent; // power of ten of digits[0]
    for (int k = 0; k < static_cast<int>(d.digits.size()); ++k) {
        const int power = firstPower - k;
        if (power >= 0)
            intPart.push_back(d.digits[k]);
        else
            frac.push_back(d.digits[k]);
    }
    if (firstPower < -1)
        frac.insert(0, static_cast<size_t>(-1 - firstPower), '0');
    if (intPart.empty())
        intPart = "0";
    // A value with its first digit above the units keeps trailing zeros to the point.
    if (firstPower >= static_cast<int>(d.digits.size()))
        intPart.append(static_cast<size_t>(firstPower + 1 - static_cast<int>(d.digits.size())), '0');

    const bool roundUp = static_cast<int>(frac.size()) > decimals && frac[static_cast<size_t>(decimals)] >= '5';
    frac.resize(static_cast<size_t>(decimals), '0');
    std::string all = intPart + frac;
    if (roundUp) {
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0)
            all.insert(0, "1");
    }
    std::string whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
    std::string fraction = all.substr(all.size() - static_cast<size_t>(decimals));
    const auto nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    const bool isZero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (d.negative && !isZero ? "-" : "") + whole;
    if (decimals > 0)
        out += "." + fraction;
    return QString::fromStdString(out);
}

// Platform-style general number text: %.Ng, without trailing zeros, exponent as E+nn.
QString generalText(double value, int significant)
{
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
    QString s = QString::fromLatin1(buf, written.ptr - buf);
    const auto e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1); // like "+20" or "-05"
    return mantissa + QLatin1Char('E') + exponent;
}

// The power of ten of a number text's first significant digit, for telling an overflow from
// an underflow; the exponent is clamped so that a very long one cannot overflow the sum.
long long decimalOrder(const std::string& text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    long long order = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
        } else if (!seenDigit && text[i] == '0') {
            if (seenPoint)
                --order; // a zero between the point and the first significant digit
        } else if (!seenDigit) {
            seenDigit = true;
            if (seenPoint)
                --order;
        } else if (!seenPoint) {
            ++order;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (i < text.size()) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        for (; i < text.size(); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
    }
    return order + (negative ? -exponent : exponent);
}

} // namespace

double leadingNumber(const QString& text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype end = scanNumber(text, start);
    if (end == start)
        return 0.0;
    const std::string bytes = text.mid(start, end - start).toStdString();
    const char* first = bytes.data();
    const char* last = bytes.data() + bytes.size();
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first; // from_chars takes no plus sign; the minus is applied below
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large: infinite; too small: zero, both with the text's sign.
        value = decimalOrder(bytes) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

bool isNumericWhole(const QString& text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype end = scanNumber(text, start);
    if (end == start)
        return false;
    return skipBlanks(text, end) == text.size();
}

double roundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(value);
}

QString formatNumber(double value, const QString& format)
{
    int decimals = -1;
    if (format == QLatin1String("##0"))
        decimals = 0;
    else if (format == QLatin1String("##0.0"))
        decimals = 1;
    else if (format == QLatin1String("##0.00"))
        decimals = 2;
    if (decimals < 0 || !std::isfinite(value))
        return formatDouble(value);
    return roundDecimal(toDecimal15(value), decimals);
}

QString formatFloat(float value) { return generalText(static_cast<double>(value), 7); }

QString formatDouble(double value) { return generalText(value, 15); }

} // namespace platform
