// libFuzzer target: the .xlsx reader on workbook archives.
#include "workbook_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelvo::fuzz::readWorkbook(data, size, zelvo::WorkbookFormat::Xlsx);
    return 0;
}
