/*
 * Converts between calendar parts, day-count doubles, packed DOS values and Unix seconds. Calendar
 * work goes through a whole-day number, which DateDelta shifts to the 1899-12-30 origin. Encoding
 * refuses bad parts with an exception, while packing to the DOS form answers 0 for a date it
 * cannot hold.
 */
#include "DateUtils.h"

#include "Exceptions.h"

#include <cmath>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t DateDelta = 693594;

bool IsLeapYear(int Year)
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month)
{
    static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// Day number counted from 0001-01-01 = 1.
int64_t DayNumber(int Year, int Month, int Day)
{
    int64_t N = Day;
    for (int M = 1; M < Month; ++M)
        N += DaysInMonth(Year, M);
    const int64_t Y = Year - 1;
    // Y full years lie before this one, with their leap days added: 1970-01-01 gives 1 + 718685 +
    // 492 - 19 + 4 = 719163.
    return N + Y * 365 + Y / 4 - Y / 100 + Y / 400;
}

void SplitDayNumber(int64_t N, int& Year, int& Month, int& Day)
{
    // N counts from 1; work with days elapsed since 0001-01-01.
    int64_t D = N - 1;
    int64_t Y400 = D / 146097;
    D %= 146097;
    int64_t Y100 = D / 36524;
    // The last day of a 400-year cycle divides to a fifth century, as the last day of a leap year
    // does to a fifth year below. For 2000-12-31 both are held at 3, leaving D = 365, December 31.
    if (Y100 == 4)
        Y100 = 3;
    D -= Y100 * 36524;
    int64_t Y4 = D / 1461;
    D %= 1461;
    int64_t Y1 = D / 365;
    if (Y1 == 4)
        Y1 = 3;
    D -= Y1 * 365;
    Year = static_cast<int>(Y400 * 400 + Y100 * 100 + Y4 * 4 + Y1 + 1);
    Month = 1;
    while (D >= DaysInMonth(Year, Month)) {
        D -= DaysInMonth(Year, Month);
        ++Month;
    }
    Day = static_cast<int>(D + 1);
}

}  // namespace

bool IsValidDate(int Year, int Month, int Day)
{
    // Month is checked before DaysInMonth uses it as a table index.
    return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= DaysInMonth(Year, Month);
}

double EncodeDateTime(const TDateParts& P)
{
    if (!IsValidDate(P.Year, P.Month, P.Day) || P.Hour < 0 || P.Hour > 23 || P.Minute < 0 ||
        P.Minute > 59 || P.Second < 0 || P.Second > 59 || P.Millisecond < 0 ||
        P.Millisecond > 999)
        throw Exception("Invalid argument to date encode");
    const double Days = static_cast<double>(DayNumber(P.Year, P.Month, P.Day) - DateDelta);
    const double Time =
        ((P.Hour * 3600.0 + P.Minute * 60.0 + P.Second) * 1000.0 + P.Millisecond) / MSecsPerDay;
    return Days + Time;
}

TDateParts DecodeDateTime(double DateTime)
{
    // The fraction is the time of day also for dates before 1899-12-30.
    int64_t Days = static_cast<int64_t>(std::trunc(DateTime));
    int64_t MSecs = std::llround(std::fabs(DateTime - std::trunc(DateTime)) * MSecsPerDay);
    // Rounding can reach a whole day: 1.9999999999 gives 86400000 ms, which becomes day 2 at 00:00
    // instead of hour 24.
    if (MSecs >= MSecsPerDay) {
        MSecs -= MSecsPerDay;
        Days += DateTime < 0 ? -1 : 1;
    }
    TDateParts P{};
    SplitDayNumber(Days + DateDelta, P.Year, P.Month, P.Day);
    P.Hour = static_cast<int>(MSecs / 3600000);
    P.Minute = static_cast<int>(MSecs / 60000 % 60);
    P.Second = static_cast<int>(MSecs / 1000 % 60);
    P.Millisecond = static_cast<int>(MSecs % 1000);
    return P;
}

int32_t DateTimeToDosDateTime(double DateTime)
{
    // NaN and infinity must stop here, since converting them to an integer is undefined.
    if (!std::isfinite(DateTime) || DateTime < 0 || DateTime > 2958465.0)
        return 0;
    const TDateParts P = DecodeDateTime(DateTime);
    if (P.Year < 1980 || P.Year > 2107)
        return 0;
    // 2024-05-06 13:45:31 packs to 0x58A6 and 0x6DAF; the odd second is lost. From 2044 on the top
    // bit is set, so the result is negative.
    const uint32_t Date = uint32_t(P.Year - 1980) << 9 | uint32_t(P.Month) << 5 | uint32_t(P.Day);
    const uint32_t Time = uint32_t(P.Hour) << 11 | uint32_t(P.Minute) << 5 | uint32_t(P.Second / 2);
    return static_cast<int32_t>(Date << 16 | Time);
}

// Unpacks without checking: 0 yields month 0 and day 0, which EncodeDateTime rejects.
TDateParts DosDateTimeToParts(int32_t DosDateTime)
{
    const uint32_t V = static_cast<uint32_t>(DosDateTime);
    TDateParts P{};
    P.Year = int((V >> 25) & 0x7F) + 1980;
    P.Month = int((V >> 21) & 0x0F);
    P.Day = int((V >> 16) & 0x1F);
    P.Hour = int((V >> 11) & 0x1F);
    P.Minute = int((V >> 5) & 0x3F);
    P.Second = int(V & 0x1F) * 2;
    return P;
}

double UnixTimeToDateTime(int64_t Seconds)
{
    // 25569 is the day count of 1970-01-01.
    return 25569.0 + static_cast<double>(Seconds) / 86400.0;
}
