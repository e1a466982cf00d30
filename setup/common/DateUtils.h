// Day-count dates (days since 1899-12-30, fraction = time of day) and their
// DOS date/time form. Both are local wall-clock time; no zone is applied.
#pragma once

#include <cstdint>

struct TDateParts {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

// Raises EConvertError-like Exception when the parts do not form a date.
double EncodeDateTime(const TDateParts& Parts);
TDateParts DecodeDateTime(double DateTime);
bool IsValidDate(int Year, int Month, int Day);

// The DOS date/time (date in the high 16 bits); 0 for years outside 1980..2107.
int32_t DateTimeToDosDateTime(double DateTime);
TDateParts DosDateTimeToParts(int32_t DosDateTime);

// Seconds since 1970-01-01 as a day-count date (no zone conversion).
double UnixTimeToDateTime(int64_t Seconds);
