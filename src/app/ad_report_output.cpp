/*
 * Opens the ad report file and later writes the report to it as indented JSON, using one stream
 * that the caller keeps between the two calls.
 */
#include "app/ad_report_output.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace vexo {

std::string open_ad_report_json(const std::string& path, std::ofstream& file) {
    file.open(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return fmt::format("{}: cannot open the ad report file for writing", path);
    return {};
}

std::string write_ad_report_json(const std::string& path, std::ofstream& file,
                                 const AdReportData& report) {
    file << report.to_json().dump(2) << "\n";
    // Flushing brings out buffered write errors while they can still be returned.
    if (!file.flush())
        return fmt::format("{}: cannot write the ad report", path);
    return {};
}

}  // namespace vexo
