// flights.csv comes back to `skycrew simulate --merge` from shard folders that may have been
// copied, cut short or edited: whatever a file holds, reading it must not crash; a refusal says
// why, an accepted row is written back as text that reads as the same row, and the summary and
// the printed table of accepted rows can be made.
#include "app/SimulateSummary.h"
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Half the inputs open with the right header, so the fuzzer reaches the rows quickly.
    const bool withHeader = size > 0 && (data[0] & 1);
    std::string text = withHeader ? app::SimulateSummary::CsvHeader() + "\n" : std::string();
    if (size > 0) text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    std::vector<app::FlightRow> rows;
    std::string error;
    if (!app::SimulateSummary::ReadCsvText(in, "flights.csv", rows, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const app::FlightRow& r : rows) {
        const std::string line = app::SimulateSummary::ToCsv(r);
        app::FlightRow back;
        if (!app::SimulateSummary::FromCsv(line, back, error)) std::abort();
        if (app::SimulateSummary::ToCsv(back) != line) std::abort();
    }
    if (!app::SimulateSummary::Order(rows, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto summary = app::SimulateSummary::Summarise(rows);
    (void)app::SimulateSummary::Table(summary);
    return 0;
}
