#pragma once

#include <fstream>
#include <string>

#include "ads/mediation/ad_report.h"

namespace vexo {

// `--ads-report-json FILE` of `vexo run` and `vexo play`. The file is opened before the
// run, so that a bad path is told at once; both return "" or the fault, naming the file.
std::string open_ad_report_json(const std::string& path, std::ofstream& file);
std::string write_ad_report_json(const std::string& path, std::ofstream& file,
                                 const AdReportData& report);

}  // namespace vexo
