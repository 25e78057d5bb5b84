#pragma once
// The .xlsx and .ods readers as the workbook opener makes them, and .xlsx date serials as text.
#include "archive.h"

namespace zelvo::detail {

Expected<std::unique_ptr<WorkbookReader>>
makeXlsxReader(std::unique_ptr<ZipArchive> zip, const ErrorContext& ctx, const ReadLimits& limits);
Expected<std::unique_ptr<WorkbookReader>>
makeOdsReader(std::unique_ptr<ZipArchive> zip, const ErrorContext& ctx, const ReadLimits& limits);

// Text of a date serial number (days since 1899-12-30, or since 1904-01-01 when `date1904`):
// "YYYY-MM-DD" for whole days, "HH:MM:SS" when `timeOnly` or below one day, else
// "YYYY-MM-DDTHH:MM:SS". Rounded to the second. Nothing for a serial below 0 or past 9999-12-31.
std::optional<QString> serialDateText(double serial, bool date1904, bool timeOnly);

} // namespace zelvo::detail
